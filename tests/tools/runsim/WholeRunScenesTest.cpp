// runsim's whole run and the game's headless scenes agree. A seeded run with scripted node choices is
// played twice: through the real scenes by the scene player (Submit on whatever is up; at a shop Cancel
// to its leave button, whose question the test answers yes, as it answers any purchase's no; a deck
// search's card list gets the battle player's pick), and by
// runsim's whole-run code with the same choices (the map's nodes by index, every reward taken with the
// first of each pick-one, a rest's heal, nothing bought), the greedy battle player on both sides. They
// must take the same map decisions and end in the same final save: the play record, the player and
// the reset run slot, as the golden run's trace writes it. No field may differ: both start from a new
// player's save on the same seed, and each rule runs once, in the game's code.
//
// The routes cover both styles, two kinds of node choices and every difficulty, over many seeds: the
// scene player picks the style in the home's preparation window and finds the difficulty set in the
// new player's save (as runsim sets both); the two named routes take the home's first offers.
//
// A rule that logs an error (an event pool used up) logs it on both sides: the test compares the two
// lists of errors, and the scenes' other checks must all hold.
//
// One route is taken around a difference of set-up: while the divination scene is the home's stand-in,
// which opens the map and grants nothing, runsim is told to do the same (divinationStandIn). The
// scenes play first, and the stand-in's log line decides it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battlesim/Inputs.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/text/EnumNames.h"
#include "home/hub/HomeViews.h"
#include "master/records/MstMemoryManager.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "run/golden/ScenePlayer.h"
#include "run/nodes/shop/ShopProc.h"
#include "runsim/WholeRun.h"
#include "save/store/UserData.h"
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

// Watches the log for the divination's stand-in opening the map, and keeps the errors logged.
class LogWatch final : public Engine::ILogSink {
public:
    void Write(const Engine::LogMessage& message) override {
        if (message.text.find("Stand-in scene: Divination") != std::string::npos) seen = true;
        if (message.level == Engine::LogLevel::Error || message.level == Engine::LogLevel::Exception) errors.push_back(message.text);
    }
    bool seen = false;
    std::vector<std::string> errors;
};

// The scene player's failures other than a logged error: those are compared with runsim's.
std::vector<std::string> FailuresButErrors(const std::vector<std::string>& failures) {
    std::vector<std::string> kept;
    for (const auto& failure : failures)
        if (failure.rfind("error logged: ", 0) != 0) kept.push_back(failure);
    return kept;
}

Engine::Task<int> LeaveShopsBuyingNothing(const std::string& dialogKey) {
    co_return dialogKey == App::Dialog::DialogKey::k_shopLeaveConfirm ? 1 : 0;
}

struct RunSimSide {
    Tools::RunSim::WholeRunRecord record;
    std::vector<std::string> finalSave;
    std::vector<std::string> errors;
};

using Difficulty = App::Mst::Class::DifficultyType;

