/*
 * Sets the default settings and applies the stored ones to the running game. The platform work
 * goes through the optional hooks in SettingEnvironment: language falls back to the Language class
 * when its hook is empty, while screen and frame rate changes are skipped.
 */
#include "save/records/SettingParameter.h"

namespace Zelt::App::Save::Parameter {

SettingEnvironment& SettingEnvironment::Current() {
    static SettingEnvironment environment;
    return environment;
}

// Reads the current language right away, so a language hook must be installed before the record is
// created to have an effect here.
SettingParameter::SettingParameter() { ResetData(); }

void SettingParameter::ResetData() {
    const auto& language = SettingEnvironment::Current().currentLanguage;
    m_languageType = language ? language() : Language::CurrentLanguageType();
    m_autoTurnEndRP.SetValue(AutoTurnEndType::On);
    m_fpsType = FpsType::On;
    m_vibration = VibrationType::On;
    m_cardSkip = CardSkipType::Off;
    m_windowResolution = ScreenSize::HD;
    m_windowSize = WindowSizeType::FullScreen;
}

// Applies the given values only; the stored resolution and window size stay as they are.
void SettingParameter::ChangeScreen(ScreenSize screenSize, bool isFullscreen) const {
    const auto& change = SettingEnvironment::Current().changeScreen;
    if (change) change(screenSize, isFullscreen);
}

Engine::Task<> SettingParameter::ReflectTask() const {
    // Copies, so the task does not depend on the record outliving it.
    const std::string language = Language::GetTypeName(m_languageType);
    const ScreenSize resolution = m_windowResolution;
    const bool fullscreen = m_windowSize == WindowSizeType::FullScreen;
    const int fps = m_fpsType == FpsType::On ? 60 : 30;
    auto& environment = SettingEnvironment::Current();
    // The language change is awaited first, so screen and frame rate follow once it has finished.
    if (environment.changeLanguage) {
        co_await environment.changeLanguage(language);
    } else {
        co_await Language::ChangeLanguage(language);
    }
    if (environment.changeScreen) environment.changeScreen(resolution, fullscreen);
    if (environment.setTargetFrameRate) environment.setTargetFrameRate(fps);
}

void SoundParameter::ResetVolume() {
    m_bgmVolume = m_seVolume = m_voiceVolume = m_bgmChangeVolume = k_defaultSoundVolume;
}

}  // namespace Zelt::App::Save::Parameter
