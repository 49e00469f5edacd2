/*
 * Declares the abilities that make cards when a card is played, one class for each ability type.
 * They share the CardUsing condition and differ in the Type constant, and each passes itself to
 * its base template, which gives that base compile-time access to the constants. Control enters
 * through ExecuteAbilityActionTask, which either makes the cards before its task completes or
 * registers the making for later. The classes add no data members, so whatever must last beyond
 * the call is held by the registered handlers.
 */
#pragma once
// Cards made by a played card: listed IDs into the hand (at once, before every use of a
// personality's card, or at every turn for assignment cards), into the discard pile or the deck;
// one random card of a style, free until first played; copies of a chosen hand card.

#include "battle/abilities/card/ResourceAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// The only class here with private helpers, since its making can be put off. Its execute method
// chooses between making now, at each turn start and before a personality's card, testing for an
// assignment card first.
class UsingCardMakeCardAbility final : public CardMakeAbilityBase<UsingCardMakeCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CardMake;

    explicit UsingCardMakeCardAbility(CardAbilityContainer& container) : CardMakeAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    // Static because the repeating task it queues needs only the context and the IDs, and so does
    // not depend on this object's lifetime.
    static void OnAssignmentAbility(BattleActionContext& context, const CardAbilityRecordPtr& cardAbility,
                                    std::vector<std::string> cardIDs);
    // An instance method, unlike the assignment helper: the hook it registers calls back into this
    // object.
    void OnCardMakeBeforePersonalityUsing(BattleActionContext& context, const CardAbilityRecordPtr& cardAbility,
                                          std::vector<std::string> cardIDs,
                                          std::shared_ptr<CardAbilityReactionData> reactionData);
    // Runs each time the hook fires. The list and the reaction data come by value, so the
    // suspended coroutine does not depend on the hook's captures.
    Engine::Task<> ReactionThenMake(BattleActionContext& context, std::vector<std::string> cardIDs,
                                    std::shared_ptr<CardAbilityReactionData> reactionData);
};

// Has no timing variants: the record's secondary condition is not looked at, and the cards are
// made during the play itself.
class UsingCardMakeCemeteryCardAbility final : public CardMakeAbilityBase<UsingCardMakeCemeteryCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CardMakeCemetery;

    explicit UsingCardMakeCemeteryCardAbility(CardAbilityContainer& container) : CardMakeAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

// Differs from the discard-pile class in its destination and in the last flag given to
// MakeCardTask. It too makes its cards at once, whatever secondary condition the record has.
class UsingCardMakeDeckCardAbility final : public CardMakeAbilityBase<UsingCardMakeDeckCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CardMakeDeck;

    explicit UsingCardMakeDeckCardAbility(CardAbilityContainer& container) : CardMakeAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

// Built on the general action base and not on CardMakeAbilityBase, because it calls CardMakeAction
// directly. It needs the made card back in order to watch for its first use and then set the cost.
class UsingCardMakeStyleCardAbility final : public CardAbilityActionBaseOf<UsingCardMakeStyleCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CardMakeStyle;
    // Made cards start at this level whatever the level of the played card. The cost set after the
    // first use is the one the card's data gives.
    static constexpr int k_makeCardLevel = 1;
    // Free until its first use ends.
    static constexpr int k_makeCardCost = 0;

    explicit UsingCardMakeStyleCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

// Waits for the player to choose from the hand, so its task stays pending until that choice is
// over. The copies take their level from the chosen card, not from a fixed constant as in the
// style class.
class UsingCopyCardCardAbility final : public CardMakeAbilityBase<UsingCopyCardCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CopyCard;

    explicit UsingCopyCardCardAbility(CardAbilityContainer& container) : CardMakeAbilityBase(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
