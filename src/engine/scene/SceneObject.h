#pragma once
// SceneObject: what nodes and components share — an owner of coroutine frames (Lifetime), a creation
// number, and the anchor that weak handles watch.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/task/Lifetime.h"

namespace Zelt::Engine {

class SceneObject;

namespace SceneDetail {

class Lifecycle;

// Shared by an object and every handle to it; cleared when the object's memory is freed.
struct HandleAnchor {
    SceneObject* object = nullptr;
    std::string description;  // for the error of a dead handle
};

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
    // A copy is a new object: new number, new anchor, not marked.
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

    std::shared_ptr<SceneDetail::HandleAnchor> m_anchor;
    std::uint64_t m_id;
    bool m_destroyMarked = false;
    // Teardown has begun: no more lifecycle calls except the ones of destruction.
    bool m_destroying = false;
};

}  // namespace Zelt::Engine
