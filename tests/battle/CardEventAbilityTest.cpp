// Card-movement, combat-event and turn-end abilities: the drawn card's own buff before the one it
// runs on reaching the hand, the discarded card's exclusion at once and its buff after the played
// card, the owned deck's personality count, the enemy-buff gate, hits on the partner changing cost,
// status-effect damage per play, and the turn end's exclusions before its damage.

#include <gtest/gtest.h>

#include "CardAbilityFamilyTestSupport.h"
#include "battle/tokens/Token.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Category = Mst::Class::Card::CardCategory;
using BuffType = StatusAffects::BuffType;
using Token = TokenOperator::Token;

// The fixture installs its records and cards, builds the battle and then listens for damage. Most
// tests run a single record directly through Run; others go through a real draw, card use or turn
// end to check the order in which the abilities act.
class CardEventAbilityTest : public CardAbilityFamilyTest {
protected:
    CardEventAbilityTest() {
        Install(
            {
                {.id = "bdd", .condition = Cond::CardUsing, .type = AType::BuffDebuffDamage,
                 .target = ATarget::RandomEnemy, .effectValue = "Poison", .effectValue2 = "4"},
                {.id = "deck", .condition = Cond::CardMakeSelf, .effectValue = "2",
                 .reference = Ref::DeckPersonalityCardNum, .referenceValue = "fire"},
                {.id = "deckx", .condition = Cond::CardMakeSelf, .target = ATarget::Player, .effectValue = "2"},
                {.id = "dhand", .condition = Cond::AddToHandSelf, .type = AType::BuffDebuff, .target = ATarget::Player,
                 .effectValue = "soft"},
                {.id = "dself", .condition = Cond::DrawSelf, .type = AType::BuffDebuff, .target = ATarget::Player,
                 .effectValue = "prot"},
                {.id = "dumpb", .condition = Cond::DumpSelf, .type = AType::BuffDebuff, .target = ATarget::Player,
                 .effectValue = "prot"},
                {.id = "dumpx", .condition = Cond::DumpSelf, .type = AType::Exclude},
                {.id = "edmg", .condition = Cond::EnemyDamageSelf, .type = AType::AddEnergy, .effectValue = "1",
                 .secondary = Secondary::EnemyBuffCondition, .secondaryValue = "Poison"},
                {.id = "pdmg", .condition = Cond::PlayerDamage, .type = AType::CostChange, .effectValue = "-1"},
                {.id = "poisonme", .condition = Cond::CardUsing, .type = AType::BuffDebuff, .target = ATarget::Player,
                 .effectValue = "poison"},
                {.id = "tdmg", .condition = Cond::PlayerTurnEnd, .type = AType::Damage, .target = ATarget::AllEnemy},
                {.id = "tdmg2", .condition = Cond::PlayerTurnEnd, .type = AType::Damage, .target = ATarget::RandomEnemy},
                {.id = "tx", .condition = Cond::PlayerTurnEnd, .type = AType::Exclude},
            },
            {
                {"bdd", Category::Spell, 0, "bdd"},
                {"both", Category::Attack, 0, "tx,tdmg"},
                {"deck", Category::Attack, 0, "deck", "fire"},
                {"deckx", Category::Attack, 0, "deckx"},
                {"drawn", Category::Attack, 0, "dself,dhand"},
                {"dump", Category::Attack, 0, "dumpx,dumpb"},
                {"edmg", Category::Attack, 0, "edmg"},
                {"fire", Category::Attack, 0, "", "fire"},
                {"pdmg", Category::Attack, 4, "pdmg"},
                {"s", Category::Spell, 0, ""},
                {"tdmg", Category::Attack, 0, "tdmg"},
                {"tdmg2", Category::Attack, 0, "tdmg2,tdmg2"},
                {"tx", Category::Attack, 0, "tx"},
            });
        Build();
        // The stream is static and reports damage to any token, so a test that counts hits clears
        // the list just before the step it measures.
        subscriptions.Add(Token::OnAnyDamagedAsObservable().Subscribe(
            [this](const TokenOperator::DamagedEvent& e) { hits.push_back(std::get<1>(e)); }));
    }
    CardAbilityRecordPtr Find(const char* id) {
        return Mst::MstMemoryManager::CardAbility()->FindByID(Mst::MstString::Borrow(id));
    }
    // Runs one record for one card without its trigger having to happen. A failed assertion here
    // leaves this helper but not the test that called it.
    void Run(Cond condition, const char* id, const BattleCardPtr& card) {
        auto run = affect->ExecuteCardAbilityTask(condition, Find(id), card, 1, nullptr);
        ASSERT_TRUE(Finish(run));
    }
    void TurnEnd() {
        // Without a record or a card, this form runs the turn-end abilities of the cards in the
        // hand, as a real turn end would.
        auto run = affect->ExecuteCardAbilityTask(Cond::PlayerTurnEnd, scene.Token());
        ASSERT_TRUE(Finish(run));
    }
    // The token struck by each hit, in order of arrival.
    std::vector<Token*> hits;
};

