/*
 * Runs battle code against the sample master content: lookups in the master tables, the choice of
 * a group's main boss, and one battle driven by hand. The lookup tests read both the return values
 * and the log, so their statements depend on what was logged before them. The battle test builds a
 * context, registers actions and headless views, then passes the same card objects between deck,
 * hand and discard pile. Damage tasks run alongside and finish while app.StepUntil steps frames.
 * The closing checks ask that no handle, reaction or error is left over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/PartnerDamageSuppressAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/view/HeadlessViewSet.h"

namespace Zelt::App::Battle::Testing {
namespace {

using namespace Helper;
using Mst::MstMemoryManager;
using Mst::MstString;
using TokenOperator::Partner;

class SampleBattleTest : public BattleTest {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may take the sample
    // rows as loaded.
    void SetUp() override { ASSERT_TRUE(LoadSampleMaster()) << "the build writes the sample master file"; }

    // Returns the error lines logged so far; tests compare the whole list, so an unexpected extra
    // error fails them too.
    std::vector<std::string> Errors() { return app.Log().Lines(Engine::LogLevel::Error); }
};

TEST_F(SampleBattleTest, FindersReportEachLookupAndFallBack) {
    MstPtr<Mst::Class::Card> card;
    EXPECT_TRUE(MstCardFinder::TryFindMst("card_lantern_strike", card));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(app.Log().Contains("<color=green>マスターデータ取得成功：カード[card_lantern_strike]</color>"));
    // card still holds the row of the lookup above, so this also shows that a failed lookup resets
    // the output to null rather than leaving the old row in it.
    EXPECT_FALSE(MstCardFinder::TryFindMst("card_none", card));
    EXPECT_EQ(card, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"<color=red>マスターデータ取得失敗：カード[card_none]</color>"});

    // An empty ID is answered with an empty name and no log line, which the equal line counts
    // prove. An unknown ID such as "rg_none" instead logs a failure and yields a default timeline
    // name, one for the enemy and another for the camera.
    auto before = app.Log().Lines().size();
    EXPECT_EQ(MstReactionFinder::FindEnemyTimeline(""), "");
    EXPECT_EQ(app.Log().Lines().size(), before);
    EXPECT_EQ(MstReactionFinder::FindEnemyTimeline("rg_none"), "attack1");
    EXPECT_EQ(MstReactionFinder::FindCameraTimeline("rg_none"), "Timeline_bt_attack_pl");
    EXPECT_EQ(MstReactionFinder::FindEnemyTimeline("rg_hit"), "Timeline_bt_standarddamage_en");
    EXPECT_TRUE(app.Log().Contains("<color=red>マスターデータ取得失敗：リアクション[rg_none]</color>"));

    std::vector<MstPtr<Mst::Class::CardAbility>> abilities;
    std::vector<std::string> ids{"ab_lantern_strike_1_0", "ab_none"};
    // The batch lookup returns true although "ab_none" has no row. Results keep the positions of
    // the IDs, with null at index 1, so a caller has to check the entries and not just the return
    // value.
    EXPECT_TRUE(MstCardAbilityFinder::TryFindMsts(ids, abilities));
    ASSERT_EQ(abilities.size(), 2u);
    EXPECT_NE(abilities[0], nullptr);
    EXPECT_EQ(abilities[1], nullptr);
}

TEST_F(SampleBattleTest, TheMainBossIsTheBossOfHighestPriority) {
    using Row = Mst::Class::EnemyGroup;
    // Builds a group row in which just the enemy and the priority vary, so nothing else can decide
    // the choice.
    auto row = [](const char* enemy, int priority) {
        return std::make_shared<const Row>(Row::Fields{"r", "g", enemy, 0, priority});
    };
    MstPtr<Mst::Class::Enemy> boss;
    EXPECT_TRUE(MstEnemyGroupFinder::TryFindMainBoss(
        {row("enemy_moss_crab", 9), row("enemy_hollow_king", 1), row("enemy_ash_regent", 3)}, boss));
    // The crab has the highest priority, 9, but does not count as a boss; among the two that do, 3
    // beats 1.
    EXPECT_EQ(boss->ID(), "enemy_ash_regent");
    // On equal priorities the row that comes first in the list wins. boss held the regent until
    // here, so the result must really be replaced.
    EXPECT_TRUE(MstEnemyGroupFinder::TryFindMainBoss({row("enemy_hollow_king", 2), row("enemy_ash_regent", 2)}, boss));
    EXPECT_EQ(boss->ID(), "enemy_hollow_king");
    EXPECT_FALSE(MstEnemyGroupFinder::TryFindMainBoss({row("enemy_moss_crab", 1)}, boss));
    EXPECT_EQ(boss, nullptr);

    MstPtr<Mst::Class::EnemySpawn> spawn;
    ASSERT_TRUE(MstEnemySpawnFinder::TryFindMst("spawn_v1_a", spawn));
    std::vector<MstPtr<Row>> rows;
    EXPECT_TRUE(MstEnemyGroupFinder::TryFindMst(*spawn, rows));
    EXPECT_EQ(rows.size(), 2u);
}

// A battle of the sample content, played by hand: cards move between the piles, damage and heals go
// through health and suppression, and every handle the battle publishes is completed headless.
TEST_F(SampleBattleTest, ABattleOfTheSampleContentRunsHeadless) {
    MstPtr<Mst::Class::Battle> mstBattle;
    ASSERT_TRUE(mstBattle = MstMemoryManager::Battle()->FindByID(MstString::Borrow("battle_v1_a")));
    MstPtr<Mst::Class::Style> style;
    ASSERT_TRUE(MstStyleFinder::TryFindMst("s0001", style));

    auto& map = *Save::UserData::Instance().Map().Data();
    map.SetMaxHP(style->MaxHP());
    // Starting 20 below the maximum leaves room for the heal of 5 further down, so its expected
    // result does not depend on the upper limit.
    map.SetHP(style->MaxHP() - 20);
    map.SetMoney(style->Money());

    context = std::make_unique<BattleActionContext>(std::make_shared<Engine::CompositeDisposable>(), mstBattle,
                                                    scene.Token(), random);
    BattleActionContext& battle = *context;
    // The partner takes its health and money from the save's map data, which therefore has to be
    // filled in first.
    battle.SetPartner(std::make_shared<Partner>(&battle, map.MaxHP(), map.HP(), map.Money()));
    auto suppress = std::make_shared<PartnerDamageSuppressAction>();
    battle.RegisterRange({suppress, std::make_shared<CardToExcludeAction>(battle, scene.Token()), std::make_shared<HUDChangeAction>(battle)});
    View::HeadlessViewSet views({.completeDelaySec = 0.1f});
    views.Setup(battle);
    battle.AfterSetupActions();
    EXPECT_FALSE(battle.IsBossBattle());

    // The style's deck, in deck order.
    for (const auto& row : MstMemoryManager::Deck()->All()) {
        // The table holds deck rows under various deck IDs; those of other decks are passed over.
        if (row->DeckID() != style->DeckID()) continue;
        auto data = std::make_shared<Save::Parameter::CardData>(row->CardID().Str());
        MstPtr<Mst::Class::Card> mstCard;
        ASSERT_TRUE(MstCardFinder::TryFindMst(data->CardID(), mstCard));
        std::vector<MstPtr<Mst::Class::CardAbility>> abilities;
        ASSERT_TRUE(MstCardAbilityFinder::TryFindMsts(data->GetAbilityIDs(), abilities));
        battle.Deck().Add(std::make_shared<BattleCardData>(battle, mstCard, data, abilities, battle.Partner()));
    }
    // The run hands a battle its deck already shuffled; shuffle here in its place.
    battle.Deck().Shuffle(BattleCardList::ShuffleTiming::CardReplenish, battle.Random());
    // Kept for the count at the end of the turn. The draw below removes five cards without
    // checking for an empty deck, hence the minimum.
    const int deckSize = battle.Deck().Count();
    ASSERT_GE(deckSize, 5);
    battle.Energy().Initialize(style->Energy());
    battle.Energy().SetEnergy(battle.Energy().DefaultCount());

    // Draw five from the top.
    for (int i = 0; i < 5; ++i) {
        // The top of the deck is its last element: with 10 cards the first draw takes index 9. The
        // card is fetched before RemoveAt, since the index no longer refers to it afterwards.
        BattleCardPtr top = battle.Deck()[battle.Deck().Count() - 1];
        battle.Deck().RemoveAt(battle.Deck().Count() - 1);
        battle.Hand().Add(top);
    }
    EXPECT_EQ(battle.Hand().Count(), 5);
    EXPECT_EQ(battle.Deck().Count(), deckSize - 5);

    // Play the first attack card of the hand on an enemy of the battle.
    BattleCardPtr attack;
    for (const auto& card : battle.Hand())
        if (card->EqualCategory(Mst::Class::Card::CardCategory::Attack)) attack = card;
    // The hand comes from a shuffled deck, so a draw without an attack card stops here, before the
    // pointer is used.
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->CardCondition(), CardCondition::Success);
    MstPtr<Mst::Class::Enemy> mstEnemy;
    ASSERT_TRUE(MstEnemyFinder::TryFindMst("enemy_moss_crab", mstEnemy));
    auto enemy = std::make_shared<TokenOperator::Enemy>(mstEnemy->BaseHP(), mstEnemy->BaseHP(), 0, &battle, 0, mstEnemy, 0,
                                                        true, nullptr);
    battle.FieldEnemies().Set(0, enemy);

    // The cost is passed negated: a cost of 1 goes in as -1.
    battle.Energy().TakeEnergy(-attack->Cost());
    battle.Hand().Remove(attack);
    // The result keeps a raw pointer to the card, which is in no pile between Hand().Remove and
    // Cemetery().Add. The local attack pointer keeps it alive while the task runs.
    auto hit = std::make_shared<DamageResultByCardAbility>(attack->AttackPower().Value(), battle.Partner(), attack.get(),
                                                           Mst::Class::CardAbility::AttackOption::Invalid);
    auto attackTask = enemy->TakeDamageTask(hit, scene.Token(), {}, DamagedOption::WaitEffect);
    // No frame has been stepped yet: the health drops within the call itself, and what the task
    // still waits for is the effect. The 120 below is a limit in frames, not an expected duration.
    EXPECT_EQ(enemy->Health().CurrentValue(), mstEnemy->BaseHP() - attack->AttackPower().Value());
    ASSERT_TRUE(app.StepUntil([&] { return attackTask.IsDone(); }, 120));
    battle.Cemetery().Add(attack);

    // The enemy strikes back; a rule of the partner's turns a small hit into 1.
    suppress->DamageSuppressContainer().AddSuppressDamage(
        DamageSuppressData(5, 1, DamageSuppressData::ComparisonOperator::LessThanOrEqual));
    const int partnerBefore = battle.Partner()->Health().CurrentValue();
    // A strike of 4 meets the rule "at most 5 becomes 1", so the partner loses 1 instead of 4. The
    // heal of 5 then leaves it at partnerBefore - 1 + 5, which is partnerBefore + 4.
    auto strike = std::make_shared<DamageResultByAttackOption>(
        4, enemy.get(), Mst::Class::EnemyAction::AttackOptionType::Invalid);
    auto strikeTask = battle.Partner()->TakeDamageTask(strike, scene.Token(), {}, DamagedOption::WaitEffect);
    EXPECT_EQ(battle.Partner()->Health().CurrentValue(), partnerBefore - 1);
    ASSERT_TRUE(app.StepUntil([&] { return strikeTask.IsDone(); }, 120));
    HealResult heal(5);
    battle.Partner()->Heal(heal);
    EXPECT_EQ(battle.Partner()->Health().CurrentValue(), partnerBefore + 4);

    // End of turn: the hand goes to the discard pile, and the discard pile back into the deck.
    battle.Cemetery().MoveRange(battle.Hand());
    // The hand has to reach the discard pile before this move, or its cards would stay out of the
    // deck. The sum is deckSize - 5 undrawn cards, 4 from the hand and the 1 played.
    battle.Deck().MoveRange(battle.Cemetery());
    battle.Deck().Shuffle(BattleCardList::ShuffleTiming::CardReplenish, battle.Random());
    EXPECT_EQ(battle.Deck().Count(), deckSize);
    EXPECT_EQ(battle.GetCardAll().size(), static_cast<std::size_t>(deckSize));

    // A finishing blow: the defeat follows inside the pipeline.
    auto finish = enemy->TakeDamageTask(std::make_shared<DamageResult>(999, battle.Partner()), scene.Token(), {},
                                        DamagedOption::WaitEffect);
    ASSERT_TRUE(app.StepUntil([&] { return finish.IsDone(); }, 200));
    EXPECT_TRUE(enemy->IsDead());
    // The defeat presentation runs on after the blow's own step; the views end it 0.1 s later.
    ASSERT_TRUE(app.StepUntil([&] { return views.PendingCount() == 0; }, 60));

    // The three hits and the defeat presentation.
    EXPECT_EQ(views.ReceivedCount(), 4);
    EXPECT_EQ(views.CompletedCount(), views.ReceivedCount());
    // The handler pool and the reaction counter are not part of this battle's context, so a handle
    // or reaction left open would outlast it.
    EXPECT_EQ(TaskHandlerPool::Instance().BusyCount(), 0u);
    EXPECT_EQ(TokenOperator::Token::TotalStackExecuteReactionCount(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
