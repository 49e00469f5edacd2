/*
 * Tracks live nodes and takes components through Awake, OnEnable, Start, the per-frame updates,
 * OnDisable and OnDestroy. Attach, enable and hierarchy changes lead to SyncComponent, at once or
 * when the outermost batch ends. A component that goes live before it has started is queued for
 * the start step, which puts it on both update lists. Destroying only queues an object; the
 * destruction step, late in FrameLoop::RunFrame, ends its lifetime and frees it. The steps share
 * one State, and lifecycle methods may call back in while a step runs, so each flag is set before
 * the call it belongs to.
 */
#include "engine/scene/Lifecycle.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"

namespace Zelt::Engine {

namespace SceneDetail {

namespace {

// The components that Update (or LateUpdate) reaches, by execution order then creation order. Entries
// are added when a component starts and merged before the next run; while a run iterates, removals
// only clear the entry, so nothing moves under it and the run needs no copy of the list.
struct UpdateEntry {
    int order;
    std::uint64_t id;
    Component* component;  // null once removed

    // A lower order comes first and the id breaks ties: order 0 with id 7 runs before order 5 with
    // id 2.
    bool operator<(const UpdateEntry& other) const {
        return order != other.order ? order < other.order : id < other.id;
    }
};

// `entries` stays sorted even with holes in it, because a cleared entry keeps its order and id.
// Remove's binary search and MergeAdded both depend on that.
struct UpdateList {
    std::vector<UpdateEntry> entries;
    std::vector<UpdateEntry> added;  // started since the last run
    // Number of null entries in `entries`. It must match exactly, since HasFrameWork compares it
    // with the size to tell whether a component is left.
    std::size_t cleared = 0;
    bool running = false;

    void Add(Component& c, int order) { added.push_back({order, c.InstanceId(), &c}); }

    // `order` must be the value given to Add, or the search misses the entry. A component not
    // found in `entries` may still wait in `added`, which is unsorted and so searched from the
    // front.
    void Remove(Component& c, int order) {
        const UpdateEntry key{order, c.InstanceId(), nullptr};
        auto it = std::lower_bound(entries.begin(), entries.end(), key);
        if (it != entries.end() && it->component == &c) {
            // With four entries, clearing two leaves the list alone (4 > 4 is false) and clearing
            // a third compacts it (6 > 4). During a run the entry is only nulled, as the loop goes
            // by index over a fixed count.
            it->component = nullptr;
            // Compacted after the next run, or now once half the list is cleared.
            if (++cleared * 2 > entries.size() && !running) Compact();
            return;
        }
        for (auto a = added.begin(); a != added.end(); ++a) {
            if (a->component == &c) {
                added.erase(a);
                return;
            }
        }
    }

    void Compact() {
        if (cleared == 0) return;
        std::erase_if(entries, [](const UpdateEntry& e) { return e.component == nullptr; });
        cleared = 0;
    }

    // Must run before `running` is set, since it can reallocate and reorder `entries`. When every
    // new entry sorts after the last old one, appending is enough; a new entry with order -10
    // behind old ones with order 0 needs the merge.
    void MergeAdded() {
        if (added.empty()) return;
        std::sort(added.begin(), added.end());
        const bool after = entries.empty() || entries.back() < added.front();
        const auto middle = static_cast<std::ptrdiff_t>(entries.size());
        entries.insert(entries.end(), added.begin(), added.end());
        if (!after) std::inplace_merge(entries.begin(), entries.begin() + middle, entries.end());
        added.clear();
    }