RunSimSide PlayRunSim(int seed, const std::vector<int>& choices, const std::string& style, Difficulty difficulty,
                      bool divinationStandIn) {
    LogWatch watch;
    Engine::Log::AddSink(&watch);
    Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
    Tools::BattleSim::LoadMasterFile(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes");
    Tools::RunSim::WholeRunSetup setup;
    setup.style = style;
    setup.difficulty = difficulty;
    setup.greedy = true;
    setup.seed = seed;
    setup.nodeChoices = choices;
    setup.divinationStandIn = divinationStandIn;
    RunSimSide side;
    // The run's save is its session's own: read while the session's world is bound.
    setup.atEnd = [&side] { side.finalSave = ScenePlayer::FinalSave(); };
    {
        Engine::HeadlessApplication app;
        app.SetFastForward(true);
        side.record = Tools::RunSim::PlayWholeRun(app, setup);
    }
    Engine::Log::RemoveSink(&watch);
    side.errors = watch.errors;
    return side;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "\n  " + line;
    return out;
}

struct RouteCase {
    std::string name;
    int seed;
    std::vector<int> choices;
    // Empty, Default: the home's first offers (the diviner, Normal), as a new player takes them.
    std::string style;
    Difficulty difficulty = Difficulty::Default;
};

const char* const k_styles[] = {"s0001", "s0002"};
const Difficulty k_difficulties[] = {Difficulty::Normal, Difficulty::Easy, Difficulty::VeryEasy};
// The first node at every decision, or a route that starts on the second and swerves now and then.
const std::vector<int> k_choices[] = {{0}, {1, 0, 1, 1, 0}};

// Route i: seed i + 1, the style, the choices and the difficulty cycling at different paces, so that
// every twelve routes take each combination once.
std::vector<RouteCase> SeededRoutes(int count) {
    std::vector<RouteCase> routes;
    for (int i = 0; i < count; ++i) {
        RouteCase route;
        route.seed = i + 1;
        route.style = k_styles[i % 2];
        const int choice = (i / 2) % 2;
        route.choices = k_choices[choice];
        route.difficulty = k_difficulties[(i / 4) % 3];
        route.name = "Seed" + std::to_string(route.seed) + "_" + route.style + "_" + std::string(Engine::EnumName(route.difficulty)) +
                     (choice == 0 ? "_FirstNodes" : "_Swerving");
        routes.push_back(std::move(route));
    }
    return routes;
}

std::vector<RouteCase> Routes() {
    // Each of the named routes passes every node kind (battles, an elite, an event, rests below full
    // HP, a shop, a treasure) over both areas.
    std::vector<RouteCase> routes = {{"BeatenByTheSecondBoss", 7, {0, 0, 1, 0}, {}, Difficulty::Default},
                                     {"AClearThroughTheEnding", 56, {0}, {}, Difficulty::Default}};
    const auto seeded = SeededRoutes(ZELT_PARITY_ROUTES);
    routes.insert(routes.end(), seeded.begin(), seeded.end());
    return routes;
}

void PrintTo(const RouteCase& route, std::ostream* out) { *out << route.name; }

// One test a route: each is a whole run through the scenes, and the sanitizer build's shards play
// them side by side.
class WholeRunScenesTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(WholeRunScenesTest, RunSimAndTheScenesEndTheSameChoicesInTheSameSave) {
    const RouteCase& c = GetParam();
    // After an earlier route the game's scenes, persistent objects and leftover flows are gone, and
    // its store, board and hub too: the game boots as in a new process, for a new player.
    static bool played = false;
    if (std::exchange(played, true)) {
        Engine::FrameLoop::Reset();
        App::Save::UserData::ResetInstance();
        App::Commission::CommissionManager::ResetInstance();
        App::Achievement::AchievementManager::ResetInstance();
    }
    // The scenes first: whether their divination is still the stand-in decides runsim's set-up.
    LogWatch watch;
    Engine::Log::AddSink(&watch);
    PlayerOptions options = ScriptedChoices(c.choices, c.seed);
    options.style = c.style;
    options.difficulty = c.difficulty;
    // Leave without buying: Cancel presses the shop's leave button; its question is answered yes,
    // any purchase's no.
    options.scenePresses["Shop"] = {"Keyboard/Escape"};
    App::Run::Shop::ShopProc::SetDialogHook(&LeaveShopsBuyingNothing);
    options.maxSteps = 20000;
    ScenePlayer player(options);
    // An error a rule logs (an event pool used up) is logged by runsim as well: the two lists must be
    // the same, so the game is not stopped on one.
    const int code = player.Play({"--headless", "--seed", std::to_string(c.seed), "--frames", "60000"});
    Engine::Log::RemoveSink(&watch);
    App::Run::Shop::ShopProc::SetDialogHook({});
    EXPECT_EQ(code, 0) << "the game's exit code";
    const auto failures = FailuresButErrors(player.Failures());
    EXPECT_TRUE(failures.empty()) << "the scenes' run went wrong:" << Lines(failures);
    ASSERT_TRUE(player.Finished()) << "the scenes' run did not end back home:" << Lines(player.Trace());

    const std::string style = c.style.empty() ? App::Home::k_divinerStyleID : c.style;
    const Difficulty difficulty = c.difficulty == Difficulty::Default ? Difficulty::Normal : c.difficulty;
    const RunSimSide runsim = PlayRunSim(c.seed, c.choices, style, difficulty, watch.seen);
    ASSERT_TRUE(runsim.record.error.empty()) << "runsim's run stopped: " << runsim.record.error;
    EXPECT_EQ(runsim.errors, watch.errors) << "the errors logged by runsim and by the scenes";

    const auto& trace = player.Trace();
    EXPECT_EQ(SceneNodeChoices(trace), runsim.record.nodeChoices) << "the map decisions";
    const auto marker = std::find(trace.begin(), trace.end(), std::string(ScenePlayer::k_finalMarker));
    const std::vector<std::string> sceneSave(marker, trace.end());
    const std::string difference = FirstDifference(runsim.finalSave, sceneSave);
    EXPECT_TRUE(difference.empty()) << "runsim's save (recorded) and the scenes' (now) part:\n"
                                    << difference << "\nrunsim's run: " << Tools::RunSim::RecordJson(runsim.record)
                                    << "\nthe scenes' run:" << Lines(trace);
}

INSTANTIATE_TEST_SUITE_P(Routes, WholeRunScenesTest, ::testing::ValuesIn(Routes()),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

// The routes take every style and difficulty the content has: one added there is not left out here.
TEST(WholeRunScenesRoutes, CoverEveryStyleAndDifficultyOfTheContent) {
    Tools::BattleSim::LoadMasterFile(std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "Master/masterdata.bytes");
    std::set<std::string> styles, routeStyles;
    for (const auto& row : App::Mst::MstMemoryManager::Style()->All()) styles.insert(row->ID().Str());
    std::set<Difficulty> difficulties, routeDifficulties;
    for (const auto& row : App::Mst::MstMemoryManager::DifficultyInfo()->All()) difficulties.insert(row->Difficulty());
    for (const auto& route : SeededRoutes(12)) {
        routeStyles.insert(route.style);
        routeDifficulties.insert(route.difficulty);
    }
    EXPECT_EQ(routeStyles, styles);
    EXPECT_EQ(routeDifficulties, difficulties);
}

}  // namespace
}  // namespace Zelt::Tests::RunPlay
