/*
 * Gets or adds a component through the callbacks in a ComponentType, and sets layers by walking
 * the transform tree recursively.
 */
#include "core/util/SceneNodeExtensions.h"

#include "engine/runtime/Errors.h"
#include "engine/scene/Transform.h"

namespace ZeltKit::SceneNodeExtensions {

Zelt::Engine::Component& GetAddComponentImpl(Zelt::Engine::SceneNode& go,
                                             const ComponentType& componentType) {
    // Both callbacks are checked before either runs, so a half-filled type throws even when the
    // node already has the component.
    if (!componentType.find || !componentType.add) {
        throw Zelt::Engine::ArgumentError("The component type '" + componentType.name + "' is incomplete.");
    }
    if (Zelt::Engine::Component* existing = componentType.find(go)) return *existing;
    return componentType.add(go);
}

void SetLayer(Zelt::Engine::SceneNode& go, int layer) {
    go.SetLayer(layer);
    for (Zelt::Engine::Transform* child : go.GetTransform().Children()) SetLayer(child->GetNode(), layer);
}

}  // namespace ZeltKit::SceneNodeExtensions
