#pragma once
// The "pose" track of content timelines: moves, scales and fades the picture it is bound to (a UI
// node) about the pose it had when the track first played, and puts that pose back when the graph
// stops. A clip's payload holds curves over its normalised time: "x" and "y" (offsets in layout
// pixels), "scale" (a factor, 1 when absent) and "alpha" (1 when absent; through a CanvasGroup).

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Timeline.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::SceneManagement {

struct StagePose {
    Engine::Vector2 offset{0.0f, 0.0f};
    float scale = 1.0f;
    float alpha = 1.0f;
};

struct StagePoseClip {
    std::optional<Engine::AnimationCurve> x, y, scale, alpha;
    static StagePoseClip FromJson(const nlohmann::json& clip);
    StagePose Evaluate(float t) const;
};

class StagePoseMixer final : public Engine::ITrackMixer {
public:
    void ProcessFrame(Engine::ClipDirector& director, const Engine::Track& track, double time,
                      std::span<const Engine::WeightedClip> clips) override;
    void OnGraphStop(Engine::ClipDirector& director, const Engine::Track& track) override;

private:
    const StagePoseClip& ClipOf(const Engine::TimelineClip& clip);
    void Apply(const StagePose& pose);

    std::vector<std::pair<const Engine::TimelineClip*, StagePoseClip>> m_clips;
    Engine::Handle<Engine::SceneNode> m_target;
    Engine::Vector2 m_restPosition{0.0f, 0.0f};
    Engine::Vector3 m_restScale{1.0f, 1.0f, 1.0f};
    float m_restAlpha = 1.0f;
};

// Registers the track kind "pose". Safe to call again.
void RegisterStagePoseTrack();

}  // namespace Zelt::App::SceneManagement
