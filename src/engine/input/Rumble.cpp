/*
 * Starts and stops gamepad motors, with timers kept by device id in one function-local state. Play
 * sets the speeds and stores a deadline; once Install has hooked Update into the input step,
 * Update rests the motors at that deadline unless other speeds have been set since. RumbleRecorder
 * works apart from the timers: it replaces a pad's rumble output with a closure that logs each
 * change.
 */
#include "engine/input/Rumble.h"

#include <algorithm>
#include <map>

#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"

namespace Zelt::Engine {
namespace {

struct Timed {
    double until = 0.0;  // unscaled time
    float low = 0.0f;
    float high = 0.0f;
};

struct State {
    std::map<int, Timed> timers;  // by device id
    Connection hook;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

namespace Rumble {

void Play(Gamepad& pad, float low, float high, float seconds) {
    pad.SetRumble(low, high);
    if (seconds > 0.0f) {
        // The speeds are read back because SetRumble clamps them: a low of 1.5 is kept as 1, and
        // Update would take a stored 1.5 for someone else's change.
        S().timers[pad.Id()] = {Time::UnscaledTime() + seconds, pad.LowFrequency(), pad.HighFrequency()};
    } else {
        // Without this, an earlier timer with the same speeds would still stop the new open-ended
        // rumble.
        S().timers.erase(pad.Id());
    }
}

void Stop(Gamepad& pad) {
    S().timers.erase(pad.Id());
    pad.SetRumble(0.0f, 0.0f);
}

void StopAll() {
    S().timers.clear();
    InputSystem::ResetRumble();
}

float Remaining(const Gamepad& pad) {
    auto it = S().timers.find(pad.Id());
    if (it == S().timers.end()) return 0.0f;
    return static_cast<float>(std::max(0.0, it->second.until - Time::UnscaledTime()));
}

void Update() {
    auto& timers = S().timers;
    const double now = Time::UnscaledTime();
    for (auto it = timers.begin(); it != timers.end();) {
        auto* pad = dynamic_cast<Gamepad*>(InputSystem::FindDevice(it->first));
        if (!pad) {
            it = timers.erase(it);
            continue;
        }
        // Someone else set other speeds meanwhile: theirs stand.
        if (pad->LowFrequency() != it->second.low || pad->HighFrequency() != it->second.high) {
            it = timers.erase(it);
            continue;
        }
        // Frame deltas are floats summed in doubles; the slack keeps "after n frames" exact.
        if (now + 1e-6 >= it->second.until) {
            pad->SetRumble(0.0f, 0.0f);
            it = timers.erase(it);
            continue;
        }
        ++it;
    }
}

void Install() {
    // While a timer runs the idle count is 0, so fast-forward cannot jump over its deadline.
    S().hook = FrameLoop::AddHook(FrameStep::Input, [] { Update(); },
                                  [] { return S().timers.empty() ? kIdleForever : 0; });
}

void Reset() {
    S().hook.Dispose();
    S().timers.clear();
}

}  // namespace Rumble

RumbleRecorder::RumbleRecorder() {
    for (InputDevice* device : InputSystem::Devices()) {
        if (auto* pad = dynamic_cast<Gamepad*>(device)) Attach(*pad);
    }
    m_added = InputSystem::DeviceChanged().Connect([this](InputDevice& device, InputDeviceChange change) {
        if (change != InputDeviceChange::Added) return;
        if (auto* pad = dynamic_cast<Gamepad*>(&device)) Attach(*pad);
    });
}

RumbleRecorder::~RumbleRecorder() {
    // Pads are looked up by id, as one may be gone by now; those left must drop the closure, which
    // holds a pointer to this recorder.
    for (int id : m_pads) {
        if (auto* pad = dynamic_cast<Gamepad*>(InputSystem::FindDevice(id))) pad->SetRumbleOutput({});
    }
}

void RumbleRecorder::Attach(Gamepad& pad) {
    if (std::find(m_pads.begin(), m_pads.end(), pad.Id()) == m_pads.end()) m_pads.push_back(pad.Id());
    const int id = pad.Id();
    pad.SetRumbleOutput([this, id](float low, float high) {
        m_changes.push_back({id, low, high, Time::FrameCount()});
    });
}

}  // namespace Zelt::Engine
