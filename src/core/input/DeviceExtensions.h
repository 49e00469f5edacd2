#pragma once
// Device streams: any button of a gamepad going down, a mouse button going down.

#include <vector>

#include "engine/input/InputDevice.h"
#include "engine/rx/Observable.h"

namespace Zelt::App::InputManagement {

class GamepadExtensions {
public:
    GamepadExtensions() = delete;
    // The gamepad's direct controls that are not sticks (buttons, d-pad, shoulders, triggers, start,
    // select, stick presses), in the gamepad's order.
    static std::vector<Engine::InputControl*> InputControls(const Engine::Gamepad& gamepad);
    // Once per control each time it goes down, checked every Update (once per control already held, on
    // the first Update after subscribing). Silent once the gamepad is removed.
    static Engine::Observable<Engine::Unit> OnAnyInputtedControls(const Engine::Gamepad& gamepad);
};

class MouseExtensions {
public:
    MouseExtensions() = delete;
    // Once for each frame in which the left or the right button went down (twice when both did).
    static Engine::Observable<Engine::Unit> OnMouseDownObservable(const Engine::Mouse& mouse);
};

}  // namespace Zelt::App::InputManagement
