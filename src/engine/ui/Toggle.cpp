/*
 * Toggles and their group point at each other: SetGroup updates both sides, and either destructor
 * unlinks them. Clicks, submits and the value setters go through Set. It has the group switch the
 * others off before signalling its own change.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <utility>

#include "engine/scene/HandleRemapper.h"

namespace Zelt::Engine::Ui {

// m_group stays null until RemapHandles, because the group's list does not hold the copy yet.
Toggle::Toggle(const Toggle& other) : Selectable(other), m_isOn(other.m_isOn), m_cloneGroup(other.m_group) {}

Toggle::~Toggle() { SetGroup(nullptr); }

void Toggle::RemapHandles(const HandleRemapper& remapper) {
    Selectable::RemapHandles(remapper);
    ToggleGroup* group = std::exchange(m_cloneGroup, nullptr);
    remapper.Remap(group);
    SetGroup(group);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == m_group) return;
    if (m_group) std::erase(m_group->m_toggles, this);
    m_group = group;
    if (!group) return;
    // Tested before push_back, or a toggle that is on would count itself and turn off.
    if (m_isOn && group->AnyTogglesOn()) m_isOn = false;
    group->m_toggles.push_back(this);
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) return;
    // The last toggle on in a group that must keep one stays on.
    if (!on && m_group && !m_group->AllowSwitchOff()) return;
    m_isOn = on;
    // With A on, turning B on signals A false, then B true; A's listeners already see B on.
    if (on && m_group) m_group->NotifyOn(*this, notify);
    UpdateState();
    if (notify) m_onValueChanged.Invoke(m_isOn);
}

void Toggle::OnPointerClick(PointerEvent& e) {
    if (e.button == PointerButton::Left && IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::OnSubmit(SelectionEvent&) {
    if (IsInteractable()) SetIsOn(!m_isOn);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : m_toggles) t->m_group = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->IsOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // A copy, since a listener may call SetGroup and change m_toggles mid-loop.
    const std::vector<Toggle*> toggles = m_toggles;
    for (Toggle* t : toggles) {
        if (!t->m_isOn) continue;
        t->m_isOn = false;
        if (notify) t->m_onValueChanged.Invoke(false);
    }
}

void ToggleGroup::NotifyOn(Toggle& on, bool notify) {
    const std::vector<Toggle*> toggles = m_toggles;
    for (Toggle* t : toggles) {
        if (t == &on || !t->m_isOn) continue;
        // Written directly, because Set would refuse while the group must keep one on.
        t->m_isOn = false;
        if (notify) t->m_onValueChanged.Invoke(false);
    }
}

}  // namespace Zelt::Engine::Ui
