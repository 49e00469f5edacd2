#pragma once
// The run's play-time clock (the map record's elapsed time) as the in-run scenes set it once their
// start-up is done: it runs in the map, the nodes, a battle and a dungeon event, and stops for a story
// and for a battle resumed after its last win. The scenes and the headless run both set it here.

#include <string>

#include "app/scenes/SceneArgs.h"

namespace Zelt::App::SceneManagement {

enum class PlayClock { Runs, Stops, Untouched };

// What entering this scene does to the clock; a scene outside the run's in-run scenes leaves it.
PlayClock PlayClockIn(const std::string& sceneName, const SceneArgument* args);
// Starts or stops the store's run clock for the scene (nothing without a run record).
void SetPlayClockFor(const std::string& sceneName, const SceneArgument* args);

}  // namespace Zelt::App::SceneManagement
