#pragma once
// InputControl: one button, axis or two-axis control of a device. Stored controls hold a value in the
// device's state; derived ones (stick directions, the d-pad vector) compute theirs from other controls.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/text/EnumNames.h"

namespace Zelt::Engine {

class InputDevice;

ZELT_ENUM(ControlKind, int, (Button)(Axis)(Vector2));

struct ControlTraits {
    bool noisy = false;  // sensor drift and the like: never counts as a change of input
    bool stick = false;
};

class InputControl {
public:
    static constexpr float kPressPoint = 0.5f;
    static constexpr double kNeverPressed = -std::numeric_limits<double>::infinity();

    using Derive = std::function<Vector2(const std::vector<Vector2>& state)>;

    InputControl(InputDevice& device, int index, std::string name, ControlKind kind, ControlTraits traits,
                 InputControl* parent, Derive derive);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    InputDevice& Device() const { return *m_device; }
    int Index() const { return m_index; }
    // "South", "LeftStick/Up".
    const std::string& Name() const { return m_name; }
    // "Gamepad/South".
    std::string Path() const;
    ControlKind Kind() const { return m_kind; }
    InputControl* Parent() const { return m_parent; }
    const std::vector<InputControl*>& Children() const { return m_children; }
    bool IsLeaf() const { return m_children.empty(); }
    bool IsNoisy() const { return m_traits.noisy; }
    bool IsStick() const { return m_traits.stick; }
    // Computed from other controls; events cannot set it.
    bool IsSynthetic() const { return static_cast<bool>(m_derive); }

    // A scalar control's value (a two-axis control gives its length).
    float ReadValue() const;
    Vector2 ReadVector2() const;
    float Magnitude() const;
    bool IsPressed() const { return Magnitude() >= kPressPoint; }
    bool PressedThisFrame() const;
    bool ReleasedThisFrame() const;
    // Time::UnscaledTime() of the last press; kNeverPressed before the first.
    double LastPressTime() const { return m_pressTime; }

    // The value the control would have in `state` (the device's layout).
    Vector2 ValueIn(const std::vector<Vector2>& state) const;
    static float MagnitudeOf(ControlKind kind, Vector2 value);

private:
    friend class InputDevice;
    void NotePress(bool wasPressed, bool isPressed, int frame, double time);

    InputDevice* m_device;
    int m_index;
    std::string m_name;
    ControlKind m_kind;
    ControlTraits m_traits;
    InputControl* m_parent;
    Derive m_derive;
    std::vector<InputControl*> m_children;
    int m_pressFrame = -1;
    int m_releaseFrame = -1;
    double m_pressTime = kNeverPressed;
};

}  // namespace Zelt::Engine
