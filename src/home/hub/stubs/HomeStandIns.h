#pragma once
// Stand-ins of the screens the home hub opens that are not built yet: each logs what it was given and
// moves on at once, back home with its own name as the previous scene.

#include <memory>
#include <string>

#include "app/scenes/SceneArgs.h"

namespace Zelt::App::Home::Stubs {

struct StandInExit {
    std::string sceneName;
    SceneManagement::SceneArgumentPtr args;
};

// Where the stand-in of sceneName goes with the arguments it was given.
StandInExit StandInExitFor(const std::string& sceneName, const SceneManagement::SceneArgumentPtr& args);

// Registers the stand-ins of the names no real scene has taken yet.
void RegisterHomeStandIns();

}  // namespace Zelt::App::Home::Stubs
