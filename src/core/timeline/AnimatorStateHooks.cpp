/*
 * State behaviours that set triggers and parameters on an animator, with field values read from
 * JSON settings. LipSyncLayerStateHook fires an on or off trigger through a chain of tasks, one
 * per Play, and can close again after a time. LipSyncValidStateHook steers it by writing two of
 * its fields on state entry, which GetTrigger reads when a run fires. The other two hooks act once
 * per state entry. RegisterAnimatorStateHooks ties each class to a string name.
 */
#include "core/timeline/AnimatorStateHooks.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"

namespace Zelt::App {

using namespace Zelt::Engine;

namespace {

// Asset fields are named as the members; a missing or mistyped one keeps the default.
template <class T>
void ReadField(const nlohmann::json& settings, const char* key, T& field) {
    // find also returns end() when the settings are not a JSON object, so the defaults stay in
    // that case too.
    const auto it = settings.find(key);
    if (it == settings.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) field = it->get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        // Integers count as numbers: 2 in the asset is read as 2.0f.
        if (it->is_number()) field = it->get<float>();
    } else {
        if (it->is_string()) field = it->get<std::string>();
    }
}

}  // namespace

void LipSyncLayerStateHook::Configure(const nlohmann::json& settings) {
    ReadField(settings, "m_lipSyncOnTrigger", m_lipSyncOnTrigger);
    ReadField(settings, "m_lipSyncOffTrigger", m_lipSyncOffTrigger);
}

void LipSyncLayerStateHook::Play(Animator& animator, bool isOn, float endSec) {
    // Cancelling ends the closing wait of the run before, which then fires its off trigger early
    // instead of after its full time.
    if (m_cts) {
        m_cts->Cancel();
        m_cts->Dispose();
        m_cts.reset();
    }
    // Must be in place before RunTask starts, since the run takes its token from m_cts.
    m_cts = CancellationTokenSource::CreateLinked({animator.DestroyToken()});
    // Runs are chained so that their triggers keep the order of the calls. If Play(on, 5) is
    // followed by another Play(on) after one second, the first run fires off, then the second
    // waits two frames and fires on.
    Task<> predecessor = m_delayTask;
    m_delayTask = RunTask(m_scope, *this, Handle<Animator>(&animator), isOn, endSec, std::move(predecessor));
}

Task<> LipSyncLayerStateHook::RunTask(TaskScope& scope, LipSyncLayerStateHook& self, Handle<Animator> animator,
                                      bool isOn, float endSec, Task<> predecessor) {
    // A faulted predecessor fails this run with the same error.
    co_await predecessor;
    // Takes no token, so a later Play can't cut these frames short.
    FrameWait twoFrames = DelayFrame(2, FramePhase::Update);
    co_await std::move(twoFrames);
    // The trigger is chosen after the delay, so changes to IsValid or the override made in the
    // meantime still count.
    animator->SetTrigger(self.GetTrigger(isOn));
    // A negative or NaN time means no automatic closing; 0 goes on to the wait and closes after
    // it.
    if (endSec < 0.0f || std::isnan(endSec)) co_return;
    // The source of the newest Play: a Play during the two frames above extends this wait.
    const CancellationToken token = self.m_cts ? self.m_cts->Token() : CancellationToken{};
    try {
        FrameWait end = Delay(endSec, TimeKind::Scaled, FramePhase::Update, token);
        co_await std::move(end);
    } catch (...) {
        // Time, cancellation or error: the mouth closes in every case.
    }
    // The hook itself is going: nothing left to close.
    if (!scope.IsAlive()) co_return;
    self.ForceOff(animator);
}

void LipSyncLayerStateHook::ForceOff(const Handle<Animator>& animator) const {
    Animator* target = animator.Get();
    if (!target || !target->IsAlive()) return;
    // An error is logged and kept inside, because a run that failed would pass its error on to the
    // next Play waiting for it.
    try {
        target->SetTrigger(m_lipSyncOffTrigger);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

std::string LipSyncLayerStateHook::GetTrigger(bool isOn) const {
    // While IsValid is false, even a request to turn on gives the off trigger. An empty override
    // falls back to the configured on trigger.
    if (IsValid && isOn) return OverrideLipSyncOnTrigger.empty() ? m_lipSyncOnTrigger : OverrideLipSyncOnTrigger;
    return m_lipSyncOffTrigger;
}

void LipSyncValidStateHook::Configure(const nlohmann::json& settings) {
    ReadField(settings, "m_isValidLipSyncLayer", m_isValidLipSyncLayer);
    ReadField(settings, "m_overrideLipSyncOnTrigger", m_overrideLipSyncOnTrigger);
}

void LipSyncValidStateHook::OnEnterState(Animator& animator, const AnimatorStateInfo& state, int layer) {
    (void)state, (void)layer;
    auto* hook = animator.FindBehaviour<LipSyncLayerStateHook>();
    if (!hook) return;
    // Both values stay until something writes them again; an empty override clears the one of an
    // earlier state. No trigger is fired here.
    hook->OverrideLipSyncOnTrigger = m_overrideLipSyncOnTrigger;
    hook->IsValid = m_isValidLipSyncLayer;
}

void CycleOffsetSetter::Configure(const nlohmann::json& settings) {
    ReadField(settings, "m_cycleOffsetParameterName", m_cycleOffsetParameterName);
    ReadField(settings, "m_rangeMin", m_rangeMin);
    ReadField(settings, "m_rangeMax", m_rangeMax);
}

void CycleOffsetSetter::OnEnterState(Animator& animator, const AnimatorStateInfo& state, int layer) {
    (void)state, (void)layer;
    // A new value is drawn at every entry, so the parameter changes each time the state is
    // entered.
    animator.SetFloat(m_cycleOffsetParameterName, Random::Stream(RandomStream::Cosmetics).Range(m_rangeMin, m_rangeMax));
}

void SetTriggerStateHook::Configure(const nlohmann::json& settings) {
    ReadField(settings, "m_fireTriggerName", m_fireTriggerName);
}

void SetTriggerStateHook::OnEnterState(Animator& animator, const AnimatorStateInfo& state, int layer) {
    (void)state, (void)layer;
    animator.SetTrigger(m_fireTriggerName);
}

void RegisterAnimatorStateHooks() {
    // The string is the registered key and is separate from the class name: renaming the class
    // does not change it.
    StateBehaviour::Register<LipSyncLayerStateHook>("LipSyncLayerStateHook");
    StateBehaviour::Register<LipSyncValidStateHook>("LipSyncValidStateHook");
    StateBehaviour::Register<CycleOffsetSetter>("CycleOffsetSetter");
    StateBehaviour::Register<SetTriggerStateHook>("SetTriggerStateHook");
}

}  // namespace Zelt::App
