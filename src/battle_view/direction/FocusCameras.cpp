/*
 * Switches virtual cameras on and off through their nodes and points them at combatants by setting
 * follow and look-at together. The target focus is driven by direct calls and keeps its on/off
 * state even while no camera is set. The status view is driven by a stream instead: Setup
 * subscribes to the thinking action, and each message turns into a lookup by guid, a choice of
 * camera and, for the partner side, a lens size.
 */
#include "battle_view/direction/FocusCameras.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/tokens/Token.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::Direction {

void BattleTargetFocusCamera::SetCamera(Engine::VirtualCamera* camera) {
    m_camera = Engine::Handle<Engine::VirtualCamera>(camera);
    // A camera handed over between Begin and End is switched on at once; one handed over at
    // another time is switched off, whatever state its node had.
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

// Only aims: a call before Begin leaves the camera off, and Begin then shows it already pointed.
void BattleTargetFocusCamera::Focus(Engine::Transform& target) {
    m_target = Engine::Handle<Engine::Transform>(&target);
    if (auto* camera = m_camera.Get()) {
        camera->SetLookAt(&target);
        camera->SetFollow(&target);
    }
}

void StatusFocusedCameraView::SetParts(Engine::VirtualCamera* enemyCamera, Engine::VirtualCamera* partnerCamera,
                                       TargetLookup lookup, Framing framing) {
    m_toEnemyVirtualCamera = Engine::Handle<Engine::VirtualCamera>(enemyCamera);
    m_partnerVirtualCamera = Engine::Handle<Engine::VirtualCamera>(partnerCamera);
    m_lookup = std::move(lookup);
    m_framing = framing;
    for (auto* camera : {enemyCamera, partnerCamera})
        if (camera) camera->GetNode().SetActive(false);
}

void StatusFocusedCameraView::Setup(IManageableBattleAction& manageable) {
    auto* thinking = manageable.GetAction<PlayerThinkingHandAction>();
    // A battle without this action gets no subscription, and both cameras stay off as SetParts
    // left them.
    if (!thinking) return;
    IManageableBattleAction* battle = &manageable;
    thinking->OnPlayedTokenCameraAsObservable()
        .Subscribe([this, battle](TokenOperator::Token* token) { OnSelectedTokenStatus(token, *battle); })
        .AddTo(*this);
}

void StatusFocusedCameraView::OnSelectedTokenStatus(const TokenOperator::Token* token,
                                                    const IManageableBattleAction& manageable) {
    auto* enemyCamera = m_toEnemyVirtualCamera.Get();
    auto* partnerCamera = m_partnerVirtualCamera.Get();
    // Switching both off before the checks means that an early return leaves neither on, and that
    // going from an enemy to the partner never leaves two on.
    for (auto* camera : {enemyCamera, partnerCamera})
        if (camera) camera->GetNode().SetActive(false);
    if (!token || !m_lookup) return;
    const Target target = m_lookup(token->Guid());
    if (!target.point) return;
    Engine::VirtualCamera* shown = target.isEnemy ? enemyCamera : partnerCamera;
    if (!shown) return;
    if (!target.isEnemy) {
        Engine::LensSettings lens = shown->Lens();
        // Counted anew at each message, so a familiar that has joined or left changes the size at
        // the next one. Only the size is replaced in the copied lens; the enemy camera's lens is
        // not touched.
        lens.orthographicSize =
            manageable.ReadOnlyFamiliars().Count() == 0 ? m_framing.partnerOnlySize : m_framing.withFamiliarsSize;
        shown->SetLens(lens);
    }
    // Aimed before its node is switched on, so it does not come on still following the combatant
    // of an earlier message.
    shown->SetFollow(target.point);
    shown->SetLookAt(target.point);
    shown->GetNode().SetActive(true);
}

}  // namespace Zelt::App::Battle::Direction
