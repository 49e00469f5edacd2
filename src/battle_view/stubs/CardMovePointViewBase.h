#pragma once
// Stand-in until the pile views land: a pile's point where flying cards arrive.

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::View {

class CardMovePointViewBase : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    Engine::Transform& EntryCardPoint() { return GetTransform(); }
};

}  // namespace Zelt::App::Battle::View
