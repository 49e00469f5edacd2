/*
 * Runs a scene actor's start-up, either bare or between a raise and a lowering of the transition
 * manager's initialisation counter, so that a transition can wait for it.
 */
#include "app/scenes/SceneBase.h"

namespace Zelt::App::SceneManagement {

Engine::Task<> SealedActor::OnStartScene() { co_await Engine::NextFrame(); }

Engine::Task<> SealedActor::StartSceneTask() { co_await OnStartScene(); }

Engine::Task<> StartSceneUnderManager(SealedActor& actor) {
    auto* manager = SceneTransitionManager::Instance();
    if (!manager) throw Engine::InvalidOperationError("A scene started without a SceneTransitionManager.");
    Engine::Handle<SceneTransitionManager> handle(manager);
    handle->StartInitialization();
    // Lowered on every way out, cancellation included, so a transition never hangs on this scene.
    struct Lower {
        // Held as a handle because the manager may be destroyed while the start-up is awaited;
        // each later use asks for it again.
        Engine::Handle<SceneTransitionManager> manager;
        ~Lower() {
            if (auto* m = manager.Get()) m->SendInitialized();
        }
    } lower{handle};
    try {
        co_await actor.OnStartScene();
    } catch (const std::exception& e) {
        if (auto* m = handle.Get()) m->SendInitializeError();
        Engine::Log::Exception(e);
    }
}

}  // namespace Zelt::App::SceneManagement
