#include "battle_view/direction/FocusCameras.h"

#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::Direction {

void BattleTargetFocusCamera::SetCamera(Engine::VirtualCamera* camera) {
    m_camera = Engine::Handle<Engine::VirtualCamera>(camera);
    if (camera) camera->GetNode().SetActive(m_isActive);
}

void BattleTargetFocusCamera::Begin() {
    m_isActive = true;
    if (auto* camera = m_camera.Get()) camera->GetNode().SetActive(true);
}

void BattleTargetFocusCamera::End() {
    m_isActive = false;
    if (auto* camera = m_camera.Get()) camera->GetNode().SetActive(false);
}

void BattleTargetFocusCamera::Focus(Engine::Transform& target) {
    m_target = Engine::Handle<Engine::Transform>(&target);
    if (auto* camera = m_camera.Get()) {
        camera->SetLookAt(&target);
        camera->SetFollow(&target);
    }
}

}  // namespace Zelt::App::Battle::Direction
