#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleStreams.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "battletest/BattleTest.h"
#include "engine/render/RenderLoop.h"
#include "engine/runtime/Random.h"
#include "engine/scene/Find.h"
#include "engine/ui/Graphic.h"
#include "engine/assets/Stowage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/UiSystem.h"
#include "run/menu/DungeonMenuManager.h"
#include "run/menu/DungeonMenuService.h"

namespace Zelt::App::Battle {
namespace {

using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

// The harness on a node of its own, with the sample battle's arguments and a random player.
class BattleTestHarnessTest : public ::testing::Test {
protected:
    explicit BattleTestHarnessTest(const char* battle = "battle_v1_a") : battleID(battle) {
        EXPECT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
        Tools::BattleSim::Scenario scenario;
        scenario.battle = battleID;
        scenario.style = "s0001";
        Tools::BattleSim::PrepareRunSaves(scenario);
        Tools::BattleSim::RegisterHarnessScenes();
        Engine::Ui::UiSystem::Install();
        // The battle loads the in-run menu, as the harness's program has it do.
        DungeonMenu::InstallDungeonMenu();

        auto& system = Engine::SceneNode::Create("!System");
        manager = &Engine::SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
        Engine::SceneNode::Create("WipeManager", &system).AddComponent<Wipe::WipeManager>();
        app.StepFrames(1);
        manager->SetSystemSceneInitialized(true);
        SetArgs();

        harness = &BattleTest::Build(Engine::SceneNode::Create("BattleTest"), battleID);
        button = harness->m_button;
        BattleProc::SetContextHook([this](BattleActionContext& context) {
            ScriptedPlayer::Install(std::make_shared<ScriptedPlayer>(context, policy));
        });
        BattleProc::SetLeaveHook([this](const std::string& next) {
            leftFor = next;
            Engine::MessageBroker::Default().Publish(BattleTest::BattleEndMessage{});
            SetArgs();
            return true;
        });
        app.StepFrames(1);
    }
    ~BattleTestHarnessTest() override {
        BattleProc::SetContextHook({});
        BattleProc::SetLeaveHook({});
        DungeonMenu::UninstallDungeonMenu();
        Engine::MessageBroker::Default().Reset();
        SampleWorld::Leave();
    }

    void SetArgs() {
        auto args = std::make_shared<SceneManagement::BattleArgs>();
        args->SetBattleStageID(battleID);
        args->SetDrawnRewardPack(BattleTest::RewardPack(battleID));
        manager->Args().Set(SceneName::k_Battle, args);
    }
    long CountStartingWith(const std::string& head) {
        const auto lines = app.Log().Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(head); });
    }
    long Count(const std::string& line) {
        const auto lines = app.Log().Lines();
        return std::count(lines.begin(), lines.end(), line);
    }
    bool RunUntilEnded(int ended) {
        return app.StepUntil([&] { return harness->EndedBattles() >= ended; }, 20000);
    }

    std::string battleID;
    std::string leftFor;
    Engine::Test::TestApp app{{.seed = 7}};
    Engine::XorShiftRandom policy{3};
    SceneTransitionManager* manager = nullptr;
    Engine::Ui::Button* button = nullptr;
    BattleTest* harness = nullptr;
};

TEST_F(BattleTestHarnessTest, StartEndAndStartAgainLoadAFreshBattleAndCheckForLeaksAfterEachEnd) {
    button->OnClick().Invoke();
    EXPECT_FALSE(button->Interactable());
    EXPECT_FALSE(harness->m_rootObject->ActiveSelf());
    ASSERT_TRUE(RunUntilEnded(1));
    EXPECT_FALSE(harness->m_battleSceneInstance.IsValid());
    EXPECT_FALSE(Engine::Scenes::FindLoaded(SceneName::k_Battle).IsValid());
    EXPECT_TRUE(button->Interactable());
    EXPECT_TRUE(harness->m_rootObject->ActiveSelf());
    // The harness's own node stayed: the battle was on top of it, not instead of it.
    EXPECT_EQ(Count("Leak Check."), 1);

    button->OnClick().Invoke();
    ASSERT_TRUE(RunUntilEnded(2));
    EXPECT_EQ(Count("BattleTest.OnStartBattle:"), 2);
    EXPECT_EQ(Count("BattleTest.OnEndBattle:"), 2);
    EXPECT_EQ(Count("Leak Check."), 2);
    EXPECT_EQ(Count("<color=cyan>BattleProc > バトルシーン引数取得成功</color>"), 2);
}

TEST_F(BattleTestHarnessTest, TheScenesBattleDrawsItsCharmTargetsFromTheRunsOwnStreamNotTheSharedGenerator) {
    // What the scenes play around a battle (voices, sounds) must not pick other charm targets than
    // runsim's battle picks on the same seed: the targets come from a run stream of their own, which
    // leaves the deals as they are.
    const Engine::IGameRandom* charmTargets = nullptr;
    const Engine::IGameRandom* shuffles = nullptr;
    BattleProc::SetContextHook([&](BattleActionContext& context) {
        charmTargets = &context.Random(BattleStream::CharmTargets);
        shuffles = &context.Random(BattleStream::Shuffles);
        ScriptedPlayer::Install(std::make_shared<ScriptedPlayer>(context, policy));
    });
    button->OnClick().Invoke();
    ASSERT_TRUE(RunUntilEnded(1));
    EXPECT_EQ(charmTargets, &Engine::Random::Stream(Engine::RandomStream::CharmTargets));
    EXPECT_EQ(shuffles, &Engine::Random::Stream(Engine::RandomStream::Shuffles));
    EXPECT_NE(charmTargets, &Engine::Random::Game());
}

