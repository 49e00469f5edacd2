#pragma once
// Handle<T>: a weak, generation-checked reference to a node or component. It stays valid until the
// destruction step has freed the object; from then on it is false and == nullptr, and -> throws
// DeadHandleError. Copying or checking one never allocates.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/runtime/Errors.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::Engine {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : Handle(object, SceneDetail::Unwatched{}) {
        if (object) {
            SceneDetail::HandleSlot& slot = SceneDetail::Slots().slots[m_slot];
            if (slot.generation == m_generation) slot.watched = true;
        }
    }
    Handle(T* object, SceneDetail::Unwatched) : m_ptr(object) {
        static_assert(std::is_base_of_v<SceneObject, T>, "Handle<T> needs a node or component type");
        if (object) {
            const auto* base = static_cast<const SceneObject*>(object);
            m_slot = base->m_slot;
            m_generation = base->m_generation;
        }
    }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
        : m_ptr(other.m_ptr), m_slot(other.m_slot), m_generation(other.m_generation) {}

    // The object, or nullptr once it has been freed.
    T* Get() const {
        return m_ptr && SceneDetail::Slots().slots[m_slot].generation == m_generation ? m_ptr : nullptr;
    }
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
        if (!m_ptr) throw DeadHandleError("The handle is empty.");
        const SceneDetail::HandleSlot& slot = SceneDetail::Slots().slots[m_slot];
        if (slot.describedGeneration == m_generation) {
            throw DeadHandleError(slot.description + " has been destroyed but is still being accessed.");
        }
        throw DeadHandleError("An object has been destroyed but is still being accessed.");
    }

    T* m_ptr = nullptr;
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace Zelt::Engine
