/*
 * Implements the transform side of the node tree: reparenting, sibling order, path lookup and
 * conversion between local and world values. Only local values are stored; world values are
 * computed on each call by walking up the parents, so nothing has to be refreshed after a move,
 * but the cost grows with depth. The links themselves live in SceneNode, where a parent's children
 * or a scene's roots own each node and m_parent points back. SetParent keeps both sides in step
 * and then reports the change to Lifecycle.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

using SceneDetail::Lifecycle;

Transform::Transform() = default;

Transform* Transform::Parent() const {
    SceneNode* parent = GetNode().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Transform& Transform::Root() const {
    const Transform* t = this;
    while (Transform* p = t->Parent()) t = p;
    return const_cast<Transform&>(*t);
}

// Both checks come before any change, so a refused move leaves the tree as it was. Passing the
// current parent does nothing, even for a node being destroyed.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneNode& node = GetNode();
    SceneNode* newParent = parent ? &parent->GetNode() : nullptr;
    if (newParent == node.m_parent) return;
    if (node.BeingDestroyed()) {
        // Its subtree is being torn down; a node taken out of it would outlive its destruction.
        throw InvalidOperationError("Cannot move '" + node.Name() + "': it is being destroyed.");
    }
    // IsChildOf also accepts the node itself. Such a link would close a loop, and every walk up
    // the parents would run forever.
    if (parent && parent->IsChildOf(*this)) {
        throw InvalidOperationError("Cannot parent '" + node.Name() + "' under '" + newParent->Name() +
                                    "', which is the node itself or one of its descendants.");
    }
    // Read now, because these values depend on the old parent chain, which is gone after the
    // detach.
    const Vector3 position = worldPositionStays ? Position() : Vector3::Zero();
    const Quaternion rotation = worldPositionStays ? Rotation() : Quaternion::Identity();
    const Vector3 scale = worldPositionStays ? LossyScale() : Vector3::One();

    SceneNode* oldParent = node.m_parent;
    std::unique_ptr<SceneNode> owned = node.DetachFromOwner();
    node.m_parent = newParent;
    if (newParent) {
        node.SetSceneRecursive(newParent->m_scene);
        newParent->m_children.push_back(std::move(owned));
    } else {
        // Without a new parent the node becomes a root of the scene it is already in.
        node.m_scene->roots.push_back(std::move(owned));
    }
    if (worldPositionStays) SetWorldPose(position, rotation, scale);
    OnParentChanged();

    Lifecycle::NodeChanged(node);
    if (oldParent) Lifecycle::ChildrenChanged(*oldParent);
    if (newParent) Lifecycle::ChildrenChanged(*newParent);
}

void Transform::SetWorldPose(Vector3 position, const Quaternion& rotation, Vector3 lossyScale) {
    SetPosition(position);
    SetRotation(rotation);
    const Transform* parent = Parent();
    const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    // A world scale of 6 under a parent scale of 2 gives a local 3. Under a parent scale of 0 no
    // local value can restore the world scale, so 0 is stored instead of an infinity or NaN.
    auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    m_localScale = {divide(lossyScale.x, parentScale.x), divide(lossyScale.y, parentScale.y),
                    divide(lossyScale.z, parentScale.z)};
}

int Transform::ChildCount() const { return static_cast<int>(GetNode().m_children.size()); }

Transform& Transform::GetChild(int index) const {
    const auto& children = GetNode().m_children;
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) {
        throw ArgumentOutOfRangeError("Child index " + std::to_string(index) + " is out of range: '" +
                                      GetNode().Name() + "' has " + std::to_string(children.size()) +
                                      " children.");
    }
    return children[static_cast<std::size_t>(index)]->GetTransform();
}

// Returns a separate list of non-owning pointers, so a caller can reparent children while looping
// over it.
std::vector<Transform*> Transform::Children() const {
    std::vector<Transform*> out;
    for (const auto& child : GetNode().m_children) out.push_back(&child->GetTransform());
    return out;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = GetNode().Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &GetNode()) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = GetNode().Siblings();
    const int from = GetSiblingIndex();
    // Out-of-range indexes are clamped, so -1 means first. The node is among its own siblings, so
    // the upper bound is at least 0.
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) return;
    auto first = siblings.begin();
    // Rotating shifts the nodes in between by one and keeps their order. In A B C D, moving A from
    // 0 to 2 gives B C A D; moving D from 3 to 1 gives A D B C.
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(GetNode().Siblings().size()) - 1); }

// For "a/b" each child named a is searched for b in turn, so a first a without a b does not end
// the search. A trailing slash leaves an empty rest, which finds nothing.
Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : GetNode().m_children) {
        if (child->Name() != head) continue;
        if (slash == std::string_view::npos) return &child->GetTransform();
        if (Transform* found = child->GetTransform().Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Matrix4 Transform::LocalToWorld() const {
    Matrix4 local = Matrix4::TRS(LocalPosition(), m_localRotation, m_localScale);
    const Transform* parent = Parent();
    // The parent's matrix stands on the left, so a point goes through the local transform first.
    return parent ? parent->LocalToWorld() * local : local;
}

Matrix4 Transform::WorldToLocal() const { return LocalToWorld().Inverse(); }

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorld().MultiplyPoint3x4(LocalPosition()) : LocalPosition();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->WorldToLocal().MultiplyPoint3x4(position) : position);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* parent = Parent();
    // Solves parent * local = world for local. Under a parent turned 90 degrees about y, a world
    // turn of 120 degrees about y is stored as 30.
    m_localRotation = parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation;
}

Vector3 Transform::LossyScale() const {
    // Undo the world rotation; what remains on the diagonal is the scale.
    Matrix4 m = Matrix4::Rotate(Quaternion::Inverse(Rotation())) * LocalToWorld();
    // Under a parent scaled (2, 1, 1), a child of unit scale turned 90 degrees about z reads (1,
    // 2, 1). At 45 degrees it reads (1.5, 1.5, 1), and the shear off the diagonal is dropped.
    return {m(0, 0), m(1, 1), m(2, 2)};
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned, then added back: a position of (3, 0, 0) turned 180
    // degrees about y around (1, 0, 0) ends at (-1, 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

}  // namespace Zelt::Engine
