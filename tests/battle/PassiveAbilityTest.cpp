// Passive card abilities: the delta rule on attack and cost, the in-use lock (also after a refused
// use), the partner's Protection followed across removal and a fresh effect, the per-frame count of
// living enemies, the run-long growth, the cost bindings and the card locks.

#include <gtest/gtest.h>

#include "CardAbilityFamilyTestSupport.h"
#include "CharmTestSupport.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;
using BuffType = StatusAffects::BuffType;

class PassiveAbilityTest : public CardAbilityFamilyTest {
protected:
    // The first list holds the ability records, the second the cards as ID, category, cost and a
    // comma-separated list of ability IDs. The "twice" card thus carries two abilities, and "sab"
    // shares the "lockall" ability with the card of that name, so those two differ in category
    // alone.
    PassiveAbilityTest() {
        Install(
            {
                {.id = "cem", .type = AType::CostChange, .effectValue = "-1", .reference = Ref::CemeteryNum},
                {.id = "en", .effectValue = "3", .reference = Ref::EnemyNum},
                {.id = "grow", .effectValue = "4", .life = Life::DuringDungeon},
                {.id = "hand", .effectValue = "2", .reference = Ref::HandCardCategoryNum, .referenceValue = "Attack"},
                {.id = "lockall", .type = AType::CardLock},
                {.id = "lockcat", .type = AType::CardLock, .secondary = Secondary::HandCategoryOtherThan,
                 .secondaryValue = "Attack"},
                {.id = "nxt", .effectValue = "4", .secondary = Secondary::EnemyNextAttack},
                {.id = "prot", .effectValue = "1", .reference = Ref::ProtectionNum},
                {.id = "step", .type = AType::CostChange, .effectValue = "-1", .secondary = Secondary::UsingAssignmentStep,
                 .secondaryValue = "0"},
                {.id = "thr", .type = AType::CostChange, .effectValue = "1",
                 .secondary = Secondary::TurnUsedCardCategoryCountBorder, .secondaryValue = "Attack",
                 .secondaryValue2 = "2"},
                {.id = "thr0", .type = AType::CostChange, .effectValue = "1",
                 .secondary = Secondary::TurnUsedCardCategoryCountBorder, .secondaryValue = "Attack",
                 .secondaryValue2 = "0"},
                {.id = "use2", .effectValue = "2", .reference = Ref::TurnCardUseNum},
                {.id = "use3", .type = AType::AttackUp, .effectValue = "3", .reference = Ref::TurnCardUseNum},
                {.id = "wide", .target = ATarget::AllEnemy, .effectValue = "9", .reference = Ref::TurnCardUseNum},
            },
            {
                {"a", Category::Attack, 0, ""},
                {"asg", Category::Assignment, 0, ""},
                {"cem", Category::Spell, 6, "cem"},
                {"en", Category::Attack, 0, "en"},
                {"grow", Category::Attack, 0, "grow"},
                {"hand", Category::Attack, 5, "hand"},
                {"lockall", Category::Spell, 1, "lockall"},
                {"lockcat", Category::Attack, 1, "lockcat"},
                {"nxt", Category::Attack, 0, "nxt"},
                {"prot", Category::Attack, 0, "prot"},
                {"s", Category::Spell, 0, ""},
                {"sab", Category::Sabotage, 1, "lockall"},
                {"step", Category::Spell, 5, "step"},
                {"thr", Category::Spell, 3, "thr"},
                {"thr0", Category::Spell, 3, "thr0"},
                {"twice", Category::Attack, 0, "use2,use3"},
                {"wide", Category::Attack, 0, "wide"},
            });
        Build();
    }
    // The card table gives no attack numbers, so the tests take a base reading and compare
    // differences from it.
    int Attack(const BattleCardPtr& card) { return card->AttackPower().Value(); }
};

