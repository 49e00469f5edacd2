#pragma once
// SystemReadiness: whether the system scene has finished starting the game's services. The scene
// shell publishes it; views below the shell (the UI framework) wait on it without knowing the shell.

#include "engine/task/Task.h"

namespace Zelt::App {

class SystemReadiness {
public:
    static bool IsReady();
    // Set by the scene transition manager (and cleared when it goes away).
    static void Set(bool ready);
    // Ends in the first frame step at which the system is ready (at once when it already is).
    static Engine::Task<> WaitAsync();
};

}  // namespace Zelt::App
