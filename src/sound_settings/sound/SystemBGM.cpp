/*
 * Routes music requests to SoundPlayer, filling in the default playlist where none is named, and
 * lets a scene component start its own song. BgmProcessor launches PlayTask from Awake, waits
 * until sound and scene are ready, plays the song chosen by its mode and then listens for setting
 * changes. GetBgmClipName stores its choice in m_currentBgm, which IsBgmChange later compares with
 * the saved selection.
 */
#include "sound_settings/sound/SystemBGM.h"

#include "app/scenes/SceneTransitionManager.h"
#include "engine/audio/SoundSystem.h"
#include "engine/runtime/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/Waits.h"
#include "master/records/Mission.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Sound {

void SystemBGM::Play(std::string_view clipName, EqualBgmMode equalBgmMode) { Play(k_playlist, clipName, equalBgmMode); }

void SystemBGM::Play(std::string_view clipName, BgmProcessor::BGMType, EqualBgmMode equalBgmMode) {
    Play(k_playlist, clipName, equalBgmMode);
}

// The other Play overloads end here, so an empty song name is ignored for all of them and leaves
// the current music playing.
void SystemBGM::Play(std::string_view playlistName, std::string_view clipName, EqualBgmMode equalBgmMode) {
    if (clipName.empty()) return;
    SoundPlayer::PlayBgm(playlistName, clipName, equalBgmMode);
}

void SystemBGM::Stop() { SoundPlayer::StopBgm(); }
void SystemBGM::Stop(std::string_view playlistName) { SoundPlayer::StopBgm(playlistName); }

Engine::Task<> SystemBGM::FadeStopTask(float sec, Engine::CancellationToken ct) { co_await SoundPlayer::FadeBgmStop(sec, ct); }
Engine::Task<> SystemBGM::FadeStopTask(std::string playlistName, float sec, Engine::CancellationToken ct) {
    co_await SoundPlayer::FadeBgm(std::move(playlistName), sec, ct);
}
void SystemBGM::Pause() { SoundPlayer::PauseBgm(); }
void SystemBGM::Pause(std::string_view playlistName) { SoundPlayer::PauseBgm(playlistName); }
Engine::Task<> SystemBGM::FadePauseTask(float sec, Engine::CancellationToken ct) { co_await SoundPlayer::FadeBgmPause(sec, ct); }
Engine::Task<> SystemBGM::FadePauseTask(std::string playlistName, float sec, Engine::CancellationToken ct) {
    co_await SoundPlayer::FadeBgmPause(std::move(playlistName), sec, ct);
}
void SystemBGM::ResumeBgm() { SoundPlayer::ResumeBgm(); }
void SystemBGM::ResumeBgm(std::string_view playlistName) { SoundPlayer::ResumeBgm(playlistName); }
Engine::Task<> SystemBGM::FadeResumeTask(float sec, Engine::CancellationToken ct) { co_await SoundPlayer::FadeBgmResume(sec, ct); }
Engine::Task<> SystemBGM::FadeResumeTask(std::string playlistName, float sec, Engine::CancellationToken ct) {
    co_await SoundPlayer::FadeBgmResume(std::move(playlistName), sec, ct);
}

// A mission passed in wins; otherwise the current one is looked up by the ID in the saved map
// data. The checks for map and table must stay ahead of the lookup, which uses both. The local
// pointer also keeps the mission alive while Play uses the view of its song ID.
void SystemBGM::DungeonBgmPlay(const std::shared_ptr<const Mst::Class::Mission>& mstMission) {
    auto mission = mstMission;
    if (!mission) {
        const auto& map = Save::UserData::Instance().Map().Data();
        auto table = Mst::MstMemoryManager::Instance().IsDatabaseAvailable() ? Mst::MstMemoryManager::Mission() : nullptr;
        if (!map || !table || !table->TryFindByMissionID(Mst::MstString(map->CurrentMissionID()), mission)) {
            Engine::Log::Warning("現在のミッション取得失敗");
            return;
        }
    }
    Play(mission->BgmID().View(), EqualBgmMode::Ignore);
}

// ---- BgmProcessor ----

std::string BgmProcessor::GetBgmClipName() {
    // The override modes need the saved sound data; without it they fall back to the component's
    // own clip.
    const auto& sound = Save::UserData::Instance().Sound().Data();
    if (m_mode == Mode::OverrideTitle && sound) m_currentBgm = sound->GetRandomOverrideTitleBgmID(m_clipName);
    else if (m_mode == Mode::OverrideHome && sound) m_currentBgm = sound->GetRandomOverrideHomeBgmID(m_clipName);
    else m_currentBgm = m_clipName;
    return m_currentBgm;
}

// In an override mode, true means the remembered song is no longer in the saved selection; a song
// still selected plays on without a new random pick. Default mode returns true, but Play with
// Ignore then leaves its song alone if it is already current.
bool BgmProcessor::IsBgmChange() const {
    const auto& sound = Save::UserData::Instance().Sound().Data();
    if (m_mode == Mode::OverrideTitle && sound) return !sound->ContainsOverrideTitleBgmID(m_currentBgm);
    if (m_mode == Mode::OverrideHome && sound) return !sound->ContainsOverrideHomeBgmID(m_currentBgm);
    return true;
}

void BgmProcessor::Awake() { PlayTask().Forget(); }

// Stops all playlists, not just the one this component started.
void BgmProcessor::OnDestroy() {
    if (m_stopOnDestroy) SystemBGM::Stop();
}

Engine::Task<> BgmProcessor::PlayTask() {
    if (m_clipName.empty()) {
        Engine::Log::Warning("BgmProcessor: clipNameが設定されていません。");
        co_return;
    }
    // Both waits and the fade take this token, because the code after them uses the component's
    // members.
    const auto token = DestroyToken();
    // From the next update on: the scene's start-up has raised its counter by then.
    co_await Engine::NextFrame(token);
    co_await Engine::WaitUntil(
        [] {
            // Without a transition manager, only the main sound object is waited for.
            auto* manager = SceneManagement::SceneTransitionManager::TryInstance();
            return Engine::SoundSystem::HasMainObject() && (!manager || manager->SceneInitialized());
        },
        token);
    // The fade has stopped the old music and put the volume back by the time it returns, so the
    // new song starts at the normal level.
    if (m_playMode == PlayMode::FadeStopNextPlay) co_await SystemBGM::FadeStopTask(0.5f, token);
    SystemBGM::Play(GetBgmClipName(), SystemBGM::EqualBgmMode::Ignore);
    Engine::MessageBroker::Default()
        .Receive<BgmSettingChangeData>()
        .Subscribe([this](const BgmSettingChangeData&) {
            // The callback captures `this`, so the subscription is bound to the component by AddTo
            // and must not outlive it.
            if (IsBgmChange()) SystemBGM::Play(GetBgmClipName(), SystemBGM::EqualBgmMode::Ignore);
        })
        .AddTo(*this);
}

}  // namespace Zelt::App::Sound
