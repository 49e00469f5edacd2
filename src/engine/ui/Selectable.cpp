/*
 * Reduces interactability, press, selection and hover to one visual state and fires that state's
 * trigger when it changes. The event methods update their flag, if they have one, and leave the
 * decision to UpdateState. Selection is not stored here but asked of the EventSystem, which holds
 * the selected node. Button adds a click action, reached by pointer or by submit.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Zelt::Engine::Ui {

// Hover, press and the current state are not copied, so a clone made under the pointer does not
// start out highlighted.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      m_interactable(other.m_interactable),
      m_selectsOnPress(other.m_selectsOnPress),
      m_navigation(other.m_navigation),
      m_triggers(other.m_triggers) {}

void Selectable::RemapHandles(const HandleRemapper& remapper) {
    remapper.Remap(m_navigation.up);
    remapper.Remap(m_navigation.down);
    remapper.Remap(m_navigation.left);
    remapper.Remap(m_navigation.right);
}

void Selectable::SetInteractable(bool value) {
    if (m_interactable == value) return;
    m_interactable = value;
    // The flag is already false here, so a deselect event raised by this call finds the Disabled
    // state, not a passing Normal one.
    if (!value && IsSelected()) EventSystem::Instance().SetSelected(nullptr);
    UpdateState();
}

bool Selectable::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetNode());
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
    switch (direction) {
        case MoveDirection::Up: return m_navigation.up.Get();
        case MoveDirection::Down: return m_navigation.down.Get();
        case MoveDirection::Left: return m_navigation.left.Get();
        case MoveDirection::Right: return m_navigation.right.Get();
        case MoveDirection::None: return nullptr;
    }
    return nullptr;
}

void Selectable::Select() { EventSystem::Instance().SetSelected(&GetNode()); }

bool Selectable::IsSelected() const { return EventSystem::Instance().CurrentSelected() == &GetNode(); }

void Selectable::OnPointerEnter(PointerEvent&) {
    m_hovered = true;
    UpdateState();
}

void Selectable::OnPointerExit(PointerEvent&) {
    m_hovered = false;
    UpdateState();
}

void Selectable::OnPointerDown(PointerEvent& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    // Set before selecting, so an UpdateState run from the selection change goes to Pressed
    // without showing Selected first.
    m_pressed = true;
    if (m_selectsOnPress) EventSystem::Instance().SetSelected(&GetNode(), true);
    UpdateState();
}

void Selectable::OnPointerUp(PointerEvent& e) {
    // Interactability is not asked: a press must also end on a control that was disabled while
    // held.
    if (e.button != PointerButton::Left) return;
    m_pressed = false;
    UpdateState();
}

void Selectable::OnSelect(SelectionEvent&) { UpdateState(); }
void Selectable::OnDeselect(SelectionEvent&) { UpdateState(); }

void Selectable::OnMove(MoveEvent& e) {
    Selectable* target = FindSelectable(e.direction);
    // With no usable neighbour the event is left unmarked and the selection stays where it is.
    if (!target || !target->IsInteractable()) return;
    e.used = true;
    target->Select();
}

void Selectable::OnDisable() {
    // Cleared here so that the control does not come back highlighted or pressed when enabled
    // again.
    m_hovered = false;
    m_pressed = false;
    UpdateState();
}

void Selectable::UpdateState() {
    SelectionState state = SelectionState::Normal;
    // The first match wins: a selected control under the pointer reads Selected, and one held down
    // reads Pressed.
    if (!IsInteractable()) {
        state = SelectionState::Disabled;
    } else if (m_pressed) {
        state = SelectionState::Pressed;
    } else if (IsSelected()) {
        state = SelectionState::Selected;
    } else if (m_hovered) {
        state = SelectionState::Highlighted;
    }
    // A repeated state fires nothing, except while no trigger name has been stored yet.
    if (state == m_state && !m_lastTrigger.empty()) return;
    m_state = state;
    switch (state) {
        case SelectionState::Normal: m_lastTrigger = m_triggers.normal; break;
        case SelectionState::Highlighted: m_lastTrigger = m_triggers.highlighted; break;
        case SelectionState::Pressed: m_lastTrigger = m_triggers.pressed; break;
        case SelectionState::Selected: m_lastTrigger = m_triggers.selected; break;
        case SelectionState::Disabled: m_lastTrigger = m_triggers.disabled; break;
    }
    // State and trigger are stored by now, so a listener that causes another UpdateState is
    // compared with the new state.
    m_triggerFired.Invoke(m_lastTrigger);
}

void Button::OnPointerClick(PointerEvent& e) {
    if (e.button == PointerButton::Left) Press();
}

void Button::OnSubmit(SelectionEvent&) { Press(); }

void Button::Press() {
    // Checked here for both click and submit, as neither caller does it.
    if (!IsInteractable()) return;
    m_onClick.Invoke();
}

}  // namespace Zelt::Engine::Ui
