// The golden run: a new player's seeded run through the game's real scenes, played with scripted
// choices (Submit on whatever is up, the map's nodes by index, an event's options by index, the greedy
// battle player, a shop visit that buys and leaves, the tutorials paged through), compared line by line
// with a recorded trace: the scene changes, the stories and events with their choices and effects, the
// tutorials shown and completed, the node choices, the battles, the logged rewards and purchases, the
// run's state after each node, the game quitting in the middle of an event and booting again from its
// save, the ending, then the final save (the play record, the player, the tutorials, the reset run
// slot). A change in order fails the test naming the first differing line.
//
// To re-record after an intended change, run the test with ZELT_GOLDEN_RECORD=1 in the environment:
//   ZELT_GOLDEN_RECORD=1 build/default/zelt_run_golden_tests
// It writes tests/run/golden/golden_run.txt in the source tree (found through ZELT_SOURCE_DIR when
// set, otherwise the source tree the program was built from) and passes. Read the diff before committing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "run/golden/ScenePlayer.h"

namespace Zelt::Tests::RunPlay {
namespace {

namespace fs = std::filesystem;

fs::path GoldenRunFile() {
    const char* source = std::getenv("ZELT_SOURCE_DIR");
    return fs::path(source ? source : ZELT_TEST_SOURCE_DIR) / "tests/run/golden/golden_run.txt";
}

constexpr int k_seed = 34;

std::vector<std::string> ReadTrace(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A folder of its own for the game's save, which outlives the game's quit mid-event; gone with the test.
class DataDir {
public:
    explicit DataDir(const std::string& name)
        : m_path(fs::temp_directory_path() / ("zelt-golden-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~DataDir() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The choices of the recorded run: the map's first node at every decision, the event's first usable
// option, the tutorials shown and paged through, and the quit at the run's first event choice. The
// route clears both areas through the ending. The run takes about 3,500 of the player's steps; a
// stuck one stops at the bound and says where.
PlayerOptions GoldenChoices() {
    PlayerOptions options = ScriptedChoices({0}, k_seed);
    options.tutorials = true;
    options.quitAtEventChoice = 1;
    options.maxSteps = 8000;
    return options;
}

std::vector<std::string> GameSwitches(const fs::path& dataDir) {
    return {"--headless", "--seed", std::to_string(k_seed), "--frames", "90000", "--fail-on-error", "--data-dir", dataDir.string()};
}

TEST(GoldenRunTest, TheRecordedRunTakesTheSameScenesChoicesAndRewardsToTheSameSave) {
    ScenePlayer player(GoldenChoices());
    const DataDir save("recorded");
    const int code = player.Play(GameSwitches(save.Path()));
    std::string failures;
    for (const auto& failure : player.Failures()) failures += "\n  " + failure;
    EXPECT_EQ(code, 0) << "the game's exit code";
    EXPECT_TRUE(player.Failures().empty()) << "the run went wrong:" << failures;
    ASSERT_TRUE(player.Finished()) << "the run did not end back home";

    const fs::path golden = GoldenRunFile();
    if (const char* record = std::getenv("ZELT_GOLDEN_RECORD"); record && std::string(record) == "1") {
        std::ofstream out(golden, std::ios::binary | std::ios::trunc);
        for (const auto& line : player.Trace()) out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << golden;
        GTEST_SKIP() << "recorded " << player.Trace().size() << " lines to " << golden;
    }
    const std::vector<std::string> expected = ReadTrace(golden);
    ASSERT_FALSE(expected.empty()) << "no record at " << golden << " (run with ZELT_GOLDEN_RECORD=1 to make it)";
    const std::string difference = FirstDifference(expected, player.Trace());
    EXPECT_TRUE(difference.empty()) << difference << "\n(re-record with ZELT_GOLDEN_RECORD=1 if the change is meant)";
}

// The resumed event ends as the event played through does: the same trace up to the event's end (its
// choice, its effect and the run's state after it) once the quit and the boot again are taken out.
TEST(GoldenRunTest, TheEventResumedFromTheSaveEndsAsTheEventPlayedThrough) {
    PlayerOptions resumed = GoldenChoices();
    // Battle, battle, shop, elite, then the event the recorded run quits in.
    resumed.stopAfterNodes = 5;
    ScenePlayer withQuit(resumed);
    const DataDir resumedSave("resumed"), throughSave("through");
    withQuit.Play(GameSwitches(resumedSave.Path()));
    PlayerOptions through = resumed;
    through.quitAtEventChoice = 0;
    ScenePlayer withoutQuit(through);
    withoutQuit.Play(GameSwitches(throughSave.Path()));
    for (const ScenePlayer* player : {&withQuit, &withoutQuit}) {
        std::string failures;
        for (const auto& failure : player->Failures()) failures += "\n  " + failure;
        EXPECT_TRUE(player->Failures().empty()) << failures;
    }

    // The quit, the boot and the home on the way, the event's start again and its repeated choice.
    std::vector<std::string> lines = withQuit.Trace();
    const auto marker = std::find(lines.begin(), lines.end(), std::string(ScenePlayer::k_rebootMarker));
    ASSERT_NE(marker, lines.end()) << "the game did not quit in the event";
    const auto repeated = std::find_if(marker, lines.end(), [](const std::string& line) { return line.rfind("event choice ", 0) == 0; });
    ASSERT_NE(repeated, lines.end()) << "the resumed event put no choice";
    EXPECT_NE(std::find_if(marker, repeated, [](const std::string& line) { return line.find("(resumed, 1 branch recorded)") != std::string::npos; }),
              repeated) << "the event was not resumed with its recorded choice";
    EXPECT_NE(repeated->find("(1 usable)"), std::string::npos) << "the repeated choice offers only the option taken: " << *repeated;
    lines.erase(marker, repeated + 1);
    ASSERT_FALSE(withoutQuit.Trace().empty());
    EXPECT_EQ(withoutQuit.Trace().back().rfind("event effect: money -30 cards -card_lantern_strike", 0), 0u) << withoutQuit.Trace().back();
    const std::string difference = FirstDifference(withoutQuit.Trace(), lines);
    EXPECT_TRUE(difference.empty()) << "played through, then resumed:\n" << difference;
}

// The comparison names where two traces part: a swapped pair of steps, a lost step, a changed save.
TEST(GoldenRunTest, TheFirstDifferenceNamesItsLineAndPart) {
    const std::string marker = ScenePlayer::k_finalMarker;
    const std::vector<std::string> recorded = {"scene Home -> Map", "choose node 0 of 2: Battle", "battle Win", marker,
                                               "play records 1"};
    struct Case {
        const char* name;
        std::vector<std::string> now;
        const char* expected;
    };
    const Case cases[] = {
        {"same", recorded, ""},
        {"swapped", {"scene Home -> Map", "battle Win", "choose node 0 of 2: Battle", marker, "play records 1"},
         "first difference at line 2 (the run, step 2)\n  recorded: choose node 0 of 2: Battle\n  now:      battle Win\n"
         "  after:    scene Home -> Map"},
        {"lost", {"scene Home -> Map", "choose node 0 of 2: Battle", "battle Win", marker},
         "first difference at line 5 (final save)\n  recorded: play records 1\n  now:      <end of run>"},
        {"longer", {"scene Home -> Map", "choose node 0 of 2: Battle", "battle Win", marker, "play records 1", "extra"},
         "first difference at line 6 (final save)\n  recorded: <end of record>\n  now:      extra"},
        {"changed first", {"scene Home -> Event", "choose node 0 of 2: Battle", "battle Win", marker, "play records 1"},
         "first difference at line 1 (the run, step 1)\n  recorded: scene Home -> Map\n  now:      scene Home -> Event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string difference = FirstDifference(recorded, c.now);
        EXPECT_EQ(difference.substr(0, std::string(c.expected).size()), c.expected);
        EXPECT_EQ(difference.empty(), std::string(c.expected).empty());
    }
}

}  // namespace
}  // namespace Zelt::Tests::RunPlay
