#pragma once
// DialogManager: the scene singleton owning the four system dialogs (normal, mini, scroll, large) and
// filling them from the dialog master tables by key.

#include <string_view>

#include "core/util/SingletonActor.h"
#include "ui/dialog/SystemDialog.h"

namespace Zelt::App::Dialog {

class DialogManager : public ZeltKit::SingletonActor<DialogManager> {
public:
    void SetDialogs(SystemDialog* normal, SystemDialog* mini, SystemDialog* scroll, SystemDialog* large);

    // The normal dialog with its cancel button disabled. Without a manager: InvalidOperationError.
    static SystemDialog& GetSystemDialog();
    static SystemDialog& GetSystemDialog(std::string_view mstDialogID);
    // These keep the cancel button as it is.
    static SystemDialog& GetMiniSystemDialog();
    static SystemDialog& GetMiniSystemDialog(std::string_view mstDialogID);
    static SystemDialog& GetScrollSystemDialog();
    static SystemDialog& GetScrollSystemDialog(std::string_view mstDialogID);
    static SystemDialog& GetLargeSystemDialog();
    static SystemDialog& GetLargeSystemDialog(std::string_view mstDialogID);

    // The place, as the dialog shows its buttons, of the button answering 0 (keep, continue, no): the
    // first focus of a confirmation that cannot be undone; 0 for a key with no such button.
    static int SafeFocusPosition(std::string_view mstDialogID);
    // Title, message and buttons from the Dialog and DialogButton rows of the key.
    static SystemDialog& SetupMasterData(SystemDialog& dialog, std::string_view mstDialogID);

protected:
    void AwakeChild() override {}

private:
    static DialogManager& Need();
    static SystemDialog& Need(const Engine::Handle<SystemDialog>& dialog, const char* kind);

    Engine::Handle<SystemDialog> m_systemDialog;
    Engine::Handle<SystemDialog> m_miniSystemDialog;
    Engine::Handle<SystemDialog> m_scrollSystemDialog;
    Engine::Handle<SystemDialog> m_largeSystemDialog;
};

}  // namespace Zelt::App::Dialog