TEST_F(CardEventAbilityTest, ADrawnCardRunsItsDrawBuffBeforeItsHandBuff) {
    auto card = Make("drawn");
    context->Deck().Add(card);
    std::vector<std::pair<BuffType, bool>> applied;
    subscriptions.Add(Token::OnAnyStatusAffectAsObservable().Subscribe([&](const TokenOperator::StatusAffectEvent& e) {
        // Stores with each buff whether the card was in the hand at that moment, which tells apart
        // the buff applied before the entry from the one it causes.
        applied.emplace_back(std::get<2>(e)->Type(), context->Hand().Contains(*card));
    }));
    auto drawing = draw->DrawTask(CardDrawAction::DrawType::System, scene.Token());
    ASSERT_TRUE(Finish(drawing));
    // Gives the buff set off by entering the hand a few frames to finish before the check.
    app.StepFrames(5);
    EXPECT_EQ(applied, (std::vector<std::pair<BuffType, bool>>{{BuffType::Protection, false}, {BuffType::Softening, true}}));

    // Every later entry into the hand runs the hand buff again.
    applied.clear();
    context->Hand().Remove(card);
    // A plain Add is enough: the factory bound the hand trigger to the card when it was made. The
    // draw buff stays out, as nothing was drawn.
    context->Hand().Add(card);
    app.StepFrames(5);
    EXPECT_EQ(applied, (std::vector<std::pair<BuffType, bool>>{{BuffType::Softening, true}}));
}

TEST_F(CardEventAbilityTest, ADiscardedCardIsExcludedAtOnceAndBuffsAfterThePlayedCard) {
    auto card = Make("dump");
    context->Hand().Add(card);
    // Run in the order of the card's own ability list: the exclusion acts at once, while the buff
    // has to wait for a card use.
    Run(Cond::DumpSelf, "dumpx", card);
    Run(Cond::DumpSelf, "dumpb", card);
    EXPECT_TRUE(context->Exclude().Contains(*card));
    EXPECT_TRUE(card->IsFixedExclude);
    EXPECT_EQ(exclude->ExcludeCountRP().Value(), 1);
    EXPECT_EQ(PartnerAffect(BuffType::Protection), nullptr) << "queued for the card use's after stage";
    // The played card has no abilities of its own, so the Protection found afterwards can only
    // come from the queued buff.
    Use(Make("s"));
    ASSERT_NE(PartnerAffect(BuffType::Protection), nullptr);
    // A second discard finds it excluded already.
    Run(Cond::DumpSelf, "dumpx", card);
    // An excluded card is not counted again, so anything that follows the exclude count sees one
    // step for this card.
    EXPECT_EQ(exclude->ExcludeCountRP().Value(), 1);
}

TEST_F(CardEventAbilityTest, TheMadeCardCountsThePersonalityOverTheOwnedDeck) {
    auto deck = Save::UserData::Instance().Deck().Data();
    // These go into the saved deck, which is what the count reads; the battle's own piles stay
    // empty. "gone" has no master row and must be passed over without stopping the count.
    for (const char* id : {"fire", "fire", "fire", "fire", "deck", "s", "gone"}) {
        deck->CardDataList().Add(std::make_shared<Save::Parameter::CardData>(id));
    }
    auto plain = Make("s");
    auto card = Make("deck");
    // Four "fire" cards and the "deck" card itself carry the personality, so 5 x 2 = 10 is added
    // to the attack.
    EXPECT_EQ(card->AttackPower().Value(), plain->AttackPower().Value() + 10);
    auto wrong = Make("deckx");
    // A record aimed at the player is refused: the attack stays as it was and the log names the
    // record's ID.
    EXPECT_EQ(wrong->AttackPower().Value(), plain->AttackPower().Value());
    EXPECT_TRUE(LogHas("deckx:Playerは指定できません。"));
}

