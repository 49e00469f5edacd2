/*
 * Reads a control's value out of its device's state and records when it was pressed and released.
 * Reads go through ValueIn, which either indexes the state or runs the derive function on it, so
 * nothing is cached here except the press and release marks.
 */
#include "engine/input/InputControl.h"

#include <cmath>

#include "engine/input/InputDevice.h"
#include "engine/runtime/Time.h"

namespace Zelt::Engine {

InputControl::InputControl(InputDevice& device, int index, std::string name, ControlKind kind,
                           ControlTraits traits, InputControl* parent, Derive derive)
    : m_device(&device),
      m_index(index),
      m_name(std::move(name)),
      m_kind(kind),
      m_traits(traits),
      m_parent(parent),
      m_derive(std::move(derive)) {
    // The parent keeps this raw pointer, so it must already exist when its children are built.
    if (m_parent) m_parent->m_children.push_back(this);
}

std::string InputControl::Path() const { return m_device->LayoutName() + "/" + m_name; }

Vector2 InputControl::ValueIn(const std::vector<Vector2>& state) const {
    if (m_derive) return m_derive(state);
    return state[static_cast<std::size_t>(m_index)];
}

float InputControl::MagnitudeOf(ControlKind kind, Vector2 value) {
    if (kind == ControlKind::Vector2) return value.Magnitude();
    return std::fabs(value.x);
}

float InputControl::ReadValue() const {
    Vector2 v = ReadVector2();
    // A scalar keeps its sign here, while Magnitude drops it: -0.8 reads as -0.8 with magnitude
    // 0.8.
    return m_kind == ControlKind::Vector2 ? v.Magnitude() : v.x;
}

Vector2 InputControl::ReadVector2() const { return ValueIn(m_device->State()); }

float InputControl::Magnitude() const { return MagnitudeOf(m_kind, ReadVector2()); }

bool InputControl::PressedThisFrame() const { return m_pressFrame == Time::FrameCount(); }
bool InputControl::ReleasedThisFrame() const { return m_releaseFrame == Time::FrameCount(); }

// Only the edges are recorded; a release leaves the last press time untouched.
void InputControl::NotePress(bool wasPressed, bool isPressed, int frame, double time) {
    if (!wasPressed && isPressed) {
        m_pressFrame = frame;
        m_pressTime = time;
    } else if (wasPressed && !isPressed) {
        m_releaseFrame = frame;
    }
}

}  // namespace Zelt::Engine
