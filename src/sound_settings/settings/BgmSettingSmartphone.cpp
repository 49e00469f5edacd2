/*
 * Connects the list of music rows with the plug-in that stores the picked pieces. Selecting a row
 * marks the window busy and hands the plug-in two callbacks: one refreshes the row's title when a
 * piece has been stored, the other starts the coroutine that ends the busy state. Until that
 * coroutine has finished, further selections and resets return at once. A reset does all its work
 * within the one call.
 */
#include "sound_settings/settings/BgmSettingSmartphone.h"

#include "sound_settings/sound/SystemSE.h"

namespace Zelt::App::Settings {

namespace {
// What a row without a stored piece shows.
const std::string& NoneTitle() {
    static const std::string none = "-";
    return none;
}
}  // namespace

BgmSettingSmartphoneRows::BgmSettingSmartphoneRows(MusicPlayerPlugin& plugin, std::vector<BGMType> types,
                                                   std::string errorDialogTextID)
    : m_plugin(plugin), m_errorDialogTextID(std::move(errorDialogTextID)) {
    for (auto type : types) m_rows.push_back({type, NoneTitle(), true});
}

void BgmSettingSmartphoneRows::Setup() {
    for (auto& row : m_rows) {
        // A stored piece without a title comes back as an empty string, not as nullopt, so both
        // cases are tested.
        auto title = MusicPlayerPlugin::GetMusicTitle(row.type);
        row.title = title && !title->empty() ? *title : NoneTitle();
    }
}

BgmSettingSmartphoneRows::Row* BgmSettingSmartphoneRows::Find(BGMType type) {
    for (auto& row : m_rows)
        if (row.type == type) return &row;
    return nullptr;
}

void BgmSettingSmartphoneRows::EnabledAll(bool enabled) {
    for (auto& row : m_rows) row.enabled = enabled;
}

void BgmSettingSmartphoneRows::OnSelect(BGMType type) {
    if (m_isBusy) return;
    m_isBusy = true;
    EnabledAll(false);
    if (playSE) playSE(Sound::SystemSE::k_decision);
    if (showDialogBackground) showDialogBackground(true);
    // Both callbacks capture this, so the rows object must outlive the picking. The closed
    // callback has to run, because nothing else clears the busy flag set above.
    m_plugin.GatName(
        type, [this](bool error) { OnSelectCallbackTask(error).Forget(); },
        [this, type] {
            // The title as stored, without the "-" of an empty one.
            if (auto* row = Find(type)) row->title = MusicPlayerPlugin::GetMusicTitle(type).value_or("");
        });
}

Engine::Task<> BgmSettingSmartphoneRows::OnSelectCallbackTask(bool error) {
    // While the dialog is awaited the rows stay disabled and the background stays up.
    if (error && !m_errorDialogTextID.empty() && openDialog) co_await openDialog(m_errorDialogTextID);
    if (showDialogBackground) showDialogBackground(false);
    EnabledAll(true);
    m_isBusy = false;
}

void BgmSettingSmartphoneRows::OnReset(BGMType type) {
    if (m_isBusy) return;
    m_isBusy = true;
    EnabledAll(false);
    if (playSE) playSE(Sound::SystemSE::k_cancel);
    if (auto* row = Find(type)) row->title = NoneTitle();
    MusicPlayerPlugin::DeleteMusicInfo(type);
    EnabledAll(true);
    m_isBusy = false;
}

}  // namespace Zelt::App::Settings