TEST_F(CardEventAbilityTest, TheEnemyDamageGateLooksAtTheDamagedEnemysBuffs) {
    std::vector<Token*> enemies{AddEnemy("a"), AddEnemy("b"), AddEnemy("c")};
    // The poison below targets the selected enemy, so the focus decides that "b" alone receives
    // it.
    FocusEnemy(enemies[1]);
    auto poison = MakeRecord({.id = "p", .type = AType::BuffDebuff, .target = ATarget::SelectedEnemy, .effectValue = "poison"});
    auto apply = affect->ExecuteCardAbilityTask(Cond::CardUsing, poison, nullptr, 1, nullptr);
    ASSERT_TRUE(Finish(apply));
    ASSERT_TRUE(enemies[1]->StatusAffect().HasAffect(BuffType::Poison));
    // Build leaves 99 energy; starting from zero makes the gain readable as a plain count.
    context->Energy().SetEnergy(0);
    auto card = Make("edmg");
    for (Token* enemy : enemies) {
        // This call also passes the enemy that was hit, because the gate reads that enemy's buffs
        // and not those of the selected one.
        auto run = affect->ExecuteEnemyDamageSelfCardAbilityTask(Find("edmg"), card, enemy, nullptr);
        ASSERT_TRUE(Finish(run));
    }
    // The record runs for three enemies, but one of them is poisoned, so the energy rises by 1 and
    // not by 3.
    EXPECT_EQ(context->Energy().CurrentCount(), 1);
}

TEST_F(CardEventAbilityTest, EachPlayOfAStatusDamageCardAddsOneHitPerMatchingEffect) {
    AddEnemy("a");
    auto card = Make("bdd");
    Use(card);
    // Playing the same card twice leaves two separate reactions waiting; the second play does not
    // replace the first.
    Use(card);
    hits.clear();
    // The poison put on the partner is the matching effect, and each of the two waiting plays
    // answers it with one hit.
    Run(Cond::CardUsing, "poisonme", nullptr);
    app.StepFrames(30);
    EXPECT_EQ(hits.size(), 2u);
    hits.clear();
    // The same two reactions are still in place, but they were set for "Poison", so Protection
    // must not set them off.
    GiveProtection();
    app.StepFrames(30);
    EXPECT_TRUE(hits.empty()) << "another buff type";
}

TEST_F(CardEventAbilityTest, EachHitOnThePartnerChangesTheCostOnceMoreNeverBelowZero) {
    auto inHand = Make("pdmg");
    auto inCemetery = Make("pdmg");
    context->Hand().Add(inHand);
    context->Cemetery().Add(inCemetery);
    // Three hits at -1 each take the cost from 4 to 1, in the discard pile just as in the hand.
    for (int i = 0; i < 3; ++i) {
        Run(Cond::PlayerDamage, "pdmg", inHand);
        Run(Cond::PlayerDamage, "pdmg", inCemetery);
    }
    EXPECT_EQ(inHand->Cost(), 1);
    EXPECT_EQ(inCemetery->Cost(), 1);
    // Two more hits on a cost of 1: the first brings it to 0 and the second has to leave it there.
    Run(Cond::PlayerDamage, "pdmg", inHand);
    Run(Cond::PlayerDamage, "pdmg", inHand);
    EXPECT_EQ(inHand->Cost(), 0) << "never below 0";
}

TEST_F(CardEventAbilityTest, TheTurnEndExcludesItsCardsTogetherBeforeAnyTurnEndDamage) {
    std::vector<Token*> enemies{AddEnemy("a", 100), AddEnemy("b", 100)};
    auto both = Make("both");
    auto tx1 = Make("tx");
    auto tx2 = Make("tx");
    auto wide = Make("tdmg");
    auto twice = Make("tdmg2");
    // Different bonuses give the two cards different damage, so the value of a hit tells which
    // card dealt it.
    wide->AttackPower().Add(6);
    twice->AttackPower().Add(3);
    // The cards to be excluded lie between the damaging ones, so running the hand strictly card by
    // card would mix exclusions with hits.
    for (const auto& card : {tx1, both, wide, tx2, twice}) context->Hand().Add(card);
    std::vector<std::pair<Token*, int>> dealt;
    subscriptions.Add(Token::OnAnyDamagedAsObservable().Subscribe([&](const TokenOperator::DamagedEvent& e) {
        dealt.emplace_back(std::get<1>(e), std::get<2>(e)->Value());
    }));
    TurnEnd();
    // Three cards carry the exclusion: both "tx" cards and the one that also has a damage record.
    EXPECT_EQ(exclude->ExcludeCountRP().Value(), 3);
    for (const auto& card : {tx1, both, tx2}) EXPECT_TRUE(context->Exclude().Contains(*card));
    // The card with both records was removed first: only the damage cards hit, in hand order.
    ASSERT_EQ(dealt.size(), 4u);
    EXPECT_EQ(dealt[0], std::make_pair(enemies[0], wide->AttackPower().Value()));
    EXPECT_EQ(dealt[1], std::make_pair(enemies[1], wide->AttackPower().Value()));
    // This card picks a random enemy for each of its two hits, so only the value can be checked
    // and not the target.
    EXPECT_EQ(dealt[2].second, twice->AttackPower().Value());
    EXPECT_EQ(dealt[3].second, twice->AttackPower().Value());
    EXPECT_TRUE(context->Hand().Contains(*wide)) << "the damaging cards stay for the hand discard";
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
