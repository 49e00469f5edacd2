// zelt_scene_soak: whole runs of the game through its real scenes, each played by a seeded random
// player of the scenes' moves (tests/run/golden/ScenePlayer.h), from the title to the run's end and
// back home, within a bound of steps.
//   zelt_scene_soak --seed S [--max-steps N] [--trace FILE] [--choices 0,1,0] [--battles greedy|random] [--every-frame] [--shots DIR]
// The random player also tours the screens around the run: the in-run menu's windows and settings
// (back to the run), and home after the run each book and the settings.
// --choices plays the scripted player instead (Submit on whatever is up, those node choices by
// index, the greedy battle player), as the golden run does. --battles picks the battle player (the
// random one by default; the greedy one goes deeper into a run, through more of its nodes).
// --every-frame runs every frame (no fast-forward); the run must be the same.
// --shots DIR writes PNGs of the screens along the run into DIR, numbered and named by scene
// ("003-Map.png"); the run stays the same.
// One run a process (the game's program is process-wide); it prints a line on the run, one of the
// buttons Submit was pressed on ("seed S pressed: Shop/ShopCloseButton ...") and one of the in-run
// menu's visits. Exit 0 when the run was
// sound; 1 on a bad switch; 2 when it failed
// (a crash, an error log line, a placeholder scene, a deck that does not match the node's logged gains
// and removals, HP out of (0, max], or no end within the bound), with the reasons on stderr.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run/golden/ScenePlayer.h"

namespace {

using Zelt::Tests::RunPlay::PlayerOptions;
using Zelt::Tests::RunPlay::ScenePlayer;
using Zelt::Tests::RunPlay::ScriptedChoices;

int Usage() {
    std::fprintf(stderr, "usage: zelt_scene_soak --seed S [--max-steps N] [--trace FILE] [--choices 0,1,0] [--battles greedy|random] [--every-frame] [--shots DIR]\n");
    return 1;
}

// One run in this process; 0 when sound.
int PlayOne(int seed, int maxSteps, const std::string& tracePath, const std::vector<int>& choices,
            PlayerOptions::Battles battles, bool everyFrame, const std::string& shotDir) {
    PlayerOptions options = ScriptedChoices(choices, seed);
    if (choices.empty()) {
        options.mode = PlayerOptions::Mode::Random;
        options.tour = true;
    }
    options.battles = battles;
    options.maxSteps = maxSteps;
    options.shotDir = shotDir;
    ScenePlayer player(options);
    // A frame bound past the step bound: the player stops a hung run first and says where.
    const std::string frames = std::to_string((maxSteps + 100) * options.cadence);
    std::vector<std::string> switches = {"--headless", "--seed", std::to_string(seed), "--frames", frames};
    if (everyFrame) switches.emplace_back("--no-fast-forward");
    const int code = player.Play(switches);
    if (!tracePath.empty()) {
        std::ofstream out(tracePath);
        for (const auto& line : player.Trace()) out << line << '\n';
    }
    std::fprintf(stdout, "seed %d: %s, %d nodes, %d steps, exit %d\n", seed, player.Failures().empty() ? "sound" : "FAILED",
                 player.NodesPassed(), player.Steps(), code);
    std::string kinds;
    for (const auto& [kind, count] : player.PressedKinds()) kinds += " " + kind;
    std::fprintf(stdout, "seed %d pressed:%s\n", seed, kinds.c_str());
    std::fprintf(stdout, "seed %d in-run menu visits %d\n", seed, player.MenuVisits());
    for (const auto& failure : player.Failures()) std::fprintf(stderr, "seed %d: %s\n", seed, failure.c_str());
    std::fflush(stdout);
    return player.Failures().empty() && code == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    int seed = -1, maxSteps = 20000;
    std::string trace, shots;
    std::vector<int> choices;
    auto battles = PlayerOptions::Battles::ByMode;
    bool everyFrame = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--every-frame") {
            everyFrame = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        try {
            if (arg == "--seed") seed = std::stoi(value);
            else if (arg == "--max-steps") maxSteps = std::stoi(value);
            else if (arg == "--trace") trace = value;
            else if (arg == "--shots") shots = value;
            else if (arg == "--battles" && value == "greedy") battles = PlayerOptions::Battles::Greedy;
            else if (arg == "--battles" && value == "random") battles = PlayerOptions::Battles::Random;
            else if (arg == "--choices") {
                for (std::size_t at = 0; at < value.size();) {
                    std::size_t used = 0;
                    choices.push_back(std::stoi(value.substr(at), &used));
                    at += used + 1;
                }
            }
            else return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    if (seed < 0 || maxSteps < 1) return Usage();
    return PlayOne(seed, maxSteps, trace, choices, battles, everyFrame, shots);
}
