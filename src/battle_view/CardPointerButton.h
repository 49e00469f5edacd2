#pragma once
// The pointer rules of a hand card (the battle's hover button rules on a card that is no selectable
// button itself), so that a card can be focused and played with the pointer: the first entry selects the button, an entry into the selected
// button or a click on it arms it, and a click on an armed button submits it. In target mode
// (IsWaitHandAction) it only reports the attack on the chosen target, or leaving the choice. A click
// that arms a button publishes the button on the message broker (as a CardPointerButton*),
// so that the others can disarm. A card that slides under a resting pointer takes the pointer once the
// pointer moves on it, and the focused card under the pointer is armed.

#include "engine/ui/EventHandlers.h"

namespace Zelt::App::Battle::View {

class CardPointerButton : public Engine::Ui::IPointerEnterHandler,
                          public Engine::Ui::IPointerExitHandler,
                          public Engine::Ui::IPointerMoveHandler,
                          public Engine::Ui::IPointerClickHandler {
public:
    bool IsWaitHandAction = false;
    bool IsClickable = false;

    virtual bool CanPointerExit() const { return false; }
    // Target mode reports on a click when true, on the pointer's entry when false.
    virtual bool IsOnDeselected() const { return false; }

    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerExit(Engine::Ui::PointerEvent& e) override;
    void OnPointerMove(Engine::Ui::PointerEvent& e) override;
    void OnPointerClick(Engine::Ui::PointerEvent& e) override;
    bool IsPointerOver() const { return m_pointer.Over(); }
    // A left click that came while the button took no input, published on the message broker so
    // that the hand may take it once it takes input again.
    struct BusyClick {
        CardPointerButton* button;
    };
    // The kept click: the pointer's choice and a click on it, as if the button had taken it then.
    void ReplayClick();

protected:
    // The pointer streams pass events only while the button takes input.
    virtual bool IsButtonInteractable() const = 0;
    virtual bool IsButtonSelected() const = 0;
    virtual void SelectFromPointer() = 0;
    virtual void SubmitButton() = 0;

    // The button became the focused one: under the pointer it takes the next click.
    void OnFocusedUnderPointer();

private:
    void ReportTargetMode();
    // The pointer's arrival as the pointer's choice.
    void TakePointer();

    Engine::Ui::RestingPointerGuard m_pointer;
};

}  // namespace Zelt::App::Battle::View
