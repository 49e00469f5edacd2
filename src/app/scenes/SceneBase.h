#pragma once
// The scene bases: every scene's root component (its proc) receives its arguments when it is made and
// reports the start and end of its start-up through the manager's initialisation counter, which the
// manager waits on before it lifts the wipe.

#include <exception>
#include <string>

#include "app/scenes/PlayClock.h"
#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneShellServices.h"
#include "app/scenes/SceneTransitionManager.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Component.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"

namespace Zelt::App::SceneManagement {

// The name of the scene that holds the node.
inline std::string GetMySceneName(const Engine::SceneNode& node) { return node.GetScene().Name(); }

// The coroutines of this header are defined in SceneBase.cpp: a coroutine defined in a header gets a
// frame type in every file that includes it, with names of its own in each, which the link-time
// optimiser reports as one type defined differently.
class SealedActor : public Engine::Component {
public:
    virtual void OnAwakeScene(const SceneArgumentPtr& args) { (void)args; }
    virtual Engine::Task<> OnStartScene();
    virtual void OnDestroyScene() {}

protected:
    void Awake() override { OnAwakeScene(nullptr); }
    void Start() override { StartSceneTask().Forget(); }
    void OnDestroy() override { OnDestroyScene(); }

    virtual Engine::Task<> StartSceneTask();
};

// A scene's start-up under the transition manager: its initialisation counter is raised, the actor's
// OnStartScene awaited (a failure logged and reported to the manager) and the counter lowered on every
// way out.
Engine::Task<> StartSceneUnderManager(SealedActor& actor);

template <class T>
class SceneBase : public SealedActor {
public:
    // The object stored for the scene that holds this component; null without a manager.
    SceneArgumentPtr GetArgs() const {
        auto* manager = SceneTransitionManager::TryInstance();
        if (!manager) return nullptr;
        return manager->Args().Get(GetMySceneName(GetNode()));
    }

protected:
    void Awake() override { OnAwakeScene(GetArgs()); }
    void OnDestroy() override { OnDestroyScene(); }

    Engine::Task<> StartSceneTask() override { return StartSceneUnderManager(*this); }
};

// The in-run scenes (map, battle, event, rest, shop, treasure): they load the in-run menu first and set
// the run's play-time clock (PlayClock) once their own start-up is done.
template <class T>
class InGameSceneBase : public SceneBase<T> {
public:
    virtual std::string GetSceneName() const = 0;
    virtual Engine::Task<> OnStartInGameScene() { co_await Engine::NextFrame(); }
    virtual void SetUpdateTimer() { SetPlayClockFor(GetSceneName(), this->GetArgs().get()); }

    Engine::Task<> OnStartScene() override {
        if (auto menu = SceneShellServices::DungeonMenu()) {
            co_await menu->LoadMenuTask();
            menu->StartScene(GetSceneName());
        }
        co_await OnStartInGameScene();
        SetUpdateTimer();
    }
};

}  // namespace Zelt::App::SceneManagement
