/*
 * Hands out the scene's system dialogs and fills them from master data. A getter finds the
 * manager, then the live dialog, and throws InvalidOperationError if either is missing; the
 * overloads with an ID pass that dialog on to SetupMasterData. Missing rows do not throw: they are
 * logged and replaced by a single OK button. The returned reference is the shared dialog itself,
 * so filling it again replaces what the earlier caller set.
 */
#include "ui/dialog/DialogManager.h"

#include <algorithm>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Dialog {

using namespace Engine;

void DialogManager::SetDialogs(SystemDialog* normal, SystemDialog* mini, SystemDialog* scroll, SystemDialog* large) {
    m_systemDialog = normal;
    m_miniSystemDialog = mini;
    m_scrollSystemDialog = scroll;
    m_largeSystemDialog = large;
}

DialogManager& DialogManager::Need() {
    DialogManager* manager = Instance();
    if (!manager) throw InvalidOperationError("DialogManager: no dialog manager in the loaded scenes.");
    return *manager;
}

// The kind goes only into the error text, to tell which of the four dialogs was not set.
SystemDialog& DialogManager::Need(const Handle<SystemDialog>& dialog, const char* kind) {
    if (SystemDialog* live = dialog.Get()) return *live;
    throw InvalidOperationError(std::string("DialogManager: the ") + kind + " dialog is not set.");
}

// The cancel button is switched off on each call, including those through the overload with an ID,
// so a caller who wants it must enable it after getting the dialog.
SystemDialog& DialogManager::GetSystemDialog() {
    return Need(Need().m_systemDialog, "normal").EnableCancelButton(false);
}
SystemDialog& DialogManager::GetSystemDialog(std::string_view id) { return SetupMasterData(GetSystemDialog(), id); }
SystemDialog& DialogManager::GetMiniSystemDialog() { return Need(Need().m_miniSystemDialog, "mini"); }
SystemDialog& DialogManager::GetMiniSystemDialog(std::string_view id) {
    return SetupMasterData(GetMiniSystemDialog(), id);
}
SystemDialog& DialogManager::GetScrollSystemDialog() { return Need(Need().m_scrollSystemDialog, "scroll"); }
SystemDialog& DialogManager::GetScrollSystemDialog(std::string_view id) {
    return SetupMasterData(GetScrollSystemDialog(), id);
}
SystemDialog& DialogManager::GetLargeSystemDialog() { return Need(Need().m_largeSystemDialog, "large"); }
SystemDialog& DialogManager::GetLargeSystemDialog(std::string_view id) {
    return SetupMasterData(GetLargeSystemDialog(), id);
}

// Returns the dialog it was given, so calls can be chained. When the Dialog row is missing, title
// and message are not touched and keep their earlier text.
SystemDialog& DialogManager::SetupMasterData(SystemDialog& dialog, std::string_view mstDialogID) {
    const std::string key(mstDialogID);
    Mst::Tables::DialogTable::Ptr row;
    if (!Mst::MstMemoryManager::Dialog()->TryFindByID(Mst::MstString(key), row)) {
        Log::Error("[" + key + "]に紐づくダイアログデータが存在しません。");
        // The previous use left its buttons non-interactable: one live button keeps the dialog closable.
        return dialog.SetButtonTexts({DialogButtonData::DecideButton("OK")});
    }
    const std::string title(row->Title().View());
    const std::string message(row->Message().View());
    // The callback ignores the text passed to it and borrows a local string, so it may run only
    // while this function is active. The same holds for the message.
    dialog.SetTitle([&title](const std::string&) { return title; });
    dialog.SetMessage([&message](const std::string&) { return message; });

    std::vector<Mst::Tables::DialogButtonTable::Ptr> rows;
    for (const auto& button : Mst::MstMemoryManager::DialogButton()->FindByButtonID(row->ButtonID()))
        rows.push_back(button);
    std::vector<DialogButtonData> datas;
    if (!rows.empty()) {
        // Rows with equal Order stay in the sequence in which the table returned them.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
        for (const auto& button : rows)
            datas.emplace_back(std::string(button->Text().View()), std::string(button->SE().View()),
                               button->ReturnIndex());
    } else {
        Log::Error("[" + key + "]に紐づくダイアログデータ内のButtonのデータが存在しません。");
        // DecideButton answers 0, so a dialog without button rows still gives its caller a result.
        datas.push_back(DialogButtonData::DecideButton("OK"));
    }
    return dialog.SetButtonTexts(datas);
}

int DialogManager::SafeFocusPosition(std::string_view mstDialogID) {
    auto dialog = Mst::MstMemoryManager::Dialog()->FindByID(Mst::MstString::Borrow(mstDialogID));
    if (!dialog) return 0;
    std::vector<std::shared_ptr<const Mst::Class::DialogButton>> buttons;
    for (const auto& row : Mst::MstMemoryManager::DialogButton()->FindByButtonID(dialog->ButtonID())) buttons.push_back(row);
    // As the dialog shows them: by ID, then by Order.
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a->ID().View() < b->ID().View(); });
    // The second sort is stable, so Order decides and the ID settles ties. With A (Order 2, answer
    // 0) and B (Order 1, answer 1) the result is B, A, and the function returns 1.
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->ReturnIndex() == 0) return static_cast<int>(i);
    // The same value as for a match in first place, so a caller cannot tell the two apart. It also
    // fits the lone OK button that SetupMasterData falls back to.
    return 0;
}

}  // namespace Zelt::App::Dialog
