/*
 * Sets the latest pad's motors, either once for a timed one-shot or frame by frame from a
 * timeline's rumble clips. Both ways check the vibration setting and look up the pad when they
 * play, and both clamp the strengths. Stopping is not tied to a source: a track whose graph stops
 * also silences a one-shot that is still waiting.
 */
#include "sound_settings/sound/GamepadRumble.h"

#include <algorithm>

#include "core/input/InputSystemManager.h"
#include "engine/anim/ClipDirector.h"
#include "engine/scene/SceneNode.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Rumble.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Vibration.h"
#include "save/store/UserData.h"

namespace Zelt::App::Sound {

namespace {

// Without setting data vibration counts as on.
bool VibrationOff() {
    const auto& setting = Save::UserData::Instance().Setting().Data();
    return setting && setting->Vibration() == Save::Parameter::SettingParameter::VibrationType::Off;
}

// The latest device when it is a pad with its two motors; keyboards, mice and touch have none.
Engine::Gamepad* LatestPad() {
    auto* manager = InputManagement::InputSystemManager::TryInstance();
    return manager ? dynamic_cast<Engine::Gamepad*>(manager->LatestInputDevice()) : nullptr;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void GamepadRumble::Play(float leftMotor, float rightMotor) {
    if (VibrationOff()) return;
    if (auto* pad = LatestPad()) Engine::Rumble::Play(*pad, Clamp01(leftMotor), Clamp01(rightMotor), 0.0f);
}

void GamepadRumble::Stop() { Engine::Rumble::StopAll(); }

Engine::Task<> GamepadRumble::PlayOneShotTask(std::string masterID, Engine::CancellationToken ct) {
    auto& master = Mst::MstMemoryManager::Instance();
    auto table = master.IsDatabaseAvailable() ? Mst::MstMemoryManager::Vibration() : nullptr;
    std::shared_ptr<const Mst::Class::Vibration> row;
    // An unknown id, or a master database not yet available, ends here, before Stop, so a rumble
    // already running goes on.
    if (!table || !table->TryFindByID(Mst::MstString(masterID), row)) co_return;
    co_await PlayOneShotTask(row->LeftMotor(), row->RightMotor(), row->WaitSec(), ct);
}

Engine::Task<> GamepadRumble::PlayOneShotTask(float leftMotor, float rightMotor, float waitSec, Engine::CancellationToken ct) {
    if (VibrationOff()) co_return;
    Engine::Gamepad* pad = LatestPad();
    if (!pad) co_return;
    // Stopping comes before the time check, so a waitSec of 0 or less only ends the current
    // rumble. The negated comparison also turns away NaN.
    Stop();
    if (!(waitSec > 0.0f)) co_return;
    Engine::Rumble::Play(*pad, Clamp01(leftMotor), Clamp01(rightMotor), 0.0f);
    // The exception is kept until the motors are stopped, so a wait that throws does not leave the
    // pad rumbling; the caller still receives it afterwards.
    std::exception_ptr failure;
    try {
        co_await Engine::Delay(waitSec, ct);
    } catch (...) {
        failure = std::current_exception();
    }
    Stop();
    if (failure) std::rethrow_exception(failure);
}

// ---- timeline ----

GamepadRumbleBehaviour GamepadRumbleBehaviour::FromJson(const nlohmann::json& clip) {
    GamepadRumbleBehaviour behaviour;
    // A payload that is no object keeps both default curves.
    if (!clip.is_object()) return behaviour;
    if (auto it = clip.find("leftMotor"); it != clip.end()) behaviour.LeftMotor = Engine::AnimationCurve::FromJson(*it);
    if (auto it = clip.find("rightMotor"); it != clip.end()) behaviour.RightMotor = Engine::AnimationCurve::FromJson(*it);
    return behaviour;
}

float GamepadRumbleBehaviour::Progress(double time, double start, double end) {
    const float s = static_cast<float>(start);
    const float e = static_cast<float>(end);
    // Compared after narrowing to float, so a clip too short for float to tell its ends apart
    // cannot cause a division by zero. With start 2 and end 4, time 2.5 gives 0.25.
    if (s == e) return 0.0f;
    return Clamp01((static_cast<float>(time) - s) / (e - s));
}

// Each clip fills a share of what is left up to 1: 0.5 and then 0.5 gives 0.5 + 0.5 × 0.5 = 0.75.
float GamepadRumbleBehaviour::Combine(float sum, float value) { return sum + (1.0f - sum) * Clamp01(value); }

// Clips are recognised by address, so they must stay in place while the mixer lives. The returned
// reference holds only until the next call, which may grow the vector and move its elements.
const GamepadRumbleBehaviour& GamepadRumbleMixerBehaviour::BehaviourOf(const Engine::TimelineClip& clip) {
    for (const auto& [key, behaviour] : m_behaviours)
        if (key == &clip) return behaviour;
    // Read once per clip, the first frame it is active.
    m_behaviours.emplace_back(&clip, GamepadRumbleBehaviour::FromJson(clip.payload));
    return m_behaviours.back().second;
}

void GamepadRumbleMixerBehaviour::ProcessFrame(Engine::ClipDirector&, const Engine::Track&, double time,
                                               std::span<const Engine::WeightedClip> clips) {
    float left = 0.0f;
    float right = 0.0f;
    for (const auto& input : clips) {
        // The weight only decides whether a clip counts; it does not scale the strength.
        if (!input.clip || !(input.weight > 0.0f)) continue;
        const auto& behaviour = BehaviourOf(*input.clip);
        const float t = GamepadRumbleBehaviour::Progress(time, input.clip->start, input.clip->End());
        left = GamepadRumbleBehaviour::Combine(left, behaviour.LeftMotor.Evaluate(t));
        right = GamepadRumbleBehaviour::Combine(right, behaviour.RightMotor.Evaluate(t));
    }
    GamepadRumble::Instance().Play(left, right);
}

void GamepadRumbleMixerBehaviour::OnGraphStop(Engine::ClipDirector&, const Engine::Track&) {
    GamepadRumble::Instance().Stop();
}

void RegisterGamepadRumbleTrack() {
    Engine::TimelineRegistry::RegisterTrack<GamepadRumbleMixerBehaviour>("rumble");
}

}  // namespace Zelt::App::Sound
