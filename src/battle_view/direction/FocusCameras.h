#pragma once
// The target-focus camera: while the player aims a card at one enemy, a virtual camera of its own frames
// that enemy; Begin switches it on, Focus points it (also while on), End switches it off.

#include <functional>
#include <string>

#include "battle/view/ViewContract.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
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

// The status focus camera: while the player looks at a combatant's status, an enemy is shown through
// the enemy camera, the partner or a familiar through the partner camera, framed wider when familiars
// stand on the field. Every focus message switches both off first; one without a combatant leaves them
// off.
class StatusFocusedCameraView final : public Engine::Component, public View::Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;

    struct Target {
        Engine::Transform* point = nullptr;  // nullptr: the combatant has no view
        bool isEnemy = false;
    };
    using TargetLookup = std::function<Target(const std::string& guid)>;
    struct Framing {
        float partnerOnlySize = 0.0f;
        float withFamiliarsSize = 0.0f;
    };

    void SetParts(Engine::VirtualCamera* enemyCamera, Engine::VirtualCamera* partnerCamera, TargetLookup lookup,
                  Framing framing);
    void Setup(IManageableBattleAction& manageable) override;
    void OnSelectedTokenStatus(const TokenOperator::Token* token, const IManageableBattleAction& manageable);

private:
    Engine::Handle<Engine::VirtualCamera> m_toEnemyVirtualCamera;
    Engine::Handle<Engine::VirtualCamera> m_partnerVirtualCamera;
    TargetLookup m_lookup;
    Framing m_framing;
};

}  // namespace Zelt::App::Battle::Direction
