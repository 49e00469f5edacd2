#pragma once
// SceneObject: what nodes and components share — an owner of coroutine frames (Lifetime), a creation
// number, and the handle slot that weak handles check.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/task/Lifetime.h"

namespace Zelt::Engine {

class SceneObject;

namespace SceneDetail {

class Lifecycle;

// One per live object, reused after it is freed. Freeing bumps the generation, so every handle made
// before reads as empty, whoever takes the slot next.
struct HandleSlot {
    std::uint32_t generation = 1;
    // A handle that may throw was made: the description is kept for the error of a dead handle.
    bool watched = false;
    std::uint32_t describedGeneration = 0;
    std::string description;
};

struct HandleSlots {
    std::vector<HandleSlot> slots;
    std::vector<std::uint32_t> free;
};

// Never destroyed: objects still alive at exit must not outlive the table.
inline HandleSlots& Slots() {
    static HandleSlots* table = new HandleSlots();
    return *table;
}

// Selects the constructor of Handle the layer uses for its own queues: such handles never throw, so
// they keep no description.
struct Unwatched {};

}  // namespace SceneDetail

template <class T>
class Handle;

class SceneObject : public Lifetime {
public:
    // Creation number: unique, rising in creation order.
    std::uint64_t InstanceId() const { return m_id; }
    // Destroy() was called; the object lives until the destruction step.
    bool IsMarkedForDestroy() const { return m_destroyMarked; }

protected:
    SceneObject();
    // A copy is a new object: new number, new handle slot, not marked.
    SceneObject(const SceneObject&);
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    // The name the error of a dead handle quotes.
    virtual std::string Describe() const = 0;

private:
    template <class T>
    friend class Handle;
    friend class SceneDetail::Lifecycle;
    friend class SceneNode;

    void EndSceneLifetime() { EndLifetime(); }
    // Handles go empty. With describe, a watched slot keeps the description first. Idempotent.
    void ReleaseHandles(bool describe);

    std::uint64_t m_id;
    std::uint32_t m_slot;
    std::uint32_t m_generation;
    bool m_released = false;
    bool m_destroyMarked = false;
    // Teardown has begun: no more lifecycle calls except the ones of destruction.
    bool m_destroying = false;
};

}  // namespace Zelt::Engine
