#pragma once
// The animation bridge on a combatant model's animator node: the one way battle code and timelines
// drive the model's animator (triggers that can be awaited until the state has run or the model signals
// its reaction's end, bools, trigger markers), and, on a scaled model, the inverse scale on the four
// effect link nodes so that effects placed there keep their authored size.

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipDirector.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::Direction {

class TokenAnimEventView final : public Engine::Component, public Engine::IMarkerReceiver {
public:
    static constexpr bool kCloneable = false;
    // One frame at 60 frames per second: the trigger's wait ends that much before the state's end.
    static constexpr float k_frameSec = 0.016666668f;

    Engine::Animator* Animator() const { return m_animator.Get(); }
    void OverrideAnimator(Engine::Animator* animator) { m_animator = Engine::Handle<Engine::Animator>(animator); }

    Engine::Task<> SetTrigger(int parameterHash);
    void ResetTrigger(int parameterHash);
    void SetBool(int parameterHash, bool value);
    void DoReactionEnd() { m_isReaction = true; }

    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                  const Engine::NotifyContext& context) override;

    // The link node found for root, center, head and front (0 to 3), or nullptr.
    Engine::Transform* LinkNode(int which) const { return m_links[which].Get(); }

protected:
    void Awake() override;

private:
    Engine::Handle<Engine::Animator> m_animator;
    std::string m_linkNames[4] = {"ef_link_Root", "ef_link_Center", "ef_link_Head", "ef_link_Front"};
    Engine::Handle<Engine::Transform> m_links[4];
    bool m_isReaction = false;
};

}  // namespace Zelt::App::Battle::Direction
