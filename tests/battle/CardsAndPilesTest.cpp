/*
 * Tests the battle's cards and piles together with the containers that abilities are filed in. The
 * fixture installs small master tables and builds a context, and MakeCard turns a table row into a
 * live card that watches energy, the partner's statuses and its own cost. The card tests change
 * those inputs and read back the shown cost and the play condition. The pile tests compare cards
 * by identity, so that order, shuffling and published events can be checked exactly. The last
 * tests need no context and use plain objects of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/flow/CharmAbilityActionBase.h"
#include "BattleTestSupport.h"
#include "master/records/RecordTestSupport.h"
#include "battle/tokens/StatusAffectClasses.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace Mst::Class;
using namespace Mst::Tables;
using Mst::Testing::MakeTable;
using Category = Card::CardCategory;
using BuffType = Buff::BuffType;
// The record; the battle's own CardAbility is a namespace.
using MstAbility = Mst::Class::CardAbility;

// Each test gets its own context with energy, piles and partner, while the master database is
// installed in a shared manager and replaced by every constructor run.
class CardsTest : public BattleTest {
protected:
    CardsTest() {
        // Rows in primary-key order, as the tables keep them.
        auto slots = Mst::Testing::EmptyTableSlots();
        // Sets only the ID and category; the remaining fields keep their zero-initialized values.
        auto card = [](const char* id, Category category) {
            Card::Fields f{};
            f.ID = id;
            f.Category = category;
            return f;
        };
        slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>({card("asg", Category::Assignment), card("atk", Category::Attack),
                                                               card("sab", Category::Sabotage),
                                                               card("spl", Category::Spell),
                                                               card("unp", Category::Spell)});
        // The fourth column is the cost the tests rely on: asg 1, atk 2, sab 0, spl 3, and -1 for
        // a card that cannot be played. Only atk has abilities, listed in the order its card keeps
        // them.
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>({
            {"asg_1", "asg", 1, 1, "", "", "", ""},
            {"atk_1", "atk", 1, 2, "dmg,dmg_all,dmg_self", "", "", ""},
            {"sab_1", "sab", 1, 0, "", "", "", ""},
            {"spl_1", "spl", 1, 3, "", "", "", ""},
            {"unp_1", "unp", 1, -1, "", "", "", ""},
        });
        // The three abilities each deal 6 and differ only in their target, which is what the total
        // damage test needs.
        auto ability = [](const char* id, MstAbility::CardAbilityTarget target) {
            MstAbility::Fields f{};
            f.ID = id;
            f.AbilityType = MstAbility::CardAbilityType::Damage;
            f.EffectValue = "6";
            f.Condition = MstAbility::CardAbilityCondition::CardUsing;
            f.Target = target;
            return f;
        };
        slots[*Mst::TableSlot("CardAbility")] = MakeTable<CardAbilityTable>({
            ability("dmg", MstAbility::CardAbilityTarget::SelectedEnemy),
            ability("dmg_all", MstAbility::CardAbilityTarget::AllEnemy),
            ability("dmg_self", MstAbility::CardAbilityTarget::Player),
        });
        // The tables must be in place before any card is made, since MakeCard looks up its rows
        // through this manager.
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        // The partner gets a BasicStatusAffect so that tests can store and remove statuses
        // directly; PartnerStatus depends on this exact type.
        MakeContext(nullptr, 50, 50, std::make_unique<BasicStatusAffect>());
    }

    // Follows the path from a card ID to a live card: save data gives the ability IDs, the master
    // tables give the rows, and the card is tied to the context and the partner. Each call makes
    // new save data, so two cards with one ID are separate. The card is in no pile until a test
    // adds it.
    BattleCardPtr MakeCard(const std::string& id) {
        auto data = std::make_shared<Save::Parameter::CardData>(id);
        auto mst = Mst::MstMemoryManager::Card()->FindByID(Mst::MstString::Borrow(id));
        auto abilities = Mst::MstMemoryManager::CardAbility()->FindAbilitiesByID(data->GetAbilityIDs());
        return std::make_shared<BattleCardData>(*context, mst, data, abilities, context->Partner());
    }
    // The cast is unchecked and holds only because the constructor passed in a BasicStatusAffect.
    BasicStatusAffect& PartnerStatus() { return static_cast<BasicStatusAffect&>(context->Partner()->StatusAffect()); }
};

TEST_F(CardsTest, ConfusionGivesADrawnCardACostOfZeroToThreeAndTakesItBackWhenRemoved) {
    Buff::Fields f{};
    f.ID = "confusion";
    f.Type = BuffType::Confusion;
    f.EffectValue = "1";
    f.Option = Buff::BuffDebuffOption::InValid;
    StatusAffects::StatusAffectBase::Package package{std::make_shared<const Buff>(std::move(f)),
                                                     &TokenOperator::EmptyToken::Instance(), context->Partner(),
                                                     StatusAffectedOption::None, nullptr};
    StatusAffects::DebuffConfusion confusion(package);
    Engine::CompositeDisposable watches;
    std::vector<BattleCardPtr> cards;
    int seen[4] = {};
    // With even draws, 40 tries miss a given cost about once in 100,000 runs, so each of the four
    // costs should appear.
    for (int i = 0; i < 40; ++i) {
        cards.push_back(MakeCard("spl"));  // cost 3
        confusion.ShiftDrawnCardCost(cards.back(), context->Random(), watches);
        const int cost = cards.back()->Cost();
        // ASSERT rather than EXPECT, because the cost is used as an index into the four counters
        // just below.
        ASSERT_GE(cost, 0);
        ASSERT_LE(cost, 3);
        ++seen[cost];
    }
    for (int count : seen) EXPECT_GT(count, 0);
    // One removal has to restore all 40 cards, whatever cost each was given.
    confusion.Remove();
    for (const auto& card : cards) EXPECT_EQ(card->Cost(), 3);
}

// The steps run on one card and build on each other. From 2, -5 gives -3 and shows 0, +2 gives -1
// and still shows 0, and the next +2 gives 1. Clamping the stored value at the first step would
// show 2 there instead.
TEST_F(CardsTest, TheCostRuleKeepsANegativeBaseButShowsAtLeastZero) {
    auto card = MakeCard("atk");
    EXPECT_EQ(card->Cost(), 2);
    struct Step {
        const char* what;
        std::function<void(BattleCardData&)> apply;
        int shown;
    };
    // A priority cost hides the base without changing it: 4 is shown while it is on, and 1 comes
    // back when it goes off. It is clamped for display as well, so -1 shows 0.
    std::vector<Step> steps{
        {"-5", [](BattleCardData& c) { c.ChangeCost(-5); }, 0},
        {"+2 (base -1)", [](BattleCardData& c) { c.ChangeCost(2); }, 0},
        {"+2", [](BattleCardData& c) { c.ChangeCost(2); }, 1},
        {"priority -1", [](BattleCardData& c) { c.EnablePriorityCost(-1); }, 0},
        {"priority 4", [](BattleCardData& c) { c.EnablePriorityCost(4); }, 4},
        {"priority off", [](BattleCardData& c) { c.DisablePriorityCost(); }, 1},
        {"set -3", [](BattleCardData& c) { c.SetCost(-3); }, 0},
    };
    for (const auto& step : steps) {
        step.apply(*card);
        EXPECT_EQ(card->Cost(), step.shown) << step.what;
    }
}

// A negative base cost marks the card as unplayable and is shown as it is, not clamped to zero.
// Relative changes and priority costs have no effect on it, while SetCost still writes the base,
// so -4 shows.
TEST_F(CardsTest, AnUnplayableCardShowsItsBaseAndIgnoresCostChanges) {
    auto card = MakeCard("unp");
    EXPECT_TRUE(card->IsUnplayable());
    EXPECT_EQ(card->Cost(), -1);
    card->ChangeCost(3);
    EXPECT_EQ(card->Cost(), -1);
    card->SetCost(-4);
    EXPECT_EQ(card->Cost(), -4);
    card->EnablePriorityCost(2);
    EXPECT_EQ(card->Cost(), -4);
    context->Energy().SetEnergy(0);
    // The cost check passes even with no energy. The condition therefore does not tell that a card
    // is unplayable; IsUnplayable has to be asked separately.
    EXPECT_EQ(card->CardCondition(), CardCondition::Success);
}

// One row of the condition table: the card, the statuses its partner holds, the card's own invalid
// flag, the energy at hand and the condition that must result.
struct ConditionCase {
    const char* card;
    std::vector<BuffType> partnerHas;
    bool invalid;
    int energy;
    CardCondition expected;
};

// Provocation lets only attacks through, Restraint blocks attacks and Sealing blocks spells;
// assignment and sabotage cards pass the last two. The invalid flag wins over all of them, as the
// last two rows show. Rows about a status mostly use energy 9 so that cost cannot decide the
// result.
TEST_F(CardsTest, CardConditionsFollowTheChecksInOrder) {
    const std::vector<ConditionCase> cases{
        {"atk", {}, false, 2, CardCondition::Success},
        {"atk", {}, false, 1, CardCondition::CostOver},
        {"spl", {}, false, 3, CardCondition::Success},
        {"spl", {}, false, 2, CardCondition::CostOver},
        {"atk", {BuffType::Provocation}, false, 9, CardCondition::Success},
        {"spl", {BuffType::Provocation}, false, 9, CardCondition::HasProvocation},
        {"asg", {BuffType::Provocation}, false, 9, CardCondition::HasProvocation},
        {"sab", {BuffType::Provocation}, false, 9, CardCondition::HasProvocation},
        {"atk", {BuffType::Restraint}, false, 9, CardCondition::HasRestraint},
        {"spl", {BuffType::Restraint}, false, 9, CardCondition::Success},
        {"spl", {BuffType::Sealing}, false, 9, CardCondition::HasSealing},
        {"atk", {BuffType::Sealing}, false, 9, CardCondition::Success},
        {"asg", {BuffType::Restraint, BuffType::Sealing}, false, 9, CardCondition::Success},
        {"sab", {BuffType::Restraint, BuffType::Sealing}, false, 0, CardCondition::Success},
        {"atk", {BuffType::Restraint}, true, 9, CardCondition::IsInvalid},
        {"spl", {BuffType::Provocation}, true, 0, CardCondition::IsInvalid},
    };
    for (const auto& c : cases) {
        // The partner is shared by all rows, so the statuses of the row before have to go first.
        for (auto type : {BuffType::Provocation, BuffType::Restraint, BuffType::Sealing}) PartnerStatus().Remove(type);
        for (auto type : c.partnerHas) PartnerStatus().Store(type);
        auto card = MakeCard(c.card);
        card->SetIsInvalid(c.invalid);
        context->Energy().SetEnergy(c.energy);
        // Works the condition out again now that the flag, statuses and energy of the row are all
        // set.
        card->UpdateCardCondition();
        EXPECT_EQ(card->CardCondition(), c.expected) << c.card << " energy " << c.energy;
    }
}

TEST_F(CardsTest, AFreshCardShowsItsConditionBeforeAnyChange) {
    struct Case { const char* card; int energy; CardCondition expected; };
    // The condition is worked out when the card is made, so energy is set first. An asg card costs
    // 1 and fails at energy 0, while a sab card costs 0 and passes.
    for (Case c : {Case{"atk", 1, CardCondition::CostOver}, Case{"atk", 2, CardCondition::Success},
                   Case{"asg", 0, CardCondition::CostOver}, Case{"sab", 0, CardCondition::Success}}) {
        context->Energy().SetEnergy(c.energy);
        EXPECT_EQ(MakeCard(c.card)->CardCondition(), c.expected) << c.card << " energy " << c.energy;
    }
    // Energy is still 0 from the last case and atk costs 2, yet the status is reported: it is
    // checked before the cost. Nothing is notified either, as a new card reads the partner's
    // present state.
    PartnerStatus().Store(BuffType::Restraint);
    EXPECT_EQ(MakeCard("atk")->CardCondition(), CardCondition::HasRestraint);
}

TEST_F(CardsTest, ConditionsFollowEnergyStatusAndCostChangesAtOnce) {
    auto card = MakeCard("atk");
    context->Energy().SetEnergy(1);
    EXPECT_EQ(card->CardCondition(), CardCondition::CostOver);
    context->Energy().SetEnergy(2);
    EXPECT_EQ(card->CardCondition(), CardCondition::Success);
    // The cost becomes 3 against an energy of 2, so a cost change alone must refresh the
    // condition.
    card->ChangeCost(1);
    EXPECT_EQ(card->CardCondition(), CardCondition::CostOver);
    card->ChangeCost(-1);
    PartnerStatus().Store(BuffType::Restraint);
    // Store is followed by this notice to tell the cards about a new status; null stands in for
    // the status object. The removal below needs no such call and must reach the card by itself.
    context->Partner()->NotifyNewStatusAffect(nullptr);
    EXPECT_EQ(card->CardCondition(), CardCondition::HasRestraint);
    PartnerStatus().Remove(BuffType::Restraint);
    EXPECT_EQ(card->CardCondition(), CardCondition::Success);
}

// The card that goes lies between two that stay, in the order they began to listen, so its leaving
// must not disturb the neighbours. The costs of 2 and 3 let one energy step change one card and
// not the other.
TEST_F(CardsTest, ACardStopsFollowingWhenItGoesOrTheBattleEnds) {
    auto kept = MakeCard("atk");
    auto gone = MakeCard("atk");
    auto last = MakeCard("spl");
    gone.reset();  // its listeners leave with it: a later change must not reach it
    context->Energy().SetEnergy(1);
    EXPECT_EQ(kept->CardCondition(), CardCondition::CostOver);
    EXPECT_EQ(last->CardCondition(), CardCondition::CostOver);
    context->Energy().SetEnergy(2);
    EXPECT_EQ(kept->CardCondition(), CardCondition::Success);
    EXPECT_EQ(last->CardCondition(), CardCondition::CostOver);
    context->Energy().SetEnergy(3);
    EXPECT_EQ(last->CardCondition(), CardCondition::Success) << "the cards after the one that went still follow";
    PartnerStatus().Store(BuffType::Sealing);
    context->Partner()->NotifyNewStatusAffect(nullptr);
    EXPECT_EQ(kept->CardCondition(), CardCondition::Success);
    EXPECT_EQ(last->CardCondition(), CardCondition::HasSealing);
    PartnerStatus().Remove(BuffType::Sealing);
    EXPECT_EQ(last->CardCondition(), CardCondition::Success);
    // Back to 2, which kept can just pay. The drop to 1 after the battle's end would turn it to
    // CostOver if it were still listening.
    context->Energy().SetEnergy(2);

    // Ends the subscriptions the cards hold for the battle. From here their conditions stay frozen
    // at the last result, even though the card objects live on.
    context->BattleEndDisposables().Dispose();
    context->Energy().SetEnergy(1);
    EXPECT_EQ(kept->CardCondition(), CardCondition::Success);
    PartnerStatus().Store(BuffType::Restraint);
    context->Partner()->NotifyNewStatusAffect(nullptr);
    EXPECT_EQ(kept->CardCondition(), CardCondition::Success);

    // A card made after the end shows its condition then, and follows nothing.
    auto late = MakeCard("atk");
    EXPECT_EQ(late->CardCondition(), CardCondition::HasRestraint);
    PartnerStatus().Remove(BuffType::Restraint);
    EXPECT_EQ(late->CardCondition(), CardCondition::HasRestraint);
}

// The power is base x magnification + addition, rounded, with zero as the floor. Ties go to the
// even number: 7.5 gives 8, 4.5 gives 4, 8.5 gives 8 and 3.5 gives 4, where rounding halves up
// would give 5 and 9 for the middle two. 1 - 4 = -3 shows 0.
TEST_F(CardsTest, AttackPowerRoundsHalfToEvenInSinglePrecision) {
    struct Case {
        int base;
        float magnification, addition;
        int expected;
    };
    for (Case c : {Case{5, 1.5f, 0.0f, 8}, Case{3, 1.5f, 0.0f, 4}, Case{1, 1.0f, -4.0f, 0}, Case{6, 1.0f, 2.5f, 8},
                   Case{7, 0.5f, 0.0f, 4}}) {
        PartnerStatus().PowerMagRP().SetValue(c.magnification);
        PartnerStatus().PowerAddRP().SetValue(c.addition);
        AttackPower power(context->Partner(), c.base);
        EXPECT_EQ(power.Value(), c.expected) << c.base << " x " << c.magnification << " + " << c.addition;
    }
}

// Of the three abilities of 6, the ones aimed at the selected enemy and at all enemies count, 6 +
// 6 = 12; the one aimed at the player does not.
TEST_F(CardsTest, TotalDamageCountsTheEnemyHitsOnly) {
    auto card = MakeCard("atk");
    EXPECT_EQ(card->AttackPower().BaseAttackPower(), 6);
    EXPECT_EQ(card->GetTotalDamage(), 12);
    EXPECT_EQ(card->GetFirstAbilityTarget(), static_cast<int>(MstAbility::CardAbilityTarget::SelectedEnemy));
    // A card without abilities has no first target and answers -1, so callers must check for that
    // before casting the number back to the enum.
    EXPECT_EQ(MakeCard("spl")->GetFirstAbilityTarget(), -1);
}

// Gives the plain pointers in pile order, so a comparison tests which cards are where and not
// whether they look alike. The pointers own nothing and are good only while something holds the
// cards.
std::vector<BattleCardData*> Cards(const BattleCardList& pile) {
    std::vector<BattleCardData*> cards;
    for (const auto& c : pile) cards.push_back(c.get());
    return cards;
}

TEST_F(CardsTest, MovingAPileKeepsItsOrderAboveTheCardsAlreadyThere) {
    auto a = MakeCard("atk"), b = MakeCard("spl"), c = MakeCard("asg");
    context->Cemetery().AddRange({b, c});
    context->Deck().Add(a);
    // The moved cards go in after the present ones: [a] and [b, c] become [a, b, c], and the
    // source pile is left empty.
    context->Deck().MoveRange(context->Cemetery());
    EXPECT_EQ(Cards(context->Deck()), (std::vector<BattleCardData*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(context->Cemetery().Count(), 0);
    // Moves the card within the pile, giving [b, c, a]; it is not added a second time.
    context->Deck().SetAsLast(a);
    EXPECT_EQ(context->Deck()[2], a);
    EXPECT_EQ(context->Deck().GetCategoryCount(Category::Spell), 1);
}

TEST_F(CardsTest, ShuffleReordersWithTheInjectedGeneratorAndAlwaysPublishes) {
    std::vector<BattleCardList::ShuffleTiming> timings;
    auto sub = context->Deck().OnShuffleAsObservable().Subscribe([&](auto t) { timings.push_back(t); });
    // An empty pile has nothing to reorder, but listeners must still hear of the shuffle, which is
    // why CardMake is expected first in the timings.
    context->Deck().Shuffle(BattleCardList::ShuffleTiming::CardMake, random);
    EXPECT_EQ(context->Deck().Count(), 0);

    std::vector<BattleCardPtr> cards;
    for (int i = 0; i < 8; ++i) cards.push_back(MakeCard(i % 2 ? "atk" : "spl"));
    context->Deck().AddRange(cards);
    int resets = 0;
    auto resetSub = context->Deck().ObserveReset().Subscribe([&](auto) { ++resets; });
    // Tells at which moment the shuffle is published: 8 means the pile is already refilled by
    // then, so a listener may read the new order.
    int seenCountAtShuffle = -1;
    auto afterSub = context->Deck().OnShuffleAsObservable().Subscribe([&](auto) { seenCountAtShuffle = context->Deck().Count(); });
    context->Deck().Shuffle(BattleCardList::ShuffleTiming::CardReplenish, random);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(seenCountAtShuffle, 8);
    EXPECT_EQ(timings, (std::vector{BattleCardList::ShuffleTiming::CardMake, BattleCardList::ShuffleTiming::CardReplenish}));
    auto shuffled = Cards(context->Deck());
    auto sorted = shuffled;
    // Sorting both lists by address removes the order and leaves the set of cards, so a lost or
    // doubled card is found without fixing a certain shuffle result.
    std::sort(sorted.begin(), sorted.end());
    std::vector<BattleCardData*> original;
    for (auto& c : cards) original.push_back(c.get());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(sorted, original);

    // The same seed gives the same order.
    BattleCardList again;
    again.AddRange(cards);
    // Each shuffle gets its own generator, since drawing moves the generator on and a second
    // shuffle with the same one would start from another state.
    Engine::XorShiftRandom sameSeed{11};
    BattleCardList first;
    first.AddRange(cards);
    first.Shuffle(BattleCardList::ShuffleTiming::CardMake, sameSeed);
    Engine::XorShiftRandom sameSeedAgain{11};
    again.Shuffle(BattleCardList::ShuffleTiming::CardMake, sameSeedAgain);
    EXPECT_EQ(Cards(first), Cards(again));
}

// A pile nobody watches reorders in place; a watched one is seen emptied and refilled. Both must
// draw the same order from the same seed, and both count as a change for the end check.
TEST_F(CardsTest, AWatchedAndAnUnwatchedShuffleGiveTheSameOrder) {
    std::vector<BattleCardPtr> cards;
    for (int i = 0; i < 9; ++i) cards.push_back(MakeCard(i % 3 ? "atk" : "spl"));
    BattleCardList quiet;
    quiet.AddRange(cards);
    BattleCardList watched;
    watched.AddRange(cards);
    std::vector<BattleCardData*> added;
    std::vector<int> counts;
    int resets = 0;
    auto addSub = watched.ObserveAdd().Subscribe([&](const auto& e) { added.push_back(e.value.get()); });
    auto countSub = watched.ObserveCountChanged().Subscribe([&](int n) { counts.push_back(n); });
    auto resetSub = watched.ObserveReset().Subscribe([&](auto) { ++resets; });

    // Equal seeds in separate generators, so that both piles draw the same numbers and the state
    // of each can be compared afterwards.
    Engine::XorShiftRandom quietDraws{23};
    Engine::XorShiftRandom watchedDraws{23};
    // Read just before the quiet shuffle and compared right after it, so the watched pile cannot
    // be what moved the stamp.
    const auto stampBefore = BattleStateStamp::Current();
    quiet.Shuffle(BattleCardList::ShuffleTiming::CardReplenish, quietDraws);
    EXPECT_NE(BattleStateStamp::Current(), stampBefore);
    watched.Shuffle(BattleCardList::ShuffleTiming::CardReplenish, watchedDraws);

    EXPECT_EQ(Cards(quiet), Cards(watched));
    std::vector<BattleCardData*> before;
    for (const auto& card : cards) before.push_back(card.get());
    // Without this the equality above could pass with neither pile shuffled at all.
    EXPECT_NE(Cards(quiet), before) << "the seed should move some card";
    // The next number is equal only if both generators have moved on equally. A path that drew
    // more or fewer numbers would change the random results that come later in a battle.
    EXPECT_EQ(quietDraws.Range(0, 1000), watchedDraws.Range(0, 1000)) << "both drew as many numbers";
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(added, Cards(watched));
    // The watched pile is cleared first, which gives the 0, and then takes its nine cards back one
    // at a time.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(CardsTest, ObservationStateIsAPlainFlagAndCountsCanStartWithTheCurrentOne) {
    BattleCardList& pile = context->Cemetery();
    EXPECT_EQ(pile.CurrentObservationState(), IBattleCardList::ObservationState::Update);
    std::vector<int> counts;
    // The true makes the stream begin with the present count, so the list starts with 0 before any
    // card is added.
    auto sub = pile.ObserveCountChanged(true).Subscribe([&](int n) { counts.push_back(n); });
    pile.SetCurrentObservationState(IBattleCardList::ObservationState::Pause);
    pile.Add(MakeCard("atk"));  // the streams publish in either state
    pile.SetCurrentObservationState(IBattleCardList::ObservationState::Update);
    pile.Add(MakeCard("spl"));
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pile.ToCardData().size(), 2u);
}

// The exclusion pile and the assigned cards are left out. The result is in the order hand, deck,
// discard pile, whatever order they were filled in: c was added first but comes last.
TEST_F(CardsTest, AllCardsAreTheHandDeckAndDiscardPileOnly) {
    auto h = MakeCard("atk"), d = MakeCard("spl"), c = MakeCard("asg"), x = MakeCard("sab"), s = MakeCard("atk");
    context->Cemetery().Add(c);
    context->Exclude().Add(x);
    context->Assignment().Add(s);
    EXPECT_EQ(context->GetCardAll(), std::vector<BattleCardPtr>{c});
    context->Hand().Add(h);
    context->Deck().Add(d);
    EXPECT_EQ(context->GetCardAll(), (std::vector<BattleCardPtr>{h, d, c}));
    // The card s is an attack too, but it sits in the assignment pile and so is not found.
    EXPECT_EQ(context->GetCardAllMatchCategory(Category::Attack), std::vector<BattleCardPtr>{h});
}

// A negative count is brought to -1, which stands for unlimited and never goes down.
TEST(CardAbilityReactionData, CountsBelowUnlimitedMeanUnlimited) {
    CardAbilityReactionData unlimited(nullptr, "", "", "", "", -5, "");
    EXPECT_EQ(unlimited.NotificationCount(), -1);
    EXPECT_TRUE(unlimited.IsInfinityNotificationCount());
    // An unlimited count does not report anything remaining, so code asking whether a notification
    // may still go out has to ask IsInfinityNotificationCount as well.
    EXPECT_FALSE(unlimited.IsNotificationRemaining());
    unlimited.DecrementNotificationCount();
    EXPECT_EQ(unlimited.NotificationCount(), -1);

    CardAbilityReactionData twice(nullptr, "", "", "", "", 2, "");
    twice.DecrementNotificationCount();
    EXPECT_TRUE(twice.IsNotificationRemaining());
    twice.DecrementNotificationCount();
    EXPECT_FALSE(twice.IsNotificationRemaining());
    // A used-up count must stay at 0. One more step down would give -1 and turn it into an
    // unlimited one.
    twice.DecrementNotificationCount();
    EXPECT_EQ(twice.NotificationCount(), 0);
}

class FiledAbility final : public CardAbilityActionBase {
public:
    FiledAbility(MstAbility::CardAbilityCondition condition, MstAbility::CardAbilityType type)
        : m_condition(condition), m_type(type) {}
    MstAbility::CardAbilityCondition AbilityCondition() const override { return m_condition; }
    MstAbility::CardAbilityType AbilityType() const override { return m_type; }
    std::type_index CardAbilityActionType() const override { return typeid(FiledAbility); }
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr, int,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        co_return;
    }

private:
    MstAbility::CardAbilityCondition m_condition;
    MstAbility::CardAbilityType m_type;
};

// Abilities are filed under a trigger and found by trigger and type together. The container holds
// pointers to objects on this stack, so it must neither own nor delete them.
TEST(AbilityContainers, FindTheFirstFiledObjectOfAType) {
    // Filing an ability writes to the log, and this app provides the log that is read further
    // down.
    Engine::Test::TestApp app{{.seed = 7}};
    using C = MstAbility::CardAbilityCondition;
    using T = MstAbility::CardAbilityType;
    CardAbilityContainer container;
    FiledAbility first(C::CardUsing, T::Damage), second(C::CardUsing, T::Damage), heal(C::CardUsing, T::Heal);
    container.AddCardAbility(C::CardUsing, &first, "First");
    container.AddCardAbility(C::CardUsing, &second, "Second");
    container.AddCardAbility(C::CardUsing, &heal, "Heal");
    CardAbilityActionBase* found = nullptr;
    // Two abilities match; the one filed first is returned.
    EXPECT_TRUE(container.TryFindCardAbility(C::CardUsing, T::Damage, found));
    EXPECT_EQ(found, &first);
    // Fails on the type, as the trigger has a list without a Draw ability; the next call fails on
    // the trigger itself.
    EXPECT_FALSE(container.TryFindCardAbility(C::CardUsing, T::Draw, found));
    EXPECT_FALSE(container.TryFindCardAbility(C::DrawSelf, T::Damage, found));
    const CardAbilityContainer::AbilityList* list = nullptr;
    EXPECT_TRUE(container.TryFindCardAbilitys(C::CardUsing, list));
    EXPECT_EQ(list->size(), 3u);
    // A trigger nothing is filed under has no list, and the first and last triggers keep their own.
    EXPECT_FALSE(container.TryFindCardAbilitys(C::DrawSelf, list));
    // The pointer still held the list from the lookup before, so a failed lookup has to clear it
    // and not leave the old result in place.
    EXPECT_EQ(list, nullptr);
    // The lists at both ends of the trigger range must work and stay apart from each other, and
    // one ability may be filed under several triggers.
    container.AddCardAbility(C::InValid, &heal, "Heal");
    container.AddCardAbility(C::FormedUnit, &first, "First");
    ASSERT_TRUE(container.TryFindCardAbilitys(C::InValid, list));
    EXPECT_EQ(*list, CardAbilityContainer::AbilityList{&heal});
    ASSERT_TRUE(container.TryFindCardAbilitys(C::FormedUnit, list));
    EXPECT_EQ(*list, CardAbilityContainer::AbilityList{&first});
    EXPECT_TRUE(container.TryFindCardAbility(C::FormedUnit, T::Damage, found));
    EXPECT_TRUE(app.Log().Contains("Add Ability:First"));

    CharmAbilityContainer charms;
    // Only the required overrides, since the container test needs an object to file and not a
    // working charm.
    class Charm final : public CharmAbilityActionBase {
        std::type_index CharmAbilityActionType() const override { return typeid(Charm); }
        CharmAbility::AbilityType CharmAbilityType() const override { return CharmAbility::AbilityType::Invalid; }
        CharmAbility::AbilityTiming Timing() const override { return CharmAbility::AbilityTiming::Invalid; }
        void Setup(BattleActionContext&) override {}
    } charm;
    charms.AddCharmAbility(&charm);
    // Adding the same charm again must not give a second entry, so a repeated registration does no
    // harm.
    charms.AddCharmAbility(&charm);
    EXPECT_EQ(charms.Container().size(), 1u);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
