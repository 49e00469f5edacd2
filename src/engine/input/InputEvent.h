#pragma once
// InputEvent: what a source reports for one device. State and delta events set control values; a
// text event carries typed text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Math.h"
#include "engine/text/EnumNames.h"

namespace Zelt::Engine {

class InputControl;
class InputDevice;

ZELT_ENUM(InputEventType, int, (State)(Delta)(Text));

struct ControlChange {
    int control = 0;  // index in the device's controls
    Vector2 value;
};

class InputEvent {
public:
    InputEvent(InputEventType type, int deviceId) : m_type(type), m_deviceId(deviceId) {}

    InputEventType Type() const { return m_type; }
    // "STAT", "DLTA", "TEXT".
    std::string_view TypeCode() const;
    int DeviceId() const { return m_deviceId; }
    // Set while the event is processed; null before.
    InputDevice* Device() const { return m_device; }

    const std::vector<ControlChange>& Changes() const { return m_changes; }
    void Add(int control, Vector2 value) { m_changes.push_back({control, value}); }
    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

    // The controls whose value after this event differs both from their current and from their default
    // value, noisy ones left out, derived and non-leaf ones included; device order. Empty before the
    // event reaches processing. With stopAtFirst, at most one.
    std::vector<InputControl*> ChangedControls(bool stopAtFirst = false) const;

private:
    friend class InputSystem;
    InputEventType m_type;
    int m_deviceId;
    InputDevice* m_device = nullptr;
    std::vector<ControlChange> m_changes;
    std::string m_text;
};

}  // namespace Zelt::Engine
