#pragma once
// Stand-in for the target choice's focus camera until the direction layer lands: the flat field has
// no camera to move, so it only keeps what it was asked.

#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::View {

class BattleTargetFocusCamera {
public:
    void Begin() { m_isActive = true; }
    void End() { m_isActive = false; }
    void Focus(Engine::Transform& target) { m_target = &target; }
    bool IsActive() const { return m_isActive; }
    Engine::Transform* Target() const { return m_target.Get(); }

private:
    bool m_isActive = false;
    Engine::Handle<Engine::Transform> m_target;
};

}  // namespace Zelt::App::Battle::View
