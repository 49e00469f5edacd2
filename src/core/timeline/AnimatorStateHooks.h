#pragma once
// Animator state behaviours of the character models: the lip-sync hook that runs delayed mouth
// commands, and the behaviours that act when their state is entered (lip-sync validity, a random
// cycle offset, a trigger for another layer).

#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App {

// One character's lip-sync state. Each Play appends a run behind the latest one, so runs set their
// triggers strictly in call order; a new Play cuts short the previous run's end wait.
class LipSyncLayerStateHook : public Engine::StateBehaviour {
public:
    void Configure(const nlohmann::json& settings) override;

    // Two frames after the previous run has ended, sets GetTrigger(isOn); then, unless endSec is
    // negative or not a number, the off trigger after endSec seconds of game time or at the next Play.
    // The animator is the one this hook belongs to.
    void Play(Engine::Animator& animator, bool isOn, float endSec = 0.0f);
    // Sets the off trigger at once; a missing or destroyed animator is skipped, an animator error logged.
    void ForceOff(const Engine::Handle<Engine::Animator>& animator) const;
    std::string GetTrigger(bool isOn) const;

    // Whether an "on" command opens the mouth.
    bool IsValid = true;
    // Used instead of the on trigger when not empty.
    std::string OverrideLipSyncOnTrigger;

    // The newest run.
    const Engine::Task<>& DelayTask() const { return m_delayTask; }

private:
    static Engine::Task<> RunTask(Engine::TaskScope& scope, LipSyncLayerStateHook& self,
                                  Engine::Handle<Engine::Animator> animator, bool isOn, float endSec,
                                  Engine::Task<> predecessor);

    std::string m_lipSyncOnTrigger = "f_mouth_open_add";
    std::string m_lipSyncOffTrigger = "f_mouth_open_add_off";
    std::optional<Engine::CancellationTokenSource> m_cts;
    Engine::Task<> m_delayTask = Engine::Task<>::Completed();
    // Owns the runs; declared last, so they unwind while the rest of the hook is still there.
    Engine::TaskScope m_scope;
};

// On entry: sets the validity and the override on-trigger of the animator's lip-sync hook.
class LipSyncValidStateHook : public Engine::StateBehaviour {
public:
    void Configure(const nlohmann::json& settings) override;
    void OnEnterState(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

    bool m_isValidLipSyncLayer = true;
    // Empty: the hook's own on trigger serves.
    std::string m_overrideLipSyncOnTrigger;
};

// On entry: sets a float parameter to a value drawn from the game generator in [min, max].
class CycleOffsetSetter : public Engine::StateBehaviour {
public:
    void Configure(const nlohmann::json& settings) override;
    void OnEnterState(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

    std::string m_cycleOffsetParameterName = "EyeCloseCycleOffset";
    float m_rangeMin = 0.0f;
    float m_rangeMax = 0.5f;
};

// On entry: sets a trigger that another layer of the same animator reacts to.
class SetTriggerStateHook : public Engine::StateBehaviour {
public:
    void Configure(const nlohmann::json& settings) override;
    void OnEnterState(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

    std::string m_fireTriggerName;
};

// Lets animator assets name the four behaviours by their class names. Safe to call again.
void RegisterAnimatorStateHooks();

}  // namespace Zelt::App