    void Clear() {
        entries.clear();
        added.clear();
        cleared = 0;
    }
};

// Live nodes in creation order: ids only rise, so appending keeps the order; removal clears the entry
// and the list is compacted once half of it is cleared.
struct NodeEntry {
    std::uint64_t id;
    SceneNode* node;
};

// The id is kept beside the handle so that a batch can be sorted without touching components that
// may have been freed since they were queued.
struct PendingStart {
    std::uint64_t id;
    Handle<Component> component;
};

// Vectors reused from call to call, so walks over a subtree do not allocate once warm. A nested call (a
// lifecycle method reaching back in) takes another one.
template <class T>
struct ScratchPool {
    std::vector<std::unique_ptr<std::vector<T>>> spare;
};

// Borrows a vector for one scope. The vector sits behind a unique_ptr, so references to it stay
// good while the pool's own list grows or shrinks in nested calls.
template <class T>
class Scratch {
public:
    explicit Scratch(ScratchPool<T>& pool) : m_pool(pool) {
        if (pool.spare.empty()) {
            m_vector = std::make_unique<std::vector<T>>();
        } else {
            m_vector = std::move(pool.spare.back());
            pool.spare.pop_back();
        }
    }
    ~Scratch() {
        // Clearing keeps the capacity, which is what makes the next borrower's walk free of
        // allocations. It also means a borrowed vector starts out empty.
        m_vector->clear();
        m_pool.spare.push_back(std::move(m_vector));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T>& operator*() { return *m_vector; }
    std::vector<T>* operator->() { return m_vector.get(); }

private:
    ScratchPool<T>& m_pool;
    std::unique_ptr<std::vector<T>> m_vector;
};

struct State {
    ScratchPool<SceneNode*> nodeScratch;
    ScratchPool<Component*> componentScratch;
    std::vector<NodeEntry> nodes;
    std::size_t clearedNodes = 0;
    UpdateList updates;
    UpdateList lateUpdates;
    std::vector<PendingStart> pendingStart;
    // Swapped with pendingStart for each round, so that Start methods can queue more components
    // while this one is iterated. destroyBatch does the same for destroyQueue.
    std::vector<PendingStart> startBatch;
    std::vector<Handle<SceneObject>> destroyQueue;  // marking order
    std::vector<Handle<SceneObject>> destroyBatch;
    // Number of open batches. Above zero, changes are recorded in `batched` instead of being
    // synced; the same node may be recorded several times.
    int batchDepth = 0;
    std::vector<Handle<SceneNode>> batched;
};

// Never destroyed: objects still alive at exit must not outlive the registry they unregister from.
State* g_lifecycleState = nullptr;

// Out of line, so that the steps run every frame reach the state with one load and test.
[[gnu::noinline, gnu::cold]] State& CreateLifecycleState() {
    g_lifecycleState = new State();
    return *g_lifecycleState;
}

inline State& S() {
    if (auto* state = g_lifecycleState) [[likely]]
        return *state;
    return CreateLifecycleState();
}

// Nothing to merge, run or compact (a list without entries has none cleared).
inline bool UpdateListIdle(const UpdateList& list) { return list.entries.empty() && list.added.empty(); }

// The Unwatched constructor leaves the slot's `watched` flag as it is, so handles held for
// bookkeeping here do not mark an object as watched.
Handle<SceneNode> Weak(SceneNode* node) { return Handle<SceneNode>(node, Unwatched{}); }

void RemoveNode(SceneNode& node) {
    State& s = S();
    const std::uint64_t id = node.InstanceId();
    auto it = std::lower_bound(s.nodes.begin(), s.nodes.end(), id,
                               [](const NodeEntry& e, std::uint64_t value) { return e.id < value; });
    // A node that was already removed has a null entry or none, so a second call returns here and
    // is not counted twice.
    if (it == s.nodes.end() || it->node != &node) return;
    it->node = nullptr;
    // Small lists are left with their holes: at least 33 must be cleared, and more than half. With
    // 100 entries the 51st removal compacts; with 40 entries the 33rd does.
    if (++s.clearedNodes > 32 && s.clearedNodes * 2 > s.nodes.size()) {
        std::erase_if(s.nodes, [](const NodeEntry& e) { return e.node == nullptr; });
        s.clearedNodes = 0;
    }
}

}  // namespace

// ---- registration ----

void Lifecycle::CollectPreOrder(SceneNode& node, std::vector<SceneNode*>& out) {
    out.push_back(&node);
    for (const auto& child : node.m_children) CollectPreOrder(*child, out);
}

void Lifecycle::NodeCreated(SceneNode& node) {
    auto& nodes = S().nodes;
    const NodeEntry entry{node.InstanceId(), &node};
    if (nodes.empty() || nodes.back().id < entry.id) {
        nodes.push_back(entry);
    } else {
        // An id below the last one is inserted at its sorted place, because RemoveNode finds nodes
        // by binary search on the id.
        auto it = std::lower_bound(nodes.begin(), nodes.end(), entry.id,
                                   [](const NodeEntry& e, std::uint64_t value) { return e.id < value; });
        nodes.insert(it, entry);
    }
}

void Lifecycle::ComponentAttached(Component& component) {
    if (component.m_isTransform) return;
    // Stored once, because the update lists are searched by this value. If it differed between
    // joining and leaving, the entry would not be found and would keep pointing at a freed
    // component.
    component.m_executionOrder = component.ExecutionOrder();
    if (S().batchDepth > 0) {
        // The node is recorded rather than the component; the sync at the end of the batch goes
        // over all components the node has by then.
        S().batched.push_back(Weak(component.m_node));
    } else {
        SyncComponent(component);
    }
}

void Lifecycle::NodeChanged(SceneNode& node) {
    if (S().batchDepth > 0) {
        S().batched.push_back(Weak(&node));
    } else {
        Sync(node);
    }
}

void Lifecycle::EnabledChanged(Component& component) {
    if (component.m_isTransform) return;
    if (S().batchDepth > 0) {
        S().batched.push_back(Weak(component.m_node));
    } else {
        SyncComponent(component);
    }
}

// Over the components there now; one added by a call waits for the next change.
void Lifecycle::CallOnComponents(SceneNode& node, Method method) {
    if (node.m_destroying) return;
    // The count taken here leaves out components added by a call, and the size is read again on
    // each turn because a call may also remove some. The component in slot 0 is not called.
    const std::size_t count = node.m_components.size();
    for (std::size_t i = 1; i < count && i < node.m_components.size(); ++i) {
        Component* c = node.m_components[i].get();
        if (c->m_live) Call(*c, method);
    }
}

void Lifecycle::ChildrenChanged(SceneNode& parent) {
    CallOnComponents(parent, &Component::OnChildrenChanged);
}

void Lifecycle::CallDimensionsChanged(SceneNode& node) {
    CallOnComponents(node, &Component::OnRectTransformDimensionsChange);
}

// ---- lifecycle calls ----

void Lifecycle::Call(Component& component, Method method) {
    Lifetime::AmbientScope scope(component);
    try {
        (component.*method)();
    } catch (const OperationCanceledError&) {
        // Cancellation ends a flow silently.
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

// Nodes and components are copied out before the first call, so a lifecycle method that adds
// children or components does not disturb the walk. A node that began to be destroyed in the
// meantime is skipped when its turn comes.
void Lifecycle::Sync(SceneNode& root) {
    Scratch<SceneNode*> order(S().nodeScratch);
    CollectPreOrder(root, *order);
    Scratch<Component*> components(S().componentScratch);
    for (SceneNode* node : *order) {
        if (node->m_destroying) continue;
        components->clear();
        for (const auto& c : node->m_components) components->push_back(c.get());
        for (Component* c : *components) SyncComponent(*c);
    }
}

// Brings one component in line with its node's state. Every step re-reads that state, since a lifecycle
// method may change it (deactivate its node, disable itself).
void Lifecycle::SyncComponent(Component& c) {
    if (c.m_isTransform || c.m_destroying || c.m_node->m_destroying) return;
    if (!c.m_awoken) {
        if (!c.m_node->ActiveInHierarchy()) return;
        // Set before the call: if Awake changes its own node or enabled state, the nested sync
        // must not run Awake again. Awake depends only on the node being active, so a disabled
        // component gets it too.
        c.m_awoken = true;
        Call(c, &Component::Awake);
        if (c.m_destroying) return;
    }
    // Read after Awake, which may have disabled the component or deactivated its node. If a nested
    // sync already brought it live, neither branch below applies.
    const bool wanted = c.m_enabled && c.m_node->ActiveInHierarchy();
    if (wanted && !c.m_live) {
        c.m_live = true;
        // Disabling and enabling again before the start step queues the component twice;
        // RunStartStep drops the second entry once m_started is set. One that is disabled when its
        // turn comes is dropped as well, and queued again here when it is next enabled.
        if (!c.m_started) S().pendingStart.push_back({c.InstanceId(), Handle<Component>(&c, Unwatched{})});
        Call(c, &Component::OnEnable);
    } else if (!wanted && c.m_live) {
        c.m_live = false;
        Call(c, &Component::OnDisable);
    }
}

void Lifecycle::BeginBatch() { ++S().batchDepth; }

// Only the outermost batch does the work. If A, its grandchild C and then A again were recorded, A
// is synced once and C is left to A's pass.
void Lifecycle::EndBatch() {
    if (--S().batchDepth > 0) return;
    // The list is taken out first, since a lifecycle method called from Sync may open a batch of
    // its own and record into `batched`.
    auto pending = std::exchange(S().batched, {});
    std::unordered_set<SceneNode*> changed;
    for (const auto& h : pending) {
        if (SceneNode* n = h.Get()) changed.insert(n);
    }
    std::unordered_set<SceneNode*> done;
    for (const auto& h : pending) {
        SceneNode* node = h.Get();
        // The handle is checked again on each turn, as an earlier Sync may have run code that
        // freed the node. The pointers in the two sets are only compared, not followed.
        if (!node || !done.insert(node).second) continue;
        bool underChanged = false;
        for (SceneNode* a = node->Parent(); a && !underChanged; a = a->Parent())
            underChanged = changed.count(a) > 0;
        // An ancestor's pass covers this node, in pre-order.
        if (!underChanged) Sync(*node);
    }
}

void Lifecycle::RunStartStep() {
    State& s = S();
    // Components that become eligible during this step start in it too.
    while (!s.pendingStart.empty()) {
        std::swap(s.pendingStart, s.startBatch);
        // Each round starts in creation order, whatever order the components were enabled in.
        // Components queued by a Start method form the next round, after all of this one.
        std::sort(s.startBatch.begin(), s.startBatch.end(),
                  [](const PendingStart& a, const PendingStart& b) { return a.id < b.id; });
        for (const PendingStart& pending : s.startBatch) {
            Component* c = pending.component.Get();
            if (!c || c->m_started || !c->m_live || c->m_destroying) continue;
            c->m_started = true;
            // Both lists are joined before Start is called. RunFrame runs the update step after
            // this one, so a component gets its first Update in the frame in which it started.
            c->m_inUpdateList = c->m_inLateUpdateList = true;
            s.updates.Add(*c, c->m_executionOrder);
            s.lateUpdates.Add(*c, c->m_executionOrder);
            Call(*c, &Component::Start);
        }
        s.startBatch.clear();
    }
}

// Disabled components keep their entries and are passed over, so turning one off and on costs no
// list change and keeps its place in the order.
void Lifecycle::RunUpdates(bool late) {
    UpdateList& list = late ? S().lateUpdates : S().updates;
    const Method method = late ? &Component::LateUpdate : &Component::Update;
    list.MergeAdded();
    list.running = true;
    // Nothing is freed before the destruction step, so every entry stays valid through the run.
    const std::size_t count = list.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list.entries[i].component;
        if (!c || !c->m_live || c->m_destroying) continue;
        Call(*c, method);
        // The base version ran: this type has nothing to do each frame.
        if ((late ? c->m_noLateUpdate : c->m_noUpdate) && list.entries[i].component == c) {
            // Reached only if the entry still holds c. Had the call itself removed the component,
            // Remove would have counted the entry already, and counting it again would make
            // `cleared` too high.
            list.entries[i].component = nullptr;
            ++list.cleared;
            (late ? c->m_inLateUpdateList : c->m_inUpdateList) = false;
        }
    }
    list.running = false;
    list.Compact();
}

void Lifecycle::RunUpdateStep() {
    if (!UpdateListIdle(S().updates)) RunUpdates(false);
}

// FrameLoop::IdleFrames lets no frame be skipped while this is true. A list whose entries are all
// cleared is no work, but a disabled component's entry still counts.
bool Lifecycle::HasFrameWork() {
    const State& s = S();
    const auto active = [](const UpdateList& list) {
        return !list.added.empty() || list.entries.size() > list.cleared;
    };
    return !s.pendingStart.empty() || !s.destroyQueue.empty() || !s.batched.empty() || active(s.updates) ||
           active(s.lateUpdates);
}

void Lifecycle::RunLateUpdateStep() {
    if (!UpdateListIdle(S().lateUpdates)) RunUpdates(true);
}

// The flags tell which lists still hold the component, so a second call does nothing. It must run
// before the component is freed, as the lists hold plain pointers.
void Lifecycle::LeaveUpdateLists(Component& c) {
    if (c.m_inUpdateList) S().updates.Remove(c, c.m_executionOrder);
    if (c.m_inLateUpdateList) S().lateUpdates.Remove(c, c.m_executionOrder);
    c.m_inUpdateList = c.m_inLateUpdateList = false;
}

// ---- destruction ----

void Lifecycle::MarkDestroy(SceneObject& object) {
    if (object.m_destroyMarked || object.m_destroying) return;
    if (auto* c = dynamic_cast<Component*>(&object); c && c->m_isTransform) {
        throw InvalidOperationError("A Transform cannot be destroyed apart from its node '" +
                                    c->GetNode().Name() + "'; destroy the node.");
    }
    object.m_destroyMarked = true;
    S().destroyQueue.push_back(Handle<SceneObject>(&object, Unwatched{}));
}

void Lifecycle::RunDestructionStep() {
    State& s = S();
    // Marks made while destroying (in OnDestroy, say) are taken in this step too.
    while (!s.destroyQueue.empty()) {
        std::swap(s.destroyQueue, s.destroyBatch);
        for (const auto& h : s.destroyBatch) {
            // An earlier entry may have taken this object along: with a parent and its child both
            // marked, in that order, the parent's turn frees the child and the child's handle is
            // null here.
            SceneObject* object = h.Get();
            if (!object || object->m_destroying) continue;
            if (auto* node = dynamic_cast<SceneNode*>(object)) {
                DestroyNow({node});
            } else {
                DestroyComponentNow(static_cast<Component&>(*object));
            }
        }
        s.destroyBatch.clear();
    }
}

// Works in passes over the whole subtree: mark, disable, OnDestroy, end lifetimes, unregister,
// free. Each pass finishes before the next, so every live component has been taken out of service
// before the first OnDestroy. Without lifecycleCalls the state changes are the same, but OnDisable
// and OnDestroy are not called.
void Lifecycle::DestroyNow(const std::vector<SceneNode*>& requested, bool lifecycleCalls) {
    State& s = S();
    Scratch<SceneNode*> rootScratch(s.nodeScratch);
    std::vector<SceneNode*>& roots = *rootScratch;
    for (SceneNode* r : requested) {
        if (!r->m_destroying || !lifecycleCalls) roots.push_back(r);
    }
    if (roots.empty()) return;
    Scratch<SceneNode*> collectedScratch(s.nodeScratch);
    std::vector<SceneNode*>& collected = *collectedScratch;
    for (SceneNode* r : roots) CollectPreOrder(*r, collected);
    // Marking everything first makes SyncComponent, MarkDestroy and CallOnComponents turn these
    // objects away when the calls below reach back in.
    for (SceneNode* n : collected) {
        n->m_destroying = n->m_destroyMarked = true;
        for (const auto& c : n->m_components) c->m_destroying = c->m_destroyMarked = true;
    }
    Scratch<Component*> componentScratch(s.componentScratch);
    std::vector<Component*>& components = *componentScratch;
    // Copies the node's components, since a call may add to the real list. All uses share one
    // vector, so a result lasts only until the next snapshot.
    auto snapshot = [&components](SceneNode* n) -> const std::vector<Component*>& {
        components.clear();
        for (const auto& c : n->m_components) components.push_back(c.get());
        return components;
    };
    for (SceneNode* n : collected) {
        for (Component* c : snapshot(n)) {
            if (c->m_live) {
                c->m_live = false;
                if (lifecycleCalls) Call(*c, &Component::OnDisable);
            }
        }
    }
    for (SceneNode* n : collected) {
        if (!lifecycleCalls) break;
        for (Component* c : snapshot(n)) {
            // A component that was never awoken, because its node was never active, gets no
            // OnDestroy.
            if (c->m_awoken) Call(*c, &Component::OnDestroy);
        }
    }
    // A collected node ends wherever it is now: one that left its subtree (SetParent refuses, but a
    // node must never outlive its destruction) is destroyed from where it went.
    {
        Scratch<SceneNode*> sortedScratch(s.nodeScratch);
        std::vector<SceneNode*>& sorted = *sortedScratch;
        sorted = roots;
        std::sort(sorted.begin(), sorted.end());
        for (SceneNode* n : collected) {
            // Climbs to the highest ancestor that is also being destroyed. For a node still in
            // place that is normally a root already listed; for a moved one it becomes a new root.
            SceneNode* top = n;
            while (top->m_parent && top->m_parent->m_destroying) top = top->m_parent;
            if (!std::binary_search(sorted.begin(), sorted.end(), top)) {
                roots.push_back(top);
                // Inserted in order to keep the binary search valid, so several moved nodes under
                // the same top add it only once.
                sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), top), top);
            }
        }
    }
    // Owned frames unwind here, with every object of the subtree still valid. They may add objects to
    // the subtree; those end too.
    Scratch<SceneNode*> nodeScratch(s.nodeScratch);
    std::vector<SceneNode*>& nodes = *nodeScratch;
    // The subtree is collected afresh on each pass, and the loop ends only after a pass that found
    // nothing alive. Objects added while others unwound are therefore caught by the next pass.
    for (bool endedAny = true; endedAny;) {
        endedAny = false;
        nodes.clear();
        for (SceneNode* r : roots) CollectPreOrder(*r, nodes);
        for (SceneNode* n : nodes) {
            n->m_destroying = true;
            for (Component* c : snapshot(n)) {
                c->m_destroying = true;
                if (c->IsAlive()) {
                    c->EndSceneLifetime();
                    endedAny = true;
                }
            }
            if (n->IsAlive()) {
                n->EndSceneLifetime();
                endedAny = true;
            }
        }
    }
    // `nodes` comes from the last pass, which ended nothing, so it includes nodes added during the
    // unwinding. Unregistering comes before any root is freed, while all these pointers are still
    // good.
    for (SceneNode* n : nodes) Unregister(*n);
    for (SceneNode* r : roots) {
        // Read before the detach, because r may be gone after the reset. A parent that is itself
        // being destroyed ignores the notice.
        SceneNode* parent = r->m_parent;
        r->DetachFromOwner().reset();
        if (parent) ChildrenChanged(*parent);
    }
}

// Ends and unregisters a subtree without OnDisable or OnDestroy. Freeing the nodes is left to the
// caller.
void Lifecycle::DiscardUnattached(SceneNode& root) {
    std::vector<SceneNode*> nodes;
    CollectPreOrder(root, nodes);
    for (SceneNode* n : nodes) {
        n->m_destroying = n->m_destroyMarked = true;
        for (const auto& c : n->m_components) {
            c->m_destroying = c->m_destroyMarked = true;
            c->EndSceneLifetime();
        }
        n->EndSceneLifetime();
        Unregister(*n);
    }
}

// Like DiscardUnattached, but it does not end the objects' lifetimes; it only marks them and takes
// them out of the registry and the update lists.
void Lifecycle::UnregisterTree(SceneNode& root) {
    std::vector<SceneNode*> nodes;
    CollectPreOrder(root, nodes);
    for (SceneNode* n : nodes) {
        n->m_destroying = n->m_destroyMarked = true;
        for (const auto& c : n->m_components) c->m_destroying = c->m_destroyMarked = true;
        Unregister(*n);
    }
}

// The calls and the end of the lifetime come first, while the component is still whole and owned
// by its node. Only then does it leave the update lists, give up its handles and get freed.
void Lifecycle::DestroyComponentNow(Component& c) {
    c.m_destroying = c.m_destroyMarked = true;
    if (c.m_live) {
        c.m_live = false;
        Call(c, &Component::OnDisable);
    }
    if (c.m_awoken) Call(c, &Component::OnDestroy);
    c.EndSceneLifetime();
    LeaveUpdateLists(c);
    c.ReleaseHandles(true);
    auto& list = c.m_node->m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            // Moved out and erased before it is freed, so the component's destructor runs when the
            // node's list no longer holds an empty slot for it. After the reset c is gone, hence
            // the break.
            auto owned = std::move(*it);
            list.erase(it);
            owned.reset();
            break;
        }
    }
}

