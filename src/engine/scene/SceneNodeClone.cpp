/*
 * Deep-copies a node's subtree. Clone checks every component after the transform, then CloneTree
 * builds a detached copy recursively, filling one shared map of originals to copies and one list
 * of copied components. Handles are remapped only once the whole tree exists, since a component
 * may refer to a node that is copied later. The copy joins its parent's children or the scene's
 * roots last, so an earlier throw leaves those lists as they were.
 */
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"

namespace Zelt::Engine {

using SceneDetail::Lifecycle;

SceneNode& SceneNode::Clone(SceneNode* parent, bool worldPositionStays) const {
    // Refuse before anything is made.
    std::vector<const SceneNode*> pending{this};
    while (!pending.empty()) {
        const SceneNode* node = pending.back();
        pending.pop_back();
        // Index 0 is the transform, which CloneTree copies through a constructor, so it needs no
        // m_clone.
        for (std::size_t i = 1; i < node->m_components.size(); ++i) {
            const Component& c = *node->m_components[i];
            if (!c.m_clone) {
                throw InvalidOperationError("'" + m_name + "' cannot be cloned: " + c.Describe() +
                                            " is not cloneable.");
            }
        }
        for (const auto& child : node->m_children) pending.push_back(child.get());
    }

    LifecycleBatch batch;
    SceneDetail::SceneData* scene = parent ? parent->m_scene : &Scenes::CreationScene();
    HandleRemapper remapper;
    std::vector<Component*> copies;
    // Built detached, so that cloning under a node of this very subtree cannot see its own copy.
    std::unique_ptr<SceneNode> owned = CloneTree(parent, scene, remapper, copies);
    SceneNode& root = *owned;
    try {
        for (Component* c : copies) c->RemapHandles(remapper);
    } catch (...) {
        // No children or roots list holds the copy yet, so it is discarded here before unwinding
        // frees it through owned.
        Lifecycle::DiscardUnattached(root);
        throw;
    }
    (parent ? parent->m_children : scene->roots).push_back(std::move(owned));
    // The copy starts with the source's local values. A root at x = 5 cloned under an unrotated,
    // unscaled parent at x = 2 would land at world x = 7; with the flag set its local x becomes 3
    // and it stays at 5.
    if (worldPositionStays) {
        const Transform& source = GetTransform();
        root.GetTransform().SetWorldPose(source.Position(), source.Rotation(), source.LossyScale());
    }
    if (parent) Lifecycle::ChildrenChanged(*parent);
    Lifecycle::NodeChanged(root);
    return root;
}

std::unique_ptr<SceneNode> SceneNode::CloneTree(SceneNode* parent, SceneDetail::SceneData* scene,
                                                HandleRemapper& remapper,
                                                std::vector<Component*>& copies) const {
    const Transform& transform = GetTransform();
    std::unique_ptr<Transform> transformCopy;
    // The dynamic type picks the constructor, because copying a RectTransform as a plain Transform
    // would slice it.
    if (const auto* rect = dynamic_cast<const RectTransform*>(&transform)) {
        transformCopy.reset(new RectTransform(*rect));
    } else {
        transformCopy.reset(new Transform(transform));
    }
    std::unique_ptr<SceneNode> copy(new SceneNode(m_name, std::move(transformCopy)));
    copy->m_tag = m_tag;
    copy->m_layer = m_layer;
    copy->m_activeSelf = m_activeSelf;
    copy->m_parent = parent;
    copy->m_scene = scene;
    Lifecycle::NodeCreated(*copy);
    remapper.Add(this, copy.get());
    remapper.Add(&transform, &copy->GetTransform());
    try {
        for (std::size_t i = 1; i < m_components.size(); ++i) {
            const Component& original = *m_components[i];
            std::unique_ptr<Component> c = original.m_clone(original);
            Component* raw = c.get();
            copy->Attach(std::move(c), original.m_clone);
            remapper.Add(&original, raw);
            copies.push_back(raw);
        }
        for (const auto& child : m_children) {
            copy->m_children.push_back(child->CloneTree(copy.get(), scene, remapper, copies));
        }
    } catch (...) {
        // A child that failed was discarded one level down and never entered m_children; this
        // level discards its own node with the children already finished.
        Lifecycle::DiscardUnattached(*copy);
        throw;
    }
    return copy;
}

}  // namespace Zelt::Engine
