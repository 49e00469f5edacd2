#pragma once
// SystemBGM: how every screen plays music, on the playlist "BGM" or a named one, with fades that put
// the run-time volume back. BgmProcessor plays a scene's song once the scene has started and again when
// the music setting may have changed (BgmSettingChangeData on the message broker).

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "sound_settings/sound/SoundPlayer.h"

namespace Zelt::App::Mst::Class {
class Mission;
}

namespace Zelt::App::Sound {

// Announces that the music setting may have changed.
struct BgmSettingChangeData {};

class BgmProcessor : public Engine::Component {
public:
    enum class Mode { Default = 0, OverrideHome = 1, OverrideTitle = 2 };
    enum class PlayMode { Default = 0, FadeStopNextPlay = 1 };
    enum class BGMType { Etc = 0, Title = 1, Home = 2, Battle = 3, BattleBoss = 4 };

    BgmProcessor() = default;
    BgmProcessor(std::string clipName, bool stopOnDestroy, Mode mode = Mode::Default,
                 PlayMode playMode = PlayMode::Default, BGMType type = BGMType::Etc)
        : m_clipName(std::move(clipName)), m_stopOnDestroy(stopOnDestroy), m_mode(mode), m_playMode(playMode),
          m_BGMType(type) {}

    // The song for the current setting, remembered as the current one.
    std::string GetBgmClipName();
    bool IsBgmChange() const;
    const std::string& CurrentBgm() const { return m_currentBgm; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Task<> PlayTask();

    std::string m_clipName;
    bool m_stopOnDestroy = false;
    Mode m_mode = Mode::Default;
    PlayMode m_playMode = PlayMode::Default;
    BGMType m_BGMType = BGMType::Etc;
    std::string m_currentBgm;
};

class SystemBGM {
public:
    static constexpr const char* k_playlist = "BGM";
    using EqualBgmMode = SoundPlayer::EqualBgmMode;

    static void Play(std::string_view clipName, EqualBgmMode equalBgmMode = EqualBgmMode::Ignore);
    // The music type is for the caller's reading only.
    static void Play(std::string_view clipName, BgmProcessor::BGMType type, EqualBgmMode equalBgmMode);
    static void Play(std::string_view playlistName, std::string_view clipName, EqualBgmMode equalBgmMode);
    static void Stop();
    static void Stop(std::string_view playlistName);
    static Engine::Task<> FadeStopTask(float sec, Engine::CancellationToken ct = {});
    static Engine::Task<> FadeStopTask(std::string playlistName, float sec, Engine::CancellationToken ct = {});
    static void Pause();
    static void Pause(std::string_view playlistName);
    static Engine::Task<> FadePauseTask(float sec, Engine::CancellationToken ct = {});
    static Engine::Task<> FadePauseTask(std::string playlistName, float sec, Engine::CancellationToken ct = {});
    static void ResumeBgm();
    static void ResumeBgm(std::string_view playlistName);
    static Engine::Task<> FadeResumeTask(float sec, Engine::CancellationToken ct = {});
    static Engine::Task<> FadeResumeTask(std::string playlistName, float sec, Engine::CancellationToken ct = {});
    // The mission's song; without a mission, the run's current one ("現在のミッション取得失敗" when
    // there is none).
    static void DungeonBgmPlay(const std::shared_ptr<const Mst::Class::Mission>& mstMission = nullptr);
};

}  // namespace Zelt::App::Sound
