#pragma once
// Finding components by type over every live node, whatever its scene (GetScene().IsLoaded() tells).

#include <vector>

#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine {

// In node creation order, each node's components in their order. By dynamic_cast: bases and interfaces
// match. Disabled components of active nodes are included.
template <class T>
std::vector<T*> FindAll(IncludeInactive inactive = IncludeInactive::No) {
    std::vector<T*> found;
    for (SceneNode* node : SceneDetail::Lifecycle::LiveNodes()) {
        if (inactive == IncludeInactive::No && !node->ActiveInHierarchy()) continue;
        for (T* t : node->GetComponents<T>()) found.push_back(t);
    }
    return found;
}

template <class T>
T* FindFirst(IncludeInactive inactive = IncludeInactive::No) {
    for (SceneNode* node : SceneDetail::Lifecycle::LiveNodes()) {
        if (inactive == IncludeInactive::No && !node->ActiveInHierarchy()) continue;
        if (T* t = node->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace Zelt::Engine
