#pragma once
// Stand-in until the win and loss conditions land: only the result status that the card use and
// the ability execution read.

#include <cstdint>

#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleActionContext;

enum class BattleResultStatus : std::int32_t { GameLooped = 0, GameClear = 1, GameOver = 2 };

class BattleConditionAction final : public IAction<BattleActionContext> {
public:
    BattleResultStatus CurrentBattleResultStatus() const { return m_status; }
    bool IsBattleEnd() const { return m_status != BattleResultStatus::GameLooped; }
    // The real action decides this from the field; the stand-in is told.
    void SetCurrentBattleResultStatus(BattleResultStatus status) { m_status = status; }

private:
    BattleResultStatus m_status = BattleResultStatus::GameLooped;
};

}  // namespace Zelt::App::Battle
