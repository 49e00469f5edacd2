#pragma once
// Stand-in until the draw lands: the deck's top card into the hand, the last card drawn per key
// this turn, and the multi-draw with its pause.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class CardDrawAction final : public IAction<BattleActionContext> {
public:
    enum class DrawType : std::int32_t { System = 0, Ability = 1 };

    explicit CardDrawAction(BattleActionContext& context) : m_context(context) {}
    Engine::Task<> DrawTask(std::string guid, DrawType drawType, Engine::CancellationToken ct);
    bool MatchDrawCardCategory(const std::string& guid, Mst::Class::Card::CardCategory category) const;
    void ResetTurnData() override { m_latestDrawCards.clear(); }

private:
    BattleActionContext& m_context;
    std::map<std::string, BattleCardPtr> m_latestDrawCards;
};

class CardDrawMultiAction final : public IAction<BattleActionContext> {
public:
    explicit CardDrawMultiAction(BattleActionContext& context) : m_context(context) {}
    Engine::Task<> DrawTask(int drawCount, float delaySec, std::string guid, CardDrawAction::DrawType drawType,
                            Engine::CancellationToken ct);

private:
    BattleActionContext& m_context;
};

}  // namespace Zelt::App::Battle
