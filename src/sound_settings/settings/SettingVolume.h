#pragma once
// The settings menu's volumes: SettingVolumeChanger holds the four working volumes (music, effects,
// voices, changed music) while the menu is open; SettingCheckVolumePlayer makes a change audible once a
// slider has rested for k_volumeSEInterval: the music volume follows, an effect or a voice plays at the
// new level. Applying writes the working values to the sound save; discarding reloads the runtime
// volumes from it.

#include <string>
#include <vector>

#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subscription.h"

namespace Zelt::App::Settings {

enum class SoundType { BGM = 0, SE = 1, Voice = 2, BGMChange = 3 };

class SettingVolumeChanger {
public:
    static constexpr float k_defaultParameter = 0.5f;

    static SettingVolumeChanger& Instance();

    // The four working values from the sound save.
    void SetupParameter();
    // value 0..10 stands for value × 0.1; a type outside the four: ArgumentOutOfRangeError.
    void UpdateSoundVolume(SoundType type, int value);
    // The working value × 10, truncated toward zero; a type outside the four: ArgumentOutOfRangeError.
    int GetVolume(SoundType type) const;
    void ResetVolume();
    // Music, voice, effect and changed-music values into the sound save, then the player takes them and
    // the sound slot is saved.
    void ReflectVolume();

    const Engine::ReactiveProperty<float>& BgmVolume() const { return m_bgmVolumeRP; }
    const Engine::ReactiveProperty<float>& SEVolume() const { return m_seVolumeRP; }
    const Engine::ReactiveProperty<float>& VoiceVolume() const { return m_voiceVolumeRP; }
    const Engine::ReactiveProperty<float>& BgmChangeVolume() const { return m_bgmChangeVolumeRP; }

private:
    Engine::ReactiveProperty<float>& Property(SoundType type);
    const Engine::ReactiveProperty<float>& Property(SoundType type) const;

    Engine::ReactiveProperty<float> m_bgmVolumeRP{0.0f};
    Engine::ReactiveProperty<float> m_seVolumeRP{0.0f};
    Engine::ReactiveProperty<float> m_voiceVolumeRP{0.0f};
    Engine::ReactiveProperty<float> m_bgmChangeVolumeRP{0.0f};
};

class SettingCheckVolumePlayer {
public:
    static constexpr const char* k_checkSEVolume = "se_sys_Decision03";
    static constexpr const char* k_checkVoiceVolume = "setting_voice";
    static constexpr float k_volumeSEInterval = 0.2f;

    static SettingCheckVolumePlayer& Instance();

    // The value current at subscription is skipped; a change passes once k_volumeSEInterval has gone by
    // without another (the last wins). Unscaled time: the in-run menu opens over a paused scene.
    // The runtime volume goes through the player's Change* so the mixer buses follow (heard at once).
    void SetupVolumeCheck();
    // Ends the checks and switches the check sounds off.
    void Dispose();
    void SafePlaySE(const std::string& key) const;
    void SafePlayVoice(const std::string& voiceID) const;

    bool IsPlaySound() const { return m_isPlaySound; }
    void SetIsPlaySound(bool value) { m_isPlaySound = value; }

private:
    bool m_isPlaySound = false;
    std::vector<Engine::Subscription> m_subscriptions;
};

}  // namespace Zelt::App::Settings