// The "twice" card gains 2 and 3 for each card used in the turn, 5 in all: after three uses it
// stands at base + 7 + 15.
TEST_F(PassiveAbilityTest, TurnUseBindingsCarryBaseTimesTheCountOnTopOfOtherChangesAndFallAtTurnStart) {
    auto twice = Make("twice");
    auto wide = Make("wide");
    const int base = Attack(twice);
    // Another change of the same number must survive every re-application.
    twice->AttackPower().Add(7);
    // The spell used here has no ability, so it raises the turn's count and nothing else.
    for (int used = 1; used <= 3; ++used) {
        Use(Make("s"));
        EXPECT_EQ(Attack(twice), base + 7 + 5 * used) << used << " cards used";
    }
    // Had its effect of 9 been bound, three uses would have put this card at base + 27.
    EXPECT_EQ(Attack(wide), base) << "a target other than Self binds nothing";

    // A card made in mid-turn starts with the count so far.
    auto late = Make("twice");
    // Holds the 15 for the three uses before it was made, but not the 7, which was added to the
    // other card directly.
    EXPECT_EQ(Attack(late), base + 15);

    // Takes away exactly the share that came from the count: 15 from both cards, leaving the
    // unrelated 7 in place.
    cardUsing->ResetTurnData();
    EXPECT_EQ(Attack(twice), base + 7);
    EXPECT_EQ(Attack(late), base);
    // Counting starts again at one, so this use brings 5, not the 20 that a continued count would
    // give.
    Use(Make("s"));
    EXPECT_EQ(Attack(twice), base + 7 + 5);
}

// The card gains 2 for each Attack card in hand and counts itself, as it is one too: with two
// others that makes 6.
TEST_F(PassiveAbilityTest, TheHandCountStaysAsItWasDuringTheCardsOwnUseAndAfterARefusedUse) {
    auto hand = Make("hand");
    const int base = Attack(hand);
    EXPECT_EQ(base, Attack(hand)) << "nothing before the hand first changes";
    context->Hand().Add(hand);
    context->Hand().Add(Make("a"));
    context->Hand().Add(Make("a"));
    EXPECT_EQ(Attack(hand), base + 6);

    std::vector<int> duringUse;
    // Reads the used card's attack from within its own use, the moment at which a re-count would
    // already show.
    subscriptions.Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [&](const BattleCardPtr& used) { duringUse.push_back(Attack(used)); }));
    Use(hand);
    // A re-count of the two cards left would give 4. The comparison comes before the later uses,
    // because the completed one below appends another entry.
    EXPECT_EQ(duringUse, std::vector<int>{base + 6}) << "the hand shrank to two Attack cards during the use";
    EXPECT_EQ(Attack(hand), base + 6) << "nothing is re-applied when the lock clears";
    // A spell adds nothing to the count; it is here because some hand change is needed to trigger
    // one. Two Attack cards remain, hence 4.
    context->Hand().Add(Make("s"));
    EXPECT_EQ(Attack(hand), base + 4) << "the first change after the use re-counts";

    // The ready notice comes before the energy test: a refused use leaves the lock set.
    context->Energy().SetEnergy(0);
    Use(hand, InputResultStatus::Canceled);
    EXPECT_EQ(Attack(hand), base + 6) << "back in the hand before the refused use: three Attack cards";
    // This is the fourth Attack card in hand, which would mean 8 if the lock were not still
    // holding the value at 6.
    context->Hand().Add(Make("a"));
    EXPECT_EQ(Attack(hand), base + 6) << "still locked after the refused use";
    context->Energy().SetEnergy(99);
    // With energy restored the use goes through and the card leaves the hand. Three Attack cards
    // stay behind, and the one added next makes four, so 8.
    Use(hand);
    context->Hand().Add(Make("a"));
    EXPECT_EQ(Attack(hand), base + 8) << "the completed use cleared it";
}

// The bonus equals the Protection's value, which is 5 when freshly given: lowering it by 3 leaves
// 2, and removal takes the bonus back to nothing.
TEST_F(PassiveAbilityTest, ProtectionIsFollowedUntilRemovedAndAFreshEffectIsHookedAgain) {
    auto card = Make("prot");
    const int base = Attack(card);
    GiveProtection();
    EXPECT_EQ(Attack(card), base + 5);
    auto* protection = PartnerAffect(BuffType::Protection);
    ASSERT_NE(protection, nullptr);
    protection->AddEffectValue(-3);
    EXPECT_EQ(Attack(card), base + 2);
    context->Partner()->Container()->Remove(BuffType::Protection);
    // The removal is given two frames to settle before the effect is looked up and the card is
    // read.
    app.StepFrames(2);
    ASSERT_EQ(PartnerAffect(BuffType::Protection), nullptr);
    EXPECT_EQ(Attack(card), base);

    GiveProtection();
    EXPECT_EQ(Attack(card), base + 5) << "the new effect is hooked once";
    // The same effect grows from 5 to 10. If the binding had hooked it a second time, the rise of
    // 5 would have been counted twice.
    GiveProtection();
    EXPECT_EQ(Attack(card), base + 10) << "stacking onto it changes its value, not the hooks";
    auto made = Make("prot");
    EXPECT_EQ(Attack(made), base + 10) << "a card made under Protection hooks it at once";
    context->Partner()->Container()->Remove(BuffType::Protection);
    app.StepFrames(2);
    EXPECT_EQ(Attack(card), base);
    EXPECT_EQ(Attack(made), base);
}

