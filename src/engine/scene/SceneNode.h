#pragma once
// SceneNode: a named object in a scene's hierarchy that owns its children and components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Zelt::Engine {

class RectTransform;

enum class IncludeInactive { No, Yes };

namespace SceneDetail {

struct SceneData;

// A component type opts out of cloning with `static constexpr bool kCloneable = false;`.
template <class T>
constexpr bool IsCloneable() {
    if constexpr (requires { T::kCloneable; }) {
        return T::kCloneable && std::is_copy_constructible_v<T>;
    } else {
        return std::is_copy_constructible_v<T>;
    }
}

template <class T>
std::unique_ptr<Component> CloneComponent(const Component& original) {
    return std::make_unique<T>(static_cast<const T&>(original));
}

}  // namespace SceneDetail

class SceneNode final : public SceneObject {
public:
    // A new active node under parent, or a root of the active scene (of the scene being built, inside a
    // scene builder) when parent is null.
    static SceneNode& Create(std::string name, SceneNode* parent = nullptr);
    // The same with a RectTransform in place of the Transform.
    static SceneNode& CreateUi(std::string name, SceneNode* parent = nullptr);

    // The first active node of a loaded scene, in creation order, with this name; or, for "a/b", named b
    // under a parent named a ("/a/b": a must be a root). nullptr if none.
    static SceneNode* Find(std::string_view nameOrPath);
    static SceneNode* FindWithTag(std::string_view tag);

    ~SceneNode() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    Scene GetScene() const;

    Transform& GetTransform() const { return static_cast<Transform&>(*m_components.front()); }
    // The RectTransform of a UI node, else nullptr.
    RectTransform* GetRectTransform() const;
    SceneNode* Parent() const { return m_parent; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a Component type");
        static_assert(!std::is_base_of_v<Transform, T>, "a node has exactly one Transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Component::CloneFn clone = nullptr;
        if constexpr (SceneDetail::IsCloneable<T>()) clone = &SceneDetail::CloneComponent<T>;
        Attach(std::move(component), clone);
        return ref;
    }

    // First by dynamic_cast, so bases and interfaces match.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        CollectComponents(found);
        return found;
    }
    // GetComponents without the vector, for per-frame walks. Components added during the walk are
    // visited too; fn must not remove components.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (std::size_t i = 0; i < m_components.size(); ++i) {
            if (auto* t = dynamic_cast<T*>(m_components[i].get())) fn(*t);
        }
    }
    // Pre-order over the subtree, this node first.
    template <class T>
    T* GetComponentInChildren(IncludeInactive inactive = IncludeInactive::No) const {
        if (inactive == IncludeInactive::No && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : m_children) {
            if (auto* t = child->GetComponentInChildren<T>(inactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(IncludeInactive inactive = IncludeInactive::No) const {
        std::vector<T*> found;
        CollectInChildren(found, inactive);
        return found;
    }
    // This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent(IncludeInactive inactive = IncludeInactive::No) const {
        for (const SceneNode* n = this; n; n = n->m_parent) {
            if (inactive == IncludeInactive::No && !n->ActiveInHierarchy()) continue;
            if (auto* t = n->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return m_components.size(); }

    // Copies this subtree by the components' copy constructors, under parent (null: a root of the
    // active scene); worldPositionStays keeps the world pose, otherwise the local values are copied.
    // Handles into the subtree are remapped by the components' RemapHandles. Lifecycle calls wait until
    // the copy is complete. A component that cannot be copied: InvalidOperationError, nothing created.
    SceneNode& Clone(SceneNode* parent = nullptr, bool worldPositionStays = false) const;

    // Its teardown has begun (OnDisable and OnDestroy of its destruction run from here on): it
    // can no longer be moved out of its subtree.
    bool BeingDestroyed() const { return m_destroying; }

protected:
    std::string Describe() const override { return "'" + m_name + "'"; }

private:
    friend class Transform;
    friend class RectTransform;
    friend class Scenes;
    friend class Scene;
    friend class SceneDetail::Lifecycle;

    SceneNode(std::string name, std::unique_ptr<Transform> transform);
    static SceneNode& CreateWith(std::string name, SceneNode* parent, std::unique_ptr<Transform> transform);

    // clone is null for a component type that cannot be copied.
    void Attach(std::unique_ptr<Component> component, Component::CloneFn clone);
    template <class T>
    void CollectComponents(std::vector<T*>& found) const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& found, IncludeInactive inactive) const {
        if (inactive == IncludeInactive::No && !ActiveInHierarchy()) return;
        CollectComponents(found);
        for (const auto& child : m_children) child->CollectInChildren(found, inactive);
    }

    // The vector that owns this node: the parent's children or the scene's roots.
    std::vector<std::unique_ptr<SceneNode>>& Siblings() const;
    std::unique_ptr<SceneNode> DetachFromOwner();
    void SetSceneRecursive(SceneDetail::SceneData* scene);
    // A detached copy of this subtree; on failure everything made so far is discarded.
    std::unique_ptr<SceneNode> CloneTree(SceneNode* parent, SceneDetail::SceneData* scene,
                                         HandleRemapper& remapper, std::vector<Component*>& copies) const;

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    SceneNode* m_parent = nullptr;
    SceneDetail::SceneData* m_scene = nullptr;
    std::vector<std::unique_ptr<SceneNode>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;  // the Transform first
};

}  // namespace Zelt::Engine
