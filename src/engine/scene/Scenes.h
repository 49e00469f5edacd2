#pragma once
// Scenes: registered scene keys, the loaded scenes, the active scene and the persistent scene.
//
// Loads and unloads are requests: they are carried out in request order in the operations step of a
// later frame, never synchronously. A Single load destroys every loaded scene but the persistent one,
// builds the new scene with lifecycle calls held, runs Awake/OnEnable, activates it, fires Loaded and
// then resumes the awaiting task; an Additive load does the same without the unloading and activating.

#include <functional>
#include <string>
#include <string_view>

#include "engine/runtime/Signal.h"
#include "engine/scene/Scene.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {

class SceneNode;

class Scenes {
public:
    // Creates the scene's roots (SceneNode::Create without a parent builds into this scene).
    using Builder = std::function<void(Scene&)>;

    // Build index = registration order. An empty key: ArgumentError; a registered one: DuplicateKeyError.
    static void Register(std::string key, std::string name, Builder builder);
    // The key registered with this build index, or "" if none.
    static std::string KeyOfBuildIndex(int buildIndex);

    static Scene Active();
    // False (and no change) unless the scene is loaded and not the persistent scene.
    static bool SetActive(Scene scene);
    // Loaded and loading scenes in load order, topmost last; the persistent scene is not counted.
    static int Count();
    static Scene At(int index);  // out of range: ArgumentOutOfRangeError
    // The first loaded scene of that name, or an invalid Scene.
    static Scene FindLoaded(std::string_view name);

    // The scene that survives Single loads.
    static Scene Persistent();
    // Moves a root node (with its subtree) to the persistent scene. Not a root: InvalidOperationError.
    static void MakePersistent(SceneNode& root);
    // Moves a root node to a loaded scene. Not a root, or not a loaded scene: InvalidOperationError.
    static void MoveToScene(SceneNode& root, Scene scene);

    // Ends with the loaded scene; an unknown key faults it with InvalidKeyError. Cancelling before the
    // request is carried out drops the request.
    static Task<Scene> LoadSceneAsync(std::string key, SceneMode mode = SceneMode::Single,
                                      CancellationToken ct = {});
    // Destroys the scene's nodes. An invalid scene, the persistent scene or the last loaded scene faults
    // the task with InvalidOperationError. Unloading the active scene activates the topmost remaining.
    static Task<> UnloadSceneAsync(Scene scene);

    static Signal<Scene, SceneMode>& Loaded();
    static Signal<Scene>& Unloaded();
    // (previous, next)
    static Signal<Scene, Scene>& ActiveChanged();

    // The operations step: carries out the requests made before this frame.
    static void ProcessRequests();
    // True while a load or unload waits for the operations step.
    static bool HasPendingRequests();

    // For tests: destroys every node at once (persistent ones too), forgets registrations, cancels
    // pending requests, disconnects the signals and starts again with an empty start-up scene. Inside a
    // frame, or from a lifecycle method run by an unload or a reset: InvalidOperationError.
    static void Reset();

private:
    friend class SceneNode;
    friend class Scene;
    friend class Transform;

    struct Request;
    struct State;
    static State& S();

    // Where a node created without a parent goes.
    static SceneDetail::SceneData& CreationScene();
    static SceneDetail::SceneData* FindData(std::uint64_t id);
    static void CarryOutLoad(Request& request);
    static void CarryOutUnload(Request& request);
    static void UnloadData(SceneDetail::SceneData& data, bool notify);
    // Destroys every root; never loops forever (see Scenes.cpp).
    static void DestroyRoots(SceneDetail::SceneData& data);
    static void ForceEnd(SceneDetail::SceneData& data);
    static void SetActiveData(SceneDetail::SceneData& data);
    static void MoveRoot(SceneNode& root, SceneDetail::SceneData& target);
};

}  // namespace Zelt::Engine