void Lifecycle::Unregister(SceneNode& node) {
    RemoveNode(node);
    for (const auto& c : node.m_components) {
        LeaveUpdateLists(*c);
        c->ReleaseHandles(true);
    }
    node.ReleaseHandles(true);
}

// Returns a copy in creation order, without the cleared entries. The pointers are plain ones, good
// only until the next destruction.
std::vector<SceneNode*> Lifecycle::LiveNodes() {
    std::vector<SceneNode*> out;
    out.reserve(S().nodes.size() - S().clearedNodes);
    for (const NodeEntry& e : S().nodes) {
        if (e.node) out.push_back(e.node);
    }
    return out;
}

// Forgets all records without calling a lifecycle method or freeing a node; the scratch vectors
// are kept for reuse. FrameLoop::Reset runs it after Scenes::Reset and refuses to do so inside a
// frame.
void Lifecycle::Reset() {
    State& s = S();
    s.nodes.clear();
    s.clearedNodes = 0;
    s.updates.Clear();
    s.lateUpdates.Clear();
    s.pendingStart.clear();
    s.startBatch.clear();
    s.destroyQueue.clear();
    s.destroyBatch.clear();
    s.batched.clear();
    s.batchDepth = 0;
}

}  // namespace SceneDetail

// Holds back syncing for as long as the object lives. Batches may nest, and the last one to end
// syncs what all of them recorded.
LifecycleBatch::LifecycleBatch() { SceneDetail::Lifecycle::BeginBatch(); }
LifecycleBatch::~LifecycleBatch() { SceneDetail::Lifecycle::EndBatch(); }

void Destroy(SceneObject& object) { SceneDetail::Lifecycle::MarkDestroy(object); }

}  // namespace Zelt::Engine
