/*
 * Declares two abilities for the moment a card is used, each marked by a condition and a type
 * constant that together name the record kind it serves. Their handlers are static and work from
 * the context and record alone, so a delayed callback needs no pointer back to the ability object.
 */
#pragma once
// Resources for later plays: energy now (when a condition holds), at every or the next player
// turn start, or after every so many ability draws; and extra runs for the next card of a category.

#include "battle/abilities/card/ResourceAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// Holds no state of its own: counters and subscriptions belong to the single use that made them,
// so one object can serve many uses at once.
class UsingAddEnergyCardAbility final : public AddEnergyCardAbilityBase<UsingAddEnergyCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::AddEnergy;

    explicit UsingAddEnergyCardAbility(CardAbilityContainer& container) : AddEnergyCardAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

    // The number of ability draws per energy: SecondaryConditionValue, or 1 (with a data error) below 1.
    static int DrawStepGroupSize(const Mst::Class::CardAbility& cardAbility);

private:
    // These two take the record as a shared pointer because their callbacks read it at a later
    // turn start, after the call has returned.
    static void OnEveryPlayerTurnAddEnergy(BattleActionContext& context, CardAbilityRecordPtr cardAbility);
    static void OnNextPlayerTurnAddEnergy(BattleActionContext& context, CardAbilityRecordPtr cardAbility);
    // A plain reference is enough here, as the record is read before the call returns.
    static void OnDiscardTurnAddEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
    static void OnLastUsedCardCategoryAddEnergy(BattleActionContext& context,
                                                const Mst::Class::CardAbility& cardAbility);
    static void OnDrawCardCategorySelfAddEnergy(BattleActionContext& context, const BattleCardPtr& card,
                                                const Mst::Class::CardAbility& cardAbility);
    static void OnEnemyNextAttackAddEnergy(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
    // Also needs the shared pointer: the record is read again at each completed group of draws.
    static void OnEveryDrawStepAddEnergy(BattleActionContext& context, CardAbilityRecordPtr cardAbility);
    // Takes over the subscription's disposable and ends it by the record's life; meant for effects
    // that repeat, since a one-time effect ends itself.
    static void RegisterDisposeEventByLife(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility,
                                           Engine::DisposablePtr disposable);
};

// Execution only schedules the change; the count itself is raised when the current card use ends.
class UsingAddAbilityExecuteCountCardAbility final
    : public CardAbilityActionBaseOf<UsingAddAbilityExecuteCountCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::AddAbilityExecuteCount;

    explicit UsingAddAbilityExecuteCountCardAbility(CardAbilityContainer& container)
        : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    // Static so that the end-of-use callback can call it with just the context and the record.
    static void OnExecute(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
};

}  // namespace Zelt::App::Battle::CardAbility
