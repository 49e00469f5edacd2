/*
 * Finds a node by name through recursion over the children: each child is compared first, then its
 * whole subtree is searched before the next sibling.
 */
#include "core/util/TransformDeepChildExtension.h"

#include "engine/scene/SceneNode.h"

namespace ZeltKit::TransformDeepChildExtension {

Zelt::Engine::Transform* FindDeepChild(const Zelt::Engine::Transform& aParent, std::string_view aName) {
    for (Zelt::Engine::Transform* child : aParent.Children()) {
        if (child->GetNode().Name() == aName) return child;
        if (Zelt::Engine::Transform* found = FindDeepChild(*child, aName)) return found;
    }
    return nullptr;
}

}  // namespace ZeltKit::TransformDeepChildExtension
