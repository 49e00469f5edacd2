#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/TextLookups.h"
#include "battle/scene/BattleProc.h"
#include "battle/view/HeadlessViewSet.h"
#include "battle/scene/MenuBattleViews.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "core/text/Language.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::View {
namespace {

using Tools::BattleSim::ParseScenario;
using Tools::BattleSim::RunOptions;
using Tools::BattleSim::RunResult;
using Tools::BattleSim::RunScenario;

std::vector<std::string>& Calls() {
    // Static, so entries outlast a run: the test clears the list before each one.
    static std::vector<std::string> calls;
    return calls;
}

// A battle view of the in-run menu: it takes the context and lets the battle go when it ends.
class MenuPanel final : public Engine::Component,
                        public Helper::IViewInitializable,
                        public Helper::IViewBattleDisconnector {
public:
    static constexpr bool kCloneable = false;
    // The node's name is part of the entry, since two panels of the same type are told apart only
    // by it.
    void Setup(IManageableBattleAction&) override { Calls().push_back("setup " + GetNode().Name()); }
    void DisconnectBattle() override { Calls().push_back("disconnect " + GetNode().Name()); }
};

// The battle scene's own view, to see the order.
class SceneView final : public Helper::IViewInitializable {
public:
    void Setup(IManageableBattleAction& manageable) override {
        Calls().push_back("setup scene");
        // The entry is written first, so "setup scene" precedes anything the forwarded setup does.
        m_headless.Setup(manageable);
    }

private:
    HeadlessViewSet m_headless;
};

TEST(MenuBattleViewsTest, TheMenusViewsTakeTheBattleAfterTheScenesAndAreDisconnectedWhenItEnds) {
    Engine::Test::TestApp app({.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
    SampleWorld::UseMemorySaves();
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return catalogue.IsDone(); }, 100));
    ASSERT_TRUE(SampleWorld::LoadMaster());
    InstallTextLookups();
    SampleWorld::ResetUserData();
    Calls().clear();

    // The persistent menu canvas: a panel, an object without a view, a destroyed object's slot and
    // another panel, in that order.
    auto& menu = Engine::SceneNode::Create("DungeonMenu");
    Engine::Scenes::MakePersistent(menu);
    Helper::MenuBattleViews::ViewObjects objects{
        &Engine::SceneNode::Create("CharmTree", &menu), &Engine::SceneNode::Create("Label", &menu), nullptr,
        &Engine::SceneNode::Create("SpecialCardPanel", &menu)};
    // Only slots 0 and 3 get a panel; slot 1 has no view and slot 2 is null, and the expected
    // journal skips both.
    objects[0].Get()->AddComponent<MenuPanel>();
    objects[3].Get()->AddComponent<MenuPanel>();
    Helper::MenuBattleViews::SetSceneViewObjects(&objects);
    BattleProc::SetViewFactory([](BattleProc&) {
        // Every call makes a new SceneView, so the second battle does not reuse the first one's
        // headless set.
        return std::vector<std::shared_ptr<Helper::IViewInitializable>>{std::make_shared<SceneView>()};
    });
    RunOptions options;
    options.maxFrames = 20000;
    const RunResult run = RunScenario(app.App(), ParseScenario(SampleWorld::k_winScenario), options);
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
    // The panels are disconnected in list order too, not in reverse.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"setup scene", "setup CharmTree", "setup SpecialCardPanel",
                                                 "disconnect CharmTree", "disconnect SpecialCardPanel"}));

    // Without a menu the battle neither sets up nor disconnects anything of it.
    Helper::MenuBattleViews::SetSceneViewObjects(nullptr);
    Calls().clear();
    const RunResult again = RunScenario(app.App(), ParseScenario(SampleWorld::k_winScenario), options);
    ASSERT_EQ(again.outcome, RunResult::Outcome::Finished) << again.message;
    // The test never removed the panels, so their silence shows that only the registered list
    // leads to them.
    EXPECT_EQ(Calls(), std::vector<std::string>{"setup scene"});

    BattleProc::SetViewFactory(nullptr);
    SampleWorld::Leave();
    Language::ResetForTests();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
