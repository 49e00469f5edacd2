/*
 * Keeps two save records as plain values with their defaults, one for the options and one for the
 * volumes. Setting a value changes only the object in memory; ReflectTask then passes options on
 * through the hooks in SettingEnvironment, and the JSON field lists decide what is stored when a
 * slot is saved. Auto turn end is the one option exposed as a reactive property, so it can be
 * observed instead of polled. Volumes are limited to 0..1 by their setters.
 */
#pragma once
// The player's options (language, turn end, vibration, screen, music, frame rate) and the volumes.

#include <functional>
#include <string>
#include <vector>

#include "core/text/Language.h"
#include "engine/data/JsonRecord.h"
#include "engine/rx/ReactivePropertyJson.h"
#include "engine/task/Task.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

using LanguageType = Language::LanguageType;
enum class ScreenSize { HD = 0, FullHD = 1, WQHD = 2, UltraHD = 3, SmartphoneHD = 4 };

// What ReflectTask drives; the screen and application layers install theirs. Without a language
// hook the record follows Language itself.
struct SettingEnvironment {
    // Each hook starts empty, and calling an empty std::function throws std::bad_function_call, so
    // test a hook before the call.
    std::function<LanguageType()> currentLanguage;
    // Takes a name rather than the enum and returns a task: the switch is finished only when that
    // task is, so the steps after it have to wait for it.
    std::function<Engine::Task<>(const std::string& languageName)> changeLanguage;
    std::function<void(ScreenSize, bool isFullscreen)> changeScreen;
    std::function<void(int framesPerSecond)> setTargetFrameRate;

    // Hands out a non-const reference, so a layer installs its hook by assigning the member; a
    // later assignment replaces the earlier hook.
    static SettingEnvironment& Current();
};

class SettingParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "SettingParameter";

    // On is 0 in this enum and in several below, but 1 in CardSkipType, so a number or a switch
    // index cannot be carried from one option to another without mapping it.
    enum class AutoTurnEndType { On = 0, Off = 1 };
    enum class VibrationType { On = 0, Off = 1 };
    enum class CardSkipType { Off = 0, On = 1 };
    enum class WindowSizeType { Window = 0, FullScreen = 1 };
    // The field starts as Invalid, so "not On" does not mean Off: test for the value wanted.
    enum class BGMSettingType { Invalid = -1, On = 0, Off = 1 };
    enum class FpsType { On = 0, Off = 1 };
    enum class MouseSnapType { On = 0, Off = 1 };

    SettingParameter();
    void ResetData();

    LanguageType GetLanguageType() const { return m_languageType; }
    void SetLanguageType(LanguageType value) { m_languageType = value; }
    // Read-only view for observers; changes go through SetAutoTurnEnd, which keeps the property as
    // the single copy of the value.
    Engine::ReadOnlyReactiveProperty<AutoTurnEndType> ReadOnlyAutoTurnEnd() const { return m_autoTurnEndRP; }
    void SetAutoTurnEnd(AutoTurnEndType type) { m_autoTurnEndRP.SetValue(type); }
    VibrationType Vibration() const { return m_vibration; }
    void SetVibration(VibrationType value) { m_vibration = value; }
    CardSkipType CardSkip() const { return m_cardSkip; }
    void SetCardSkip(CardSkipType value) { m_cardSkip = value; }
    ScreenSize WindowResolution() const { return m_windowResolution; }
    void SetWindowResolution(ScreenSize value) { m_windowResolution = value; }
    WindowSizeType WindowSize() const { return m_windowSize; }
    void SetWindowSize(WindowSizeType value) { m_windowSize = value; }
    BGMSettingType BGMSetting() const { return m_bgmSettingType; }
    void SetBGMSetting(BGMSettingType value) { m_bgmSettingType = value; }
    FpsType Fps() const { return m_fpsType; }
    void SetFps(FpsType value) { m_fpsType = value; }

    // Const, so the size and mode given here are not stored; SetWindowResolution and SetWindowSize
    // keep them for the next ReflectTask.
    void ChangeScreen(ScreenSize screenSize, bool isFullscreen) const;
    // Language (by its name, such as "zh_CN"), then screen, then frame rate; a failing language switch
    // ends it with that error.
    Engine::Task<> ReflectTask() const;

    // An option missing from this list would not be saved. A field that cannot be read keeps the
    // value its initialiser below (or the constructor) gave.
    ZELT_JSON_FIELDS(SettingParameter, ZELT_NO_BASE, m_languageType, m_autoTurnEndRP, m_vibration, m_cardSkip,
                     m_windowResolution, m_windowSize, m_bgmSettingType, m_fpsType)
