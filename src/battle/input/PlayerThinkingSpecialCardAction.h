#pragma once
// The special-card row while it has the input: the cursor moves over the run's special cards and a
// submit uses the focused one, unless it is still in effect. Cancel or the row's unfocus backs out.

#include "battle/input/PlayerThinkingActionBase.h"
#include "battle/input/UIInputMessage.h"

namespace Zelt::App::Battle {

class PlayerThinkingSpecialCardAction final : public PlayerThinkingActionBase<PlayerThinkingSpecialCardAction> {
public:
    PlayerThinkingSpecialCardAction(BattleActionContext& context, Battle::BattleInputData& battleInputData);
    ~PlayerThinkingSpecialCardAction() override;

    // One choice, starting on the special card at `index` (a negative index: the first one).
    // Completed when a special card was used, Canceled when the player backed out.
    Engine::Task<InputResultStatus> ExecuteAsync(int index);

    Engine::Task<> OnTriggerLeft();
    Engine::Task<> OnTriggerRight();
    Engine::Task<InputResultStatus> OnTriggerSubmit();
    Engine::Task<InputResultStatus> OnTriggerCancel();
    void OnTriggerScrollVertical(float value);
};

}  // namespace Zelt::App::Battle
