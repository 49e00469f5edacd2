/*
 * Checks how cost and attack power abilities change cards and how each change's life undoes it.
 * The Cost and Attack helpers build ability records, and a test applies one either through Run,
 * outside a card use, or through Use, as part of playing a card that carries it. The tests then
 * drive Use, StartTurn and EndTurn and read the shown values after each step. That difference
 * matters because several lives end at the end of a use, and a change made during a use meets the
 * end of that same use first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceAbilityTestSupport.h"
#include "battle/abilities/card/UsingAttackChangeCardAbility.h"

namespace Zelt::App::Battle::Testing {
namespace {

using CardValueAbilityTest = ResourceAbilityTest;

// The defaults give a record with no life, no secondary trigger and no target value, so a test
// names only what it is about. The order of the last strings matters: the test with a turn count
// passes "Turn" as secondaryValue2 and "2" as lifeValue, and swapping them still compiles.
CardAbilityRecordPtr Cost(ATarget target, int amount, Life life = Life::InValid, std::string targetValue = {},
                          Secondary secondary = Secondary::InValid, std::string secondaryValue = {},
                          std::string secondaryValue2 = {}, std::string lifeValue = {}) {
    return Record({.id = "cost", .type = AType::CostChange, .target = target, .targetValue = std::move(targetValue),
                   .effectValue = std::to_string(amount), .secondary = secondary,
                   .secondaryValue = std::move(secondaryValue), .secondaryValue2 = std::move(secondaryValue2),
                   .life = life, .lifeValue = std::move(lifeValue)});
}

// ---- cost changes: which cards, and when the change is undone ----

TEST_F(CardValueAbilityTest, EachCostTargetReachesItsCardsAndItsLifeUndoesItAtTheRightMoment) {
    // Three expectations per row show when an undo happens, not just that it does. A hand change
    // of -1 that ends with any use reads 2 already after the play: the record runs inside the use
    // of "free", goes 2 to 1, and the end of that same use puts it back.
    struct Case {
        const char* what;
        CardAbilityRecordPtr record;
        // After the play: the watched hand card (atk, base 2) and a card in the exclusion pile.
        int watchedAfterPlay;
        // After a second card (a fire card) has been played.
        int watchedAfterNextUse;
        // After the player's turn has ended.
        int watchedAfterTurnEnd;
    };
    // The Self row leaves the watched card at 2 because the record belongs to the played card. The
    // "broch" row does so because the watched card is not of that personality.
    for (const auto& c : std::vector<Case>{
             {"every card, no life ends it", Cost(ATarget::AllCard, -1, Life::Turn), 1, 1, 1},
             {"the hand, until any use ends", Cost(ATarget::Hand, -1, Life::TurnOrAnyCardUsing), 2, 2, 2},
             {"the hand, for the battle", Cost(ATarget::Hand, -1, Life::DuringBattle), 1, 1, 1},
             {"the played card only", Cost(ATarget::Self, -1), 2, 2, 2},
             {"another personality", Cost(ATarget::PersonalityCard, -1, Life::NextAttackTurn, "broch"), 2, 2, 2},
             {"an unsupported target", Cost(ATarget::SelectedEnemy, -1), 2, 2, 2},
         }) {
        SCOPED_TRACE(c.what);
        // The context is shared by all rows and some changes last the battle, so each row starts
        // from new cards in emptied piles.
        context->Hand().Clear();
        context->Exclude().Clear();
        auto watched = Card("atk");
        // The false leaves the card out of the hand, so the test can file it in the exclusion pile
        // itself.
        auto excluded = Card("atk", {}, false);
        context->Exclude().Add(excluded);
        Use(Card("free", {c.record}));
        EXPECT_EQ(watched->Cost(), c.watchedAfterPlay);
        EXPECT_EQ(excluded->Cost(), 2) << "the exclusion pile is never touched";
        Use(Card("hot"));
        EXPECT_EQ(watched->Cost(), c.watchedAfterNextUse);
        EndTurn();
        EXPECT_EQ(watched->Cost(), c.watchedAfterTurnEnd);
    }
}

TEST_F(CardValueAbilityTest, AHandChangeThatEndsWithAnyUseCoversTheHandAndCardsDrawnBeforeTheNextUse) {
    auto inHand = Card("atk");
    // Two equal cards with base cost 3: one is drawn while the change is open, the other after it
    // has closed, so both draws start from the same number.
    context->Deck().Add(Card("spl", {}, false));
    context->Deck().Add(Card("spl", {}, false));
    auto drawOne = Record({.id = "d", .type = AType::Draw, .effectValue = "1"});
    // Applied outside a use: the hand, then a drawn card, all undone at the next use's end.
    Run(Cost(ATarget::Hand, -2, Life::TurnOrAnyCardUsing));
    // 2 - 2 = 0 in the hand; the drawn card below gives 3 - 2 = 1.
    EXPECT_EQ(inHand->Cost(), 0);
    Run(drawOne);
    // A drawn card joins the end of the hand, so the last index is the one just drawn.
    auto drawn = context->Hand()[context->Hand().Count() - 1];
    EXPECT_EQ(drawn->Cost(), 1) << "drawn while the change is open";
    // Any card will do here; the end of this use undoes both the hand card and the one drawn
    // later.
    Use(Card("free"));
    EXPECT_EQ(inHand->Cost(), 2);
    EXPECT_EQ(drawn->Cost(), 3);
    Run(drawOne);
    EXPECT_EQ(context->Hand()[context->Hand().Count() - 1]->Cost(), 3) << "the window has closed";
}

// The change waits for the next use of a card of the named personality. The use that created it
// does not count, nor does that of a card outside the personality.
TEST_F(CardValueAbilityTest, APersonalityChangeForTheNextAttackTurnOutlivesItsOwnUseAndEndsAtTheNextOne) {
    auto other = Card("hot");
    // The played card is itself a fire card, so counting its own use would bring the other card
    // back to 1 at once.
    Use(Card("hot", {Cost(ATarget::PersonalityCard, -1, Life::NextAttackTurn, "fire")}));
    EXPECT_EQ(other->Cost(), 0) << "changed, and not undone at the end of its own card's use";
    // A fire card made in between gets the change and loses it with the rest.
    auto makeHot = make->MakeAsync("hot", 1, ToMovePointType::Hand, -1, false);
    // The make task has to run to its end before its result is read. The -1 passed for the cost
    // keeps the card's own cost of 1, which the open change lowers to 0.
    ASSERT_TRUE(Finish(makeHot));
    BattleCardPtr madeHot = makeHot.Result();
    EXPECT_EQ(madeHot->Cost(), 0);
    Use(Card("free"));
    EXPECT_EQ(other->Cost(), 0) << "not a fire card";
    Use(Card("hot"));
    EXPECT_EQ(other->Cost(), 1);
    EXPECT_EQ(madeHot->Cost(), 1);
    auto later = make->MakeAsync("hot", 1, ToMovePointType::Hand, -1, false);
    ASSERT_TRUE(Finish(later));
    EXPECT_EQ(later.Result()->Cost(), 1) << "the made-card change ended too";
}

TEST_F(CardValueAbilityTest, ARandomHandCardGetsTheChangeUntilItIsPlayed) {
    // With one card in the hand the random pick has a single outcome, so the test needs no
    // particular seed.
    auto only = Card("spl");
    Run(Cost(ATarget::RandomHand, -2, Life::TargetCardUsing));
    EXPECT_EQ(only->Cost(), 1);
    Use(Card("free"));
    EXPECT_EQ(only->Cost(), 1) << "another card's use";
    Use(only);
    EXPECT_EQ(only->Cost(), 3);
    context->Hand().Clear();
    Run(Cost(ATarget::RandomHand, -2, Life::TargetCardUsing));  // an empty hand: nothing, no failure
}

// The sum is kept unclamped and only the shown value stops at zero. Here 1 - 2 is held as -1 and
// shown as 0, and the undo adds 2 to give 1. Had the change stored 0, the undo would end at 2.
TEST_F(CardValueAbilityTest, ACostBelowZeroShowsZeroAndTheUndoRestoresTheFullSum) {
    auto card = Card("hot");  // base cost 1
    Run(Cost(ATarget::PersonalityCard, -2, Life::NextAttackTurn, "fire"));
    EXPECT_EQ(card->Cost(), 0);
    // No fire card is played here, so this life must also end with the turn.
    EndTurn();
    EXPECT_EQ(card->Cost(), 1);
}

TEST_F(CardValueAbilityTest, AnAllCardChangeReachesEveryPileButExclusionAndEveryCardMadeLater) {
    auto inHand = Card("atk");
    auto inDeck = Card("atk", {}, false);
    auto inCemetery = Card("atk", {}, false);
    context->Deck().Add(inDeck);
    context->Cemetery().Add(inCemetery);
    // No life is given, so nothing ends the change within the test; each card with base 2 goes to
    // 3.
    Run(Cost(ATarget::AllCard, 1));
    EXPECT_EQ(inHand->Cost(), 3);
    EXPECT_EQ(inDeck->Cost(), 3);
    EXPECT_EQ(inCemetery->Cost(), 3);
    // Made at a fixed cost of 0: the change goes on top.
    auto made = make->MakeAsync("spl", 1, ToMovePointType::Cemetery, 0, false);
    ASSERT_TRUE(Finish(made));
    EXPECT_EQ(made.Result()->Cost(), 1);
}

// The repeats add up and are kept: 3 + 1 at once, then one more at each of two turn starts, giving
// 6. The end of the count stops further repeats but does not take back the earlier ones.
TEST_F(CardValueAbilityTest, EveryPlayerTurnReappliesAtTurnStartsUntilItsTurnCountEnds) {
    auto self = Card("spl");  // base cost 3
    Run(Cost(ATarget::Self, 1, Life::TurnCount, {}, Secondary::EveryPlayerTurn, {}, "Turn", "2"), self);
    EXPECT_EQ(self->Cost(), 4) << "at once";
    StartTurn();
    EXPECT_EQ(self->Cost(), 5);
    EndTurn();
    StartTurn();
    EXPECT_EQ(self->Cost(), 6);
    EndTurn();  // the second turn end ends the registration
    StartTurn();
    EXPECT_EQ(self->Cost(), 6);
    // The log line starts with the id that Cost puts in each record, joined to the name of the
    // life that ended.
    EXPECT_TRUE(LogHas("cost-TurnCount:のイベント終了"));
}

// Unlike a cost change, the life here selects whether the change applies at all and never takes it
// back. Every card needs the battle life, a personality works with any life tried here, and the
// hand is not a supported target.
TEST_F(CardValueAbilityTest, CostDownLastsTheBattleAndTakesAllCardsOnlyForTheBattleLife) {
    struct Case {
        const char* what;
        ATarget target;
        Life life;
        int atkCost;
        int hotCost;
    };
    for (const auto& c : std::vector<Case>{
             {"every card for the battle", ATarget::AllCard, Life::DuringBattle, 1, 0},
             {"every card for a turn", ATarget::AllCard, Life::Turn, 2, 1},
             {"a personality, whatever the life", ATarget::PersonalityCard, Life::Turn, 2, 0},
             {"the hand", ATarget::Hand, Life::DuringBattle, 2, 1},
         }) {
        SCOPED_TRACE(c.what);
        context->Hand().Clear();
        auto atk = Card("atk");
        auto hot = Card("hot");
        // Each row passes "fire", but only the personality row may use it: in the first row the
        // atk card, which is not fire, still drops from 2 to 1.
        Run(Record({.type = AType::CostDown, .target = c.target, .targetValue = "fire", .effectValue = "-1",
                    .life = c.life}));
        EXPECT_EQ(atk->Cost(), c.atkCost);
        EXPECT_EQ(hot->Cost(), c.hotCost);
        EndTurn();
        EXPECT_EQ(hot->Cost(), c.hotCost) << "never undone";
    }
}

// ---- attack power ----

CardAbilityRecordPtr Attack(AType type, ATarget target, Life life, int amount, std::string targetValue = "fire",
                            AReference reference = AReference::InValid) {
    return Record({.id = "pow", .type = type, .target = target, .targetValue = std::move(targetValue),
                   .effectValue = std::to_string(amount), .life = life, .reference = reference});
}

TEST_F(CardValueAbilityTest, APersonalityPowerChangeForTheTurnReachesThePlayedCardAfterItsUseAndEndsAtTurnEnd) {
    // Both ability types must behave alike for a personality change that lasts the turn.
    for (AType type : {AType::AttackChange, AType::AttackUp}) {
        SCOPED_TRACE(Engine::EnumName(type));
        context->Hand().Clear();
        auto other = Card("hot");
        auto played = Card("hot", {Attack(type, ATarget::PersonalityCard, Life::Turn, 3)});
        const int before = other->AttackPower().Value();
        // Starts at a value no power can show, so a stream that never publishes fails the check
        // below.
        int playedDuringUse = -1;
        // Subscribed before the ability's own end-of-use subscription, so it sees the card unchanged.
        auto watch = cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [&](const BattleCardPtr&) { playedDuringUse = played->AttackPower().Value(); });
        Use(played);
        // The callback refers to locals of this loop pass, so the subscription must not outlive
        // it.
        watch.Dispose();
        EXPECT_EQ(other->AttackPower().Value(), before + 3);
        EXPECT_EQ(playedDuringUse, before) << "its own use runs without the change";
        EXPECT_EQ(played->AttackPower().Value(), before + 3) << "carried after its use";
        auto made = make->MakeAsync("hot", 1, ToMovePointType::Hand, -1, false);
        ASSERT_TRUE(Finish(made));
        EXPECT_EQ(made.Result()->AttackPower().Value(), before + 3);
        EndTurn();
        EXPECT_EQ(other->AttackPower().Value(), before);
        EXPECT_EQ(played->AttackPower().Value(), before);
        EXPECT_EQ(made.Result()->AttackPower().Value(), before);
    }
}

// A use whose change has ended keeps nothing for the rest of the battle; a record for the card itself keeps
// no group at all.
TEST_F(CardValueAbilityTest, RepeatedPowerChangesLeaveNothingBehindOnceTheyEnd) {
    auto* ability = context->GetAction<CardAbility::UsingAttackChangeCardAbility>();
    ASSERT_NE(ability, nullptr);
    auto turnLong = Card("hot", {Attack(AType::AttackChange, ATarget::PersonalityCard, Life::Turn, 3)});
    auto self = Card("hot", {Attack(AType::AttackChange, ATarget::Self, Life::DuringBattle, 1)});
    auto round = [&] {
        Use(turnLong);
        Use(self);
        EndTurn();
    };
    for (int i = 0; i < 5; ++i) round();
    // Five rounds hold ten uses. One kept group is allowed, while a group left by each use would
    // show up as five or more.
    EXPECT_LE(ability->KeptGroupCount(), 1u);
}

TEST_F(CardValueAbilityTest, APowerBelowZeroShowsZeroAndTheUndoRestoresIt) {
    auto card = Card("hot");
    // Brings the power to exactly 2 whatever the master value is, so the numbers below hold: 2 - 5
    // is kept as -3 and shown as 0, and the undo adds 5 back to reach 2.
    card->AttackPower().Add(2 - card->AttackPower().Value());
    Run(Attack(AType::AttackChange, ATarget::PersonalityCard, Life::NextAttackTurn, -5));
    EXPECT_EQ(card->AttackPower().Value(), 0);
    EXPECT_EQ(card->AttackPower().BaseAttackPower(), -3);
    Use(Card("free"));  // the first end of use after the change does not count
    EXPECT_EQ(card->AttackPower().Value(), 0);
    Use(Card("hot"));
    EXPECT_EQ(card->AttackPower().Value(), 2);
}

// The amount is multiplied by the latest discard count: 2 x 3 adds 6, and a count of 0 adds
// nothing.
TEST_F(CardValueAbilityTest, TheDiscardCountFormHoldsOnlyForThePlayedCardsOwnUse) {
    auto record = Attack(AType::AttackChange, ATarget::Self, Life::TargetCardUsing, 2, {},
                         AReference::LatestDiscardAllNum);
    for (int count : {0, 3}) {
        ASSERT_NE(discardAll, nullptr);
        // Set directly, so the test needs no real discard.
        discardAll->LatestDiscardCount = count;
        auto played = Card("atk", {record});
        const int base = played->AttackPower().Value();
        // Outside a use, the next end of use stands for the played card's own.
        Run(record, played);
        EXPECT_EQ(played->AttackPower().Value(), base + 2 * count) << count;
        Use(Card("free"));
        EXPECT_EQ(played->AttackPower().Value(), base) << count;
    }
}

// Only the change type with the battle life matches cards by master ID; the other two rows must
// leave both cards and the newly made one at base.
TEST_F(CardValueAbilityTest, OnlyTheChangeAbilityKnowsMasterIDsAndOnlyForTheBattle) {
    struct Case {
        const char* what;
        AType type;
        Life life;
        int gain;
    };
    for (const auto& c : std::vector<Case>{
             {"change, turn", AType::AttackChange, Life::Turn, 0},
             {"up, battle", AType::AttackUp, Life::DuringBattle, 0},
             // Last: its made-card subscription lasts the battle.
             {"change, battle", AType::AttackChange, Life::DuringBattle, 4},
         }) {
        SCOPED_TRACE(c.what);
        context->Hand().Clear();
        auto atk = Card("atk");
        auto spl = Card("spl");
        const int atkBase = atk->AttackPower().Value();
        const int splBase = spl->AttackPower().Value();
        // The ID replaces the default "fire", so the spl card must stay at its base.
        Run(Attack(c.type, ATarget::IDCard, c.life, 4, "atk"));
        EXPECT_EQ(atk->AttackPower().Value(), atkBase + c.gain);
        EXPECT_EQ(spl->AttackPower().Value(), splBase);
        auto made = make->MakeAsync("atk", 1, ToMovePointType::Deck, -1, false);
        ASSERT_TRUE(Finish(made));
        EXPECT_EQ(made.Result()->AttackPower().Value(), atkBase + c.gain);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
