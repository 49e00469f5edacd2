#pragma once
// Scene-object helpers used all over the game: get-or-add a component, set a layer on a subtree.

#include <string>

#include "core/util/TypeName.h"
#include "engine/scene/SceneNode.h"

namespace ZeltKit::SceneNodeExtensions {

// A component type passed as a value: how to find it on a node and how to add it.
struct ComponentType {
    std::string name;
    Zelt::Engine::Component* (*find)(const Zelt::Engine::SceneNode&) = nullptr;
    Zelt::Engine::Component& (*add)(Zelt::Engine::SceneNode&) = nullptr;

    template <class T>
    static ComponentType Of() {
        return {
            TypeFullName<T>(),
            [](const Zelt::Engine::SceneNode& node) -> Zelt::Engine::Component* {
                return node.GetComponent<T>();
            },
            [](Zelt::Engine::SceneNode& node) -> Zelt::Engine::Component& { return node.AddComponent<T>(); }};
    }
};

// The node's component of that type, or a new one added to it when it has none.
Zelt::Engine::Component& GetAddComponentImpl(Zelt::Engine::SceneNode& go, const ComponentType& componentType);

template <class T>
T& GetAddComponent(Zelt::Engine::SceneNode& go) {
    return static_cast<T&>(GetAddComponentImpl(go, ComponentType::Of<T>()));
}

// The layer of go and of every descendant, parents before their children.
void SetLayer(Zelt::Engine::SceneNode& go, int layer);

}  // namespace ZeltKit::SceneNodeExtensions
