#pragma once
// SystemDialog: one of the dialog manager's four reusable modal dialogs. Everything a use sets (texts,
// buttons, indexes, the cancel button) stays until the next use changes it.

#include <functional>
#include <string>
#include <vector>

#include "ui/dialog/DialogWindowBase.h"

namespace Zelt::App::Dialog {

class SystemDialog : public DialogWindowBase {
public:
    SystemDialog& Setup(const std::string& title, const std::string& message,
                        const std::vector<DialogButtonData>& buttonDatas);
    // The function gets the holder's current string and returns the new one.
    SystemDialog& SetTitle(const std::function<std::string(const std::string&)>& title);
    SystemDialog& SetMessage(const std::function<std::string(const std::string&)>& message);
    // Each slot returns its data's ReturnIndex.
    SystemDialog& SetButtonTexts(const std::vector<DialogButtonData>& buttonDatas);
    SystemDialog& EnableCancelButton(bool enabled);
};

}  // namespace Zelt::App::Dialog
