#pragma once
// The card the player submitted in the hand: played after a confirmation, or after the player has
// picked its enemy; in removal mode it leaves the battle instead.

#include <optional>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/flow/InputResultStatus.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class PlayerThinkingHandAction;

class CardChoiceAction final : public IAction<BattleActionContext> {
public:
    explicit CardChoiceAction(BattleActionContext& context) : m_context(context) {}

    Engine::Task<InputResultStatus> ExecuteAsync(BattleCardPtr card);
    // ExecuteAsync in steps, for a caller that awaits in its own frame: the choice's layer or the
    // confirmation's first use (or the answer at once; `confirming` names the card a confirmation
    // tries); once that has ended, Retries with its result (none, or the confirmation's further
    // tries, to await in turn); then Finish with the final result.
    Engine::Task<InputResultStatus> StartAsync(const BattleCardPtr& card, BattleCardPtr& confirming);
    std::optional<Engine::Task<InputResultStatus>> Retries(BattleCardPtr confirming, InputResultStatus result);
    void Finish(const BattleCardPtr& card, InputResultStatus result);

    Engine::Observable<BattleCardPtr> OnCardChoiceAsObservable() const { return m_onCardChoice.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnCardChoiceCancelAsObservable() const {
        return m_onCardChoiceCancel.AsObservable();
    }
    // Only the debug tools switch the removal mode on.
    bool IsDestroyedSelectCard = false;

private:
    BattleActionContext& m_context;
    // Looked up until found: a registered action is never removed.
    PlayerThinkingHandAction* m_thinking = nullptr;
    Engine::Subject<BattleCardPtr> m_onCardChoice;
    Engine::Subject<BattleCardPtr> m_onCardChoiceCancel;
};

}  // namespace Zelt::App::Battle
