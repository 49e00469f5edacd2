// runsim's whole run and the game's headless scenes agree. A seeded run with scripted node choices is
// played twice: through the real scenes by the scene player (Submit on whatever is up; at a shop Cancel
// to its leave button, whose question the test answers yes, as it answers any purchase's no), and by
// runsim's whole-run code with the same choices (the map's nodes by index, every reward taken with the
// first of each pick-one, a rest's heal, nothing bought), the greedy battle player on both sides. They
// must take the same map decisions and end in the same final save: the play record, the player and
// the reset run slot, as the golden run's trace writes it. No field may differ: both start from a new
// player's save on the same seed, and each rule runs once, in the game's code.
//
// One route is taken around a difference of set-up: while the divination scene is the home's stand-in,
// which opens the map and grants nothing, runsim is told to do the same (divinationStandIn). The
// scenes play first, and the stand-in's log line decides it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battlesim/Inputs.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "run/golden/ScenePlayer.h"
#include "run/nodes/shop/ShopProc.h"
#include "runsim/WholeRun.h"
#include "ui/dialog/DialogKey.h"

namespace Zelt::Tests::RunPlay {
namespace {

// The scene player's map choices as its trace names them ("choose node I of N: Kind").
std::vector<int> SceneNodeChoices(const std::vector<std::string>& trace) {
    std::vector<int> choices;
    const std::string prefix = "choose node ";
    for (const auto& line : trace)
        if (line.compare(0, prefix.size(), prefix) == 0) choices.push_back(std::stoi(line.substr(prefix.size())));
    return choices;
}

// Watches the log for the divination's stand-in opening the map.
class StandInWatch final : public Engine::ILogSink {
public:
    void Write(const Engine::LogMessage& message) override {
        if (message.text.find("Stand-in scene: Divination") != std::string::npos) seen = true;
    }
    bool seen = false;
};

Engine::Task<int> LeaveShopsBuyingNothing(const std::string& dialogKey) {
    co_return dialogKey == App::Dialog::DialogKey::k_shopLeaveConfirm ? 1 : 0;
}

struct RunSimSide {
    Tools::RunSim::WholeRunRecord record;
    std::vector<std::string> finalSave;
    long long errors = 0;
};

RunSimSide PlayRunSim(int seed, const std::vector<int>& choices, const std::string& style, bool divinationStandIn) {
    const long long errorsBefore = Engine::Log::ErrorCount();
    Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    Tools::BattleSim::LoadMasterFile(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes");
    Tools::RunSim::WholeRunSetup setup;
    setup.style = style;
    setup.greedy = true;
    setup.seed = seed;
    setup.nodeChoices = choices;
    setup.divinationStandIn = divinationStandIn;
    RunSimSide side;
    {
        Engine::HeadlessApplication app;
        app.SetFastForward(true);
        side.record = Tools::RunSim::PlayWholeRun(app, setup);
        side.finalSave = ScenePlayer::FinalSave();
    }
    side.errors = Engine::Log::ErrorCount() - errorsBefore;
    return side;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "\n  " + line;
    return out;
}

struct RouteCase {
    const char* name;
    int seed;
    std::vector<int> choices;
};

// One test a route: each is a whole run through the scenes, and the sanitizer build's shards play
// them side by side.
class WholeRunScenesTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(WholeRunScenesTest, RunSimAndTheScenesEndTheSameChoicesInTheSameSave) {
    const RouteCase& c = GetParam();
    // The scenes first: whether their divination is still the stand-in decides runsim's set-up.
    StandInWatch watch;
    Engine::Log::AddSink(&watch);
    PlayerOptions options = ScriptedChoices(c.choices, c.seed);
    // Leave without buying: Cancel presses the shop's leave button; its question is answered yes,
    // any purchase's no.
    options.scenePresses["Shop"] = {"Keyboard/Escape"};
    App::Run::Shop::ShopProc::SetDialogHook(&LeaveShopsBuyingNothing);
    options.maxSteps = 20000;
    ScenePlayer player(options);
    const int code = player.Play({"--headless", "--seed", std::to_string(c.seed), "--frames", "60000", "--fail-on-error"});
    Engine::Log::RemoveSink(&watch);
    App::Run::Shop::ShopProc::SetDialogHook({});
    EXPECT_EQ(code, 0) << "the game's exit code";
    EXPECT_TRUE(player.Failures().empty()) << "the scenes' run went wrong:" << Lines(player.Failures());
    ASSERT_TRUE(player.Finished()) << "the scenes' run did not end back home:" << Lines(player.Trace());

    const RunSimSide runsim = PlayRunSim(c.seed, c.choices, "s0001", watch.seen);
    ASSERT_TRUE(runsim.record.error.empty()) << "runsim's run stopped: " << runsim.record.error;
    EXPECT_EQ(runsim.errors, 0) << "runsim logged errors";

    const auto& trace = player.Trace();
    EXPECT_EQ(SceneNodeChoices(trace), runsim.record.nodeChoices) << "the map decisions";
    const auto marker = std::find(trace.begin(), trace.end(), std::string(ScenePlayer::k_finalMarker));
    const std::vector<std::string> sceneSave(marker, trace.end());
    const std::string difference = FirstDifference(runsim.finalSave, sceneSave);
    EXPECT_TRUE(difference.empty()) << "runsim's save (recorded) and the scenes' (now) part:\n"
                                    << difference << "\nrunsim's run: " << Tools::RunSim::RecordJson(runsim.record)
                                    << "\nthe scenes' run:" << Lines(trace);
}

// Each passes every node kind (battles, an elite, an event, rests below full HP, a shop, a treasure)
// over both areas.
INSTANTIATE_TEST_SUITE_P(Routes, WholeRunScenesTest,
                         ::testing::Values(RouteCase{"BeatenByTheSecondBoss", 7, {0, 0, 1, 0}},
                                           RouteCase{"AClearThroughTheEnding", 56, {0}}),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Zelt::Tests::RunPlay
