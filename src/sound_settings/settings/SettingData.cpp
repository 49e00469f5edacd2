/*
 * Moves the menu's option values between plain fields and the save record. Edits stay in the
 * fields until ReflectTask runs, so running Setup again discards them.
 */
#include "sound_settings/settings/SettingData.h"

#include "save/store/UserData.h"

namespace Zelt::App::Settings {

void SettingData::Setup() {
    const auto& record = Save::UserData::Instance().Setting().Data();
    // Without a record the fields keep the values they had; they are not reset.
    if (!record) return;
    GameLanguage = record->GetLanguageType();
    AutoTurnEnd = record->ReadOnlyAutoTurnEnd().Value();
    Vibration = record->Vibration();
    CardSkip = record->CardSkip();
    WindowResolution = record->WindowResolution();
    WindowSize = record->WindowSize();
    BGMSetting = record->BGMSetting();
    Fps = record->Fps();
}

void SettingData::Reset() {
    GameLanguage = App::Language::CurrentLanguageType();
    AutoTurnEnd = SettingParameter::AutoTurnEndType::On;
    Vibration = SettingParameter::VibrationType::On;
    CardSkip = SettingParameter::CardSkipType::Off;
    WindowResolution = Save::Parameter::ScreenSize::HD;
    WindowSize = SettingParameter::WindowSizeType::FullScreen;
    Fps = SettingParameter::FpsType::On;
    BGMSetting = SettingParameter::BGMSettingType::Invalid;
}

Engine::Task<> SettingData::ReflectTask() const {
    auto& slot = Save::UserData::Instance().Setting();
    const auto record = slot.Data();
    if (!record) co_return;
    // All fields are written before the first wait, so edits made to this copy during it do not
    // enter the record in this pass.
    record->SetAutoTurnEnd(AutoTurnEnd);
    record->SetLanguageType(GameLanguage);
    record->SetVibration(Vibration);
    record->SetCardSkip(CardSkip);
    record->SetWindowResolution(WindowResolution);
    record->SetWindowSize(WindowSize);
    record->SetBGMSetting(BGMSetting);
    record->SetFps(Fps);
    co_await record->ReflectTask();
    // Saved only once the record has finished applying the values; an exception from that step
    // would skip the save.
    slot.Save();
}

}  // namespace Zelt::App::Settings
