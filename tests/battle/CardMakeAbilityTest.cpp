/*
 * Runs card-making ability records and checks which pile receives the cards, in what order and at
 * what cost. The tests go from the plain forms to those tied to turns or to the use of a card,
 * then to style cards and copies. Run applies a record directly, while Use and StartTurn drive the
 * moments at which the delayed forms act. Card puts its card in the hand unless its third argument
 * is false, which matters wherever a test counts the hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceAbilityTestSupport.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Battle::Testing {
namespace {

class CardMakeAbilityTest : public ResourceAbilityTest {
protected:
    CardMakeAbilityTest() {
        // Counts only shuffles whose timing is CardMake, so a deck shuffle for another reason does
        // not disturb the count. The subscription is held by the fixture so that counting goes on
        // after the constructor.
        subscriptions.Add(context->Deck().OnShuffleAsObservable().Subscribe(
            [this](const BattleCardList::ShuffleTiming& timing) {
                if (timing == BattleCardList::ShuffleTiming::CardMake) ++deckShuffles;
            }));
    }
    static std::vector<std::string> IDs(const BattleCardList& pile) {
        std::vector<std::string> ids;
        for (const auto& card : pile) ids.emplace_back(card->MstCard()->ID().View());
        return ids;
    }
    int deckShuffles = 0;
};

// Builds a making record whose effect value is a comma-separated list of card IDs. With secondary
// and life left at InValid it is the plain form, which makes its cards when it is run.
CardAbilityRecordPtr Make(AType type, std::string ids, Secondary secondary = Secondary::InValid,
                          std::string secondaryValue = {}, Life life = Life::InValid) {
    return Record({.id = "mk", .type = type, .effectValue = std::move(ids), .secondary = secondary,
                   .secondaryValue = std::move(secondaryValue), .life = life});
}

TEST_F(CardMakeAbilityTest, EachMakingAbilityFillsItsOwnPileInListOrderWithTheCardsOwnCost) {
    struct Case {
        AType type;
        // A pointer to member picks the pile, so one loop body serves all three abilities.
        BattleCardList& (BattleActionContext::*pile)();
        int shuffles;
    };
    for (const auto& c : std::vector<Case>{
             {AType::CardMake, &BattleActionContext::Hand, 0},
             {AType::CardMakeCemetery, &BattleActionContext::Cemetery, 0},
             {AType::CardMakeDeck, &BattleActionContext::Deck, 3},
         }) {
        SCOPED_TRACE(Engine::EnumName(c.type));
        // The cases share one context, so each starts from empty piles and a zero shuffle count.
        context->Hand().Clear();
        context->Deck().Clear();
        context->Cemetery().Clear();
        deckShuffles = 0;
        const double start = Engine::Time::Time();
        // The empty entry between the commas is dropped.
        Run(Make(c.type, "atk,,spl,hot"));
        BattleCardList& pile = ((*context).*c.pile)();
        // "atk,,spl,hot" splits into four entries, one of them empty, which leaves three cards.
        ASSERT_EQ(pile.Count(), 3);
        // The deck has been shuffled, so its order is not fixed and list order is checked only for
        // the other piles.
        if (c.shuffles == 0) {
            EXPECT_EQ(IDs(pile), (std::vector<std::string>{"atk", "spl", "hot"}));
        }
        for (const auto& card : pile) {
            EXPECT_EQ(card->CardData()->Level(), 1);
            EXPECT_EQ(card->Cost(), card->CardData()->GetCost()) << "no cost override";
        }
        EXPECT_EQ(deckShuffles, c.shuffles) << "the deck is shuffled after each card made into it";
        // The small tolerance absorbs floating-point error in the difference of two clock
        // readings.
        EXPECT_GE(Engine::Time::Time() - start, 0.2 - 1e-6) << "the pause after the makes";
    }
}

TEST_F(CardMakeAbilityTest, AFullHandRefusesEachCardAndADecidedBattleMakesNothing) {
    // Nine cards leave one place below the limit of ten: atk takes it and spl is refused.
    for (int i = 0; i < 9; ++i) Card("free");
    Run(Make(AType::CardMake, "atk,spl"));
    EXPECT_EQ(context->Hand().Count(), 10) << "the second card found the hand full";
    // Once the result is forced, the ability must stop even though the cemetery has room.
    condition->SetForceCondition(BattleResultStatus::GameClear);
    Run(Make(AType::CardMakeCemetery, "atk"));
    EXPECT_EQ(context->Cemetery().Count(), 0);
}

TEST_F(CardMakeAbilityTest, AnAssignmentCardMakesOnlyInItsEveryTurnFormAfterEachTurnsDraw) {
    // The only card in the deck, so the first turn has something to draw and the second has
    // nothing.
    context->Deck().Add(Card("spl", {}, false));
    // The first two records each miss one half of the condition: this one repeats but lives for a
    // turn, the next lasts the battle but does not repeat. Only the third, with EveryPlayerTurn
    // and DuringBattle together, may make a card.
    Run(Make(AType::CardMake, "hot", Secondary::EveryPlayerTurn, {}, Life::Turn), Card("asg", {}, false));
    Run(Make(AType::CardMake, "hot", Secondary::InValid, {}, Life::DuringBattle), Card("asg", {}, false));
    auto every = Make(AType::CardMake, "atk", Secondary::EveryPlayerTurn, {}, Life::DuringBattle);
    Run(every, Card("asg", {}, false));
    EXPECT_EQ(context->Hand().Count(), 0) << "nothing at the play";
    StartTurn();
    // The turn's draw comes first, then the made card.
    EXPECT_EQ(IDs(context->Hand()), (std::vector<std::string>{"spl", "atk"}));
    // With the hand cleared and the deck used up, the second turn shows the made card alone, which
    // proves that the ability repeats.
    context->Hand().Clear();
    StartTurn();
    EXPECT_EQ(IDs(context->Hand()), (std::vector<std::string>{"atk"}));
}

TEST_F(CardMakeAbilityTest, ThePersonalityFormMakesBeforeEveryUseOfSuchACard) {
    // The ability takes hold with this use and answers later ones, so the hand is still empty
    // afterwards.
    Use(Card("free", {Make(AType::CardMake, "spl", Secondary::EveryBeforePersonalityUsing, "fire")}));
    EXPECT_EQ(context->Hand().Count(), 0);
    // The used card leaves the hand, so the one card found there is the made spl.
    Use(Card("hot"));
    EXPECT_EQ(IDs(context->Hand()), (std::vector<std::string>{"spl"}));
}

TEST_F(CardMakeAbilityTest, AStyleCardIsFreeUntilItsFirstUseThenCostsItsLevelCost) {
    // The first value names the style and the second the card category to choose from.
    auto style = Record({.id = "sty", .type = AType::CardMakeStyle, .effectValue = "st1", .effectValue2 = "Attack"});
    Run(style);
    ASSERT_EQ(context->Hand().Count(), 1);
    auto made = context->Hand()[0];
    EXPECT_EQ(made->MstCard()->ID().View(), "sty_a") << "the only attack card of the style";
    EXPECT_EQ(made->Cost(), 0);
    Use(Card("free"));
    EXPECT_EQ(made->Cost(), 0) << "another card's use";
    // The pointer keeps the card reachable after its use, so the end of the free cost can be read
    // from it.
    Use(made);
    EXPECT_EQ(made->Cost(), 2);
}

TEST_F(CardMakeAbilityTest, StyleFailuresAreLoggedAndLeaveNothingBehind) {
    // The category cannot be resolved here; in the next record the category is valid but no style
    // st9 is found. The empty hand checked below covers both.
    Run(Record({.id = "bad", .type = AType::CardMakeStyle, .effectValue = "st1", .effectValue2 = "Nope"}));
    EXPECT_TRUE(LogHas("カテゴリの指定に問題があります=Nope"));
    Run(Record({.id = "none", .type = AType::CardMakeStyle, .effectValue = "st9", .effectValue2 = "Attack"}));
    EXPECT_EQ(context->Hand().Count(), 0);
    // Ten cards fill the hand, so the style's spell is chosen but cannot be placed, and the log
    // names it.
    for (int i = 0; i < 10; ++i) Card("free");
    Run(Record({.id = "full", .type = AType::CardMakeStyle, .effectValue = "st1", .effectValue2 = "Spell"}));
    EXPECT_TRUE(LogHas("次のカードが生成できませんでした=sty_b"));
    EXPECT_EQ(context->Hand().Count(), 10);
}

TEST_F(CardMakeAbilityTest, CopiesTakeTheChosenCardsIDAndLevelButNotItsBattleChanges) {
    std::vector<AType> requests;
    subscriptions.Add(select->OnAbilityEntryAsObservable().Subscribe([&](const AType& type) { requests.push_back(type); }));
    auto copy = Record({.id = "cp", .type = AType::CopyCard, .effectValue = "2"});
    Run(copy);
    EXPECT_TRUE(requests.empty()) << "an empty hand asks for no choice";
    auto chosen = Card("atk", {}, true, 2);
    // Changes the cost of this one battle card. The copies must show 1, the cost of atk at level
    // 2, and not this 3.
    chosen->ChangeCost(3);
    // The choice is set before the run, because the ability asks for it while it is running.
    choices.Pick(chosen);
    Run(copy);
    ASSERT_EQ(requests, (std::vector<AType>{AType::CopyCard}));
    EXPECT_EQ(select->LastSelectCard, chosen);
    ASSERT_EQ(context->Hand().Count(), 3);
    // Index 0 is the chosen card itself; the two copies follow it at 1 and 2.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(context->Hand()[i]->MstCard()->ID().View(), "atk");
        EXPECT_EQ(context->Hand()[i]->CardData()->Level(), 2);
        EXPECT_EQ(context->Hand()[i]->Cost(), 1);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
