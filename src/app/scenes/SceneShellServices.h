#pragma once
// What the scene shell needs of subsystems built above it (the tutorials, the in-run menu). They
// install themselves here; until then the shell goes on without them.

#include <memory>
#include <string>

#include "engine/task/Task.h"

namespace Zelt::App::SceneManagement {

class ITutorialService {
public:
    virtual ~ITutorialService() = default;
    // Cancels the running tutorial; nothing when none runs.
    virtual void Cancel() = 0;
    // Runs the first due tutorial of the scene; completes at once when there is none.
    virtual Engine::Task<> RunSceneStartTutorialTask(std::string sceneName) = 0;
};

class IDungeonMenuService {
public:
    virtual ~IDungeonMenuService() = default;
    // Loads the in-run menu when there is none yet.
    virtual Engine::Task<> LoadMenuTask() = 0;
    // Prepares the menu for a newly started run scene.
    virtual void StartScene(const std::string& sceneName) = 0;
};

struct SceneShellServices {
    static void SetTutorial(std::shared_ptr<ITutorialService> service) { Tutorial() = std::move(service); }
    static void SetDungeonMenu(std::shared_ptr<IDungeonMenuService> service) { DungeonMenu() = std::move(service); }
    static std::shared_ptr<ITutorialService>& Tutorial() {
        static std::shared_ptr<ITutorialService> service;
        return service;
    }
    static std::shared_ptr<IDungeonMenuService>& DungeonMenu() {
        static std::shared_ptr<IDungeonMenuService> service;
        return service;
    }
    static void Reset() {
        Tutorial().reset();
        DungeonMenu().reset();
    }
};

}  // namespace Zelt::App::SceneManagement
