#pragma once
// Stand-in for the win and loss conditions until the real action lands: the result status and the
// battle-end query, set by hand.

#include <cstdint>

#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleActionContext;

enum class BattleResultStatus : std::int32_t { Invalid = 0, GameLooped = 1, GameClear = 2, GameOver = 3 };

class BattleConditionAction final : public IAction<BattleActionContext> {
public:
    BattleResultStatus CurrentBattleResultStatus() const { return m_status; }
    bool IsBattleEnd() const { return m_status != BattleResultStatus::GameLooped; }
    // Seen by tests: forces the status.
    void SetCurrentBattleResultStatus(BattleResultStatus status) { m_status = status; }

private:
    BattleResultStatus m_status = BattleResultStatus::GameLooped;
};

}  // namespace Zelt::App::Battle
