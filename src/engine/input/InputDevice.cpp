/*
 * Keeps a device's control values in one vector indexed like its control list, and builds the
 * control sets of the keyboard, mouse, gamepad and touchscreen. An event passes through
 * StateAfter, which computes a full new state without touching the device; Apply then swaps that
 * state in and tells each control whether it was pressed before and after. Derived controls
 * compute their value from the state vector through a function given to AddControl, so changes
 * addressed to them are dropped. The order in which constructors add controls sets the indices
 * that events use.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

InputDevice::InputDevice(DeviceLayout layout, std::string displayName)
    : m_layout(layout), m_displayName(std::move(displayName)) {}

std::string InputDevice::LayoutName() const {
    // InputSystem::ResolvePath compares this string with the part of a path before the slash, so a
    // path has to say "Touch/Tap", not "Touchscreen/Tap".
    if (m_layout == DeviceLayout::Touchscreen) return "Touch";
    return EnumName(m_layout);
}

InputControl* InputDevice::TryGetControl(std::string_view name) const {
    for (const auto& control : m_controls) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

InputControl& InputDevice::AddControl(std::string name, ControlKind kind, ControlTraits traits,
                                      InputControl* parent, InputControl::Derive derive) {
    if (TryGetControl(name)) throw DuplicateKeyError("InputDevice: a control named '" + name + "' exists.");
    const int index = static_cast<int>(m_controls.size());
    m_controls.push_back(std::make_unique<InputControl>(*this, index, std::move(name), kind, traits, parent,
                                                        std::move(derive)));
    // One value slot is added per control, derived ones too, which keeps m_state and m_controls
    // the same length and lets one index serve both.
    m_state.emplace_back();
    return *m_controls.back();
}

// Starts from a copy of the present state, so controls the event does not mention keep their
// values. A change replaces the old value rather than adding to it, and when one control appears
// twice the later change wins.
std::vector<Vector2> InputDevice::StateAfter(const InputEvent& event) const {
    std::vector<Vector2> next = m_state;
    for (const ControlChange& change : event.Changes()) {
        if (change.control < 0 || change.control >= static_cast<int>(m_controls.size())) continue;
        const InputControl& control = *m_controls[static_cast<std::size_t>(change.control)];
        if (control.IsSynthetic()) continue;
        Vector2 value = change.value;
        if (control.Kind() != ControlKind::Vector2) value.y = 0.0f;
        next[static_cast<std::size_t>(change.control)] = value;
    }
    return next;
}

void InputDevice::Apply(const InputEvent& event, int frame, double time) {
    std::vector<Vector2> next = StateAfter(event);
    std::vector<bool> wasPressed(m_controls.size());
    // Presses are sampled before the swap and compared after it, once the whole state is new, so a
    // derived button is judged from the final values of its sources.
    for (std::size_t i = 0; i < m_controls.size(); ++i) wasPressed[i] = m_controls[i]->IsPressed();
    m_state = std::move(next);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        m_controls[i]->NotePress(wasPressed[i], m_controls[i]->IsPressed(), frame, time);
    }
}

// ---- Keyboard ----

const std::vector<std::string>& Keyboard::KeyNames() {
    // Built once, on the first call. The order gives the control indices: letters 0 to 25, digits
    // 26 to 35, function keys 36 to 47, then "Enter" at 48.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> keys;
        for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) keys.push_back(std::string("Digit") + c);
        for (int f = 1; f <= 12; ++f) keys.push_back("F" + std::to_string(f));
        for (const char* k :
             {"Enter",       "Space",        "Escape",     "Backspace",  "Tab",        "UpArrow",
              "DownArrow",   "LeftArrow",    "RightArrow", "LeftShift",  "RightShift", "LeftCtrl",
              "RightCtrl",   "LeftAlt",      "RightAlt",   "CapsLock",   "Insert",     "Delete",
              "Home",        "End",          "PageUp",     "PageDown",   "Minus",      "Equals",
              "LeftBracket", "RightBracket", "Semicolon",  "Quote",      "Comma",      "Period",
              "Slash",       "Backslash",    "Backquote",  "NumpadEnter"}) {
            keys.emplace_back(k);
        }
        return keys;
    }();
    return names;
}

Keyboard::Keyboard(std::string displayName) : InputDevice(DeviceLayout::Keyboard, std::move(displayName)) {
    for (const std::string& key : KeyNames()) AddControl(key, ControlKind::Button);
}

namespace {

// A two-axis control with derived direction buttons "<name>/Up|Down|Left|Right" (each 0 or more).
void AddWithDirections(InputDevice& device, const std::string& name, ControlTraits traits) {
    InputControl& stick = device.AddControl(name, ControlKind::Vector2, traits);
    const auto index = static_cast<std::size_t>(stick.Index());
    const struct {
        const char* part;
        Vector2 axis;
    } parts[] = {{"Up", {0, 1}}, {"Down", {0, -1}}, {"Left", {-1, 0}}, {"Right", {1, 0}}};
    for (const auto& part : parts) {
        Vector2 axis = part.axis;
        device.AddControl(name + "/" + part.part, ControlKind::Button, {}, &stick,
                          [index, axis](const std::vector<Vector2>& state) {
                              const Vector2 v = state[index];
                              // The dot product picks out one direction and max drops the opposite
                              // one: for v = (-0.5, 0.25), Left gives 0.5, Up 0.25, Right and Down
                              // 0.
                              return Vector2(std::max(0.0f, v.x * axis.x + v.y * axis.y), 0.0f);
                          });
    }
}

}  // namespace

// ---- Mouse ----

Mouse::Mouse(std::string displayName) : InputDevice(DeviceLayout::Mouse, std::move(displayName)) {
    AddControl("Position", ControlKind::Vector2);
    AddWithDirections(*this, "Delta", {});
    AddControl("Scroll", ControlKind::Vector2);
    AddControl("LeftButton", ControlKind::Button);
    AddControl("RightButton", ControlKind::Button);
    AddControl("MiddleButton", ControlKind::Button);
}

bool Mouse::MakeFrameReset(InputEvent& event) const {
    bool any = false;
    for (const char* name : {"Delta", "Scroll"}) {
        const InputControl* control = TryGetControl(name);
        // A control already at rest adds no change, so an unmoved mouse returns false and does not
        // hold InputSystem::IdleFrames at 0.
        if (control->ReadVector2() == Vector2::Zero()) continue;
        event.Add(control->Index(), Vector2::Zero());
        any = true;
    }
    return any;
}

// ---- Gamepad ----

Gamepad::Gamepad(GamepadKind kind, std::string displayName)
    : InputDevice(DeviceLayout::Gamepad, std::move(displayName)), m_kind(kind) {
    for (const char* button : {"South", "East", "West", "North", "LeftShoulder", "RightShoulder"}) {
        AddControl(button, ControlKind::Button);
    }
    AddControl("LeftTrigger", ControlKind::Axis);
    AddControl("RightTrigger", ControlKind::Axis);
    for (const char* button : {"Start", "Select", "LeftStickPress", "RightStickPress"}) {
        AddControl(button, ControlKind::Button);
    }
    // The d-pad vector follows its four buttons; the buttons are its children.
    const std::size_t first = Controls().size() + 1;
    // Twelve controls come before this one, so Dpad has index 12 and first is 13, the slot of Up.
    // Up and Right held at 1 give (1, 1); Left and Right together cancel to 0.
    InputControl& dpad = AddControl("Dpad", ControlKind::Vector2, {}, nullptr, [first](const auto& state) {
        const float up = state[first].x, down = state[first + 1].x;
        const float left = state[first + 2].x, right = state[first + 3].x;
        return Vector2(right - left, up - down);
    });
    // These must come straight after Dpad and in this order, because its function reads them by
    // offset from first.
    for (const char* part : {"Up", "Down", "Left", "Right"}) {
        AddControl(std::string("Dpad/") + part, ControlKind::Button, {}, &dpad);
    }
    AddWithDirections(*this, "LeftStick", {.stick = true});
    AddWithDirections(*this, "RightStick", {.stick = true});
}

void Gamepad::SetRumble(float low, float high) {
    m_low = std::clamp(low, 0.0f, 1.0f);
    m_high = std::clamp(high, 0.0f, 1.0f);
    if (m_output) m_output(m_low, m_high);
}

// ---- Touchscreen ----

Touchscreen::Touchscreen(std::string displayName)
    : InputDevice(DeviceLayout::Touchscreen, std::move(displayName)) {
    AddControl("Press", ControlKind::Button);
    AddControl("Position", ControlKind::Vector2);
    AddControl("Tap", ControlKind::Button);
}

// InputSystem::ProcessEvent raises Tap through an event, and this lowers it at the start of the
// next input step, which makes the tap last one frame.
bool Touchscreen::MakeFrameReset(InputEvent& event) const {
    const InputControl* tap = TryGetControl("Tap");
    if (tap->ReadVector2() == Vector2::Zero()) return false;
    event.Add(tap->Index(), Vector2::Zero());
    return true;
}

}  // namespace Zelt::Engine
