#pragma once
// Handle<T>: a weak reference to a node or component. It stays valid until the destruction step has
// freed the object; from then on it is false and == nullptr, and -> throws DeadHandleError.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/runtime/Errors.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::Engine {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : m_ptr(object) {
        static_assert(std::is_base_of_v<SceneObject, T>, "Handle<T> needs a node or component type");
        if (object) m_anchor = static_cast<const SceneObject*>(object)->m_anchor;
    }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
        : m_anchor(other.m_anchor), m_ptr(other.m_ptr) {}

    // The object, or nullptr once it has been freed.
    T* Get() const { return m_anchor && m_anchor->object ? m_ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    friend bool operator==(const Handle& h, std::nullptr_t) { return h.Get() == nullptr; }
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* object) const { return Get() == object; }

private:
    template <class U>
    friend class Handle;

    T& Checked() const {
        if (T* object = Get()) return *object;
        if (!m_anchor) throw DeadHandleError("The handle is empty.");
        throw DeadHandleError(m_anchor->description + " has been destroyed but is still being accessed.");
    }

    std::shared_ptr<SceneDetail::HandleAnchor> m_anchor;
    T* m_ptr = nullptr;
};

}  // namespace Zelt::Engine
