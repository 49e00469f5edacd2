#pragma once
// A built container: resolves services here, then in its parents.

#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/di/DiResolveError.h"
#include "engine/di/IInjectable.h"
#include "engine/di/Registration.h"

namespace Zelt::Engine {

class ContainerBuilder;
class LifetimeScope;

class Resolver {
public:
    ~Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // The last registration of T here or, failing that, in the nearest parent that has one.
    // Missing everywhere: DiResolveError "No registration for type T".
    template <class T>
    std::shared_ptr<T> Resolve() const {
        return std::static_pointer_cast<T>(ResolveErased(typeid(T), true));
    }

    // As Resolve, but nullptr when T is registered nowhere. Failures inside factories still throw.
    template <class T>
    std::shared_ptr<T> TryResolve() const {
        return std::static_pointer_cast<T>(ResolveErased(typeid(T), false));
    }

    // Every registration of T, in registration order, from the nearest container that has any
    // (so the last element is what Resolve<T> gives). Empty when T is registered nowhere.
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAll() const {
        std::vector<std::shared_ptr<T>> result;
        for (Detail::ErasedObject& object : ResolveAllErased(typeid(T))) {
            result.push_back(std::static_pointer_cast<T>(std::move(object)));
        }
        return result;
    }

    // Method injection.
    void Inject(IInjectable& target) const { target.Inject(*this); }

    const Resolver* Parent() const { return m_parent.get(); }

    // Disposes, in reverse registration order, the scoped, singleton and entry objects this container
    // made (never supplied instances or transients), then drops its caches. Resolving afterwards is an
    // InvalidOperationError. Also runs on destruction.
    void Dispose();
    bool IsDisposed() const { return m_disposed; }

private:
    friend class ContainerBuilder;
    friend class LifetimeScope;

    struct Binding {
        Detail::Registration* registration;
        Detail::ErasedCast cast;
    };
    struct ScopedObject {
        const Detail::Registration* registration;
        Detail::ErasedObject object;
    };

    explicit Resolver(std::shared_ptr<Resolver> parent);

    void Add(std::shared_ptr<Detail::Registration> registration);
    void ConstructEntries();
    // Entry objects in registration order (constructed by then).
    std::vector<const Detail::Registration*> Entries() const;

    Detail::ErasedObject ResolveErased(const std::type_info& type, bool required) const;
    std::vector<Detail::ErasedObject> ResolveAllErased(const std::type_info& type) const;
    // `owner` registered it; `this` asked for it.
    Detail::ErasedObject ObjectOf(Detail::Registration& registration, const Resolver& owner) const;
    Detail::ErasedObject Construct(const Detail::Registration& registration, const Resolver& context) const;
    void ThrowIfDisposed() const;

    std::shared_ptr<Resolver> m_parent;
    std::size_t m_depth = 0;
    std::vector<std::shared_ptr<Detail::Registration>> m_registrations;
    std::unordered_map<std::type_index, std::vector<Binding>> m_bindings;
    mutable std::vector<ScopedObject> m_scoped;
    bool m_disposed = false;
};

}  // namespace Zelt::Engine
