#pragma once
// Gamepad rumble: the pad used last rumbles (a keyboard or mouse never does), unless vibration is Off in
// the settings. Timelines drive it through rumble tracks, whose clips carry a curve per motor over the
// clip's progress 0..1; overlapping clips combine as 1 - (1 - a)(1 - b)..., so the sum never passes 1.
// Content: {"kind":"rumble","clips":[{"start":0,"duration":1,"leftMotor":{curve},"rightMotor":{curve}}]}
// (a missing curve is 1 throughout).

#include <span>
#include <string>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Timeline.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::Engine {
class SceneNode;
}

namespace Zelt::App::Sound {

class GamepadRumble : public ZeltKit::Singleton<GamepadRumble> {
public:
    void Initialize() {}
    // Motor speeds of the latest pad, each clamped to 0..1.
    void Play(float leftMotor, float rightMotor);
    // Every pad's haptics back to rest, whatever the setting.
    void Stop();
    Engine::Task<> PlayOneShotTask(std::string masterID, Engine::CancellationToken ct = {});
    Engine::Task<> PlayOneShotTask(float leftMotor, float rightMotor, float waitSec, Engine::CancellationToken ct = {});

private:
    friend class ZeltKit::Singleton<GamepadRumble>;
    GamepadRumble() = default;
};

// One clip's settings: the two strength curves.
struct GamepadRumbleBehaviour {
    Engine::AnimationCurve LeftMotor = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    Engine::AnimationCurve RightMotor = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);

    static GamepadRumbleBehaviour FromJson(const nlohmann::json& clip);
    // The clip's progress at time: 0 for a clip without length, else clamped to 0..1.
    static float Progress(double time, double start, double end);
    // Adds one clip's strength (clamped to 0..1) to what the earlier clips gave.
    static float Combine(float sum, float value);
};

// The mixer of a rumble track: sets the motors every frame, 0 and 0 between clips.
class GamepadRumbleMixerBehaviour final : public Engine::ITrackMixer {
public:
    void ProcessFrame(Engine::ClipDirector& director, const Engine::Track& track, double time,
                      std::span<const Engine::WeightedClip> clips) override;
    void OnGraphStop(Engine::ClipDirector& director, const Engine::Track& track) override;

private:
    const GamepadRumbleBehaviour& BehaviourOf(const Engine::TimelineClip& clip);
    std::vector<std::pair<const Engine::TimelineClip*, GamepadRumbleBehaviour>> m_behaviours;
};

// Registers the track kind "rumble". Safe to call again.
void RegisterGamepadRumbleTrack();

}  // namespace Zelt::App::Sound
