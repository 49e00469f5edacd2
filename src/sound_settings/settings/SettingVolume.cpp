/*
 * Holds the four volumes as observable floats between the sound save slot and the player.
 * SetupParameter loads them from the slot, edits and resets change only the properties, and
 * ReflectVolume writes them back. Meanwhile SettingCheckVolumePlayer listens to the music, effect
 * and voice properties, so a change is heard before it is saved. Both objects are function-local
 * statics, created on first use.
 */
#include "sound_settings/settings/SettingVolume.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SystemSE.h"
#include "sound_settings/sound/SystemVoice.h"

namespace Zelt::App::Settings {

using Sound::SoundPlayer;

SettingVolumeChanger& SettingVolumeChanger::Instance() {
    static SettingVolumeChanger instance;
    return instance;
}

// Reuses the const lookup so the switch exists once. The cast is legal because this overload runs
// only on a non-const object.
Engine::ReactiveProperty<float>& SettingVolumeChanger::Property(SoundType type) {
    return const_cast<Engine::ReactiveProperty<float>&>(std::as_const(*this).Property(type));
}

const Engine::ReactiveProperty<float>& SettingVolumeChanger::Property(SoundType type) const {
    switch (type) {
        case SoundType::BGM: return m_bgmVolumeRP;
        case SoundType::SE: return m_seVolumeRP;
        case SoundType::Voice: return m_voiceVolumeRP;
        case SoundType::BGMChange: return m_bgmChangeVolumeRP;
    }
    // Reached by a value outside the four cases, such as an integer cast to SoundType.
    throw Engine::ArgumentOutOfRangeError("SettingVolumeChanger: no volume of sound type " +
                                          std::to_string(static_cast<int>(type)));
}

void SettingVolumeChanger::SetupParameter() {
    const auto& sound = Save::UserData::Instance().Sound().Data();
    // Without a sound slot the properties keep their present values.
    if (!sound) return;
    m_bgmVolumeRP.SetValue(sound->BgmVolume());
    m_seVolumeRP.SetValue(sound->SEVolume());
    m_voiceVolumeRP.SetValue(sound->VoiceVolume());
    m_bgmChangeVolumeRP.SetValue(sound->BgmChangeVolume());
}

void SettingVolumeChanger::UpdateSoundVolume(SoundType type, int value) {
    // Slider steps become tenths: step 7 is stored as about 0.7.
    Property(type).SetValue(static_cast<float>(value) * 0.1f);
}

int SettingVolumeChanger::GetVolume(SoundType type) const {
    // The cast truncates, so a stored 0.75 reads back as step 7.
    return static_cast<int>(Property(type).Value() * 10.0f);
}

void SettingVolumeChanger::ResetVolume() {
    for (auto type : {SoundType::BGM, SoundType::SE, SoundType::Voice, SoundType::BGMChange})
        Property(type).SetValue(k_defaultParameter);
}

void SettingVolumeChanger::ReflectVolume() {
    const auto& sound = Save::UserData::Instance().Sound().Data();
    // Without a slot nothing is applied or saved, and the edited values stay in the properties.
    if (!sound) return;
    sound->SetBgmVolume(m_bgmVolumeRP.Value());
    sound->SetVoiceVolume(m_voiceVolumeRP.Value());
    sound->SetSEVolume(m_seVolumeRP.Value());
    sound->SetBgmChangeVolume(m_bgmChangeVolumeRP.Value());
    SoundPlayer::SetupVolume();
    // Saves the slot, and with it the changed-music volume.
    SoundPlayer::SaveVolume();
}

SettingCheckVolumePlayer& SettingCheckVolumePlayer::Instance() {
    static SettingCheckVolumePlayer instance;
    return instance;
}

void SettingCheckVolumePlayer::SetupVolumeCheck() {
    // Drops earlier subscriptions so a repeated setup doesn't play each check twice. This also
    // clears m_isPlaySound, so the flag has to be turned on after this call.
    Dispose();
    auto& volumes = SettingVolumeChanger::Instance();
    constexpr auto kind = Engine::TimeKind::Unscaled;
    // Skip(1) discards the first value delivered, and Debounce waits for a pause in the changes,
    // so a quick drag from 3 to 8 applies only 8. BGMChange has no subscription here.
    m_subscriptions.push_back(volumes.BgmVolume().AsObservable().Skip(1).Debounce(k_volumeSEInterval, kind).Subscribe(
        [](float value) {
            SoundPlayer::ChangeBgmVolume(value);
            ZELT_LOG_INFO(Engine::Format("Settings: music volume {0}", value));
        }));
    m_subscriptions.push_back(volumes.SEVolume().AsObservable().Skip(1).Debounce(k_volumeSEInterval, kind).Subscribe(
        [this](float value) {
            // The new volume is set before the check sound plays, so the sound is heard at that
            // level.
            SoundPlayer::ChangeSEVolume(value);
            ZELT_LOG_INFO(Engine::Format("Settings: effect volume {0}", value));
            SafePlaySE(k_checkSEVolume);
        }));
    m_subscriptions.push_back(volumes.VoiceVolume().AsObservable().Skip(1).Debounce(k_volumeSEInterval, kind).Subscribe(
        [this](float value) {
            SoundPlayer::ChangeVoiceVolume(value);
            ZELT_LOG_INFO(Engine::Format("Settings: voice volume {0}", value));
            SafePlayVoice(k_checkVoiceVolume);
        }));
}

void SettingCheckVolumePlayer::Dispose() {
    for (auto& subscription : m_subscriptions) subscription.Dispose();
    m_subscriptions.clear();
    m_isPlaySound = false;
}

void SettingCheckVolumePlayer::SafePlaySE(const std::string& key) const {
    if (m_isPlaySound) Sound::SystemSE::Play(key);
}

void SettingCheckVolumePlayer::SafePlayVoice(const std::string& voiceID) const {
    if (m_isPlaySound) Sound::SystemVoice::PlayForMaster(voiceID, "", Mst::Tables::VoiceFormulaValue{});
}

}  // namespace Zelt::App::Settings
