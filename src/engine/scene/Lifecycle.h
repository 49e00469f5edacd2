#pragma once
// Lifecycle batching and destruction.
//
// Destroy() only marks; the frame's destruction step takes the marks in order: OnDisable where enabled,
// OnDestroy of awoken components (pre-order over a node's subtree), then the objects' lifetimes end (owned
// coroutine frames unwind while everything is still valid), then the memory is freed and handles go empty.

#include <cstdint>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::Engine {

class Component;
class SceneNode;

// While one is alive, Awake, OnEnable and OnDisable wait; when the outermost ends they run in pre-order
// over the nodes that changed. Builders and instantiation hold one until their subtree is complete.
class LifecycleBatch {
public:
    LifecycleBatch();
    ~LifecycleBatch();
    LifecycleBatch(const LifecycleBatch&) = delete;
    LifecycleBatch& operator=(const LifecycleBatch&) = delete;
};

// Marks a node (with its subtree) or a component for the destruction step. Marking twice does nothing;
// a Transform cannot be destroyed apart from its node (InvalidOperationError).
void Destroy(SceneObject& object);
inline void Destroy(SceneObject* object) {
    if (object) Destroy(*object);
}
template <class T>
void Destroy(const Handle<T>& handle) {
    Destroy(handle.Get());
}

namespace SceneDetail {

// The lifecycle machinery shared by nodes, components, scenes and the frame loop.
class Lifecycle {
public:
    static void NodeCreated(SceneNode& node);
    static void ComponentAttached(Component& component);
    // Activation or parent changed: lifecycle calls for the subtree, now or when the batch ends.
    static void NodeChanged(SceneNode& node);
    static void EnabledChanged(Component& component);
    static void ChildrenChanged(SceneNode& parent);

    static void BeginBatch();
    static void EndBatch();

    static void MarkDestroy(SceneObject& object);
    // Destroys at once, as the destruction step does: for unloads, rollbacks and resets. Without
    // lifecycle calls (an unload that cannot finish), nodes already being destroyed are taken too and
    // no OnDisable or OnDestroy runs.
    static void DestroyNow(const std::vector<SceneNode*>& roots, bool lifecycleCalls = true);
    // For a subtree that was never attached nor awoken: ends and unregisters it; the caller frees it.
    static void DiscardUnattached(SceneNode& root);
    // Unregisters a subtree without ending anything: the last resort of an unload that cannot finish.
    static void UnregisterTree(SceneNode& root);

    static void RunStartStep();
    static void RunUpdateStep();
    static void RunLateUpdateStep();
    static void RunDestructionStep();
    // True while a component waits to start, to update or to be destroyed in the coming frame.
    static bool HasFrameWork();
    static void CallDimensionsChanged(SceneNode& node);

    // Every live node, in creation order.
    static std::vector<SceneNode*> LiveNodes();
    // Forgets queued work; the nodes must already be gone.
    static void Reset();

private:
    using Method = void (Component::*)();
    static void Call(Component& component, Method method);
    static void CallOnComponents(SceneNode& node, Method method);
    static void RunUpdates(bool late);
    static void LeaveUpdateLists(Component& component);
    static void Sync(SceneNode& root);
    static void SyncComponent(Component& component);
    static void DestroyComponentNow(Component& component);
    static void Unregister(SceneNode& node);
    static void CollectPreOrder(SceneNode& node, std::vector<SceneNode*>& out);
};

}  // namespace SceneDetail

}  // namespace Zelt::Engine
