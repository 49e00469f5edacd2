/*
 * Names an event's type as a four-letter code and works out which controls an event would change,
 * by comparing the device's present state with the one InputDevice::StateAfter predicts.
 */
#include "engine/input/InputEvent.h"

#include "engine/input/InputDevice.h"

namespace Zelt::Engine {

std::string_view InputEvent::TypeCode() const {
    switch (m_type) {
        case InputEventType::State:
            return "STAT";
        case InputEventType::Delta:
            return "DLTA";
        case InputEventType::Text:
            return "TEXT";
    }
    return "";
}

std::vector<InputControl*> InputEvent::ChangedControls(bool stopAtFirst) const {
    std::vector<InputControl*> changed;
    if (!m_device || m_type == InputEventType::Text) return changed;
    const std::vector<Vector2>& current = m_device->State();
    std::vector<Vector2> next = m_device->StateAfter(*this);
    const std::vector<Vector2> defaults(current.size());
    for (const auto& control : m_device->Controls()) {
        if (control->IsNoisy()) continue;
        Vector2 after = control->ValueIn(next);
        // A trigger going from 1 back to 0 is left out, because its new value equals the default;
        // a release is not listed.
        if (after == control->ValueIn(current) || after == control->ValueIn(defaults)) continue;
        changed.push_back(control.get());
        if (stopAtFirst) break;
    }
    return changed;
}

}  // namespace Zelt::Engine
