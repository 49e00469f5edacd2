/*
 * Passes a dialog's texts, buttons and cancel state to the base window, with each setter returning
 * the dialog so that calls can be chained. Setup wraps its fixed title and message in functions
 * that ignore the holder's current string.
 */
#include "ui/dialog/SystemDialog.h"

namespace Zelt::App::Dialog {

SystemDialog& SystemDialog::Setup(const std::string& title, const std::string& message,
                                  const std::vector<DialogButtonData>& buttonDatas) {
    // Captured by value, so the function does not depend on the caller's string outliving this
    // call.
    SetTitle([title](const std::string&) { return title; });
    SetMessage([message](const std::string&) { return message; });
    return SetButtonTexts(buttonDatas);
}

SystemDialog& SystemDialog::SetTitle(const std::function<std::string(const std::string&)>& title) {
    SetTitleImpl(title);
    return *this;
}

SystemDialog& SystemDialog::SetMessage(const std::function<std::string(const std::string&)>& message) {
    SetMessageImpl(message);
    return *this;
}

SystemDialog& SystemDialog::SetButtonTexts(const std::vector<DialogButtonData>& buttonDatas) {
    SetButtonTextsImpl(buttonDatas, false);
    return *this;
}

SystemDialog& SystemDialog::EnableCancelButton(bool enabled) {
    SetCancelButtonEnabled(enabled);
    return *this;
}

}  // namespace Zelt::App::Dialog
