/*
 * Runs a sample battle scenario to its end with a recording menu installed, then checks that the
 * battle's input calls to that menu strictly alternate, beginning with a start. The menu appends
 * one word per input call to a list, which the test reads once the run has returned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/TextLookups.h"
#include "battle/flow/BattleMenu.h"
#include "battle/scene/BattleProc.h"
#include "battle/view/HeadlessViewSet.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "core/text/Language.h"
#include "engine/assets/Stowage.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::View {
namespace {

// The in-run menu as the battle meets it, recording what the battle asks of it.
class RecordingMenu final : public IBattleMenu {
public:
    void InputStop() override { calls.push_back("stop"); }
    void InputStart() override { calls.push_back("start"); }
    // Already complete, so awaiting it never holds up the battle, and it adds nothing to the list.
    Engine::Task<> CharmViewTask() override { return Engine::Task<>::Completed(); }
    std::vector<std::string> calls;
};

TEST(BattleMenuPauseTest, ThePlayerTurnsWaitsReleaseAndRetakeTheMenuOnceEachWay) {
    Engine::Test::TestApp app({.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
    SampleWorld::UseMemorySaves();
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app.StepUntil([&] { return catalogue.IsDone(); }, 100));
    ASSERT_TRUE(SampleWorld::LoadMaster());
    InstallTextLookups();
    SampleWorld::ResetUserData();
    auto menu = std::make_shared<RecordingMenu>();
    BattleMenu::Install(menu);
    Tools::BattleSim::RunOptions options;
    options.maxFrames = 20000;
    const auto run = Tools::BattleSim::RunScenario(app.App(), Tools::BattleSim::ParseScenario(SampleWorld::k_winScenario),
                                                   options);
    // Comes before the outcome check because a failed ASSERT returns at once and would leave this
    // menu installed; the local pointer keeps the recorded calls readable.
    BattleMenu::Install(nullptr);
    ASSERT_EQ(run.outcome, Tools::BattleSim::RunResult::Outcome::Finished) << run.message;
    // The turn repeats its messages; the menu hears a release first and then strict pairs.
    ASSERT_FALSE(menu->calls.empty());
    // start, stop, start passes, while start, start fails at index 1.
    for (std::size_t i = 0; i < menu->calls.size(); ++i)
        EXPECT_EQ(menu->calls[i], i % 2 == 0 ? "start" : "stop") << i;
    SampleWorld::Leave();
    Language::ResetForTests();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
