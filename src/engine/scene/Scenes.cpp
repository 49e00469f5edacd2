/*
 * Keeps the table of loaded scenes and carries out queued loads and unloads. The async methods
 * only queue a request and hand back its task; ProcessRequests later runs each one through
 * CarryOutLoad or CarryOutUnload, which change the shared State, fire the signals and complete the
 * task last. Builders, lifecycle methods and listeners can call back in at many of these steps, so
 * the building, loading and unloading pointers tell such calls which scene is in transition.
 * Scenes are referred to by id and looked up again through FindData, so a stale Scene finds
 * nothing instead of dangling.
 */
#include "engine/scene/Scenes.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine {

using SceneDetail::Lifecycle;
using SceneDetail::SceneData;

// One queued load or unload. Only the completion source that matches the load flag is used, and
// the request is shared so that a cancellation callback can check whether it still exists.
struct Scenes::Request {
    bool load = true;
    std::string key;
    SceneMode mode = SceneMode::Single;
    std::uint64_t sceneId = 0;  // what an unload unloads
    int frame = 0;              // carried out in a later frame
    bool canceled = false;
    CancellationToken token;
    CancellationRegistration registration;
    TaskCompletionSource<Scene> loaded;
    TaskCompletionSource<> unloaded;
};

namespace {

constexpr const char* kStartupSceneName = "Untitled";
constexpr const char* kPersistentSceneName = "Persistent";

struct Registration {
    std::string key;
    std::string name;
    Scenes::Builder builder;
};

}  // namespace

// The State behind every static method. Each SceneData is held by unique_ptr, so references to it
// stay valid while the loaded vector grows or shrinks around it. The raw pointers mark a phase of
// a load or unload and are null outside it.
struct Scenes::State {
    std::vector<Registration> registry;              // build index order
    std::vector<std::unique_ptr<SceneData>> loaded;  // load order
    std::unique_ptr<SceneData> persistent;
    std::uint64_t activeId = 0;
    std::uint64_t nextId = 1;
    SceneData* building = nullptr;   // its builder is running
    SceneData* loading = nullptr;    // being loaded, not yet activated
    SceneData* unloading = nullptr;  // its Unloaded signal is running
    int destroying = 0;              // DestroyRoots calls under way
    std::deque<std::shared_ptr<Request>> requests;
    Signal<Scene, SceneMode> loadedSignal;
    Signal<Scene> unloadedSignal;
    Signal<Scene, Scene> activeChangedSignal;

    // Ids start at 1 and are not reused, which leaves 0 free to mean no scene in FindData.
    std::unique_ptr<SceneData> MakeData(std::string name, int buildIndex) {
        auto data = std::make_unique<SceneData>();
        data->id = nextId++;
        data->name = std::move(name);
        data->buildIndex = buildIndex;
        return data;
    }

    // An empty start-up scene, active, and the persistent scene.
    void Start() {
        // On first use the start-up scene gets id 1 and the persistent scene id 2, so the first
        // requested scene gets 3. Their build index of -1 matches no registration, and
        // KeyOfBuildIndex answers it with an empty key.
        auto startup = MakeData(kStartupSceneName, -1);
        startup->loaded = true;
        activeId = startup->id;
        loaded.push_back(std::move(startup));
        persistent = MakeData(kPersistentSceneName, -1);
        persistent->loaded = true;
        persistent->persistent = true;
    }
};

