#pragma once
// The hand choices that abilities ask for while their card is played: pick one ordinary hand card
// (handed back in LastSelectCard), or pick one and discard it. Neither can be cancelled.

#include "battle/input/PlayerThinkingActionBase.h"
#include "battle/input/UIInputMessage.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

template <class T>
class PlayerThinkingHandChoiceBase : public PlayerThinkingActionBase<T> {
public:
    using CardAbilityType = Mst::Class::CardAbility::CardAbilityType;

    PlayerThinkingHandChoiceBase(BattleActionContext& context, Battle::BattleInputData& battleInputData);
    ~PlayerThinkingHandChoiceBase() override;

    // One card, chosen by the player; always Completed.
    Engine::Task<InputResultStatus> ExecuteAsync(CardAbilityType cardAbilityType);

    Engine::Observable<CardAbilityType> OnAbilityEntryAsObservable() const { return m_onAbilityEntry.AsObservable(); }
    Engine::Observable<BattleCardPtr> OnSubmitAsObservable() const { return m_onSubmit.AsObservable(); }

protected:
    virtual Engine::Task<InputResultStatus> OnTriggerSubmit() = 0;
    Engine::Task<> OnTriggerLeft();
    Engine::Task<> OnTriggerRight();
    bool TryGetFocusedCard(BattleCardPtr& card) const;

    Engine::Subject<CardAbilityType> m_onAbilityEntry;
    Engine::Subject<BattleCardPtr> m_onSubmit;
};

class PlayerThinkingHandSelectAction final : public PlayerThinkingHandChoiceBase<PlayerThinkingHandSelectAction> {
public:
    using PlayerThinkingHandChoiceBase::PlayerThinkingHandChoiceBase;

    // The card of the latest completed choice; kept for the whole battle.
    BattleCardPtr LastSelectCard;

protected:
    Engine::Task<InputResultStatus> OnTriggerSubmit() override;
};

class PlayerThinkingHandDiscardAction final : public PlayerThinkingHandChoiceBase<PlayerThinkingHandDiscardAction> {
public:
    using PlayerThinkingHandChoiceBase::PlayerThinkingHandChoiceBase;

protected:
    Engine::Task<InputResultStatus> OnTriggerSubmit() override;
};

extern template class PlayerThinkingHandChoiceBase<PlayerThinkingHandSelectAction>;
extern template class PlayerThinkingHandChoiceBase<PlayerThinkingHandDiscardAction>;

}  // namespace Zelt::App::Battle
