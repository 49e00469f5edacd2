// A card's own bonus to the buffs it applies: carried by every buff the card grants (silent or
// shown), absent for a special card's buff, and the passive bindings that grow it with the discard
// pile or the hand, held still while the card itself is being played.

#include <gtest/gtest.h>

#include "CardAbilityFamilyTestSupport.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;
using BuffType = StatusAffects::BuffType;

class BuffBonusAbilityTest : public CardAbilityFamilyTest {
protected:
    BuffBonusAbilityTest() {
        Install(
            {
                {.id = "bpois", .condition = Cond::CardUsing, .type = AType::BuffDebuff, .target = ATarget::Player,
                 .effectValue = "poison"},
                {.id = "dmg", .condition = Cond::CardUsing, .type = AType::Damage, .target = ATarget::SelectedEnemy,
                 .effectValue = "1"},
                {.id = "encem", .type = AType::EnhanceBuffDebuff, .effectValue = "Poison", .reference = Ref::CemeteryNum,
                 .effectValue2 = "1"},
                {.id = "endef", .type = AType::EnhanceBuffDebuff, .target = ATarget::AllEnemy, .effectValue = "nothing",
                 .reference = Ref::CemeteryNum, .effectValue2 = "3"},
                {.id = "enhand", .type = AType::EnhanceBuffDebuff, .effectValue = "Poison",
                 .reference = Ref::HandCardCategoryNum, .referenceValue = "Attack", .effectValue2 = "2"},
                {.id = "enuse", .type = AType::EnhanceBuffDebuff, .effectValue = "Poison",
                 .reference = Ref::TurnCardUseNum, .effectValue2 = "5"},
            },
            {
                {"a", Category::Attack, 0, ""},
                {"cemp", Category::Spell, 0, "encem,bpois"},
                {"def", Category::Spell, 0, "endef"},
                {"handp", Category::Attack, 0, "enhand,bpois"},
                {"mixed", Category::Spell, 0, "bpois,dmg"},
                {"only", Category::Spell, 0, "bpois"},
                {"s", Category::Spell, 0, ""},
                {"use", Category::Spell, 0, "enuse"},
            });
        Build();
    }
    static CardAbilityRecordPtr Poison() {
        return Mst::MstMemoryManager::CardAbility()->FindByID(Mst::MstString::Borrow("bpois"));
    }
    // The value of the poison now on the partner, taken off again so the next one is not merged into it.
    int TakePartnerPoison() {
        auto* poison = PartnerAffect(BuffType::Poison);
        if (!poison) return -1;
        const int value = poison->ReadOnlyEffectValueInt().Value();
        context->Partner()->Container()->Remove(BuffType::Poison);
        return value;
    }
    // The card's bonus for type, 0 when it has none.
    static int Bonus(const BattleCardPtr& card, BuffType type) {
        int bonus = 0;
        card->StatusAffectAdditionalPackage()->TryGetEffectValue(type, bonus);
        return bonus;
    }
};

TEST_F(BuffBonusAbilityTest, TheCardsBonusGoesWithEveryBuffItGrantsAndASpecialCardsBuffHasNone) {
    struct Case {
        const char* name;
        const char* card;  // empty: a special card's run, with no card
        int expected;
    };
    const Case cases[] = {
        {"a card of buffs only (shown)", "only", 2 + 3},
        {"a card that also deals damage (silent)", "mixed", 2 + 3},
        {"no card", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BattleCardPtr card;
        if (*c.card) {
            card = Make(c.card);
            card->StatusAffectAdditionalPackage()->AddEffectValue(BuffType::Poison, 3);
            // A bonus for another type leaves this buff alone.
            card->StatusAffectAdditionalPackage()->AddEffectValue(BuffType::Protection, 4);
        }
        auto run = affect->ExecuteCardAbilityTask(Cond::CardUsing, Poison(), card, 1, nullptr);
        ASSERT_TRUE(Finish(run));
        EXPECT_EQ(TakePartnerPoison(), c.expected);
    }

    // Through a whole card use as well.
    auto only = Make("only");
    only->StatusAffectAdditionalPackage()->AddEffectValue(BuffType::Poison, 1);
    Use(only);
    EXPECT_EQ(TakePartnerPoison(), 3);
}

TEST_F(BuffBonusAbilityTest, TheDiscardPileBonusFollowsThePileButNotDuringTheCardsOwnUse) {
    context->Cemetery().Add(Make("s"));
    context->Cemetery().Add(Make("s"));
    auto card = Make("cemp");
    EXPECT_EQ(Bonus(card, BuffType::Poison), 2) << "applied when the card is made";
    context->Cemetery().Add(Make("s"));
    EXPECT_EQ(Bonus(card, BuffType::Poison), 3);

    std::vector<int> duringUse;
    subscriptions.Add(cardUsing->OnEndCardUsingAsObservable().Subscribe(
        [&](const BattleCardPtr& used) { duringUse.push_back(Bonus(used, BuffType::Poison)); }));
    Use(card);
    EXPECT_EQ(TakePartnerPoison(), 2 + 3);
    EXPECT_EQ(duringUse, std::vector<int>{3}) << "the pile moved during the use; the bonus held";

    // The pile shuffled back into the deck takes the bonus with it; later buffs go without.
    context->Cemetery().Clear();
    EXPECT_EQ(Bonus(card, BuffType::Poison), 0);
    auto run = affect->ExecuteCardAbilityTask(Cond::CardUsing, Poison(), card, 1, nullptr);
    ASSERT_TRUE(Finish(run));
    EXPECT_EQ(TakePartnerPoison(), 2);
}

TEST_F(BuffBonusAbilityTest, TheHandBonusHoldsWhileTheCardIsPlayedSoItsOwnBuffKeepsIt) {
    auto card = Make("handp");
    EXPECT_EQ(Bonus(card, BuffType::Poison), 0) << "nothing before the hand first changes";
    context->Hand().Add(card);
    context->Hand().Add(Make("a"));
    context->Hand().Add(Make("a"));
    context->Hand().Add(Make("s"));
    EXPECT_EQ(Bonus(card, BuffType::Poison), 2 * 3) << "three Attack cards, itself included";

    // Leaving the hand to be played shrinks the count to two; its own poison still gets three.
    Use(card);
    EXPECT_EQ(TakePartnerPoison(), 2 + 6);
    EXPECT_EQ(Bonus(card, BuffType::Poison), 6);

    context->Hand().Add(Make("s"));
    EXPECT_EQ(Bonus(card, BuffType::Poison), 2 * 2) << "the first change after the use re-counts";
}

TEST_F(BuffBonusAbilityTest, AnUnknownBuffTypeCountsAsAttackUpAndOtherReferencesBindNothing) {
    context->Cemetery().Add(Make("s"));
    context->Cemetery().Add(Make("s"));
    // The target is not looked at.
    auto def = Make("def");
    EXPECT_EQ(Bonus(def, BuffType::AttackUp), 3 * 2);
    EXPECT_EQ(def->StatusAffectAdditionalPackage()->GetBuffTypeToEffectValue().size(), 1u);

    auto use = Make("use");
    Use(Make("s"));
    EXPECT_TRUE(use->StatusAffectAdditionalPackage()->GetBuffTypeToEffectValue().empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
