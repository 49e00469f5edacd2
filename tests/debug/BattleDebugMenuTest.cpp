// The battle debug page over a real battle: a session of the sample battle waits for the player's
// first move, the page is built on a UI operator over its context, and its buttons act on it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "battle/flow/BattleActionContext.h"
#include "battle/session/BattleSession.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Health.h"
#include "battle/tokens/Token.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/Scenario.h"
#include "battlesim/SessionRun.h"
#include "debug/battle/BattleDebugMenu.h"
#include "debug/console/UIOperator.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "master/records/Card.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::DebugTools {
namespace {

namespace Menu = Battle::DebugMenu;

// Two crabs, a deck of strikes, no moves: the session stops at the first player turn.
constexpr const char* k_waitScenario = R"({
  "battle": "battle_v1_a", "style": "s0001", "seed": 5,
  "deck": ["card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
           "card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike"],
  "moves": []
})";

// Drives the debug page through its own widgets while a simulated battle waits for input, then
// checks the battle context, the log or the session result. SetUp runs the session until it can go
// no further without a move and builds the page over that session's context. Tests act through
// Press or a toggle, and step the app when the effect takes frames to arrive. The page, the
// context and the canvas all hang on the running session and app, so TearDown takes them down in
// reverse order.
class BattleDebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
        app = std::make_unique<Engine::Test::TestApp>(Engine::Test::TestAppOptions{.seed = 7});
        options.maxFrames = 20000;
        run = std::make_unique<Tools::BattleSim::SessionRun>(Tools::BattleSim::ParseScenario(k_waitScenario), options);
        // With an empty move list the run is done as soon as it needs a player move, so the battle
        // is still live here. Running out of frames fails the fixture instead of hanging.
        ASSERT_TRUE(app->StepUntil([&] { return run->Done(); }, 20000));
        context = run->Session().Context();
        ASSERT_NE(context, nullptr);
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        op = &UIOperator::Build(canvas, {1200.0f, 900.0f});
        // Built last because it takes references to the operator and the context, plus the
        // session's destroy token.
        root = std::make_unique<Menu::BattleDebugMenuRoot>(*op, *context, run->Session().DestroyToken());
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so run may still be null and
    // is checked before Finish. The page goes first, while the context it refers to still exists,
    // and the app outlives the run.
    void TearDown() override {
        root.reset();
        if (run) run->Finish(options);
        run.reset();
        app.reset();
        SampleWorld::Leave();
    }
    // Presses the button titled label inside the group of that name (anywhere when group is empty).
    void Press(const std::string& group, const std::string& label) {
        // The first entry that matches both title and group wins. Titles repeat across groups:
        // "最大値へ設定" exists for the partner and for the enemies, so an empty group would press
        // whichever is listed first.
        for (auto* entry : op->UIOperatorEntryList()) {
            if (entry->Title() != label) continue;
            if (!group.empty()) {
                bool inside = false;
                // The search starts at the parent and climbs to the root, so the group may be any
                // ancestor, not just the nearest one.
                for (auto* up = entry->GetNode().Parent(); up; up = up->Parent()) inside = inside || up->Name() == group;
                if (!inside) continue;
            }
            auto* button = entry->GetNode().GetComponent<Engine::Ui::Button>();
            // A fatal assertion leaves only Press. The failure is recorded, but the calling test
            // carries on with its next line.
            ASSERT_NE(button, nullptr) << label;
            button->OnClick().Invoke();
            return;
        }
        FAIL() << "no button " << label << " in " << group;
    }
    Battle::TokenOperator::Partner& Partner() { return *context->Partner(); }

    std::unique_ptr<Engine::Test::TestApp> app;
    Tools::BattleSim::RunOptions options;
    std::unique_ptr<Tools::BattleSim::SessionRun> run;
    Battle::BattleActionContext* context = nullptr;
    UIOperator* op = nullptr;
    std::unique_ptr<Menu::BattleDebugMenuRoot> root;
};

