/*
 * Declares two abilities that differ in how long they look after a change, plus the made-card
 * stream they share. Neither class has fields of its own: whatever must last is held by
 * subscriptions tied to the battle context. In the first class the task override leads through
 * OnCostChange to one helper per target, and the repeating conditions come back to that same
 * method. The second class has just two setups, both open-ended within the battle.
 */
#pragma once
// Cost changes of a played card: by target (itself, every card, a personality, a random hand card,
// the hand), each with the lives that end it, re-applied at every player turn or before every use
// of a personality's card; and the plain battle-long cost change of a personality or every card.

#include <optional>
#include <vector>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// Its helpers are static except the two that deal with reactions, which run through the instance.
class UsingCostChangeCardAbility final : public CardAbilityActionBaseOf<UsingCostChangeCardAbility> {
public:
    // The second class below shares this condition, so the type is what separates the two.
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CostChange;
    using Life = Mst::Class::CardAbility::CardAbilityLife;

    explicit UsingCostChangeCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    // life empty: the record's own Life.
    static void OnCostChange(BattleActionContext& context, const CardAbilityRecordPtr& ability,
                             const BattleCardPtr& card, std::optional<Life> life);
    // Covers cards present and cards still to be made.
    static void OnAllCardCostChange(BattleActionContext& context, Life life, int amount);
    // The record is passed along because its target value names the personality.
    static void OnPersonalityCardCostChange(BattleActionContext& context, const CardAbilityRecordPtr& ability, Life life,
                                            int amount);
    // Only Life::TurnOrAnyCardUsing brings in later draws and a reversal.
    static void OnHandCostChange(BattleActionContext& context, const CardAbilityRecordPtr& ability, Life life,
                                 int amount);
    // Does nothing on an empty hand. The reversal follows the chosen card wherever it goes, not
    // its place in the hand.
    static void OnRandomHandCardCostChange(BattleActionContext& context, Life life, int amount);
    static void OnPlayerTurnCostChange(BattleActionContext& context, const BattleCardPtr& card,
                                       const CardAbilityRecordPtr& ability);
    // Registers only: no cost changes until the first matching use is about to happen.
    void OnBeforePersonalityUsingCostChange(BattleActionContext& context, const BattleCardPtr& card,
                                            const CardAbilityRecordPtr& ability,
                                            std::shared_ptr<CardAbilityReactionData> reactionData);
    // Takes shared pointers by value because it is suspended while the reaction runs; the context
    // is a reference and must stay alive meanwhile.
    Engine::Task<> ReactionThenCostChange(BattleActionContext& context, BattleCardPtr card,
                                          CardAbilityRecordPtr ability,
                                          std::shared_ptr<CardAbilityReactionData> reactionData, Life life);
    // Null entries are skipped, so callers may pass lists as they get them.
    static void CostChange(const std::vector<BattleCardPtr>& cards, int amount);
};

// Has no reversal at all: costs changed here stay changed, and only the made-card subscription is
// released at battle end.
class UsingCostDownCardAbility final : public CardAbilityActionBaseOf<UsingCostDownCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CostDown;

    explicit UsingCostDownCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    // The group is borrowed for the call; the caller has already given it to the context.
    static void SetupDuringBattleAllCardCostDown(BattleActionContext& context, Engine::CompositeDisposable& group,
                                                 int amount);
    static void SetupDuringBattlePersonalityCardCostDown(BattleActionContext& context,
                                                         Engine::CompositeDisposable& group, std::string personality,
                                                         int amount);
    static void CostDown(const std::vector<BattleCardPtr>& cards, int amount);
};

// The made-card stream as cards, for the changes that also reach cards made later.
namespace MadeCards {
// Declared here rather than kept local to the source, so both classes and other includers can use
// it. It is safe to subscribe to when the context has no CardMakeAction.
Engine::Observable<BattleCardPtr> OnCardMake(BattleActionContext& context);
}  // namespace MadeCards

}  // namespace Zelt::App::Battle::CardAbility
