#pragma once
// Stand-in until the battle input lands: one hand choice that discards the chosen card. The choice
// is the card under the hand focus, or the first hand card when nothing is focused.

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/flow/stubs/InputResultStatus.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class PlayerThinkingHandDiscardAction final : public IAction<BattleActionContext> {
public:
    explicit PlayerThinkingHandDiscardAction(BattleActionContext& context) : m_context(&context) {}

    // The card's own discard abilities run while it is still in the hand; then it is discarded.
    Engine::Task<InputResultStatus> ExecuteAsync(Mst::Class::CardAbility::CardAbilityType cardAbilityType);
    Engine::Observable<Mst::Class::CardAbility::CardAbilityType> OnAbilityEntryAsObservable() const {
        return m_onAbilityEntry.AsObservable();
    }
    Engine::Observable<BattleCardPtr> OnSubmitAsObservable() const { return m_onSubmit.AsObservable(); }

    // Stand-in only: the card the next run submits (the real action follows the player's cursor).
    void SetFocus(BattleCardPtr card) { m_focus = std::move(card); }

private:
    BattleActionContext* m_context;
    BattleCardPtr m_focus;
    Engine::Subject<Mst::Class::CardAbility::CardAbilityType> m_onAbilityEntry;
    Engine::Subject<BattleCardPtr> m_onSubmit;
};

}  // namespace Zelt::App::Battle