TEST_F(BattleDebugMenuTest, ThePageHoldsItsSevenPanelsAndResetsTheSharedSelections) {
    std::vector<std::string> panels;
    // Child order is the order on the page, so moving a panel breaks this test as much as renaming
    // one.
    for (auto* child : op->Content()->GetTransform().Children()) panels.push_back(child->GetNode().Name());
    EXPECT_THAT(panels, ::testing::ElementsAre("カード編集", "エナジー編集", "トークン状態編集", "フィールド上のエネミー編集",
                                               "ゲーム進行の状況を編集", "タイムライン演出", "クリア・ゲームオーバー条件編集"));
    const auto& selections = Menu::CurrentSelections();
    EXPECT_EQ(selections.toMovePointType, Battle::ToMovePointType::Hand);
    // The master lists are pairs of ids and labels with matching positions; the default selection
    // is the first id.
    EXPECT_EQ(selections.enemySelect, Menu::GetAllMstEnemyData().first.front());
    EXPECT_EQ(selections.buffSelect, Menu::GetAllMstBuffData().first.front());
    EXPECT_FALSE(selections.enemyRemove);
    const auto cards = Menu::GetAllMstCardData();
    ASSERT_FALSE(cards.first.empty());
    EXPECT_THAT(cards.second.front(), ::testing::StartsWith("[" + cards.first.front() + "][☆"));
}

// Both ends clamp: 999 plus 1 stays 999, and 0 minus 1 stays 0.
TEST_F(BattleDebugMenuTest, EnergyButtonsStayInsideTheRange) {
    Press("エナジー編集", "999に設定");
    EXPECT_EQ(context->Energy().CurrentCount(), 999);
    Press("エナジー編集", "1増やす");
    EXPECT_EQ(context->Energy().CurrentCount(), 999);
    Press("エナジー編集", "0に設定");
    Press("エナジー編集", "1減らす");
    EXPECT_EQ(context->Energy().CurrentCount(), 0);
}

TEST_F(BattleDebugMenuTest, HealthButtonsSetThroughTheForcedSetAndTheHeal) {
    auto& health = Partner().Health();
    // Starting at 7 makes the -10 button overshoot, so the result shows a clamp to 0 and not -3.
    health.ForceSetHealth(7, nullptr);
    Press("パートナー体力設定", "-10");
    EXPECT_EQ(health.CurrentValue(), 0);
    EXPECT_FALSE(health.IsAlive());
    // The partner's maximum is a heal: the alive flag stays as it was.
    Press("パートナー体力設定", "最大値へ設定");
    EXPECT_EQ(health.CurrentValue(), health.Max());
    EXPECT_FALSE(health.IsAlive());
    Press("パートナー体力設定", "+10");
    EXPECT_EQ(health.CurrentValue(), health.Max());
    Press("パートナー体力設定", "1へ設定");
    EXPECT_EQ(health.CurrentValue(), 1);
    EXPECT_TRUE(health.IsAlive());
    // The enemies' maximum is a forced set: each living enemy is full and alive.
    std::vector<Battle::TokenOperator::EnemyPtr> enemies;
    // The pointers are copied so that both presses are checked against the same enemies, whatever
    // the alive list holds later.
    for (const auto& e : context->FieldEnemies().AliveEnemies()) enemies.push_back(e);
    ASSERT_FALSE(enemies.empty());
    Press("フィールド上のエネミー体力設定", "-1");
    // Holds only because the enemy is still at full health when the battle waits for its first
    // move.
    EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max() - 1);
    Press("フィールド上のエネミー体力設定", "最大値へ設定");
    for (const auto& e : enemies) {
        EXPECT_EQ(e->Health().CurrentValue(), e->Health().Max());
        EXPECT_TRUE(e->Health().IsAlive());
    }
}

