#pragma once
// One scripted battle through the real battle scene, headless: the run's saves made from the
// scenario, the scene opened with battle arguments, the scripted player at the player-turn hook.

#include <string>
#include <vector>

#include "Report.h"
#include "Scenario.h"

namespace Zelt::Engine {
class HeadlessApplication;
class IGameRandom;
}

namespace Zelt::Tools::BattleSim {

struct RunOptions {
    bool fastForward = true;
    int maxFrames = 200000;  // a battle past this many frames is stopped as an error
    // Set: the player plays at random from this stream and the scenario's moves are ignored.
    Engine::IGameRandom* policy = nullptr;
    // With a policy stream: the greedy player instead of the random one.
    bool greedy = false;
    // Opens the scene with no battle arguments (the scene must refuse such a start).
    bool withoutArguments = false;
};

struct RunResult {
    enum class Outcome { Finished, MoveFailed, FrameBound, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    BattleReport report;
    int failedMove = -1;
    std::string message;
    long long decisions = 0;
    int frames = 0;
    long long skippedFrames = 0;  // of frames, those fast-forward let pass without running them
};

// The run's saves for the scenario: the map (style, partner HP, equipped charms), an empty battle save
// and the deck (the style's starting deck when the scenario has none), shuffled unless it says not.
void PrepareRunSaves(const Scenario& scenario);
// The battle scene and what a battle leaves to (empty scenes), and an instant default wipe.
void RegisterHarnessScenes();

// The master data must be loaded. The first run sets up the scene shell's system objects; later runs
// reuse them (the battle is opened again from wherever the last one left to).
RunResult RunScenario(Engine::HeadlessApplication& app, const Scenario& scenario, const RunOptions& options);

}  // namespace Zelt::Tools::BattleSim