TEST_F(BattleTestHarnessTest, ASecondStartWhileLoadedAndAnEndWhileIdleAreRefused) {
    Engine::MessageBroker::Default().Publish(BattleTest::BattleEndMessage{});
    harness->OnEndBattle(BattleTest::BattleEndMessage{});
    EXPECT_EQ(Count("no battle scene."), 1);  // no subscription yet: only the direct call
    EXPECT_EQ(Count("Leak Check."), 0);

    harness->OnStartBattle();
    ASSERT_TRUE(app.StepUntil([&] { return harness->m_battleSceneInstance.IsValid(); }, 100));
    harness->OnStartBattle();
    EXPECT_EQ(Count("already launched."), 1);
    ASSERT_TRUE(RunUntilEnded(1));
    EXPECT_EQ(Count("Leak Check."), 1);
}

// Drawn as in a window, the renderer's sprite cache holds every picture shown. What the battle showed
// must be let go with it, so the leak list stays empty.
TEST_F(BattleTestHarnessTest, ABattleDrawnOnScreenLeavesNoAssetHeldAfterItsEnd) {
    Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return catalogue.IsDone(); }, 100));
    Engine::RenderLoop render;
    Engine::Connection hook = render.Hook();
    render.ScheduleScreenshot(1 << 30, "never.png");  // a screenshot ahead keeps the sprites prefetched
    button->OnClick().Invoke();
    // A picture in the battle scene, as a card view shows it.
    constexpr const char* k_picture = "Cards/card_lantern_strike.png";
    ASSERT_TRUE(app.StepUntil([] { return Engine::FindFirst<BattleProc>() != nullptr; }, 200));
    auto& picture = Engine::SceneNode::CreateUi("Picture", &Engine::FindFirst<BattleProc>()->GetNode());
    picture.AddComponent<Engine::Ui::Image>().SetSprite(k_picture);
    ASSERT_TRUE(app.StepUntil([&] { return Engine::Stowage::UseCount(k_picture) > 0; }, 200)) << "drawn";
    ASSERT_TRUE(RunUntilEnded(1));
    EXPECT_EQ(Count("Leak Check."), 1);
    for (const auto& line : app.Log().Lines()) EXPECT_FALSE(line.starts_with("Leak Asset:")) << line;
    EXPECT_EQ(DungeonMenu::DungeonMenuManager::Find(), nullptr) << "the in-run menu went with the battle";
    // The harness's own controls are drawn again, with a look.
    auto* look = button->GetNode().GetComponent<Engine::Ui::Image>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->GetNode().ActiveInHierarchy());
    EXPECT_GT(look->GetColor().a, 0.0f);
}

// The boss beats the random player: what the defeat showed (the partner's notices among it) must be let
// go with the battle too.
class LostBattleHarnessTest : public BattleTestHarnessTest {
protected:
    LostBattleHarnessTest() : BattleTestHarnessTest("battle_lab_boss") {}
};

TEST_F(LostBattleHarnessTest, ALostBattleDrawnOnScreenLeavesNoAssetHeldAfterItsEnd) {
    Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return catalogue.IsDone(); }, 100));
    Engine::RenderLoop render;
    Engine::Connection hook = render.Hook();
    render.ScheduleScreenshot(1 << 30, "never.png");
    button->OnClick().Invoke();
    ASSERT_TRUE(RunUntilEnded(1));
    EXPECT_EQ(leftFor, "MapFailed") << "the battle was lost";
    EXPECT_EQ(Count("Leak Check."), 1);
    for (const auto& line : app.Log().Lines()) EXPECT_FALSE(line.starts_with("Leak Asset:")) << line;
}

TEST_F(BattleTestHarnessTest, TheRewardPackIsTheBattlesMoneyAndOneRewardOfEachOfItsGroups) {
    const auto pack = BattleTest::RewardPack("battle_v1_a");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->DropMoney(), 15);
    ASSERT_EQ(pack->DrawnRewards().size(), 2u);  // a card group and a pick-one, no charm group
    EXPECT_TRUE(pack->DrawnRewards()[0].DrawRewardPrimaryID().starts_with("rw_cards_common"));
    EXPECT_FALSE(pack->DrawnRewards()[0].DrawRewardMasterID().empty());
    EXPECT_EQ(pack->DrawnRewards()[1].DrawRewardPrimaryID(), "rw_battle_card_pick_select");
    EXPECT_EQ(pack->DrawnRewards()[1].DrawRewardMasterID(), "rw_card_choice");
    // The pick-one carries its candidates, as the map draws them: the reward panel has cards to offer.
    const auto& candidates = pack->DrawnRewards()[1].SubRewardPrimaryIDs();
    EXPECT_GE(candidates.size(), 2u);
    for (const auto& id : candidates) EXPECT_FALSE(id.empty());
    EXPECT_TRUE(pack->DrawnRewards()[0].SubRewardPrimaryIDs().empty()) << "a single card has none";
    EXPECT_EQ(BattleTest::RewardPack("no_such_battle"), nullptr);
    // The draw leaves the game generator where it was.
    Engine::Random::SeedAll(4);
    const int expected = Engine::Random::Game().Range(0, 1000000);
    Engine::Random::SeedAll(4);
    (void)BattleTest::RewardPack("battle_v1_a");
    EXPECT_EQ(Engine::Random::Game().Range(0, 1000000), expected);
}

}  // namespace
}  // namespace Zelt::App::Battle
