/*
 * Builds a dependency container for a scene node, runs its entry points and disposes it when the
 * scope ends. Awake or a direct Build call finds the parent container, configures and creates this
 * one, injects the subtree's components, constructs the entries and only then publishes the result
 * in m_container. RunEntryPoints works on that published container; Teardown, reached from both
 * OnDestroy and the destructor, takes it out again. A process-wide root scope with an empty
 * container serves as parent when no ancestor scope exists.
 */
#include "engine/di/LifetimeScope.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/di/IEntryPoint.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

namespace {

std::unique_ptr<LifetimeScope>& RootSlot() {
    static std::unique_ptr<LifetimeScope> root;
    return root;
}

// Pre-order; a nested scope's subtree is that scope's to inject.
void CollectInjectables(SceneNode& node, bool isScopeNode, std::vector<IInjectable*>& out) {
    // The starting node carries the scope being built, so it is exempt from this test; without the
    // exemption the walk would stop at once and inject nothing.
    if (!isScopeNode && node.GetComponent<LifetimeScope>() != nullptr) return;
    for (IInjectable* injectable : node.GetComponents<IInjectable>()) out.push_back(injectable);
    for (Transform* child : node.GetTransform().Children()) CollectInjectables(child->GetNode(), false, out);
}

}  // namespace

LifetimeScope::LifetimeScope(RootTag) : m_isRoot(true) {
    ContainerBuilder builder;
    m_container = builder.Build();
}

// The container and the building flag are left at their defaults, so a clone of a built scope
// starts unbuilt. Sharing m_container would let the end of one scope dispose the other's objects.
LifetimeScope::LifetimeScope(const LifetimeScope& other)
    : Component(other),
      m_parent(other.m_parent),
      m_hasExplicitParent(other.m_hasExplicitParent),
      m_autoRun(other.m_autoRun) {}

LifetimeScope::~LifetimeScope() { Teardown(); }

LifetimeScope& LifetimeScope::Root() {
    auto& root = RootSlot();
    if (!root) root.reset(new LifetimeScope(RootTag{}));
    return *root;
}

void LifetimeScope::ResetRoot() { RootSlot().reset(); }

std::string LifetimeScope::ScopeName() const {
    return m_isRoot ? std::string("(root)") : "'" + GetNode().Name() + "'";
}

void LifetimeScope::SetParent(LifetimeScope* parent) {
    if (m_isRoot) throw InvalidOperationError("The root LifetimeScope has no parent");
    if (m_container || m_building) {
        throw InvalidOperationError("LifetimeScope " + ScopeName() +
                                    " is already built; set its parent before");
    }
    if (parent == this) throw ArgumentError("LifetimeScope " + ScopeName() + " cannot be its own parent");
    m_parent = parent;
    // Null clears the flag, and ParentContainer goes back to searching the ancestors. If a set
    // parent is destroyed later the flag stays true, so the build throws instead of quietly
    // picking another scope.
    m_hasExplicitParent = parent != nullptr;
}

const Resolver& LifetimeScope::Container() const {
    if (!m_container) throw InvalidOperationError("LifetimeScope " + ScopeName() + " is not built");
    return *m_container;
}

void LifetimeScope::Awake() {
    if (m_autoRun && !m_container && !m_building) Build();
}

void LifetimeScope::OnDestroy() {
    // Scopes below that go down with this node depend on this one, so they end first, in reverse pre-order.
    auto nested = GetNode().GetComponentsInChildren<LifetimeScope>(IncludeInactive::Yes);
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
        if (*it != this && (*it)->IsMarkedForDestroy()) (*it)->Teardown();
    }
    Teardown();
}

void LifetimeScope::RemapHandles(const HandleRemapper& remapper) { remapper.Remap(m_parent); }

void LifetimeScope::Teardown() {
    // Flows the entries started end first, while every object they use is still there.
    EndLifetime();
    // The member is emptied before disposal, so a repeated or re-entrant Teardown finds null and
    // skips this step. IsBuilt is already false while the disposers run.
    if (auto container = std::exchange(m_container, nullptr)) container->Dispose();
}

