/*
 * Turns the collected registrations into a Resolver, then makes the entries and runs the
 * callbacks, in that order, so callbacks see a container whose entries exist. A builder is used up
 * by its first build, after which adding callbacks or building again throws.
 */
#include "engine/di/ContainerBuilder.h"

#include <string>

namespace Zelt::Engine {

void ContainerBuilder::OnBuilt(std::function<void(const Resolver&)> callback) {
    ThrowIfBuilt();
    if (!callback) throw ArgumentError("OnBuilt got no callback");
    m_builtCallbacks.push_back(std::move(callback));
}

SceneNode& ContainerBuilder::RequireScopeNode(const char* what) const {
    if (m_scopeNode == nullptr) {
        throw InvalidOperationError(std::string(what) + " needs the builder of a LifetimeScope");
    }
    return *m_scopeNode;
}

void ContainerBuilder::ThrowIfBuilt() const {
    if (m_built) throw InvalidOperationError("ContainerBuilder was already built");
}

std::shared_ptr<Resolver> ContainerBuilder::CreateContainer(std::shared_ptr<Resolver> parent) {
    ThrowIfBuilt();
    // Set before anything can fail, so a build that throws below still uses up the builder.
    m_built = true;
    std::shared_ptr<Resolver> resolver(new Resolver(std::move(parent)));
    for (auto& registration : m_registrations) {
        if (registration->locateAtBuild) {
            registration->instance = registration->locateAtBuild();
            // The located object belongs to its node, so it is marked like a registered instance.
            registration->external = true;
        }
        resolver->Add(registration);
    }
    return resolver;
}

void ContainerBuilder::RunBuiltCallbacks(const Resolver& resolver) {
    for (auto& callback : m_builtCallbacks) callback(resolver);
}

std::shared_ptr<Resolver> ContainerBuilder::Build(std::shared_ptr<Resolver> parent) {
    std::shared_ptr<Resolver> resolver = CreateContainer(std::move(parent));
    try {
        resolver->ConstructEntries();
        RunBuiltCallbacks(*resolver);
    } catch (...) {
        // Entries made before the failure are released through the container before the caller
        // sees the exception.
        resolver->Dispose();
        throw;
    }
    return resolver;
}

}  // namespace Zelt::Engine
