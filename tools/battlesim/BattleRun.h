#pragma once
// One scripted battle through the real battle scene, headless: the run's saves made from the
// scenario, the scene opened with battle arguments, the scripted player at the player-turn hook.

#include <string>
#include <vector>

#include "Report.h"
#include "Scenario.h"

namespace Zelt::Engine {
class HeadlessApplication;
}

namespace Zelt::Tools::BattleSim {

struct RunOptions {
    bool fastForward = true;
    int maxFrames = 200000;  // a battle past this many frames is stopped as an error
};

struct RunResult {
    enum class Outcome { Finished, MoveFailed, FrameBound, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    BattleReport report;
    int failedMove = -1;
    std::string message;
    long long decisions = 0;
    int frames = 0;
};

// The master data must be loaded. The engine's scene world is set up and torn down by the caller.
RunResult RunScenario(Engine::HeadlessApplication& app, const Scenario& scenario, const RunOptions& options);

}  // namespace Zelt::Tools::BattleSim