// A binding watches the removal of the one effect it follows: once a fresh Protection is hooked, the
// end of the one hooked before clears nothing.
TEST_F(PassiveAbilityTest, AProtectionHookedLaterReplacesTheRemovalWatchOfTheEarlierOne) {
    auto card = Make("prot");
    const int base = Attack(card);
    GiveProtection();
    auto* earlier = PartnerAffect(BuffType::Protection);
    ASSERT_NE(earlier, nullptr);
    auto* partner = context->Partner();
    StatusAffects::StatusAffectBase::Package package;
    package.Buff = earlier->Reference;
    package.AffectFrom = partner;
    package.AffectTo = partner;
    // Made directly from the same buff record, because giving Protection again would stack onto
    // the existing effect instead of producing a second one.
    auto later = StatusAffects::CreateStatusAffect(package, partner->StatusAffect(), context.get());
    ASSERT_NE(later, nullptr);
    // The new effect starts at 5 like the first, so adding 2 makes them tell apart: 7 on the card
    // means it follows the later one, and 12 would mean it added both.
    later->AddEffectValue(2);
    partner->NotifyNewStatusAffect(later.get());
    EXPECT_EQ(Attack(card), base + 7);
    // If the binding still watched this effect, the card would drop back to base here although the
    // later Protection stands.
    earlier->Remove();
    EXPECT_EQ(Attack(card), base + 7) << "the earlier effect's end no longer reaches the binding";
    later->Remove();
    EXPECT_EQ(Attack(card), base);
}

// The bonus is a flat 4 that is either on or off, switched by the intent found at the time of the
// focus.
TEST_F(PassiveAbilityTest, TheNextAttackBonusStandsWhileTheLastFocusedEnemyMeansToAttack) {
    auto card = Make("nxt");
    const int base = Attack(card);
    auto* enemy = AddEnemy("a");
    // Each focus of the enemy reads its intent then.
    auto aim = [&](bool attack) {
        // The intent must be announced before the focus, since a change made afterwards would not
        // be read until the enemy is focused again.
        Announce(enemy, attack);
        focus->Focus(FocusType::ReSelection, false);
    };
    aim(true);
    EXPECT_EQ(Attack(card), base + 4);
    aim(true);
    EXPECT_EQ(Attack(card), base + 4) << "raised once however often an attacker is focused";
    aim(false);
    EXPECT_EQ(Attack(card), base) << "an enemy without such an intent";
    aim(true);
    EXPECT_EQ(Attack(card), base + 4);
    // The bonus goes although the focused enemy still means to attack, so using the card ends it
    // independently of the intent.
    Use(card);
    EXPECT_EQ(Attack(card), base) << "gone with the card's use";
}

TEST_F(PassiveAbilityTest, TheLivingEnemyCountIsSeenByTheNextFrame) {
    auto* first = AddEnemy("a");
    AddEnemy("b");
    auto card = Make("en");
    // Two living enemies are already counted when the card is made, so their 2 x 3 = 6 is taken
    // off to get the bare attack.
    const int base = Attack(card) - 6;
    // Sets the health to 0 without a hit; the enemy drops out of the count for being dead, and the
    // card shows it after one frame.
    first->Health().ForceSetHealth(0, nullptr);
    app.StepFrames(1);
    EXPECT_EQ(Attack(card), base + 3);
    AddEnemy("c");
    app.StepFrames(1);
    EXPECT_EQ(Attack(card), base + 6);
}

