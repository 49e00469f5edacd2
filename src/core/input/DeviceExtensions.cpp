#include "core/input/DeviceExtensions.h"

#include "engine/input/InputSystem.h"
#include "engine/rx/ObservableSources.h"

namespace Zelt::App::InputManagement {

using namespace Engine;

namespace {

// Whether the control passes `test` now; false once its device is gone.
template <class Test>
Observable<Unit> OnBecomesTrue(const InputControl& control, Test test) {
    const int device = control.Device().Id();
    const int index = control.Index();
    return Rx::EveryFrame(FramePhase::Update)
        .Select([device, index, test](const int&) {
            InputDevice* d = InputSystem::FindDevice(device);
            return d != nullptr && test(*d->Controls()[static_cast<std::size_t>(index)]);
        })
        .DistinctUntilChanged()
        .Where([](const bool& on) { return on; })
        .AsUnit();
}

}  // namespace

std::vector<InputControl*> GamepadExtensions::InputControls(const Gamepad& gamepad) {
    std::vector<InputControl*> controls;
    for (const auto& control : gamepad.Controls()) {
        if (!control->Parent() && !control->IsStick()) controls.push_back(control.get());
    }
    return controls;
}

Observable<Unit> GamepadExtensions::OnAnyInputtedControls(const Gamepad& gamepad) {
    std::vector<Observable<Unit>> streams;
    for (InputControl* control : InputControls(gamepad)) {
        streams.push_back(OnBecomesTrue(*control, [](const InputControl& c) { return c.IsPressed(); }));
    }
    return Observable<Unit>::Merge(std::move(streams));
}

Observable<Unit> MouseExtensions::OnMouseDownObservable(const Mouse& mouse) {
    auto wentDown = [](const InputControl& c) { return c.PressedThisFrame(); };
    return OnBecomesTrue(*mouse.TryGetControl("LeftButton"), wentDown)
        .Merge(OnBecomesTrue(*mouse.TryGetControl("RightButton"), wentDown));
}

}  // namespace Zelt::App::InputManagement
