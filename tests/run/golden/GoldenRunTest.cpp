// The golden run: a new player's seeded run through the game's real scenes, played with scripted
// choices (Submit on whatever is up, the map's nodes by index, the greedy battle player, a shop visit
// that buys and leaves), compared line by line with a recorded trace: the scene changes, the node
// choices, the battles, the logged rewards and purchases, the run's state after each node, then the
// final save (the play record, the player, the reset run slot). A change in order fails the test
// naming the first differing line.
//
// To re-record after an intended change, run the test with ZELT_GOLDEN_RECORD=1 in the environment:
//   ZELT_GOLDEN_RECORD=1 build/default/zelt_run_golden_tests
// It writes tests/run/golden/golden_run.txt in the source tree (found through ZELT_SOURCE_DIR when
// set, otherwise the source tree the program was built from) and passes. Read the diff before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/golden/ScenePlayer.h"

namespace Zelt::Tests::RunPlay {
namespace {

namespace fs = std::filesystem;

fs::path GoldenRunFile() {
    const char* source = std::getenv("ZELT_SOURCE_DIR");
    return fs::path(source ? source : ZELT_TEST_SOURCE_DIR) / "tests/run/golden/golden_run.txt";
}

std::vector<std::string> ReadTrace(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The choices of the recorded run: the map's nodes by index among the next ones (the last repeats).
// The run takes about 1,500 of the player's steps; a stuck one stops at the bound and says where.
PlayerOptions GoldenChoices() {
    PlayerOptions options = ScriptedChoices({0, 1, 0, 1, 1, 0, 0, 1, 0}, 5);
    options.maxSteps = 5000;
    return options;
}

TEST(GoldenRunTest, TheRecordedRunTakesTheSameScenesChoicesAndRewardsToTheSameSave) {
    ScenePlayer player(GoldenChoices());
    const int code = player.Play({"--headless", "--seed", "7", "--frames", "60000", "--fail-on-error"});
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
