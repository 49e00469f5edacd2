#pragma once
// Named-descendant search.

#include <string_view>

#include "engine/scene/Transform.h"

namespace ZeltKit::TransformDeepChildExtension {

// The first descendant (depth-first, pre-order) whose node name equals aName exactly; aParent itself is
// never compared. nullptr when none matches.
Zelt::Engine::Transform* FindDeepChild(const Zelt::Engine::Transform& aParent, std::string_view aName);

}  // namespace ZeltKit::TransformDeepChildExtension
