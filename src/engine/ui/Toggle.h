#pragma once
// Toggle: an on/off selectable; in a ToggleGroup at most one is on, and exactly one unless the group
// allows switching all off.

#include <vector>

#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Toggle() = default;
    // A copy joins the copy of its group when the group was cloned with it, else the same group.
    Toggle(const Toggle& other);
    ~Toggle() override;

    bool IsOn() const { return m_isOn; }
    // Notifies OnValueChanged when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetValueSilently(bool on) { Set(on, false); }
    Signal<bool>& OnValueChanged() { return m_onValueChanged; }

    ToggleGroup* Group() const { return m_group; }
    // nullptr leaves the group. Joining a group where another toggle is on turns this one off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit(SelectionEvent& e) override;

protected:
    void RemapHandles(const HandleRemapper& remapper) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);

    bool m_isOn = false;
    ToggleGroup* m_group = nullptr;
    ToggleGroup* m_cloneGroup = nullptr;  // the original's group until the clone is remapped
    Signal<bool> m_onValueChanged;
};

class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    // A copy starts without toggles; cloned toggles join it.
    ToggleGroup(const ToggleGroup& other) : Component(other), m_allowSwitchOff(other.m_allowSwitchOff) {}
    ~ToggleGroup() override;

    bool AllowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_allowSwitchOff = value; }
    const std::vector<Toggle*>& Toggles() const { return m_toggles; }
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    // Another toggle was turned on: the others go off.
    void NotifyOn(Toggle& on, bool notify);

    bool m_allowSwitchOff = false;
    std::vector<Toggle*> m_toggles;
};

}  // namespace Zelt::Engine::Ui
