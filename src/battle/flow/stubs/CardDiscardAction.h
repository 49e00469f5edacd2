#pragma once
// Stand-in for the discard until the real action lands: the card goes onto the discard pile.

#include <cstdint>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/IAction.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class CardDiscardAction final : public IAction<BattleActionContext> {
public:
    enum class DiscardType : std::int32_t { CardAbility = 0, TurnEnd = 1 };

    explicit CardDiscardAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<> ExecuteAsync(DiscardType /*discardType*/, BattleCardPtr card) {
        if (card) m_context->Cemetery().Add(std::move(card));
        co_return;
    }

private:
    BattleActionContext* m_context;
};

}  // namespace Zelt::App::Battle
