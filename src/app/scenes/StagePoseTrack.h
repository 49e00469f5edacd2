#pragma once
// The "pose" track of content timelines: moves, scales and fades the picture it is bound to (a UI
// node) about the pose it had when the track first played, and puts that pose back when the graph
// stops. A clip's payload holds curves over its normalised time: "x" and "y" (offsets in layout
// pixels), "scale" (a factor, 1 when absent) and "alpha" (1 when absent; through a CanvasGroup).
// Timelines that overlap on one picture share its rest pose: the one that starts second does not take
// the first one's pose for the rest, and the picture goes back to rest when the last of them stops.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Timeline.h"
#include "engine/runtime/MathVector.h"
#include "engine/scene/Component.h"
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

// The pose a picture rests in while pose tracks move it, and how many of them do.
class StagePoseRest final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    Engine::Vector2 position{0.0f, 0.0f};
    Engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    int moving = 0;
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
    Engine::Handle<StagePoseRest> m_rest;
};

// Registers the track kind "pose". Safe to call again.
void RegisterStagePoseTrack();

}  // namespace Zelt::App::SceneManagement
