#include "engine/scene/Lifecycle.h"

#include <map>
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

struct State {
    std::map<std::uint64_t, SceneNode*> nodes;                       // creation order
    std::map<std::pair<int, std::uint64_t>, Component*> behaviours;  // execution order, creation order
    std::map<std::uint64_t, Component*> pendingStart;                // creation order
    std::vector<Handle<SceneObject>> destroyQueue;                   // marking order
    int batchDepth = 0;
    std::vector<Handle<SceneNode>> batched;
};

// Never destroyed: objects still alive at exit must not outlive the registry they unregister from.
State& S() {
    static State* state = new State();
    return *state;
}

}  // namespace

// ---- registration ----

void Lifecycle::CollectPreOrder(SceneNode& node, std::vector<SceneNode*>& out) {
    out.push_back(&node);
    for (const auto& child : node.m_children) CollectPreOrder(*child, out);
}

void Lifecycle::NodeCreated(SceneNode& node) { S().nodes.emplace(node.InstanceId(), &node); }

void Lifecycle::ComponentAttached(Component& component) {
    if (component.m_isTransform) return;
    component.m_executionOrder = component.ExecutionOrder();
    S().behaviours.emplace(std::make_pair(component.m_executionOrder, component.InstanceId()), &component);
    if (S().batchDepth > 0) {
        S().batched.emplace_back(component.m_node);
    } else {
        SyncComponent(component);
    }
}

void Lifecycle::NodeChanged(SceneNode& node) {
    if (S().batchDepth > 0) {
        S().batched.emplace_back(&node);
    } else {
        Sync(node);
    }
}

void Lifecycle::EnabledChanged(Component& component) {
    if (component.m_isTransform) return;
    if (S().batchDepth > 0) {
        S().batched.emplace_back(component.m_node);
    } else {
        SyncComponent(component);
    }
}

void Lifecycle::ChildrenChanged(SceneNode& parent) {
    if (parent.m_destroying) return;
    std::vector<Component*> components;
    for (const auto& c : parent.m_components) components.push_back(c.get());
    for (Component* c : components) {
        if (c->m_live) Call(*c, &Component::OnChildrenChanged);
    }
}

