#pragma once
// Stand-in for the player-turn state machine until the battle input lands: it runs the player turn
// start, stops when the battle is over, and otherwise lets whatever the caller supplies act for the
// player.

#include <cstdint>
#include <functional>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/IAction.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/stubs/InputResultStatus.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class PlayerThinkingHandAction final : public IAction<BattleActionContext> {
public:
    explicit PlayerThinkingHandAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<InputResultStatus> ExecuteAsync() {
        if (auto* turnStart = m_context->GetAction<PlayerTurnStartAction>()) {
            auto task = turnStart->ExecuteAsync();
            co_await task;
        }
        auto* condition = m_context->GetAction<BattleConditionAction>();
        if (condition && condition->IsBattleEnd()) co_return InputResultStatus::Completed;
        if (PlayerActs) {
            auto acts = PlayerActs();
            co_await acts;
        }
        co_return InputResultStatus::Completed;
    }

    // The player's part of the turn, supplied by the caller until the input exists.
    std::function<Engine::Task<>()> PlayerActs;

private:
    BattleActionContext* m_context;
};

}  // namespace Zelt::App::Battle
