/*
 * Turns clip payloads into a pose for each frame and applies it to the bound node relative to a
 * stored rest pose. ProcessFrame binds the node the first time it finds one, then runs each active
 * clip through ClipOf, Evaluate and Apply. The rest pose and the count of mixers using it live in
 * a component on the node, so separate mixers share them. A mixer adds one to that count when it
 * binds and takes one off in OnGraphStop, and the two must stay paired for the rest pose to come
 * back.
 */
#include "app/scenes/StagePoseTrack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/ClipDirector.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::SceneManagement {

namespace {

// A missing curve stays nullopt instead of a flat zero, so Evaluate leaves that channel at
// StagePose's neutral default.
std::optional<Engine::AnimationCurve> CurveAt(const nlohmann::json& clip, const char* name) {
    auto it = clip.find(name);
    if (it == clip.end()) return std::nullopt;
    return Engine::AnimationCurve::FromJson(*it);
}

}  // namespace

StagePoseClip StagePoseClip::FromJson(const nlohmann::json& clip) {
    StagePoseClip pose;
    if (!clip.is_object()) return pose;
    pose.x = CurveAt(clip, "x");
    pose.y = CurveAt(clip, "y");
    pose.scale = CurveAt(clip, "scale");
    pose.alpha = CurveAt(clip, "alpha");
    return pose;
}

StagePose StagePoseClip::Evaluate(float t) const {
    StagePose pose;
    if (x) pose.offset.x = x->Evaluate(t);
    if (y) pose.offset.y = y->Evaluate(t);
    if (scale) pose.scale = scale->Evaluate(t);
    // Only alpha is clamped; offset and scale curves may overshoot.
    if (alpha) pose.alpha = std::clamp(alpha->Evaluate(t), 0.0f, 1.0f);
    return pose;
}

// Parses each payload once and caches it under the clip's address, so clips must not move while
// the mixer lives. The returned reference holds only until the next new clip grows the vector.
const StagePoseClip& StagePoseMixer::ClipOf(const Engine::TimelineClip& clip) {
    for (const auto& [key, pose] : m_clips)
        if (key == &clip) return pose;
    m_clips.emplace_back(&clip, StagePoseClip::FromJson(clip.payload));
    return m_clips.back().second;
}

void StagePoseMixer::Apply(const StagePose& pose) {
    Engine::SceneNode* node = m_target.Get();
    const StagePoseRest* rest = m_rest.Get();
    if (!node || !rest) return;
    // Always rest plus offset, never the current position, so frames do not add up: rest 100 with
    // offset 20 gives 120 every time.
    if (auto* rect = node->GetRectTransform()) rect->SetAnchoredPosition(rest->position + pose.offset);
    node->GetTransform().SetLocalScale(rest->scale * pose.scale);
    if (auto* group = node->GetComponent<Engine::Ui::CanvasGroup>()) group->SetAlpha(rest->alpha * pose.alpha);
}

void StagePoseMixer::ProcessFrame(Engine::ClipDirector& director, const Engine::Track& track, double time,
                                  std::span<const Engine::WeightedClip> clips) {
    if (!m_target) {
        auto* node = dynamic_cast<Engine::SceneNode*>(director.GetBinding(track));
        if (!node) return;
        m_target = node;
        auto* group = node->GetComponent<Engine::Ui::CanvasGroup>();
        if (!group) group = &node->AddComponent<Engine::Ui::CanvasGroup>();
        auto* rest = node->GetComponent<StagePoseRest>();
        if (!rest) rest = &node->AddComponent<StagePoseRest>();
        // The pose the picture has before any track moves it is the one it goes back to.
        if (rest->moving == 0) {
            rest->position = node->GetRectTransform() ? node->GetRectTransform()->AnchoredPosition() : Engine::Vector2{};
            rest->scale = node->GetTransform().LocalScale();
            rest->alpha = group->Alpha();
        }
        ++rest->moving;
        m_rest = Engine::Handle<StagePoseRest>(rest);
    }
    // The latest clip under the time wins; between clips the last pose holds.
    for (const auto& input : clips) {
        // Weight only decides whether a clip takes part and never blends: 0.3 and 1.0 give the
        // same pose.
        if (!input.clip || !(input.weight > 0.0f)) continue;
        const double start = input.clip->start, end = input.clip->End();
        // A clip from 2 to 6 at time 3 gives 0.25. One without length takes 1, which avoids a
        // division by zero and shows its end pose.
        const float t = end > start ? static_cast<float>(std::clamp((time - start) / (end - start), 0.0, 1.0)) : 1.0f;
        Apply(ClipOf(*input.clip).Evaluate(t));
    }
}

void StagePoseMixer::OnGraphStop(Engine::ClipDirector&, const Engine::Track&) {
    auto* rest = m_rest.Get();
    if (!rest) return;
    // Another timeline still moving the picture keeps it; the last one puts it back.
    if (--rest->moving <= 0) {
        rest->moving = 0;
        // The neutral pose resolves to the rest values themselves. It must be applied before the
        // handles below are cleared, because Apply reads through them.
        Apply(StagePose{});
    }
    m_target = {};
    m_rest = {};
}

void RegisterStagePoseTrack() { Engine::TimelineRegistry::RegisterTrack<StagePoseMixer>("pose"); }

}  // namespace Zelt::App::SceneManagement
