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
    (void)e;
    if (!IsButtonInteractable()) return;
    if (IsWaitHandAction) {
        if (!IsOnDeselected()) ReportTargetMode();
        return;
    }
    if (!IsButtonSelected())
        SelectFromPointer();
    else
        IsClickable = true;
}

void CardPointerButton::OnPointerClick(Engine::Ui::PointerEvent& e) {
    if (e.button != Engine::Ui::PointerButton::Left || !IsButtonInteractable()) return;
    if (IsWaitHandAction) {
        if (IsOnDeselected()) ReportTargetMode();
        return;
    }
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

}  // namespace Zelt::App::Battle::View