void Lifecycle::CallDimensionsChanged(SceneNode& node) {
    if (node.m_destroying) return;
    std::vector<Component*> components;
    for (const auto& c : node.m_components) components.push_back(c.get());
    for (Component* c : components) {
        if (c->m_live) Call(*c, &Component::OnRectTransformDimensionsChange);
    }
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

void Lifecycle::Sync(SceneNode& root) {
    std::vector<SceneNode*> order;
    CollectPreOrder(root, order);
    std::vector<Component*> components;
    for (SceneNode* node : order) {
        if (node->m_destroying) continue;
        components.clear();
        for (const auto& c : node->m_components) components.push_back(c.get());
        for (Component* c : components) SyncComponent(*c);
    }
}

// Brings one component in line with its node's state. Every step re-reads that state, since a lifecycle
// method may change it (deactivate its node, disable itself).
void Lifecycle::SyncComponent(Component& c) {
    if (c.m_isTransform || c.m_destroying || c.m_node->m_destroying) return;
    if (!c.m_awoken) {
        if (!c.m_node->ActiveInHierarchy()) return;
        c.m_awoken = true;
        Call(c, &Component::Awake);
        if (c.m_destroying) return;
    }
    const bool wanted = c.m_enabled && c.m_node->ActiveInHierarchy();
    if (wanted && !c.m_live) {
        c.m_live = true;
        if (!c.m_started) S().pendingStart.emplace(c.InstanceId(), &c);
        Call(c, &Component::OnEnable);
    } else if (!wanted && c.m_live) {
        c.m_live = false;
        Call(c, &Component::OnDisable);
    }
}

void Lifecycle::BeginBatch() { ++S().batchDepth; }

void Lifecycle::EndBatch() {
    if (--S().batchDepth > 0) return;
    auto pending = std::exchange(S().batched, {});
    std::unordered_set<SceneNode*> changed;
    for (const auto& h : pending) {
        if (SceneNode* n = h.Get()) changed.insert(n);
    }
    std::unordered_set<SceneNode*> done;
    for (const auto& h : pending) {
        SceneNode* node = h.Get();
        if (!node || !done.insert(node).second) continue;
        bool underChanged = false;
        for (SceneNode* a = node->Parent(); a && !underChanged; a = a->Parent())
            underChanged = changed.count(a) > 0;
        // An ancestor's pass covers this node, in pre-order.
        if (!underChanged) Sync(*node);
    }
}

void Lifecycle::RunStartStep() {
    // Components that become eligible during this step start in it too.
    while (!S().pendingStart.empty()) {
        auto batch = std::exchange(S().pendingStart, {});
        for (auto& [id, c] : batch) {
            if (c->m_started || !c->m_live || c->m_destroying) continue;
            c->m_started = true;
            Call(*c, &Component::Start);
        }
    }
}

namespace {

std::vector<Component*> SnapshotBehaviours(const std::map<std::pair<int, std::uint64_t>, Component*>& map) {
    std::vector<Component*> out;
    out.reserve(map.size());
    for (const auto& [key, c] : map) out.push_back(c);
    return out;
}

}  // namespace

void Lifecycle::RunUpdateStep() {
    // Nothing is freed before the destruction step, so the snapshot stays valid.
    for (Component* c : SnapshotBehaviours(S().behaviours)) {
        if (c->m_started && c->m_live && !c->m_destroying) Call(*c, &Component::Update);
    }
}

void Lifecycle::RunLateUpdateStep() {
    for (Component* c : SnapshotBehaviours(S().behaviours)) {
        if (c->m_started && c->m_live && !c->m_destroying) Call(*c, &Component::LateUpdate);
    }
}

// ---- destruction ----

void Lifecycle::MarkDestroy(SceneObject& object) {
    if (object.m_destroyMarked || object.m_destroying) return;
    if (auto* c = dynamic_cast<Component*>(&object); c && c->m_isTransform) {
        throw InvalidOperationError("A Transform cannot be destroyed apart from its node '" +
                                    c->GetNode().Name() + "'; destroy the node.");
    }
    object.m_destroyMarked = true;
    S().destroyQueue.emplace_back(&object);
}

void Lifecycle::RunDestructionStep() {
    // Marks made while destroying (in OnDestroy, say) are taken in this step too.
    while (!S().destroyQueue.empty()) {
        auto batch = std::exchange(S().destroyQueue, {});
        for (const auto& h : batch) {
            SceneObject* object = h.Get();
            if (!object || object->m_destroying) continue;
            if (auto* node = dynamic_cast<SceneNode*>(object)) {
                DestroyNow({node});
            } else {
                DestroyComponentNow(static_cast<Component&>(*object));
            }
        }
    }
}

void Lifecycle::DestroyNow(const std::vector<SceneNode*>& requested) {
    std::vector<SceneNode*> roots;
    for (SceneNode* r : requested) {
        if (!r->m_destroying) roots.push_back(r);
    }
    std::vector<SceneNode*> nodes;
    for (SceneNode* r : roots) CollectPreOrder(*r, nodes);
    for (SceneNode* n : nodes) {
        n->m_destroying = n->m_destroyMarked = true;
        for (const auto& c : n->m_components) c->m_destroying = c->m_destroyMarked = true;
    }
    auto componentsOf = [](SceneNode* n) {
        std::vector<Component*> out;
        for (const auto& c : n->m_components) out.push_back(c.get());
        return out;
    };
    for (SceneNode* n : nodes) {
        for (Component* c : componentsOf(n)) {
            if (c->m_live) {
                c->m_live = false;
                Call(*c, &Component::OnDisable);
            }
        }
    }
    for (SceneNode* n : nodes) {
        for (Component* c : componentsOf(n)) {
            if (c->m_awoken) Call(*c, &Component::OnDestroy);
        }
    }
    // Owned frames unwind here, with every object of the subtree still valid. They may add objects to
    // the subtree; those end too.
    for (bool endedAny = true; endedAny;) {
        endedAny = false;
        nodes.clear();
        for (SceneNode* r : roots) CollectPreOrder(*r, nodes);
        for (SceneNode* n : nodes) {
            n->m_destroying = true;
            for (Component* c : componentsOf(n)) {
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
    for (SceneNode* n : nodes) Unregister(*n);
    for (SceneNode* r : roots) {
        SceneNode* parent = r->m_parent;
        r->DetachFromOwner().reset();
        if (parent) ChildrenChanged(*parent);
    }
}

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

void Lifecycle::DestroyComponentNow(Component& c) {
    c.m_destroying = c.m_destroyMarked = true;
    if (c.m_live) {
        c.m_live = false;
        Call(c, &Component::OnDisable);
    }
    if (c.m_awoken) Call(c, &Component::OnDestroy);
    c.EndSceneLifetime();
    S().behaviours.erase({c.m_executionOrder, c.InstanceId()});
    S().pendingStart.erase(c.InstanceId());
    c.m_anchor->description = c.Describe();
    c.m_anchor->object = nullptr;
    auto& list = c.m_node->m_components;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            auto owned = std::move(*it);
            list.erase(it);
            owned.reset();
            break;
        }
    }
}

void Lifecycle::Unregister(SceneNode& node) {
    S().nodes.erase(node.InstanceId());
    for (const auto& c : node.m_components) {
        if (!c->m_isTransform) S().behaviours.erase({c->m_executionOrder, c->InstanceId()});
        S().pendingStart.erase(c->InstanceId());
        c->m_anchor->description = c->Describe();
        c->m_anchor->object = nullptr;
    }
    node.m_anchor->description = node.Describe();
    node.m_anchor->object = nullptr;
}

std::vector<SceneNode*> Lifecycle::LiveNodes() {
    std::vector<SceneNode*> out;
    out.reserve(S().nodes.size());
    for (const auto& [id, n] : S().nodes) out.push_back(n);
    return out;
}

void Lifecycle::Reset() {
    State& s = S();
    s.nodes.clear();
    s.behaviours.clear();
    s.pendingStart.clear();
    s.destroyQueue.clear();
    s.batched.clear();
    s.batchDepth = 0;
}

}  // namespace SceneDetail

LifecycleBatch::LifecycleBatch() { SceneDetail::Lifecycle::BeginBatch(); }
LifecycleBatch::~LifecycleBatch() { SceneDetail::Lifecycle::EndBatch(); }

void Destroy(SceneObject& object) { SceneDetail::Lifecycle::MarkDestroy(object); }

}  // namespace Zelt::Engine
