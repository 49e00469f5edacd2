/*
 * Drives a model's animator for battle code and timelines, and undoes the model's scale on its
 * effect link nodes when it wakes. A trigger's wait ends through a flag or a deadline, whichever
 * comes first; the flag is one per view, so overlapping waits share it. The animator is held by a
 * handle that is looked up again at each use, and calls without one do nothing to the model.
 */
#include "battle_view/direction/TokenAnimEventView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle_view/direction/TimelineMarkers.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Direction {

void TokenAnimEventView::Awake() {
    const Engine::Vector3 scale = GetNode().GetTransform().LocalScale();
    const float mean = (scale.x + scale.y + scale.z) / 3.0f;
    // Equal to 1 within the engine's float tolerance: a model whose axes differ but average 1 stays.
    const float tolerance = std::max(1e-6f * std::max(std::abs(mean), 1.0f), 8.0f * std::numeric_limits<float>::denorm_min());
    if (std::abs(1.0f - mean) < tolerance) return;
    // Taken per axis, so that parent and link scale multiply to 1: a model at (2, 2, 4) gives its
    // links (0.5, 0.5, 0.25).
    const Engine::Vector3 inverse{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z};
    ZELT_LOG_INFO("Scaling the model's [" + m_linkNames[0] + "] link objects by (" + std::to_string(inverse.x) + ", " +
                  std::to_string(inverse.y) + ", " + std::to_string(inverse.z) + ")");
    // Only direct children are searched. When two share a link name, the first is kept and scaled
    // and the other stays as it is.
    for (auto* child : GetNode().GetTransform().Children()) {
        for (int i = 0; i < 4; ++i) {
            if (child->GetNode().Name() != m_linkNames[i]) continue;
            if (!m_links[i].Get()) {
                m_links[i] = Engine::Handle<Engine::Transform>(child);
                child->SetLocalScale(inverse);
            }
            break;
        }
    }
}

Engine::Task<> TokenAnimEventView::SetTrigger(int parameterHash) {
    // Cleared before the trigger is set, so a signal left from an earlier reaction cannot end this
    // wait. One that arrives during the frame below still counts.
    m_isReaction = false;
    auto* animator = m_animator.Get();
    if (animator) animator->SetTrigger(parameterHash);
    auto frame = Engine::NextFrame(DestroyToken());
    co_await frame;
    // Looked up again, as the animator may have gone during the frame. The length is read only
    // now, to give the trigger a frame to change the state: a length of 1 s read at time 10 ends
    // the wait at about 9.983 + 1.
    animator = m_animator.Get();
    const float length = animator ? animator->CurrentState(0).length : 0.0f;
    const double until = Engine::Time::Time() + (length - k_frameSec);
    // Whichever ends first: the state's run (a state shorter than a frame ends it at once) or the signal.
    auto wait = Engine::WaitUntil([this, until] { return m_isReaction || Engine::Time::Time() >= until; }, DestroyToken());
    co_await wait;
}

void TokenAnimEventView::ResetTrigger(int parameterHash) {
    if (auto* animator = m_animator.Get()) animator->ResetTrigger(parameterHash);
}

void TokenAnimEventView::SetBool(int parameterHash, bool value) {
    auto* animator = m_animator.Get();
    if (!animator) return;
    // The parameter is searched for first, so a hash this animator does not have is passed over
    // silently.
    for (const auto& parameter : animator->Parameters()) {
        if (parameter.nameHash != parameterHash) continue;
        animator->SetBool(parameterHash, value);
        return;
    }
}

void TokenAnimEventView::OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                                  const Engine::NotifyContext& context) {
    (void)origin, (void)context;
    auto* animator = m_animator.Get();
    if (!animator) return;
    if (auto* trigger = dynamic_cast<const PlayAnimationSetTriggerMarker*>(marker.get()))
        animator->SetTrigger(trigger->TriggerName());
}

}  // namespace Zelt::App::Battle::Direction
