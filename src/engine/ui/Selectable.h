#pragma once
// Selectable: the navigation-aware base of the widgets. Navigation is explicit: each direction names
// its neighbour or nothing. Visual states are announced as animation trigger names for whoever draws or
// animates the widget.

#include <string>

#include "engine/runtime/Signal.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::Engine::Ui {

class Selectable;

struct Navigation {
    Handle<Selectable> up;
    Handle<Selectable> down;
    Handle<Selectable> left;
    Handle<Selectable> right;
};

struct AnimationTriggers {
    std::string normal = "Normal";
    std::string highlighted = "Highlighted";
    std::string pressed = "Pressed";
    std::string selected = "Selected";
    std::string disabled = "Disabled";
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    Selectable() = default;
    // A copy keeps the settings and links (remapped into a cloned subtree), not the listeners or state.
    Selectable(const Selectable& other);

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled, and every canvas group above allows interaction.
    bool IsInteractable() const;

    const Navigation& GetNavigation() const { return m_navigation; }
    void SetNavigation(Navigation navigation) { m_navigation = std::move(navigation); }
    // The explicit neighbour for a direction, or nullptr.
    Selectable* FindSelectable(MoveDirection direction) const;
    // Whether a press gives this widget the selection (default). A widget only the pointer uses (a
    // corner or close button) is set not to, so its click leaves the keys' light where it was.
    bool SelectsOnPress() const { return m_selectsOnPress; }
    void SetSelectsOnPress(bool value) { m_selectsOnPress = value; }

    const AnimationTriggers& Triggers() const { return m_triggers; }
    void SetTriggers(AnimationTriggers triggers) { m_triggers = std::move(triggers); }
    SelectionState State() const { return m_state; }
    // The trigger of the last state change ("" before the first).
    const std::string& LastTrigger() const { return m_lastTrigger; }
    Signal<const std::string&>& TriggerFired() { return m_triggerFired; }

    // Makes this the event system's selection.
    void Select();
    bool IsSelected() const;

    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnSelect(SelectionEvent& e) override;
    void OnDeselect(SelectionEvent& e) override;
    // Follows the explicit link; an empty link or a target that cannot be selected keeps the selection.
    void OnMove(MoveEvent& e) override;

protected:
    void OnEnable() override { UpdateState(); }
    void RemapHandles(const HandleRemapper& remapper) override;
    void OnDisable() override;
    void UpdateState();

private:
    bool m_interactable = true;
    bool m_selectsOnPress = true;
    Navigation m_navigation;
    AnimationTriggers m_triggers;
    SelectionState m_state = SelectionState::Normal;
    std::string m_lastTrigger;
    Signal<const std::string&> m_triggerFired;
    bool m_hovered = false;
    bool m_pressed = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Button() = default;
    Button(const Button& other) : Selectable(other) {}

    Signal<>& OnClick() { return m_onClick; }

    void OnPointerClick(PointerEvent& e) override;
    void OnSubmit(SelectionEvent& e) override;

private:
    void Press();

    Signal<> m_onClick;
};

}  // namespace Zelt::Engine::Ui