private:
    LanguageType m_languageType = LanguageType::ja;
    Engine::ReactiveProperty<AutoTurnEndType> m_autoTurnEndRP{AutoTurnEndType::On};
    VibrationType m_vibration = VibrationType::On;
    CardSkipType m_cardSkip = CardSkipType::Off;
    ScreenSize m_windowResolution = ScreenSize::HD;
    WindowSizeType m_windowSize = WindowSizeType::FullScreen;
    BGMSettingType m_bgmSettingType = BGMSettingType::Invalid;
    FpsType m_fpsType = FpsType::On;
};

class SoundParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "SoundParameter";
    static constexpr float k_defaultSoundVolume = 0.5f;

    float BgmVolume() const { return m_bgmVolume; }
    void SetBgmVolume(float value) { m_bgmVolume = Clamp01(value); }
    float SEVolume() const { return m_seVolume; }
    void SetSEVolume(float value) { m_seVolume = Clamp01(value); }
    float VoiceVolume() const { return m_voiceVolume; }
    void SetVoiceVolume(float value) { m_voiceVolume = Clamp01(value); }
    float BgmChangeVolume() const { return m_bgmChangeVolume; }
    void SetBgmChangeVolume(float value) { m_bgmChangeVolume = Clamp01(value); }
    void ResetVolume();

    // A mutable reference to the saved list, edited in place. The lookups below do not consult
    // these lists, so an entry here does not change the clip they return.
    std::vector<std::string>& OverrideTitleBgmList() { return m_overrideTitleBgmList; }
    std::vector<std::string>& OverrideHomeBgmList() { return m_overrideHomeBgmList; }
    std::vector<std::string>& OverrideBattleBgmList() { return m_overrideBattleBgmList; }
    std::vector<std::string>& OverrideBossBattleBgmList() { return m_overrideBossBattleBgmList; }

    // The scene's own clip is always played: these give the default back and report no override.
    std::string GetRandomOverrideTitleBgmID(const std::string& defaultClipName) const { return defaultClipName; }
    std::string GetRandomOverrideHomeBgmID(const std::string& defaultClipName) const { return defaultClipName; }
    std::string GetRandomOverrideBattleBgmID(const std::string& defaultClipName) const { return defaultClipName; }
    std::string GetRandomOverrideBossBattleBgmID(const std::string& defaultClipName) const {
        return defaultClipName;
    }
    std::string GetOverrideBgmID(const std::vector<std::string>&, const std::string& defaultClipName) const {
        return defaultClipName;
    }
    bool ContainsOverrideTitleBgmID(const std::string&) const { return false; }
    bool ContainsOverrideHomeBgmID(const std::string&) const { return false; }
    bool ContainsOverrideBattleBgmID(const std::string&) const { return false; }
    bool ContainsOverrideBossBattleBgmID(const std::string&) const { return false; }
    bool ContainsBgmID(const std::vector<std::string>&, const std::string&) const { return false; }

    ZELT_JSON_FIELDS(SoundParameter, ZELT_NO_BASE, m_bgmVolume, m_seVolume, m_voiceVolume, m_bgmChangeVolume,
                     m_overrideTitleBgmList, m_overrideHomeBgmList, m_overrideBattleBgmList,
                     m_overrideBossBattleBgmList)
private:
    // Out-of-range input is pulled to the nearest end: 1.5 is kept as 1, -0.2 as 0.
    static float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

    float m_bgmVolume = k_defaultSoundVolume;
    float m_seVolume = k_defaultSoundVolume;
    float m_voiceVolume = k_defaultSoundVolume;
    float m_bgmChangeVolume = k_defaultSoundVolume;
    std::vector<std::string> m_overrideTitleBgmList;
    std::vector<std::string> m_overrideHomeBgmList;
    std::vector<std::string> m_overrideBattleBgmList;
    std::vector<std::string> m_overrideBossBattleBgmList;
};

}  // namespace Zelt::App::Save::Parameter
