#pragma once
// One scripted battle through the real battle scene, headless: the run's saves made from the
// scenario, the scene opened with battle arguments, the scripted player at the player-turn hook.

#include <string>

#include "SessionRun.h"

namespace Zelt::Engine {
class HeadlessApplication;
}

namespace Zelt::Tools::BattleSim {

// The run's saves for the scenario: the map (style, partner HP, equipped charms), an empty battle save
// and the deck (the style's starting deck when the scenario has none), shuffled unless it says not.
void PrepareRunSaves(const Scenario& scenario);
// The battle scene and what a battle leaves to (empty scenes), and an instant default wipe.
void RegisterHarnessScenes();

// One scripted battle through the real battle scene. The master data must be loaded. The first run sets up the
// scene shell's system objects; later runs reuse them (the battle is opened again from wherever the
// last one left to).
RunResult RunScenario(Engine::HeadlessApplication& app, const Scenario& scenario, const RunOptions& options);

}  // namespace Zelt::Tools::BattleSim
