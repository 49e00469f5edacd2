/*
 * Plays single cards and ability records against a live battle and checks where each card ends up:
 * hand, deck, cemetery, assignment place or exclusion. Some tests use a whole card, so that its
 * records run along with the move of the card itself, while others apply a record directly to look
 * at one effect alone. The rule behind most of them is that a card lies in exactly one pile after
 * each step, even when abilities, repeated passes and exclusion all want to move it. Counts,
 * prompts, locks and cost overrides are checked at their limits: empty hands, empty decks, and
 * values that are negative or too large.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PileAbilityTestSupport.h"
#include "battle/abilities/card/UsingDiscardAllCardAbility.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;

// Builds a record from the fields these tests vary. By default it has no target, no value and no
// life, so a call names only what matters to its case.
CardAbilityRecordPtr Rec(const std::string& id, AType type, ATarget target = ATarget::InValid,
                         std::string value = {}, Life life = Life::InValid) {
    return MakeRecord({.id = id, .type = type, .target = target, .effectValue = std::move(value), .life = life});
}

class HandAndPileAbilityTest : public PileAbilityTest {};

// The next card used goes on top of the deck, and to no other pile as well.
TEST_F(HandAndPileAbilityTest, TheNextUsedCardLiesOnlyOnTheDeck) {
    auto moveNext = Rec("mv", AType::MoveDeckTop, ATarget::NextUsingCard);
    struct Case {
        const char* what;
        // A function rather than a finished card, so that the card is made only after the move
        // card has been used and isn't lying in the hand before that.
        std::function<BattleCardPtr()> next;  // the card used after the move card
        std::function<void()> before;
        std::string expected;
    };
    std::vector<Case> cases{
        {"a plain card", [&] { return MakeCard("free", {}); }, [] {}, "deck"},
        {"an assignment card keeps its assignment place", [&] { return MakeCard("asg", {}); }, [] {}, "assignment"},
        {"a card used twice over leaves the discard pile", [&] { return MakeCard("spl", {}); },
         [&] { cardUsing->AddAdditionalExecuteCount(Category::Spell, 1); }, "deck"},
        {"a card with an exclusion record is excluded", [&] {
             return MakeCard("free", {Rec("ex", AType::Exclude)});
         }, [] {}, "exclude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto mover = MakeCard("free", {moveNext});
        Use(mover);
        // The move card doesn't catch itself: its record waits for the next card used, and the
        // card goes to the cemetery as usual.
        EXPECT_EQ(PileOf(mover), "cemetery");
        auto next = c.next();
        // This runs between the two uses on purpose. An extra pass added earlier would be spent on
        // the move card instead of the card under test.
        c.before();
        Use(next);
        EXPECT_EQ(PileOf(next), c.expected);
        // The flag has to be down again after the use, or it would still mark the card the next
        // time it is played.
        EXPECT_FALSE(next->IsFixedDeckMove);
        ExpectEachCardInOnePile(c.what);
    }
}

// The move card's own repeated pass is the next notice: the card comes back on top of the deck.
TEST_F(HandAndPileAbilityTest, ARepeatedPassMovesTheMoveCardItselfOffTheDiscardPile) {
    auto mover = MakeCard("free", {Rec("mv", AType::MoveDeckTop, ATarget::NextUsingCard)});
    cardUsing->AddAdditionalExecuteCount(Category::Spell, 1);
    Use(mover);
    EXPECT_EQ(PileOf(mover), "deck");
    ASSERT_GT(context->Deck().Count(), 0);
    // The top of the deck is the last index, not index 0.
    EXPECT_EQ(context->Deck()[context->Deck().Count() - 1].get(), mover.get());
    // The repeated pass ran the record again: that watching takes the next card, and only that one.
    auto after = MakeCard("free", {});
    Use(after);
    EXPECT_EQ(PileOf(after), "deck");
    auto third = MakeCard("free", {});
    Use(third);
    EXPECT_EQ(PileOf(third), "cemetery");
    ExpectEachCardInOnePile("after the repeated pass");
}

TEST_F(HandAndPileAbilityTest, AfterAnExcludedNextCardTheFollowingCardIsNotMovedEither) {
    Use(MakeCard("free", {Rec("mv", AType::MoveDeckTop, ATarget::NextUsingCard)}));
    auto excluded = MakeCard("free", {Rec("ex", AType::Exclude)});
    // The exclusion wins over the move, yet the watching is used up by this card. It doesn't wait
    // for a later card that could be moved, so the third one goes to the cemetery.
    Use(excluded);
    auto third = MakeCard("free", {});
    Use(third);
    EXPECT_EQ(PileOf(excluded), "exclude");
    EXPECT_EQ(PileOf(third), "cemetery");
}

// A scripted battle of moving abilities: after every step each card lies in exactly one pile.
TEST_F(HandAndPileAbilityTest, NoCardIsEverInTwoPilesDuringAScriptedBattle) {
    // Eight deck cards, free and spl in turn, give the reloads and turn draws in the script
    // something to work with.
    for (int i = 0; i < 8; ++i) DeckCard(i % 2 ? "spl" : "free");
    auto moveNext = Rec("mv", AType::MoveDeckTop, ATarget::NextUsingCard);
    auto moveSelected = Rec("mvs", AType::MoveDeckTop, ATarget::SelectedHand);
    auto reload = Rec("rl", AType::Reload);
    auto randomDiscard = Rec("rd", AType::RandomDiscard, ATarget::InValid, "2");
    auto selectExclude = Rec("se", AType::SelectExclude, ATarget::InValid, "1");
    auto discardOne = Rec("dc", AType::Discard, ATarget::InValid, "1");
    auto discardAll = Rec("da", AType::DiscardAll);
    auto assignment = MakeRecord({.id = "hp", .type = AType::ReduceHP, .effectValue = "1",
                                  .secondary = Secondary::EveryPlayerTurn});

    // The steps share one battle and build on each other: a watch left by a move card is picked up
    // by the step after it, so changing the order changes what is tested.
    std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"turn start", [&] { StartTurn(); }},
        {"move the next card", [&] { Use(MakeCard("free", {moveNext})); }},
        {"an assignment card after it", [&] { Use(MakeCard("asg", {assignment})); }},
        {"move the next card again", [&] { Use(MakeCard("free", {moveNext})); }},
        {"a card used twice over", [&] {
             cardUsing->AddAdditionalExecuteCount(Category::Spell, 1);
             Use(MakeCard("spl", {}));
         }},
        {"reload", [&] { Use(MakeCard("free", {reload})); }},
        {"move a chosen card", [&] { Use(MakeCard("free", {moveSelected})); }},
        {"random discard", [&] { Use(MakeCard("free", {randomDiscard})); }},
        {"select and exclude", [&] { Use(MakeCard("free", {selectExclude})); }},
        {"discard one", [&] { Use(MakeCard("free", {discardOne})); }},
        {"move the next card before a repeated pass of itself", [&] {
             cardUsing->AddAdditionalExecuteCount(Category::Spell, 1);
             Use(MakeCard("spl", {moveNext}));
         }},
        {"discard all", [&] { Use(MakeCard("free", {discardAll})); }},
        {"turn end", [&] { EndTurn(); }},
        {"next turn start", [&] { StartTurn(); }},
        {"reload again", [&] { Use(MakeCard("free", {reload})); }},
    };
    // The piles are checked after every step, with the step's name passed along, so a card found
    // in two piles points to the step that put it there.
    for (const auto& [what, step] : steps) {
        step();
        ExpectEachCardInOnePile(what);
    }
}

TEST_F(HandAndPileAbilityTest, ReloadSendsTheHandAndDrawsOneMoreWithinTheCardsThereAre) {
    {
        SCOPED_TRACE("an empty hand draws exactly one");
        DeckCard("free");
        DeckCard("free");
        // Reload draws one more than it sends: none sent means one drawn, which leaves one of the
        // two deck cards.
        Apply(Rec("rl", AType::Reload), nullptr);
        EXPECT_EQ(context->Hand().Count(), 1);
        EXPECT_EQ(context->Deck().Count(), 1);
    }
    // The next block needs an empty deck and only its own cards in the hand, so that the number
    // sent and the number available are both three.
    context->Hand().Clear();
    context->Deck().Clear();
    {
        SCOPED_TRACE("three hand cards and an empty deck: three sent, three drawn");
        std::vector<BattleCardPtr> sent{MakeCard("free", {}), MakeCard("spl", {}), MakeCard("atk", {})};
        const int discards = discard->TotalCardDiscardCountRP().Value();
        Apply(Rec("rl", AType::Reload), nullptr);
        // Three sent would mean four drawn, but the three cards just sent are all there are, so
        // the hand ends at three.
        EXPECT_EQ(context->Hand().Count(), 3);
        EXPECT_EQ(discard->TotalCardDiscardCountRP().Value(), discards) << "not counted as discards";
        ExpectEachCardInOnePile("reload");
    }
}

TEST_F(HandAndPileAbilityTest, SearchOpensTheDeckWindowWithAClampedCount) {
    auto* menu = context->GetAction<CardDeckSearchMenuAction>();
    ASSERT_NE(menu, nullptr);
    int opened = 0;
    auto sub = menu->OnShowCardMenuAsObservable().Subscribe([&](ITaskHandler* const&) { ++opened; });
    // The count goes in as text, as in a record's effect value, so zero and oversized numbers take
    // the same path as normal ones.
    auto search = [&](const char* n) { Apply(Rec("sr", AType::Search, ATarget::InValid, n), nullptr); };
    search("2");
    EXPECT_EQ(opened, 0) << "no window for an empty deck";
    for (int i = 0; i < 3; ++i) DeckCard("free");
    struct Case {
        const char* value;
        int count;
    };
    // With three cards in the deck, 0 is raised to 1, 2 stays as it is, and 9 is cut to 3.
    for (const auto& c : {Case{"0", 1}, Case{"2", 2}, Case{"9", 3}}) {
        SCOPED_TRACE(c.value);
        search(c.value);
        EXPECT_EQ(menu->SearchCount(), c.count);
    }
    // One window for each of the three cases; the search on the empty deck added none.
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(context->Hand().Count(), 0) << "nothing picked, nothing moved";
    sub.Dispose();
}

TEST_F(HandAndPileAbilityTest, HandChoicesAskAsOftenAsTheHandAllows) {
    // Both kinds of prompt, from the selecting action and from the hand discard, go into one list,
    // so its size counts the questions whichever action asks them.
    std::vector<Mst::Class::CardAbility::CardAbilityType> asked;
    auto entries = select->OnAbilityEntryAsObservable().Subscribe([&](const auto& t) { asked.push_back(t); });
    auto discards = handDiscard->OnAbilityEntryAsObservable().Subscribe([&](const auto& t) { asked.push_back(t); });
    {
        SCOPED_TRACE("select and exclude of 3 with two hand cards asks twice");
        auto a = MakeCard("free", {});
        auto b = MakeCard("spl", {});
        Apply(Rec("se", AType::SelectExclude, ATarget::InValid, "3"), nullptr);
        EXPECT_EQ(asked.size(), 2u);
        EXPECT_EQ(PileOf(a), "exclude");
        EXPECT_EQ(PileOf(b), "exclude");
    }
    asked.clear();
    {
        SCOPED_TRACE("discard of 2 with a hand of 1 asks once and counts a discard");
        auto only = MakeCard("free", {});
        // Compared as a difference, so the check doesn't depend on what was counted earlier in the
        // turn.
        const int before = discard->TurnCardDiscardCountRP().Value();
        Apply(Rec("dc", AType::Discard, ATarget::InValid, "2"), nullptr);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(PileOf(only), "cemetery");
        EXPECT_EQ(discard->TurnCardDiscardCountRP().Value(), before + 1);
    }
    asked.clear();
    {
        SCOPED_TRACE("move to deck top from an empty hand asks nothing");
        Apply(Rec("mvs", AType::MoveDeckTop, ATarget::SelectedHand), nullptr);
        EXPECT_TRUE(asked.empty());
    }
    {
        SCOPED_TRACE("move to deck top of the chosen card");
        MakeCard("free", {});
        auto chosen = MakeCard("spl", {});
        // The answer is fixed before the record runs, because the choice is asked for while Apply
        // is at work. The other hand card makes this a real choice.
        choices.Pick(chosen);
        Apply(Rec("mvs", AType::MoveDeckTop, ATarget::SelectedHand), nullptr);
        EXPECT_EQ(PileOf(chosen), "deck");
        EXPECT_EQ(context->Deck()[context->Deck().Count() - 1].get(), chosen.get());
        EXPECT_FALSE(chosen->IsFixedDeckMove);
    }
    entries.Dispose();
    discards.Dispose();
}

// A card that counts discards runs its own discard ability while it is still out of every pile.
TEST_F(HandAndPileAbilityTest, RandomDiscardSkipsTheUsedCardAndRunsTheDiscardAbilitiesFirst) {
    auto& dumped = Recording<Cond::DumpSelf, AType::Heal>("dumped");
    std::string pileAtDump;
    auto other = MakeCard("spl", {MakeRecord({.id = "dump", .condition = Cond::DumpSelf, .type = AType::Heal})});
    // Set only after the card exists, since the callback looks up the pile of that very card at
    // the moment its ability runs.
    dumped.onRun = [&] { pileAtDump = PileOf(other); };
    auto used = MakeCard("free", {Rec("rd", AType::RandomDiscard, ATarget::InValid, "2")});
    Use(used);
    // The record asks for two cards, but the used card doesn't count as part of the hand, so only
    // one card is left to discard and one ability runs.
    EXPECT_EQ(calls.size(), 1u);
    // At that moment the card has left the hand and hasn't reached the cemetery yet. An ability
    // that looks through the piles won't find it.
    EXPECT_EQ(pileAtDump, "none");
    EXPECT_EQ(PileOf(other), "cemetery");
    EXPECT_EQ(discard->TotalCardDiscardCountRP().Value(), 1);
    EXPECT_EQ(PileOf(used), "cemetery");
}

TEST_F(HandAndPileAbilityTest, DiscardAllWaitsASecondThenMovesTheHandInOrderWithoutCountingDiscards) {
    std::vector<BattleCardPtr> hand{MakeCard("free", {}), MakeCard("spl", {}), MakeCard("atk", {}),
                                    MakeCard("hot", {})};
    auto* ability = context->GetAction<CardAbility::UsingDiscardAllCardAbility>();
    ASSERT_NE(ability, nullptr);
    // Started without Finish, so the test can step through the wait itself and look at the hand in
    // between.
    auto task = affect->ExecuteCardAbilityTask(Cond::CardUsing, Rec("da", AType::DiscardAll), nullptr, 1, nullptr);
    // The count is set as soon as the ability starts, before the wait, so it is there to read
    // while all four cards are still in the hand.
    EXPECT_EQ(ability->LatestDiscardCount, 4);
    app.StepFrames(54);  // 0.9 s
    EXPECT_EQ(context->Hand().Count(), 4) << "nothing moves within the first second";
    ASSERT_TRUE(Finish(task));
    ASSERT_EQ(context->Cemetery().Count(), 4);
    // The cemetery was empty, so its indexes 0 to 3 must match the order of the hand.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(context->Cemetery()[i].get(), hand[i].get());
    EXPECT_EQ(discard->TurnCardDiscardCountRP().Value(), 0);

    auto empty = affect->ExecuteCardAbilityTask(Cond::CardUsing, Rec("da", AType::DiscardAll), nullptr, 1, nullptr);
    // An empty hand overwrites the 4 from the run before with 0.
    EXPECT_EQ(ability->LatestDiscardCount, 0);
    app.StepFrames(54);  // 0.9 s
    EXPECT_FALSE(empty.IsDone()) << "an empty hand still waits";
    ASSERT_TRUE(Finish(empty));
}

TEST_F(HandAndPileAbilityTest, ADrawLockHoldsUntilTheNextPlayerTurnStarts) {
    for (int i = 0; i < 10; ++i) DeckCard("free");
    Apply(Rec("lock", AType::DrawLock, ATarget::InValid, {}, Life::Turn), nullptr);
    Apply(MakeRecord({.id = "draw", .type = AType::Draw, .effectValue = "2"}), nullptr);
    // Ten cards are in the deck and the record asks for two, so an empty hand means the lock held
    // the draw back.
    EXPECT_EQ(context->Hand().Count(), 0);
    // The start of the player's turn lifts the lock, which was set with the life Turn.
    StartTurn();
    EXPECT_FALSE(draw->IsLock);
    auto one = draw->DrawTask(CardDrawAction::DrawType::Ability, {});
    ASSERT_TRUE(Finish(one));
    EXPECT_GT(context->Hand().Count(), 0);

    {
        SCOPED_TRACE("another life locks nothing");
        // DuringBattle doesn't mean a longer lock here: the record has no effect on IsLock.
        Apply(Rec("lock2", AType::DrawLock, ATarget::InValid, {}, Life::DuringBattle), nullptr);
        EXPECT_FALSE(draw->IsLock);
    }
}

TEST_F(HandAndPileAbilityTest, TheDeckTopViewShowsAtMostThreeTopCardsTopFirst) {
    std::vector<std::vector<const BattleCardData*>> shown;
    auto sub = deckTop->OnCardSetAsObservable().Subscribe([&](const Engine::Unit&) {
        // The cards are copied at each notice, so each entry in shown keeps what that opening
        // displayed even after the view is set again.
        std::vector<const BattleCardData*> cards;
        for (const auto& c : deckTop->ViewCards()) cards.push_back(c.get());
        shown.push_back(cards);
    });
    auto view = [&](const char* n) { Apply(Rec("view", AType::DeckTopView, ATarget::InValid, n), nullptr); };
    view("5");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].empty()) << "an empty deck still opens the view";
    auto bottom = DeckCard("free");
    auto top = DeckCard("spl");
    view("5");
    ASSERT_EQ(shown.size(), 2u);
    // The card added last is the top of the deck and comes first in the view. Five are asked for,
    // but the deck has only two.
    EXPECT_EQ(shown[1], (std::vector<const BattleCardData*>{top.get(), bottom.get()}));
    for (int i = 0; i < 4; ++i) DeckCard("free");
    view("5");
    // Six cards are in the deck now and five are asked for; the view stops at three.
    EXPECT_EQ(shown[2].size(), 3u);
    // A negative count is taken as none. The view still opens, which is why there is a fourth
    // entry to look at.
    view("-1");
    EXPECT_TRUE(shown[3].empty());
    EXPECT_EQ(context->Deck().Count(), 6) << "the deck is only read";
    sub.Dispose();
}

TEST_F(HandAndPileAbilityTest, SetCostOverridesTheCostUntilTheCardsNextUseEnds) {
    auto spl = MakeCard("spl", {});
    auto atk = MakeCard("atk", {});
    // The record covers the cards that are in the hand when it runs, and each of them carries its
    // own override from then on.
    Apply(Rec("sc", AType::SetCost, ATarget::Hand, "0", Life::TargetCardUsing), nullptr);
    EXPECT_EQ(spl->Cost(), 0);
    EXPECT_EQ(atk->Cost(), 0);
    // The change is hidden for now but not lost: it shows once the override ends after the card's
    // use.
    spl->ChangeCost(2);
    EXPECT_EQ(spl->Cost(), 0) << "a cost change goes to the base cost only";
    Use(spl);
    EXPECT_EQ(spl->Cost(), 5) << "base 3 plus the change of 2";
    EXPECT_EQ(atk->Cost(), 0) << "its own use has not come yet";
    Use(atk);
    // Back to its own base cost of 2, since this card had no cost change.
    EXPECT_EQ(atk->Cost(), 2);

    {
        SCOPED_TRACE("a negative value costs 0 and lasts the battle");
        auto card = MakeCard("spl", {});
        Apply(Rec("sc2", AType::SetCost, ATarget::Hand, "-2", Life::DuringBattle), nullptr);
        EXPECT_EQ(card->Cost(), 0);
        Use(card);
        // The used card is put back into the hand by hand, to show that this override outlives a
        // use, unlike the TargetCardUsing one above.
        context->Cemetery().Remove(card);
        context->Hand().Add(card);
        EXPECT_EQ(card->Cost(), 0);
    }
    context->Hand().Clear();
    {
        SCOPED_TRACE("the latest pick, now on the deck");
        auto picked = MakeCard("spl", {});
        // The hand was cleared before this block, so the picked card is the only one to choose
        // from. The pick is remembered as the latest one even though the card leaves the hand.
        Apply(Rec("mvs", AType::MoveDeckTop, ATarget::SelectedHand), nullptr);
        ASSERT_EQ(PileOf(picked), "deck");
        MakeCard("free", {});  // the hand must not be empty
        Apply(Rec("sc3", AType::SetCost, ATarget::LatestSelectHand, "1", Life::DuringBattle), nullptr);
        EXPECT_EQ(picked->Cost(), 1);
    }
    {
        SCOPED_TRACE("another life is logged and lasts the battle");
        auto card = MakeCard("spl", {});
        Apply(Rec("sc4", AType::SetCost, ATarget::Hand, "1", Life::Turn), nullptr);
        EXPECT_TRUE(LogHas("sc4:Turnは使用できません"));
        // The life is refused in the log, but the cost is still set, so a record with such a life
        // isn't skipped.
        EXPECT_EQ(card->Cost(), 1);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
