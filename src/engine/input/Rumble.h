#pragma once
// Timed gamepad rumble over the pads' two motors, and a recorder of motor changes for tests. The
// motor speeds reach the device through the pad's output (SDL_GameControllerRumble in windowed runs).

#include <vector>

#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

class Gamepad;

namespace Rumble {

// Sets the motors now (each clamped to 0..1) and stops them after `seconds` of unscaled time, unless
// the speeds were changed meanwhile; 0 or less: until changed.
void Play(Gamepad& pad, float low, float high, float seconds);
void Stop(Gamepad& pad);
// Every pad's motors to rest (the input system's reset) and every timer forgotten.
void StopAll();
// Seconds left of a timed rumble on the pad; 0 when none runs.
float Remaining(const Gamepad& pad);
// Stops the rumbles whose time is up; Install() runs it in every input step.
void Update();
// Calling it again replaces the earlier hook.
void Install();
// For tests: unhooks and forgets the timers.
void Reset();

}  // namespace Rumble

// Records every motor change of the pads it watches: the pads present when made and those added later.
// It takes over their output, so nothing reaches a device while it lives.
class RumbleRecorder {
public:
    struct Change {
        int device = 0;
        float low = 0.0f;
        float high = 0.0f;
        int frame = 0;  // Time::FrameCount() when it was set
        friend bool operator==(const Change&, const Change&) = default;
    };

    RumbleRecorder();
    ~RumbleRecorder();
    RumbleRecorder(const RumbleRecorder&) = delete;
    RumbleRecorder& operator=(const RumbleRecorder&) = delete;

    void Attach(Gamepad& pad);
    const std::vector<Change>& Changes() const { return m_changes; }
    void Clear() { m_changes.clear(); }

private:
    std::vector<Change> m_changes;
    std::vector<int> m_pads;
    Connection m_added;
};

}  // namespace Zelt::Engine
