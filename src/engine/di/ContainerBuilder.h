#pragma once
// Collects registrations and builds a Resolver from them.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/di/IEntryPoint.h"
#include "engine/di/Registration.h"
#include "engine/di/Resolver.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Disposable.h"

namespace Zelt::Engine {

class ContainerBuilder {
public:
    template <class T>
    using Factory = std::function<std::shared_ptr<T>(const Resolver&)>;

    // `scopeNode` is the node of the LifetimeScope being configured; standalone builders have none.
    explicit ContainerBuilder(SceneNode* scopeNode = nullptr) : m_scopeNode(scopeNode) {}
    ContainerBuilder(const ContainerBuilder&) = delete;
    ContainerBuilder& operator=(const ContainerBuilder&) = delete;

    // An existing object; the container never disposes it.
    template <class T>
    RegistrationBuilder<T> RegisterInstance(std::shared_ptr<T> instance) {
        if (!instance) throw ArgumentError("RegisterInstance of type " + TypeDisplayName<T>() + " got null");
        Detail::Registration& registration = Add<T>();
        registration.external = true;
        registration.instance = std::move(instance);
        return RegistrationBuilder<T>(registration);
    }

    // The factory is the constructor: it takes its dependencies from the resolver it is given
    // (the registering container for singletons, the resolving scope otherwise).
    template <class T>
    RegistrationBuilder<T> Register(Reuse reuse, Factory<T> factory) {
        auto erased = Erase(std::move(factory));
        Detail::Registration& registration = Add<T>();
        registration.reuse = reuse;
        registration.factory = std::move(erased);
        return RegistrationBuilder<T>(registration);
    }

    // An entry point: made at build, one per container, and run through its IEntryPoint hooks
    // when built by a LifetimeScope. Resolvable like any registration.
    template <class T>
    RegistrationBuilder<T> RegisterEntry(Factory<T> factory) {
        auto erased = Erase(std::move(factory));
        Detail::Registration& registration = Add<T>();
        registration.entry = true;
        registration.factory = std::move(erased);
        return RegistrationBuilder<T>(registration);
    }

    // The first T in the scope node's subtree (pre-order, inactive included), found at build; none there
    // fails the build with DiResolveError. The container does not own it: it lives as long as its node.
    template <class T>
    RegistrationBuilder<T> RegisterFromHierarchy() {
        Handle<SceneNode> node(&RequireScopeNode("RegisterFromHierarchy"));
        Detail::Registration& registration = Add<T>();
        registration.locateAtBuild = [node]() -> Detail::ErasedObject {
            T* found = node->GetComponentInChildren<T>(IncludeInactive::Yes);
            if (found == nullptr) {
                throw DiResolveError("No component of type " + TypeDisplayName<T>() + " under node '" +
                                     node->Name() + "'");
            }
            return NonOwning(found);
        };
        return RegistrationBuilder<T>(registration);
    }

    // Each object is a component T on a new child node `name` of the scope's node, injected (if it is
    // IInjectable) before its Awake. The node owns it, not the container.
    template <class T>
    RegistrationBuilder<T> RegisterOnNewNode(Reuse reuse, std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "RegisterOnNewNode<T> needs a Component type");
        Handle<SceneNode> parent(&RequireScopeNode("RegisterOnNewNode"));
        Detail::Registration& registration = Add<T>();
        registration.reuse = reuse;
        registration.factory = [parent,
                                name = std::move(name)](const Resolver& resolver) -> Detail::ErasedObject {
            if (!parent) {
                throw InvalidOperationError("The node for new " + TypeDisplayName<T>() +
                                            " nodes is destroyed");
            }
            T* component = nullptr;
            {
                // Awake waits until the component has its dependencies.
                LifecycleBatch batch;
                SceneNode& node = SceneNode::Create(name, parent.Get());
                component = &node.AddComponent<T>();
                if (auto* injectable = dynamic_cast<IInjectable*>(component)) resolver.Inject(*injectable);
            }
            return NonOwning(component);
        };
        return RegistrationBuilder<T>(registration);
    }

    // Called in registration order once the container is complete, before the entry hooks.
    void OnBuilt(std::function<void(const Resolver&)> callback);

    // Builds a standalone container under `parent`: entries are made and OnBuilt callbacks run,
    // but entry hooks run only under a LifetimeScope. A builder builds once.
    std::shared_ptr<Resolver> Build(std::shared_ptr<Resolver> parent = nullptr);

private:
    friend class LifetimeScope;

    template <class T>
    Detail::Registration& Add() {
        static_assert(!std::is_reference_v<T> && !std::is_const_v<T>, "Register a plain object type");
        ThrowIfBuilt();
        auto registration = std::make_shared<Detail::Registration>();
        registration->implType = &typeid(T);
        registration->castToSelf = &Detail::CastErased<T, T>;
        registration->asDisposable = &Detail::AsDisposable<T>;
        registration->asEntryPoint = &Detail::AsEntryPoint<T>;
        m_registrations.push_back(registration);
        return *registration;
    }

    template <class T>
    static std::function<Detail::ErasedObject(const Resolver&)> Erase(Factory<T> factory) {
        if (!factory) throw ArgumentError("Register of type " + TypeDisplayName<T>() + " got no factory");
        return [factory = std::move(factory)](const Resolver& resolver) -> Detail::ErasedObject {
            return factory(resolver);
        };
    }

    template <class T>
    static Detail::ErasedObject NonOwning(T* object) {
        return std::shared_ptr<T>(std::shared_ptr<T>(), object);
    }

    SceneNode& RequireScopeNode(const char* what) const;
    void ThrowIfBuilt() const;
    // The container with its registrations, nothing made yet.
    std::shared_ptr<Resolver> CreateContainer(std::shared_ptr<Resolver> parent);
    void RunBuiltCallbacks(const Resolver& resolver);

    SceneNode* m_scopeNode;
    std::vector<std::shared_ptr<Detail::Registration>> m_registrations;
    std::vector<std::function<void(const Resolver&)>> m_builtCallbacks;
    bool m_built = false;
};

}  // namespace Zelt::Engine
