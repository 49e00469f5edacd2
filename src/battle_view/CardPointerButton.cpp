#include "battle_view/CardPointerButton.h"

#include "battle/input/UIInputMessage.h"
#include "engine/rx/MessageBroker.h"

namespace Zelt::App::Battle::View {

void CardPointerButton::ReportTargetMode() {
    IsClickable = false;
    if (IsButtonSelected())
        UIInputMessage::TokenStatus::Attack::Publish();
    else
        UIInputMessage::TokenStatus::Unfocus::Publish();
}

void CardPointerButton::OnPointerEnter(Engine::Ui::PointerEvent& e) {
    // A card sliding under a resting pointer (the fan re-laid by the keys or by a play) is not the
    // pointer's choice: only a pointer that moves takes the focus, here or once it moves on the card.
    if (m_pointer.Enter(e)) {
        TakePointer();
        return;
    }
    if (IsButtonInteractable() && !IsWaitHandAction && IsButtonSelected()) IsClickable = true;
}

void CardPointerButton::OnPointerExit(Engine::Ui::PointerEvent&) { m_pointer.Exit(); }

void CardPointerButton::OnPointerMove(Engine::Ui::PointerEvent&) {
    if (m_pointer.Untaken()) TakePointer();
}

void CardPointerButton::OnFocusedUnderPointer() {
    if (m_pointer.Over() && !IsWaitHandAction) IsClickable = true;
}

void CardPointerButton::TakePointer() {
    if (!IsButtonInteractable()) return;
    m_pointer.Taken();
    if (IsWaitHandAction) {
        if (!IsOnDeselected()) ReportTargetMode();
        return;
    }
    // The pointer's arrival arms the card too: the click that follows plays it. A card focused by the
    // keys or the pad waits for the pointer to come onto it.
    if (!IsButtonSelected()) SelectFromPointer();
    IsClickable = true;
}

void CardPointerButton::OnPointerClick(Engine::Ui::PointerEvent& e) {
    if (e.button != Engine::Ui::PointerButton::Left) return;
    if (!IsButtonInteractable()) {
        Engine::MessageBroker::Default().Publish(BusyClick{this});
        return;
    }
    if (IsWaitHandAction) {
        if (IsOnDeselected()) ReportTargetMode();
        return;
    }
    // A card that slid under the resting pointer was never taken by it: the click is the pointer's
    // choice, and plays the card as a click after a hover does.
    if (m_pointer.Untaken()) TakePointer();
    if (!IsButtonSelected()) return;
    if (IsClickable) {
        IsClickable = false;
        SubmitButton();
        return;
    }
    IsClickable = true;
    CardPointerButton* self = this;
    Engine::MessageBroker::Default().Publish(self);
}

void CardPointerButton::ReplayClick() {
    if (!IsButtonInteractable() || IsWaitHandAction) return;
    if (!IsButtonSelected()) SelectFromPointer();
    if (!IsButtonSelected()) return;
    IsClickable = false;
    SubmitButton();
}

}  // namespace Zelt::App::Battle::View
