#pragma once
// Shared by the audio tests: a headless app with the sound system on a silent backend.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundSystem.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {

class SoundFixture : public ::testing::Test {
protected:
    SoundFixture() {
        auto backend = std::make_unique<SilentAudioBackend>();
        silent = backend.get();
        SoundSystem::Install(std::move(backend));
        // No clip files: every length comes from the definitions.
        SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
    }
    ~SoundFixture() override { SoundSystem::Reset(); }

    // A bus "UI" on the mixer "SE", a voice bus "Chara" on the group "Voice_Chara" of "VOICE", groups "se_a"
    // (0.5 s) and "voice_a" (1 s), and the playlist "BGM" (songs "a" 1 s, "b" 0.5 s) on "Playlist_BGM".
    static SoundSetup Standard() {
        SoundSetup setup;
        setup.buses = {{"UI", "SE", 1.0f, {}}, {"Chara", "VOICE", 1.0f, "Voice_Chara"}};
        setup.groups = {{"se_a", "UI", 1.0f, 0, {{"", "Sound/se_a.wav", 1.0f, 0.5f}}},
                        {"voice_a", "Chara", 1.0f, 0, {{"", "Sound/voice_a.wav", 1.0f, 1.0f}}}};
        setup.playlists = {
            {"BGM", true, {{"a", "Sound/a.ogg", 1.0f, 1.0f}, {"b", "Sound/b.ogg", 1.0f, 0.5f}}}};
        setup.controllers = {{"Playlist_BGM", 1.0f}};
        return setup;
    }

    TestApp app;
    SilentAudioBackend* silent = nullptr;
};

}  // namespace Zelt::Engine::Test
