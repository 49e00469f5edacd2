#pragma once
// One registration of a container, type-erased, and the fluent handle that exposes it as services.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

class Resolver;
class IDisposable;
class IEntryPoint;

// Singleton: one per container that registered it. Scoped: one per resolving scope. Transient: new each time.
enum class Reuse { Singleton, Scoped, Transient };

namespace Detail {

// Erased pointers always point at the implementation object; casts re-point them at a service base.
using ErasedObject = std::shared_ptr<void>;
using ErasedCast = ErasedObject (*)(const ErasedObject&);

template <class Impl, class Service>
ErasedObject CastErased(const ErasedObject& object) {
    std::shared_ptr<Service> service = std::static_pointer_cast<Impl>(object);
    return service;
}

template <class Impl>
IDisposable* AsDisposable(void* object) {
    if constexpr (std::is_polymorphic_v<Impl>) {
        return dynamic_cast<IDisposable*>(static_cast<Impl*>(object));
    } else {
        return nullptr;
    }
}

template <class Impl>
IEntryPoint* AsEntryPoint(void* object) {
    if constexpr (std::is_polymorphic_v<Impl>) {
        return dynamic_cast<IEntryPoint*>(static_cast<Impl*>(object));
    } else {
        return nullptr;
    }
}

struct ServiceBinding {
    std::type_index type;
    ErasedCast cast;
};

struct Registration {
    const std::type_info* implType = nullptr;
    ErasedCast castToSelf = nullptr;
    Reuse reuse = Reuse::Singleton;
    bool entry = false;
    // Supplied from outside (instances, components found in the hierarchy): never disposed here.
    bool external = false;
    std::function<ErasedObject(const Resolver&)> factory;
    // Runs once at build for registrations whose object is found then.
    std::function<ErasedObject()> locateAtBuild;
    IDisposable* (*asDisposable)(void*) = nullptr;
    IEntryPoint* (*asEntryPoint)(void*) = nullptr;
    std::vector<ServiceBinding> services;
    bool sealed = false;

    // Set at build: the owning container's depth and this registration's place in it.
    std::size_t depth = 0;
    std::size_t index = 0;
    // Singleton and entry objects live here, in the registering container.
    ErasedObject instance;

    void AddService(std::type_index type, ErasedCast cast) {
        for (const ServiceBinding& service : services) {
            if (service.type == type) return;
        }
        services.push_back({type, cast});
    }
};

}  // namespace Detail

// Returned by every ContainerBuilder::Register*: chooses the service types the object answers to.
// Without As or AsSelf it answers to its own type only.
template <class T>
class RegistrationBuilder {
public:
    explicit RegistrationBuilder(Detail::Registration& registration) : m_registration(&registration) {}

    template <class I>
    RegistrationBuilder& As() {
        static_assert(std::is_convertible_v<T*, I*>, "As<I>() needs I to be an accessible base of T");
        Editable().AddService(typeid(I), &Detail::CastErased<T, I>);
        return *this;
    }

    RegistrationBuilder& AsSelf() {
        Editable().AddService(typeid(T), &Detail::CastErased<T, T>);
        return *this;
    }

private:
    Detail::Registration& Editable() {
        if (m_registration->sealed) {
            throw InvalidOperationError("Registration changed after its container was built");
        }
        return *m_registration;
    }

    Detail::Registration* m_registration;
};

}  // namespace Zelt::Engine
