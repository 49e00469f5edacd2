#pragma once
// Component: behaviour attached to a SceneNode, driven by the frame loop's lifecycle.
//
// Awake runs once, when the node is first active in the hierarchy, then OnEnable if enabled; OnEnable and
// OnDisable follow each effective change of enabled-and-active. Start runs once, in the Start step of the
// first frame in which the component is awake and enabled. Update and LateUpdate reach started, enabled
// components of active nodes, by ExecutionOrder() and then creation order; only components whose type
// overrides them are called each frame (the base versions take the component off the list, so an
// override must not call Component::Update or Component::LateUpdate). Every lifecycle call runs with
// the component as ambient owner, so coroutines started there end with it; an exception thrown there is
// logged and the frame goes on.

#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"

namespace Zelt::Engine {

class SceneNode;
class Transform;
class HandleRemapper;

class Component : public SceneObject {
public:
    ~Component() override;

    SceneNode& GetNode() const { return *m_node; }
    Transform& GetTransform() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and the node active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Lower runs first in Update and LateUpdate. Read once, when the component is added.
    virtual int ExecutionOrder() const { return 0; }

protected:
    Component();
    // For cloning: copies the enabled flag; everything else starts afresh.
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only tell the frame loop that this type has no per-frame work.
    virtual void Update() { m_noUpdate = true; }
    virtual void LateUpdate() { m_noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnChildrenChanged() {}

    // After a clone: point handles that referred into the original subtree at their copies.
    virtual void RemapHandles(const HandleRemapper& remapper) { (void)remapper; }

    std::string Describe() const override;

private:
    friend class SceneNode;
    friend class SceneDetail::Lifecycle;

    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    SceneNode* m_node = nullptr;
    CloneFn m_clone = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_live = false;  // OnEnable ran and OnDisable has not since
    bool m_started = false;
    bool m_isTransform = false;
    bool m_noUpdate = false;      // the base Update ran
    bool m_noLateUpdate = false;  // the base LateUpdate ran
    bool m_inUpdateList = false;
    bool m_inLateUpdateList = false;
    int m_executionOrder = 0;
};

}  // namespace Zelt::Engine
