#pragma once
// SettingData: the settings menu's working copy of the stored options. Setup copies the save's record,
// Reset puts the defaults, ReflectTask writes the copy into the record, applies it (language, screen,
// frame rate) and saves the settings slot.

#include "engine/task/Task.h"
#include "save/records/SettingParameter.h"

namespace Zelt::App::Settings {

using SettingParameter = Save::Parameter::SettingParameter;

struct SettingData {
    App::Language::LanguageType GameLanguage = App::Language::LanguageType::ja;
    SettingParameter::AutoTurnEndType AutoTurnEnd = SettingParameter::AutoTurnEndType::On;
    SettingParameter::VibrationType Vibration = SettingParameter::VibrationType::On;
    SettingParameter::CardSkipType CardSkip = SettingParameter::CardSkipType::Off;
    Save::Parameter::ScreenSize WindowResolution = Save::Parameter::ScreenSize::HD;
    SettingParameter::WindowSizeType WindowSize = SettingParameter::WindowSizeType::FullScreen;
    SettingParameter::BGMSettingType BGMSetting = SettingParameter::BGMSettingType::Invalid;
    SettingParameter::FpsType Fps = SettingParameter::FpsType::On;

    void Setup();
    // The defaults, the language being the current game language; the music setting is Invalid, which
    // the menu's reset turns into On.
    void Reset();
    Engine::Task<> ReflectTask() const;

    bool operator==(const SettingData&) const = default;
};

}  // namespace Zelt::App::Settings
