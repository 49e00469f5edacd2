#pragma once
// The target-focus camera: while the player aims a card at one enemy, a virtual camera of its own frames
// that enemy; Begin switches it on, Focus points it (also while on), End switches it off.

#include "engine/render/VirtualCamera.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace Zelt::App::Battle::Direction {

class BattleTargetFocusCamera {
public:
    // The camera it drives; without one it only keeps its state.
    void SetCamera(Engine::VirtualCamera* camera);
    void Begin();
    void End();
    void Focus(Engine::Transform& target);
    bool IsActive() const { return m_isActive; }
    Engine::Transform* Target() const { return m_target.Get(); }
    Engine::VirtualCamera* Camera() const { return m_camera.Get(); }

private:
    bool m_isActive = false;
    Engine::Handle<Engine::Transform> m_target;
    Engine::Handle<Engine::VirtualCamera> m_camera;
};

}  // namespace Zelt::App::Battle::Direction
