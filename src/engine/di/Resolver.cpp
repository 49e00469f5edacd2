/*
 * Looks up services by type, creates their objects on demand and disposes what this container
 * made. Resolution walks from the asking container up through its parents, and the nearest one
 * with a binding decides. ObjectOf then picks the storage: singletons and entries live in their
 * registration, scoped objects in the asking container, and transients are not kept. Factories run
 * only through Construct, so its guard sees nested resolutions and can report cycles.
 */
#include "engine/di/Resolver.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/runtime/Log.h"
#include "engine/task/Disposable.h"

namespace Zelt::Engine {

namespace {

// Registrations under construction, outermost first. One thread, so one stack serves every container.
std::vector<const Detail::Registration*>& ResolvingStack() {
    static std::vector<const Detail::Registration*> stack;
    return stack;
}

// Keeps a registration on the stack exactly as long as its factory runs. A constructor that throws
// has pushed nothing, and its destructor does not run, so pushes and pops stay balanced.
class ResolvingGuard {
public:
    explicit ResolvingGuard(const Detail::Registration& registration) {
        auto& stack = ResolvingStack();
        auto found = std::find(stack.begin(), stack.end(), &registration);
        if (found != stack.end()) {
            // The path starts at the repeated registration. With A, B, C on the stack and B
            // requested again, it reads B -> C -> B; A only led into the cycle.
            std::string path;
            for (auto it = found; it != stack.end(); ++it) path += TypeDisplayName(*(*it)->implType) + " -> ";
            path += TypeDisplayName(*registration.implType);
            throw DiResolveError("Circular dependency: " + path);
        }
        stack.push_back(&registration);
    }
    ~ResolvingGuard() { ResolvingStack().pop_back(); }
    ResolvingGuard(const ResolvingGuard&) = delete;
    ResolvingGuard& operator=(const ResolvingGuard&) = delete;
};

}  // namespace

// A container without a parent has depth 0, its child 1, and so on; Dispose orders objects by this
// number.
Resolver::Resolver(std::shared_ptr<Resolver> parent)
    : m_parent(std::move(parent)), m_depth(m_parent ? m_parent->m_depth + 1 : 0) {}

Resolver::~Resolver() { Dispose(); }

void Resolver::Add(std::shared_ptr<Detail::Registration> registration) {
    registration->depth = m_depth;
    // Taken before the push below, so it equals the registration's position in m_registrations.
    registration->index = m_registrations.size();
    if (registration->services.empty()) {
        registration->services.push_back({*registration->implType, registration->castToSelf});
    }
    for (const Detail::ServiceBinding& service : registration->services) {
        m_bindings[service.type].push_back({registration.get(), service.cast});
    }
    registration->sealed = true;
    m_registrations.push_back(std::move(registration));
}

void Resolver::ConstructEntries() {
    for (const auto& registration : m_registrations) {
        // An entry may already exist as a dependency of an earlier one; ObjectOf then returns the
        // stored object instead of making a second.
        if (registration->entry) ObjectOf(*registration, *this);
    }
}

std::vector<const Detail::Registration*> Resolver::Entries() const {
    std::vector<const Detail::Registration*> entries;
    for (const auto& registration : m_registrations) {
        if (registration->entry) entries.push_back(registration.get());
    }
    return entries;
}

void Resolver::ThrowIfDisposed() const {
    if (m_disposed) throw InvalidOperationError("Cannot resolve from a disposed container");
}

Detail::ErasedObject Resolver::ResolveErased(const std::type_info& type, bool required) const {
    ThrowIfDisposed();
    for (const Resolver* owner = this; owner != nullptr; owner = owner->m_parent.get()) {
        auto found = owner->m_bindings.find(type);
        if (found == owner->m_bindings.end() || found->second.empty()) continue;
        // The child's shared pointer keeps a parent's memory alive after the parent was disposed,
        // so the owner needs its own check.
        owner->ThrowIfDisposed();
        const Binding& binding = found->second.back();
        // A base can sit at another address than the implementation object. The cast adjusts the
        // pointer, since Resolve turns the void pointer straight back into T.
        return binding.cast(ObjectOf(*binding.registration, *owner));
    }
    if (required) throw DiResolveError("No registration for type " + TypeDisplayName(type));
    return nullptr;
}

std::vector<Detail::ErasedObject> Resolver::ResolveAllErased(const std::type_info& type) const {
    ThrowIfDisposed();
    std::vector<Detail::ErasedObject> result;
    for (const Resolver* owner = this; owner != nullptr; owner = owner->m_parent.get()) {
        auto found = owner->m_bindings.find(type);
        if (found == owner->m_bindings.end() || found->second.empty()) continue;
        owner->ThrowIfDisposed();
        for (const Binding& binding : found->second) {
            result.push_back(binding.cast(ObjectOf(*binding.registration, *owner)));
        }
        break;
    }
    return result;
}

Detail::ErasedObject Resolver::ObjectOf(Detail::Registration& registration, const Resolver& owner) const {
    if (registration.external) return registration.instance;
    if (registration.entry || registration.reuse == Reuse::Singleton) {
        // Constructed with the owner as context, so its dependencies come from the registering
        // container or its parents, not from whichever child asked first. If the factory throws,
        // instance stays empty and the next request tries again.
        if (!registration.instance) registration.instance = owner.Construct(registration, owner);
        return registration.instance;
    }
    if (registration.reuse == Reuse::Scoped) {
        // m_scoped belongs to the asking container even when the registration sits in a parent, so
        // two sibling scopes get separate objects from one registration.
        for (const ScopedObject& scoped : m_scoped) {
            if (scoped.registration == &registration) return scoped.object;
        }
        Detail::ErasedObject object = Construct(registration, *this);
        m_scoped.push_back({&registration, object});
        return object;
    }
    return Construct(registration, *this);
}

Detail::ErasedObject Resolver::Construct(const Detail::Registration& registration,
                                         const Resolver& context) const {
    ResolvingGuard guard(registration);
    Detail::ErasedObject object = registration.factory(context);
    // Stopping null here keeps it out of the singleton and scoped storage.
    if (!object) {
        throw DiResolveError("Factory of type " + TypeDisplayName(*registration.implType) + " returned null");
    }
    return object;
}

void Resolver::Dispose() {
    if (m_disposed) return;
    // Set before any disposer runs: a nested Dispose call returns at once, and a disposer that
    // tries to resolve gets an exception.
    m_disposed = true;

    struct Owned {
        const Detail::Registration* registration;
        Detail::ErasedObject object;
    };
    std::vector<Owned> owned;
    for (const auto& registration : m_registrations) {
        if (!registration->external && registration->instance) {
            owned.push_back({registration.get(), registration->instance});
        }
    }
    for (const ScopedObject& scoped : m_scoped) owned.push_back({scoped.registration, scoped.object});
    // Parents' registrations came first, so reverse order is deeper containers first, then later indices.
    std::sort(owned.begin(), owned.end(), [](const Owned& a, const Owned& b) {
        // Scoped objects can come from a parent's registration, so index alone is not enough. An
        // object registered at depth 2 with index 0 goes before one registered at depth 1 with
        // index 5.
        if (a.registration->depth != b.registration->depth) {
            return a.registration->depth > b.registration->depth;
        }
        return a.registration->index > b.registration->index;
    });

    for (const Owned& item : owned) {
        IDisposable* disposable = item.registration->asDisposable(item.object.get());
        if (disposable == nullptr) continue;
        // One failing disposer must not keep the others from running.
        try {
            disposable->Dispose();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }

    // The list above still holds references, so no object made here is freed before the whole
    // disposal pass is over.
    m_scoped.clear();
    for (const auto& registration : m_registrations) registration->instance.reset();
}

}  // namespace Zelt::Engine
