#pragma once
// Transform: a node's place in the hierarchy and its 3D pose (local values stored, world values derived).

#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"

namespace Zelt::Engine {

class Transform : public Component {
public:
    // --- hierarchy ---
    Transform* Parent() const;
    Transform& Root() const;
    // worldPositionStays keeps the world pose; otherwise the local values are kept. A null parent makes
    // the node a root of its scene. The node itself or one of its descendants, or a node being destroyed
    // (from OnDisable or OnDestroy in its teardown): InvalidOperationError.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform& GetChild(int index) const;  // out of range: ArgumentOutOfRangeError
    std::vector<Transform*> Children() const;
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the siblings
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by "a/b/c" path of child names, inactive ones too; nullptr if none.
    Transform* Find(std::string_view path) const;

    // --- local pose ---
    virtual Vector3 LocalPosition() const { return m_localPosition; }
    virtual void SetLocalPosition(Vector3 position) { m_localPosition = position; }
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& rotation) { m_localRotation = rotation; }
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { m_localRotation = Quaternion::Euler(degrees); }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 scale) { m_localScale = scale; }

    // --- world pose ---
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale, exact without skew, an approximation under rotated non-uniform parents.
    Vector3 LossyScale() const;

    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(Vector3 point) const { return LocalToWorld().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(Vector3 point) const { return WorldToLocal().MultiplyPoint3x4(point); }
    // Turns the node about a world axis through a world point.
    void RotateAround(Vector3 point, Vector3 axis, float degrees);

protected:
    Transform();
    Transform(const Transform& other) = default;

    // The node moved in the hierarchy (new parent or new scene).
    virtual void OnParentChanged() {}

private:
    friend class SceneNode;

    // World pose onto local values under the current parent.
    void SetWorldPose(Vector3 position, const Quaternion& rotation, Vector3 lossyScale);

    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale = Vector3::One();
};

}  // namespace Zelt::Engine
