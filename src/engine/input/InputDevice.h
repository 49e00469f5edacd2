#pragma once
// Input devices and their control layouts. A device owns its controls and its state (one value per
// control index); the input system owns the devices and applies events to them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"
#include "engine/input/InputEvent.h"
#include "engine/runtime/Signal.h"

namespace Zelt::Engine {

ZELT_ENUM(DeviceLayout, int, (Keyboard)(Mouse)(Gamepad)(Touchscreen)(Other));

class InputDevice {
public:
    InputDevice(DeviceLayout layout, std::string displayName);
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // Unique per process; 0 until the device is added to the input system.
    int Id() const { return m_id; }
    DeviceLayout Layout() const { return m_layout; }
    // The first segment of binding paths: "Keyboard", "Mouse", "Gamepad", "Touch", "Other".
    std::string LayoutName() const;
    const std::string& DisplayName() const { return m_displayName; }

    const std::vector<std::unique_ptr<InputControl>>& Controls() const { return m_controls; }
    InputControl* TryGetControl(std::string_view name) const;
    // A stored control, or a derived one when `derive` is given. Bindings resolve controls when devices are
    // added or removed, so controls are added before the device joins the input system.
    InputControl& AddControl(std::string name, ControlKind kind, ControlTraits traits = {},
                             InputControl* parent = nullptr, InputControl::Derive derive = {});

    const std::vector<Vector2>& State() const { return m_state; }
    // The state this event would leave; changes to derived or unknown controls are ignored.
    std::vector<Vector2> StateAfter(const InputEvent& event) const;

    // An event that returns per-frame controls (deltas, taps) to rest, when any is off rest.
    virtual bool MakeFrameReset(InputEvent& event) const {
        (void)event;
        return false;
    }

private:
    friend class InputSystem;
    void Apply(const InputEvent& event, int frame, double time);

    int m_id = 0;
    DeviceLayout m_layout;
    std::string m_displayName;
    std::vector<std::unique_ptr<InputControl>> m_controls;
    std::vector<Vector2> m_state;
};

class Keyboard : public InputDevice {
public:
    explicit Keyboard(std::string displayName = "Keyboard");
    // Key control names: "A".."Z", "Digit0".."Digit9", "F1".."F12", "Enter", "Space", "Escape",
    // "Backspace", "Tab", arrows ("UpArrow"…), modifiers ("LeftShift"…), navigation and punctuation keys.
    static const std::vector<std::string>& KeyNames();
    // Text typed on this keyboard, in the input step.
    Signal<const std::string&>& TextInput() { return m_textInput; }

private:
    Signal<const std::string&> m_textInput;
};

class Mouse : public InputDevice {
public:
    explicit Mouse(std::string displayName = "Mouse");
    // "Position", "Delta" (with derived "Delta/Up|Down|Left|Right"), "Scroll" (two-axis, y up; Delta and
    // Scroll return to zero each frame),
    // "LeftButton", "RightButton", "MiddleButton".
    bool MakeFrameReset(InputEvent& event) const override;
};

ZELT_ENUM(GamepadKind, int, (Generic)(Xbox)(PlayStation)(Switch)(SteamDeck));

class Gamepad : public InputDevice {
public:
    explicit Gamepad(GamepadKind kind = GamepadKind::Generic, std::string displayName = "Gamepad");
    // "South", "East", "West", "North", "LeftShoulder", "RightShoulder", "LeftTrigger", "RightTrigger"
    // (0..1), "Start", "Select", "LeftStickPress", "RightStickPress", "Dpad" (two-axis, from
    // "Dpad/Up|Down|Left|Right"), "LeftStick", "RightStick" (sticks, with derived "/Up|Down|Left|Right").
    GamepadKind Kind() const { return m_kind; }

    // Motor speeds, each clamped to 0..1.
    void SetRumble(float low, float high);
    float LowFrequency() const { return m_low; }
    float HighFrequency() const { return m_high; }
    // Where the motor speeds go (the SDL source sets it).
    void SetRumbleOutput(std::function<void(float low, float high)> output) { m_output = std::move(output); }

private:
    GamepadKind m_kind;
    float m_low = 0.0f;
    float m_high = 0.0f;
    std::function<void(float, float)> m_output;
};

class Touchscreen : public InputDevice {
public:
    static constexpr double kTapTime = 0.2;     // seconds
    static constexpr float kTapRadius = 10.0f;  // pixels

    explicit Touchscreen(std::string displayName = "Touchscreen");
    // "Press" (the primary touch is down), "Position" (two-axis), "Tap" (a button that is pressed for
    // one frame when the primary touch ends within kTapTime and kTapRadius of where it began).
    bool MakeFrameReset(InputEvent& event) const override;

private:
    friend class InputSystem;
    Vector2 m_touchStart;
};

}  // namespace Zelt::Engine
