#pragma once
// The pointer rules of a hand card (the battle's hover button rules on a card that is no selectable
// button itself), so that a card can be focused and played with the pointer: the first entry selects the button, an entry into the selected
// button or a click on it arms it, and a click on an armed button submits it. In target mode
// (IsWaitHandAction) it only reports the attack on the chosen target, or leaving the choice. A click
// that arms a button publishes the button on the message broker (as a CardPointerButton*),
// so that the others can disarm.

#include "engine/ui/EventHandlers.h"

namespace Zelt::App::Battle::View {

class CardPointerButton : public Engine::Ui::IPointerEnterHandler,
                                    public Engine::Ui::IPointerClickHandler {
public:
    bool IsWaitHandAction = false;
    bool IsClickable = false;

    virtual bool CanPointerExit() const { return false; }
    // Target mode reports on a click when true, on the pointer's entry when false.
    virtual bool IsOnDeselected() const { return false; }

    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerClick(Engine::Ui::PointerEvent& e) override;

protected:
    // The pointer streams pass events only while the button takes input.
    virtual bool IsButtonInteractable() const = 0;
    virtual bool IsButtonSelected() const = 0;
    virtual void SelectFromPointer() = 0;
    virtual void SubmitButton() = 0;

private:
    void ReportTargetMode();
};

}  // namespace Zelt::App::Battle::View
