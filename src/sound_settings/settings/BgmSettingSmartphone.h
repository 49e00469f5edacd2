#pragma once
// The phone form of the music setting: one row per music situation that picks a piece of the device's
// library (through the music player plug-in) or clears it. One busy flag serves the whole window, so
// while one row waits for the picker no row reacts. Nothing on a desktop opens it.

#include <functional>
#include <string>
#include <vector>

#include "engine/task/Task.h"
#include "sound_settings/settings/MusicPlayerPlugin.h"

namespace Zelt::App::Settings {

class BgmSettingSmartphoneRows {
public:
    struct Row {
        BGMType type = BGMType::Etc;
        std::string title;
        bool enabled = true;
    };

    BgmSettingSmartphoneRows(MusicPlayerPlugin& plugin, std::vector<BGMType> types, std::string errorDialogTextID);

    // What the rows do beside the plug-in; unset ones do nothing.
    std::function<void(const std::string& cue)> playSE;
    std::function<Engine::Task<int>(const std::string& dialogKey)> openDialog;
    std::function<void(bool)> showDialogBackground;

    // Every row reads its stored title again ("-" when none or empty).
    void Setup();
    void OnSelect(BGMType type);
    void OnReset(BGMType type);
    bool IsBusy() const { return m_isBusy; }
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    Row* Find(BGMType type);
    void EnabledAll(bool enabled);
    Engine::Task<> OnSelectCallbackTask(bool error);

    MusicPlayerPlugin& m_plugin;
    std::vector<Row> m_rows;
    std::string m_errorDialogTextID;
    bool m_isBusy = false;
};

}  // namespace Zelt::App::Settings
