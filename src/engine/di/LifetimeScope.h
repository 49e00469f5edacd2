#pragma once
// LifetimeScope: a component that owns a container for its node's subtree and runs its entry points.

#include <memory>
#include <string>

#include "engine/di/ContainerBuilder.h"
#include "engine/di/Resolver.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/HandleRemapper.h"

namespace Zelt::Engine {

class LifetimeScope : public Component {
public:
    LifetimeScope() = default;
    // A copy (node clones) takes the settings; it builds its own container.
    LifetimeScope(const LifetimeScope& other);
    ~LifetimeScope() override;

    // The parent to build under, instead of the nearest scope above the node (or Root()).
    // Only before the build; it must be built by then.
    void SetParent(LifetimeScope* parent);

    // Whether Awake builds the scope (default); otherwise Build() must be called.
    bool AutoRun() const { return m_autoRun; }
    void SetAutoRun(bool autoRun) { m_autoRun = autoRun; }

    // Configures and builds the container: injects the IInjectable components of the subtree (pre-order,
    // inactive included, not below a nested scope), makes the entries, runs the OnBuilt callbacks, then
    // every Initialize, StartAsync and PostStart of the entries. A second build: InvalidOperationError.
    void Build();
    bool IsBuilt() const { return m_container != nullptr; }

    // The built container; InvalidOperationError before the build.
    const Resolver& Container() const;

    // The process-wide root scope: no node, an empty container, the parent of last resort.
    static LifetimeScope& Root();
    // Disposes the root and starts a fresh one on next use (for tests).
    static void ResetRoot();

protected:
    virtual void Configure(ContainerBuilder& builder) { (void)builder; }

    // Overriders must call these.
    void Awake() override;
    void OnDestroy() override;
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    struct RootTag {};
    explicit LifetimeScope(RootTag);

    std::string ScopeName() const;
    std::shared_ptr<Resolver> ParentContainer() const;
    void InjectComponents(const Resolver& resolver) const;
    void RunEntryPoints();
    void Teardown();

    std::shared_ptr<Resolver> m_container;
    Handle<LifetimeScope> m_parent;
    bool m_hasExplicitParent = false;
    bool m_autoRun = true;
    bool m_building = false;
    bool m_isRoot = false;
};

}  // namespace Zelt::Engine