std::shared_ptr<Resolver> LifetimeScope::ParentContainer() const {
    const LifetimeScope* parent = nullptr;
    if (m_hasExplicitParent) {
        parent = m_parent.Get();
        if (parent == nullptr) {
            throw InvalidOperationError("The parent set for LifetimeScope " + ScopeName() + " was destroyed");
        }
    } else {
        for (SceneNode* node = GetNode().Parent(); node != nullptr && parent == nullptr;
             node = node->Parent()) {
            parent = node->GetComponent<LifetimeScope>();
        }
    }
    if (parent == nullptr) parent = &Root();
    if (!parent->m_container) {
        throw InvalidOperationError("LifetimeScope " + ScopeName() + " cannot build: its parent " +
                                    parent->ScopeName() + " is not built");
    }
    return parent->m_container;
}

void LifetimeScope::InjectComponents(const Resolver& resolver) const {
    std::vector<IInjectable*> targets;
    CollectInjectables(GetNode(), true, targets);
    for (IInjectable* target : targets) resolver.Inject(*target);
}

void LifetimeScope::Build() {
    if (m_isRoot) throw InvalidOperationError("The root LifetimeScope is built on creation");
    if (m_container || m_building) {
        throw InvalidOperationError("LifetimeScope " + ScopeName() + " is already built");
    }
    if (!IsAlive() || IsMarkedForDestroy()) {
        throw InvalidOperationError("LifetimeScope " + ScopeName() + " is destroyed and cannot build");
    }
    Lifetime::AmbientScope ambient(*this);
    // m_container stays null until the end, so this flag is what makes Build and SetParent refuse,
    // and Awake skip, while Configure, injection and factories run.
    m_building = true;
    std::shared_ptr<Resolver> resolver;
    try {
        std::shared_ptr<Resolver> parent = ParentContainer();
        ContainerBuilder builder(&GetNode());
        Configure(builder);
        resolver = builder.CreateContainer(std::move(parent));
        InjectComponents(*resolver);
        resolver->ConstructEntries();
        builder.RunBuiltCallbacks(*resolver);
    } catch (...) {
        m_building = false;
        // Disposes the objects already made. m_container was never set, so the scope is back in
        // its unbuilt state and Build may be called again.
        if (resolver) resolver->Dispose();
        throw;
    }
    m_building = false;
    m_container = std::move(resolver);
    // Runs after publishing so that hooks can use Container(). An exception from Initialize or
    // PostStart therefore reaches Build's caller without undoing the build.
    RunEntryPoints();
}

void LifetimeScope::RunEntryPoints() {
    // Held here too: a hook may end the scope, and the rest must not touch freed entries.
    std::shared_ptr<Resolver> container = m_container;
    std::vector<std::pair<Detail::ErasedObject, IEntryPoint*>> points;
    for (const Detail::Registration* entry : container->Entries()) {
        // An entry need not implement IEntryPoint; one that does not was still constructed by
        // ConstructEntries but gets no hooks.
        if (IEntryPoint* point = entry->asEntryPoint(entry->instance.get())) {
            points.emplace_back(entry->instance, point);
        }
    }
    // Teardown nulls m_container, so the comparison notices a scope that ended inside a hook,
    // although the local copy keeps the old container alive.
    auto ended = [&] { return !IsAlive() || m_container != container; };

    for (auto& [object, point] : points) {
        if (ended()) return;
        point->Initialize();
    }
    for (auto& [object, point] : points) {
        if (ended()) return;
        // A start that throws directly is logged and the remaining entries still start, unlike
        // Initialize and PostStart, where an exception ends the passes.
        try {
            point->StartAsync(DestroyToken()).Forget();
        } catch (const OperationCanceledError&) {
            // Cancellation ends a flow silently.
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    for (auto& [object, point] : points) {
        if (ended()) return;
        point->PostStart();
    }
}

}  // namespace Zelt::Engine
