#pragma once
// The battle's 2D camera: the brain shows the live virtual camera (the wide idle shot, a timeline's shot
// or the focus camera), and after it this rig pans and zooms the field node so that the camera's point
// of the field sits at the screen's centre at the camera's size. The cameras and the target group stand
// in the field's own space, so moving the field never moves what they frame. The enemy camera frames
// the living enemy of highest priority, which the rig's managed target groups keep in its group.

#include "battle_view/direction/CameraTargetGroups.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/TargetGroup.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::Direction {

class FlatCameraRig final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // Half the canvas height: the wide shot's size, at which the field is shown unscaled.
    static constexpr float k_homeSize = 540.0f;
    // A close shot of one combatant stops at this zoom, so that the stage around it stays in view.
    static constexpr float k_minZoom = 0.75f;
    static constexpr float k_maxZoom = 1.5f;
    // The idle chain's lean toward the priority enemy. It pushes in where it stands, about a point on
    // the ground line a little left of the enemy: every figure keeps its feet where the wide shot has
    // them, above the status panels fixed on the screen, and drifts only a little from its panel.
    static constexpr float k_enemyShotZoom = 1.2f;
    static constexpr float k_enemyShotOffsetX = -120.0f;
    // A figure's camera radius: half its sprite, from its centre (its standard point) to its feet.
    static constexpr float k_figureRadius = 120.0f;
    // The target focus pushes in on the aimed-at enemy where it stands instead of bringing it to the
    // centre: the enemy panels are fixed on the screen, the pointer aims on them, and each enemy stays
    // over its own panel. A light push, so that the others drift little from theirs.
    static constexpr float k_focusSize = k_homeSize * 0.9f;
    // Where those shots keep the combatants' boxes, in the field's units from the screen's centre: on
    // the left so far that the partner's hat, which the wide shot stands just under the Special Cards
    // button's lower right corner, never slides under the Charms and Special Cards buttons; on the
    // right inside the screen's edge.
    static constexpr float k_inPlaceLeftLimit = -755.0f;
    static constexpr float k_inPlaceRightLimit = 950.0f;

    struct Parts {
        Engine::CameraBrain* brain = nullptr;
        Engine::VirtualCamera* wide = nullptr;
        Engine::VirtualCamera* target = nullptr;
        Engine::VirtualCamera* focus = nullptr;
        Engine::VirtualCamera* statusEnemy = nullptr;
        Engine::VirtualCamera* statusPartner = nullptr;
        Engine::TargetGroup* targets = nullptr;
        // The camera timelines' shot of the priority enemy, a little toward the partner side.
        Engine::VirtualCamera* enemy = nullptr;
        Engine::TargetGroup* priorityEnemy = nullptr;
        // Fed with the combatants' views as they come and go.
        VircamTargetGroupManagedView* groups = nullptr;
    };
    // Builds the brain under this node and the cameras and group under field.
    static FlatCameraRig& Build(Engine::SceneNode& parent, Engine::SceneNode& field);

    const Parts& GetParts() const { return m_parts; }
    Engine::SceneNode* Field() const { return m_field.Get(); }
    // The field's pan (canvas units) and zoom after the last frame.
    Engine::Vector3 Pan() const;
    float Zoom() const;

    int ExecutionOrder() const override { return Engine::CameraExecutionOrder::kBrain + 50; }

protected:
    void LateUpdate() override;

private:
    // The shots shown while the player decides (the target focus, the status cameras and the idle
    // chain's enemy shot) push in where they stand instead of centring their point: the panels stay
    // fixed on the screen, the pointer rests on them, and each figure keeps near its own. So do the
    // reaction shots on their actors: centred, the partner's strike stood her on the enemies' panels
    // and slid the struck enemy off to the screen's edge under the hand's buttons.
    bool PushesInPlace(const Engine::VirtualCamera* camera) const;
    // How much of the shown pose is such a shot's (1 while one is live, eased through its blends).
    float InPlaceWeight(const Engine::CameraBrain& brain);
    // The live combatants' boxes along the field, in its own units; false without any.
    bool CombatantExtent(const Engine::Transform& field, float& left, float& right) const;

    Parts m_parts;
    float m_focusWeight = 0.0f;
    float m_blendStartWeight = 0.0f;
    float m_blendTime = 0.0f;
    Engine::Handle<Engine::VirtualCamera> m_blendFrom;
    Engine::Handle<Engine::VirtualCamera> m_blendTo;
    Engine::Handle<Engine::SceneNode> m_field;
    Engine::Handle<Engine::CameraBrain> m_brain;
};

}  // namespace Zelt::App::Battle::Direction
