#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "battle/tokens/Enemy.h"
#include "battle_view/NextEventViews.h"
#include "battle_view/StatusViews.h"

namespace Zelt::App::Battle::View {
namespace FixvisQuartetTest {

// A whole battle of the sample master with the real views, opened at the player's first turn: the
// shared scene fixture, for any battle of the master.
class FourEnemyBattleTest : public Testing::ScenePlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    void OpenBattle(const std::string& battle, int settleFrames) {
        Tools::BattleSim::Scenario scenario;
        scenario.battle = battle;
        scenario.style = "s0001";
        scenario.seed = 5;
        scenario.shuffle = false;
        scenario.deck = std::vector<std::string>(8, "card_lantern_strike");
        Engine::Random::SeedAll(scenario.seed);
        Tools::BattleSim::RegisterHarnessScenes();
        Tools::BattleSim::PrepareRunSaves(scenario);
        BattleProc::SetViewFactory([this](BattleProc& proc) {
            auto set = std::make_shared<BattleViewSet>(proc.GetNode().Parent());
            views = set.get();
            return std::vector<std::shared_ptr<Helper::IViewInitializable>>{set};
        });
        BattleProc::SetContextHook([this](BattleActionContext& ctx) { context = &ctx; });
        auto args = std::make_shared<SceneManagement::BattleArgs>();
        args->SetBattleStageID(scenario.battle);
        manager->Args().Set(Testing::SceneName::k_Battle, args);
        ASSERT_TRUE(app->StepUntil([this] { return !manager->IsLoading(); }, 100));
        manager->ChangeScene(Testing::SceneName::k_Battle);
        bool subscribed = false;
        const bool started = app->StepUntil(
            [&] {
                auto* turn = context ? context->GetAction<PlayerThinkingHandAction>() : nullptr;
                if (!subscribed && turn) {
                    subscribed = true;
                    subscriptions->Add(turn->OnStartThinkingHandLoopAsObservable().Subscribe(
                        [this](const Engine::Unit&) { ++turns; }));
                }
                return turns > 0;
            },
            20000);
        ASSERT_TRUE(started);
        app->StepFrames(settleFrames);
    }

    EnemyStatusLayoutView& Layout() const { return *views->Status()->Layout(); }
};

TEST_P(FourEnemyBattleTest, EveryEnemyHasItsPanelAndIntentOnTheFirstTurn) {
    OpenBattle(GetParam(), 30);
    ASSERT_NE(views, nullptr);
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const auto& enemy = context->FieldEnemies()[slot];
        ASSERT_NE(enemy, nullptr);
        auto* panel = Layout().PanelAt(slot);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Enemy(), enemy.get());
        EXPECT_TRUE(panel->IsShow());
        auto icons =
            panel->GetStatusDecoratorRootView()->NextEventIconRoot()->GetNode().GetComponentsInChildren<NextEventView>();
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(icons[0]->IsAssetLoaded());
    }
}

INSTANTIATE_TEST_SUITE_P(Battles, FourEnemyBattleTest, ::testing::Values("battle_lab_quartet", "battle_lab_boss"));

}  // namespace FixvisQuartetTest
}  // namespace Zelt::App::Battle::View
