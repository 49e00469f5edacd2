#pragma once
// The sound entry points on a silent backend: buses "SE", "JINGLE" (both effect mixers) and "VOICE",
// groups "se_a" (0.5 s), "jingle_a" (1 s) and "voice_a" (1 s), the playlist "BGM" (songs "a" and "b",
// 2 s each) on "Playlist_BGM" and "Sub" (song "a") on "Playlist_Sub"; fresh save data, the recorder on.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SoundSetup.h"
#include "engine/audio/SoundSystem.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"

namespace Zelt::App::Sound::Testing {

using namespace Zelt::Engine;

inline SoundSetup StandardSoundSetup() {
    SoundSetup setup;
    setup.buses = {{"SE", "SE", 1.0f, {}}, {"JINGLE", "JINGLE", 1.0f, {}}, {"VOICE", "VOICE", 1.0f, {}}, {"Loose", "", 1.0f, {}}};
    setup.groups = {{"se_a", "SE", 1.0f, 0, {{"", "", 1.0f, 0.5f}}},
                    {"jingle_a", "JINGLE", 1.0f, 0, {{"", "", 1.0f, 1.0f}}},
                    {"voice_a", "VOICE", 1.0f, 0, {{"", "", 1.0f, 1.0f}}}};
    setup.playlists = {{"BGM", true, {{"a", "", 1.0f, 2.0f}, {"b", "", 1.0f, 2.0f}}}, {"Sub", true, {{"a", "", 1.0f, 2.0f}}}};
    setup.controllers = {{"Playlist_BGM", 1.0f}, {"Playlist_Sub", 1.0f}};
    return setup;
}

class SoundFixtureBase : public ::testing::Test {
protected:
    explicit SoundFixtureBase(bool initialize) {
        SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
        SoundPlayer::OnDidReloads();
        if (initialize) SoundPlayer::InitializeWith(host, StandardSoundSetup());
        SoundRecorder::Start();
    }
    ~SoundFixtureBase() override {
        SoundRecorder::Stop();
        SoundPlayer::OnDidReloads();
        Save::UserData::ResetInstance();
    }

    static std::string Current(const char* controller = "Playlist_BGM") {
        auto c = SoundSystem::FindController(controller);
        return c ? c->currentSong : std::string();
    }
    static VoiceId SongVoice(const char* controller = "Playlist_BGM") { return SoundSystem::FindController(controller)->voice; }

    Engine::Test::TestApp app{{.seed = 5}};
    SceneNode& host = SceneNode::Create("SoundHost");
};

class SoundFixture : public SoundFixtureBase {
protected:
    SoundFixture() : SoundFixtureBase(true) {}
};

}  // namespace Zelt::App::Sound::Testing
