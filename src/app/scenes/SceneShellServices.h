#pragma once
// What the scene shell needs of subsystems built above it (the tutorials, the in-run menu). They
// install themselves here; until then the shell goes on without them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::SceneManagement {

// A command of the tutorials' after-command lines, known by its name: it takes the line's words, its
// own name first.
struct TutorialCommandTask {
    std::string Name;
    std::function<Engine::Task<>(std::vector<std::string>)> Run;
};

class ITutorialService {
public:
    virtual ~ITutorialService() = default;
    // Cancels the running tutorial; nothing when none runs.
    virtual void Cancel() = 0;
    // Runs the first due tutorial of the scene; completes at once when there is none.
    virtual Engine::Task<> RunSceneStartTutorialTask(std::string sceneName) = 0;
    // The same for a screen's key ("Battle", "Charm", "Closet", "Event", "Map", "Record"). ct ends the
    // window early, as Cancel does: the tutorial is not recorded and is offered again.
    virtual Engine::Task<> RunTutorialTask(std::string key, Engine::CancellationToken ct) = 0;
    // Registers each under its name; a name already registered is a DuplicateKeyError (the ones
    // before it stay registered).
    virtual void AddCommandTasks(const std::vector<TutorialCommandTask>& tasks) = 0;
    // Unregisters the names; unknown ones are ignored.
    virtual void RemoveCommandTasks(const std::vector<TutorialCommandTask>& tasks) = 0;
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
    // The key's tutorial through the installed service; at once when none is installed (headless).
    static Engine::Task<> RunTutorialTask(std::string key, Engine::CancellationToken ct = {}) {
        if (auto service = Tutorial()) return service->RunTutorialTask(std::move(key), ct);
        return Engine::Task<>::Completed();
    }
    static void Reset() {
        Tutorial().reset();
        DungeonMenu().reset();
    }
};

}  // namespace Zelt::App::SceneManagement