// Two uses at 4 each give 8. The growth has to live in the owned card's save data, as that is all
// the two battle cards have in common.
TEST_F(PassiveAbilityTest, RunLongGrowthCountsEachUseIntoTheOwnedCard) {
    auto owned = std::make_shared<Save::Parameter::CardData>("grow");
    BattleCardPtr card;
    ASSERT_TRUE(make->TryMakeBattleCardData(owned, card));
    const int base = Attack(card);
    Use(card);
    Use(card);
    EXPECT_EQ(Attack(card), base + 8);
    // The next battle's card of the same owned card starts grown.
    BattleCardPtr next;
    ASSERT_TRUE(make->TryMakeBattleCardData(owned, next));
    EXPECT_EQ(Attack(next), base + 8);
}

// The parts share one turn and one set of piles, so their order matters: uses made for the
// threshold checks also count for what follows until they are reset or cleared.
TEST_F(PassiveAbilityTest, CostBindings) {
    // Threshold: the second Attack card of a turn raises the cost once; the turn start undoes it.
    auto thr = Make("thr");
    EXPECT_EQ(thr->Cost(), 3);
    Use(Make("a"));
    EXPECT_EQ(thr->Cost(), 3);
    Use(Make("a"));
    EXPECT_EQ(thr->Cost(), 4);
    Use(Make("a"));
    EXPECT_EQ(thr->Cost(), 4) << "at most once a turn";
    auto thr0 = Make("thr0");
    // No Attack card needs to be used for a border of 0, so the cost is 3 + 1 from the start; the
    // turn reset still takes that raise away.
    EXPECT_EQ(thr0->Cost(), 4) << "border 0 applies when made";
    cardUsing->ResetTurnData();
    EXPECT_EQ(thr->Cost(), 3);
    EXPECT_EQ(thr0->Cost(), 3);

    // The discard pile: one less per card there, never below 0, gone when the pile empties.
    context->Cemetery().Clear();
    // Made over an emptied pile, so it starts at its full cost of 6 whatever the earlier uses left
    // there.
    auto cem = Make("cem");
    for (int i = 0; i < 4; ++i) context->Cemetery().Add(Make("s"));
    EXPECT_EQ(cem->Cost(), 2);
    for (int i = 0; i < 4; ++i) context->Cemetery().Add(Make("s"));
    // Eight cards would bring 6 down to -2, and the cost shown stops at 0.
    EXPECT_EQ(cem->Cost(), 0);
    // Moving the pile into the deck undoes the whole reduction: the cost returns to exactly 6, so
    // stopping at 0 did not disturb the sum behind it.
    context->Deck().MoveRange(context->Cemetery());
    EXPECT_EQ(cem->Cost(), 6);

    // Assignment steps: a step of 0 counts as 1.
    auto step = Make("step");
    Use(Make("asg"));
    Use(Make("asg"));
    // Two Assignment uses lower the cost by 1 each, from 5 to 3.
    EXPECT_EQ(step->Cost(), 3);
}

TEST_F(PassiveAbilityTest, CardLocks) {
    auto all = Make("lockall");
    EXPECT_TRUE(all->IsInvalid());
    EXPECT_TRUE(all->IsCostDisabled);

    // The charm has to be in place before the sabotage card is made, and it frees that category
    // although the locking ability is the same as above.
    InstallCharms({{.id = "free_sabotage", .type = MstCharm::AbilityType::DisableSabotageCardLock}},
                  {{.id = "charm_free_sabotage", .mainAbilityIDs = "free_sabotage"}});
    EXPECT_FALSE(Make("sab")->IsInvalid()) << "the charm frees sabotage cards";

    // Leaves nothing in hand that could lock the card before the spell arrives.
    context->Hand().Clear();
    auto cat = Make("lockcat");
    context->Hand().Add(Make("a"));
    context->Hand().Add(cat);
    // The card itself and the other one are both Attack cards, so the hand holds no other category
    // and the lock stays open.
    EXPECT_FALSE(cat->IsInvalid());
    auto spell = Make("s");
    context->Hand().Add(spell);
    EXPECT_TRUE(cat->IsInvalid());
    // The lock follows the hand in both directions and at once, with no frame stepped in between.
    context->Hand().Remove(spell);
    EXPECT_FALSE(cat->IsInvalid());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