TEST_F(BattleDebugMenuTest, InvincibilityReachesOnlyTheEnemiesAliveAtThatMoment) {
    // Press only invokes buttons, so the toggle is looked up by its entry title and switched
    // directly.
    auto* toggle = [&]() -> Engine::Ui::Toggle* {
        for (auto* entry : op->UIOperatorEntryList())
            if (entry->Title() == "フィールド上のエネミー無敵化") return entry->GetNode().GetComponentInChildren<Engine::Ui::Toggle>();
        return nullptr;
    }();
    ASSERT_NE(toggle, nullptr);
    toggle->SetIsOn(true);
    for (const auto& e : context->FieldEnemies().AliveEnemies()) EXPECT_TRUE(e->Health().IsInvisible());
    // An enemy spawned afterwards into an empty slot is not.
    int empty = -1;
    // Keeps the last empty slot; -1 means the field is full, and the assertion below stops the
    // test before -1 is used as an index.
    for (int i = 0; i < context->FieldEnemies().Count(); ++i)
        if (!context->FieldEnemies()[i]) empty = i;
    ASSERT_GE(empty, 0);
    // The spawn buttons are titled with the slot index, and the enemy appears some frames after
    // the press, hence the wait.
    Press("フィールド上のエネミー編集", std::to_string(empty));
    ASSERT_TRUE(app->StepUntil([&] { return context->FieldEnemies()[empty] != nullptr; }, 600));
    EXPECT_FALSE(context->FieldEnemies()[empty]->Health().IsInvisible());
    EXPECT_TRUE(app->Log().Contains("<color=red>DebugMenu:</color>" + std::to_string(empty) + " 実行"));
}

TEST_F(BattleDebugMenuTest, AddingACardBeforeTouchingTheListMakesTheFirstCardIntoTheHand) {
    // The hand is counted before the press, since the card arrives over later frames. No selection
    // was touched, so the defaults apply: the first card, moved to the hand.
    const auto before = context->Hand().Count();
    Press("カード編集", "カード追加");
    const auto first = Menu::GetAllMstCardData().first.front();
    ASSERT_TRUE(app->StepUntil([&] { return context->Hand().Count() == before + 1; }, 600));
    EXPECT_TRUE(app->Log().Contains("実行カードID:" + first));
    EXPECT_TRUE(app->Log().Contains("<color=red>DebugMenu:</color>追加カード選択 実行"));
}

TEST_F(BattleDebugMenuTest, BuffButtonsOnAnEmptyPositionDoNothing) {
    int empty = -1;
    for (int i = 0; i < context->FieldEnemies().Count(); ++i)
        if (!context->FieldEnemies()[i]) empty = i;
    ASSERT_GE(empty, 0);
    int added = 0;
    // Counts status effects on any token, so zero also rules out the buff landing on a different
    // target. The subscription is held in watch until the test ends.
    auto watch = Battle::TokenOperator::Token::OnAnyStatusAffectAsObservable().Subscribe([&](const auto&) { ++added; });
    Press("付与対象", std::to_string(empty));
    // Gives a delayed effect a few frames to show up before the count is trusted to be zero.
    app->StepFrames(5);
    EXPECT_EQ(added, 0);
    // The same press on an enemy's position adds the chosen buff to it.
    int occupied = -1;
    for (int i = 0; i < context->FieldEnemies().Count(); ++i)
        if (context->FieldEnemies()[i]) occupied = i;
    ASSERT_GE(occupied, 0);
    Press("付与対象", std::to_string(occupied));
    ASSERT_TRUE(app->StepUntil([&] { return added > 0; }, 600));
}

TEST_F(BattleDebugMenuTest, AForcedWinEndsTheBattleAsClearedWithNoEnemyDefeated) {
    Press("ゲーム進行の状況を編集", "強制勝利");
    // Read before any frame is stepped, so the press itself must set this flag; the session
    // finishes only in later frames.
    EXPECT_TRUE(context->FieldEnemies().AnyKillEnemy);
    ASSERT_TRUE(app->StepUntil([&] { return run->Session().Finished(); }, 5000));
    EXPECT_EQ(run->Session().Result(), Battle::BattleResultStatus::GameClear);
    EXPECT_TRUE(app->Log().Contains("<color=red>DebugMenu:</color>強制勝利 実行"));
}

}  // namespace
}  // namespace Zelt::App::DebugTools