namespace {

// Listener exceptions stop here. If one escaped, a load or unload would break off halfway, with
// s.unloading or s.loading still set and the awaiting task not completed.
template <class... Args>
void InvokeLogged(Signal<Args...>& signal, Args... args) {
    try {
        signal.Invoke(args...);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace

// Never destroyed, like the lifecycle registry its nodes unregister from.
Scenes::State& Scenes::S() {
    // Start runs inside the initializer of this static, so it must work on its own members and not
    // call S(), which would enter the same initialization again.
    static State* state = [] {
        auto* s = new State();
        s->Start();
        return s;
    }();
    return *state;
}

// ---- registry ----

void Scenes::Register(std::string key, std::string name, Builder builder) {
    if (key.empty()) throw ArgumentError("A scene key cannot be empty.");
    if (!builder) throw ArgumentError("The scene '" + key + "' needs a builder.");
    for (const auto& r : S().registry) {
        if (r.key == key) throw DuplicateKeyError("The scene key '" + key + "' is already registered.");
    }
    S().registry.push_back({std::move(key), std::move(name), std::move(builder)});
}

std::string Scenes::KeyOfBuildIndex(int buildIndex) {
    const auto& registry = S().registry;
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= registry.size()) return {};
    return registry[static_cast<std::size_t>(buildIndex)].key;
}

// ---- loaded scenes ----

SceneData* Scenes::FindData(std::uint64_t id) {
    if (id == 0) return nullptr;
    State& s = S();
    for (const auto& data : s.loaded) {
        if (data->id == id) return data.get();
    }
    // A scene whose Unloaded signal is running has already left the loaded list, yet listeners
    // must still be able to resolve it.
    if (s.unloading && s.unloading->id == id) return s.unloading;
    return s.persistent && s.persistent->id == id ? s.persistent.get() : nullptr;
}

// A running builder's scene comes first, then the active one. The loading scene is reached when a
// Single load has unloaded the old active scene and the new one is not active yet, as in Awake. In
// an Additive load, a node created in Awake therefore goes to the active scene, not to the new
// one.
SceneData& Scenes::CreationScene() {
    State& s = S();
    if (s.building) return *s.building;
    if (SceneData* active = FindData(s.activeId)) return *active;
    if (s.loading) return *s.loading;
    throw InvalidOperationError("There is no scene to create the node in.");
}

Scene Scenes::Active() { return Scene(S().activeId); }

bool Scenes::SetActive(Scene scene) {
    SceneData* data = FindData(scene.m_id);
    if (!data || !data->loaded || data->persistent) return false;
    SetActiveData(*data);
    return true;
}

// The id changes before the signal fires, so listeners already see the new scene from Active().
// Setting the scene that is active already fires nothing.
void Scenes::SetActiveData(SceneData& data) {
    State& s = S();
    if (s.activeId == data.id) return;
    const Scene previous(s.activeId);
    s.activeId = data.id;
    InvokeLogged(s.activeChangedSignal, previous, Scene(data.id));
}

int Scenes::Count() { return static_cast<int>(S().loaded.size()); }

Scene Scenes::At(int index) {
    const auto& loaded = S().loaded;
    if (index < 0 || static_cast<std::size_t>(index) >= loaded.size()) {
        throw ArgumentOutOfRangeError("Scene index " + std::to_string(index) + " is out of range: " +
                                      std::to_string(loaded.size()) + " scenes are loaded.");
    }
    return Scene(loaded[static_cast<std::size_t>(index)]->id);
}

Scene Scenes::FindLoaded(std::string_view name) {
    for (const auto& data : S().loaded) {
        // A scene whose builder is still running is in the list but has its loaded flag down, so
        // it is skipped.
        if (data->loaded && data->name == name) return Scene(data->id);
    }
    return {};
}

Scene Scenes::Persistent() { return Scene(S().persistent->id); }

void Scenes::MakePersistent(SceneNode& root) {
    if (root.Parent()) {
        throw InvalidOperationError("Only a root node can be made persistent; '" + root.Name() +
                                    "' has a parent.");
    }
    MoveRoot(root, *S().persistent);
}

void Scenes::MoveToScene(SceneNode& root, Scene scene) {
    if (root.Parent()) {
        throw InvalidOperationError("Only a root node can move to another scene; '" + root.Name() +
                                    "' has a parent.");
    }
    SceneData* target = FindData(scene.m_id);
    if (!target || !target->loaded) {
        throw InvalidOperationError("Cannot move '" + root.Name() + "' to a scene that is not loaded.");
    }
    MoveRoot(root, *target);
}

// The node must be a root. It is detached while m_scene still names the scene that holds it, and
// the local pointer owns it until the target's list takes over.
void Scenes::MoveRoot(SceneNode& root, SceneData& target) {
    if (root.m_scene == &target) return;
    std::unique_ptr<SceneNode> owned = root.DetachFromOwner();
    root.SetSceneRecursive(&target);
    target.roots.push_back(std::move(owned));
}

Signal<Scene, SceneMode>& Scenes::Loaded() { return S().loadedSignal; }
Signal<Scene>& Scenes::Unloaded() { return S().unloadedSignal; }
Signal<Scene, Scene>& Scenes::ActiveChanged() { return S().activeChangedSignal; }

// ---- requests ----

Task<Scene> Scenes::LoadSceneAsync(std::string key, SceneMode mode, CancellationToken ct) {
    auto request = std::make_shared<Request>();
    request->load = true;
    request->key = std::move(key);
    request->mode = mode;
    request->frame = Time::FrameCount();
    request->token = ct;
    Task<Scene> task = request->loaded.Task();
    if (ct.CanBeCanceled()) {
        // The request owns the registration, so a strong pointer in the callback would form a
        // cycle and keep the request alive.
        std::weak_ptr<Request> weak = request;
        request->registration = ct.Register([weak] {
            if (auto r = weak.lock()) {
                r->canceled = true;
                r->loaded.TrySetCanceled(r->token);
            }
        });
    }
    S().requests.push_back(std::move(request));
    return task;
}

Task<> Scenes::UnloadSceneAsync(Scene scene) {
    auto request = std::make_shared<Request>();
    request->load = false;
    // Only the id is stored, so if the scene is gone by the time the request runs, the lookup
    // fails and the task faults.
    request->sceneId = scene.m_id;
    request->frame = Time::FrameCount();
    Task<> task = request->unloaded.Task();
    S().requests.push_back(std::move(request));
    return task;
}

// A cancelled request counts as well until ProcessRequests pops it.
bool Scenes::HasPendingRequests() { return !S().requests.empty(); }

void Scenes::ProcessRequests() {
    State& s = S();
    const int frame = Time::FrameCount();
    // A request made in frame 7 is passed over in frame 7 and taken in frame 8. Requests added by
    // the code run here carry the current frame, so they end the loop instead of extending it.
    // Checking the front is enough because requests are queued in frame order.
    while (!s.requests.empty() && s.requests.front()->frame < frame) {
        // Taken off the queue before it runs, since builders and listeners may push new requests.
        std::shared_ptr<Request> request = std::move(s.requests.front());
        s.requests.pop_front();
        if (request->canceled) continue;
        // From here on the token no longer affects this request; a load that has begun runs to its
        // end.
        request->registration.Dispose();
        if (request->load) {
            CarryOutLoad(*request);
        } else {
            CarryOutUnload(*request);
        }
    }
}

void Scenes::CarryOutLoad(Request& request) {
    State& s = S();
    const Registration* registration = nullptr;
    int buildIndex = 0;
    for (const auto& r : s.registry) {
        if (r.key == request.key) {
            registration = &r;
            break;
        }
        ++buildIndex;
    }
    // Checked before any unloading, so an unknown key leaves the current scenes untouched.
    if (!registration) {
        request.loaded.TrySetException(std::make_exception_ptr(
            InvalidKeyError("No scene is registered under the key '" + request.key + "'.")));
        return;
    }
    // Copied: the builder may register more scenes.
    const Builder builder = registration->builder;
    const std::string name = registration->name;

    if (request.mode == SceneMode::Single) {
        while (!s.loaded.empty()) UnloadData(*s.loaded.front(), true);
    }
    // Listed before the builder runs, so Count and At include it, while the loaded flag stays
    // false until the builder returns.
    s.loaded.push_back(s.MakeData(name, buildIndex));
    SceneData& data = *s.loaded.back();
    Scene scene(data.id);
    std::exception_ptr failure;
    s.loading = &data;
    {
        LifecycleBatch batch;
        s.building = &data;
        try {
            builder(scene);
        } catch (...) {
            // A throwing builder does not undo the load: the scene stays with the nodes made so
            // far, Loaded still fires, and only the task reports the failure.
            failure = std::current_exception();
        }
        s.building = nullptr;
        // Set before the batch closes, so Awake and OnEnable already find the scene loaded and can
        // pass it to SetActive.
        data.loaded = true;
    }  // Awake and OnEnable, in pre-order
    if (request.mode == SceneMode::Single) SetActiveData(data);
    s.loading = nullptr;
    InvokeLogged(s.loadedSignal, scene, request.mode);
    if (failure) {
        request.loaded.TrySetException(failure);
    } else {
        request.loaded.TrySetResult(scene);
    }
}

void Scenes::CarryOutUnload(Request& request) {
    State& s = S();
    SceneData* data = FindData(request.sceneId);
    if (!data || data->persistent) {
        request.unloaded.TrySetException(std::make_exception_ptr(
            InvalidOperationError(data ? "The persistent scene cannot be unloaded."
                                       : "Cannot unload a scene that is not loaded.")));
        return;
    }
    if (s.loaded.size() == 1) {
        request.unloaded.TrySetException(std::make_exception_ptr(
            InvalidOperationError("Cannot unload '" + data->name + "': it is the only loaded scene.")));
        return;
    }
    // Read beforehand because UnloadData frees data. With scenes A, B and C loaded and B active,
    // unloading B leaves A and C, and C becomes active.
    const bool wasActive = s.activeId == data->id;
    UnloadData(*data, true);
    if (wasActive && !s.loaded.empty()) SetActiveData(*s.loaded.back());
    request.unloaded.TrySetResult();
}

void Scenes::DestroyRoots(SceneData& data) {
    // Nodes made while the scene is being destroyed go too. Every pass must destroy the roots it was
    // given, and a scene whose nodes keep making new ones gets a bounded number of passes; then the rest
    // is ended without lifecycle calls, so an unload always finishes.
    constexpr int kMaxPasses = 64;
    // Counts up for the length of the call and down on every way out, including an exception.
    // Reset refuses to run while the count is above zero.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(S().destroying);
    std::vector<SceneNode*> roots;
    std::vector<std::uint64_t> ids;
    for (int pass = 0; !data.roots.empty(); ++pass) {
        if (pass == kMaxPasses) {
            Log::Error("The scene '" + data.name + "' kept making nodes while it was destroyed; " +
                       std::to_string(data.roots.size()) +
                       " roots were ended without their lifecycle calls.");
            ForceEnd(data);
            return;
        }
        roots.clear();
        ids.clear();
        for (const auto& root : data.roots) {
            roots.push_back(root.get());
            // Survivors are recognized by id, not by address, because a node made during the pass
            // may be given the memory of one just freed.
            ids.push_back(root->InstanceId());
        }
        std::sort(ids.begin(), ids.end());
        Lifecycle::DestroyNow(roots);
        std::size_t stuck = 0;
        for (const auto& root : data.roots) {
            // If destroying root A creates root B, B is not in ids and simply waits for the next
            // pass. A itself still being listed counts as stuck, and repeating the pass is not
            // tried.
            if (std::binary_search(ids.begin(), ids.end(), root->InstanceId())) ++stuck;
        }
        if (stuck > 0) {
            Log::Error("The scene '" + data.name + "' could not destroy " + std::to_string(stuck) +
                       " of its roots; they were ended without their lifecycle calls.");
            ForceEnd(data);
            return;
        }
    }
}

void Scenes::ForceEnd(SceneData& data) {
    // Ending lifetimes runs owned frames, which may still add roots; those are taken in the next round,
    // and after the last round the remaining memory is freed as it is.
    constexpr int kMaxRounds = 8;
    std::vector<SceneNode*> roots;
    for (int round = 0; round < kMaxRounds && !data.roots.empty(); ++round) {
        roots.clear();
        for (const auto& root : data.roots) roots.push_back(root.get());
        Lifecycle::DestroyNow(roots, false);
    }
    // The list is emptied first and the leftover roots are held in a local. Each tree is
    // unregistered before the local frees it at the end of the method.
    std::vector<std::unique_ptr<SceneNode>> rest = std::exchange(data.roots, {});
    for (auto& root : rest) Lifecycle::UnregisterTree(*root);
}

// The scene must be in s.loaded, as the search result is used directly. It stays listed while its
// nodes are destroyed, so their lifecycle methods can still look it up. The reference is dead once
// this returns.
void Scenes::UnloadData(SceneData& data, bool notify) {
    DestroyRoots(data);
    State& s = S();
    auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& d) { return d.get() == &data; });
    std::unique_ptr<SceneData> owned = std::move(*it);
    s.loaded.erase(it);
    // With the flag down, SetActive and MoveToScene refuse the scene during the signal even though
    // FindData still finds it.
    owned->loaded = false;
    // Listeners still see the scene's name; it is no longer counted among the loaded ones.
    s.unloading = owned.get();
    if (notify) InvokeLogged(s.unloadedSignal, Scene(owned->id));
    s.unloading = nullptr;
}

void Scenes::Reset() {
    if (FrameLoop::InFrame()) throw InvalidOperationError("Scenes::Reset was called inside a frame.");
    State& s = S();
    // From a lifecycle method of a node being unloaded: it would free what the unload still walks.
    if (s.destroying > 0)
        throw InvalidOperationError("Scenes::Reset was called while scenes were being destroyed.");
    // Disconnected before the teardown, so no earlier listener hears of the changes below.
    s.loadedSignal.DisconnectAll();
    s.unloadedSignal.DisconnectAll();
    s.activeChangedSignal.DisconnectAll();
    auto requests = std::exchange(s.requests, {});
    for (auto& request : requests) {
        request->registration.Dispose();
        request->canceled = true;
        if (request->load) {
            request->loaded.TrySetCanceled();
        } else {
            request->unloaded.TrySetCanceled();
        }
    }
    while (!s.loaded.empty()) UnloadData(*s.loaded.front(), false);
    DestroyRoots(*s.persistent);
    s.registry.clear();
    s.building = nullptr;
    s.loading = nullptr;
    s.persistent.reset();
    // The id counter keeps running, so a Scene kept from before the reset matches none of the new
    // ones.
    s.Start();
}

}  // namespace Zelt::Engine
