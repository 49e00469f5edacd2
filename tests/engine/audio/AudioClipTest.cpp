/*
 * Checks the path of a sound from its bytes and JSON definition to a playing voice. Wav builds
 * sound files in memory, so that lengths are known exactly and no binary test data is needed.
 * Those bytes are read directly for their length, written to a scratch catalogue and played
 * through SoundSystem with a silent backend, and handed to the real SDL mixer backend. Playing
 * times are checked by counting frames.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SoundFixture.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SoundSetup.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Test {
namespace {

// Writes the low byte first, as RIFF files need on any host: 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Writes exactly four characters without the terminator, so the tag must have at least four; "fmt
// " needs its trailing space.
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// 16-bit PCM silence; extra: an odd-sized chunk before the data, as some writers add.
std::vector<std::uint8_t> Wav(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames,
                              bool extra = false) {
    // Two bytes for each sample of each channel: 11025 mono frames take 22050 bytes.
    const std::uint32_t data = frames * channels * 2;
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    // The format chunk body is 16 bytes: format 1 (PCM), channels, sample rate, bytes per second,
    // bytes per frame and bits per sample.
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * 2);
    Put16(b, static_cast<std::uint16_t>(channels * 2));
    Put16(b, 16);
    if (extra) {
        PutTag(b, "LIST");
        // The size says 3 but four bytes follow: RIFF pads odd chunks to an even length and does
        // not count the pad. A reader that skips just 3 bytes would miss the data chunk.
        Put32(b, 3);
        for (std::uint8_t v : {1, 2, 3, 0}) b.push_back(v);
    }
    PutTag(b, "data");
    Put32(b, data);
    b.resize(b.size() + data, 0);
    // The RIFF size leaves out the first 8 bytes of the file and is known only once the data is in
    // place. For 11025 mono frames it is 44 + 22050 - 8 = 22086.
    const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return b;
}

// The length is frames divided by rate, for example 11025 / 22050 = 0.5 s. Bytes without a usable
// header give no value, which differs from a length of zero.
TEST(AudioClipWav, LengthsComeFromTheHeaderOrNotAtAll) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<float> length;
    };
    auto truncated = Wav(8000, 1, 8000);
    // The header still promises 8000 frames, one second, but only 4000 remain, so the expected
    // length is 0.5 s.
    truncated.resize(truncated.size() - 4000 * 2);
    auto noFormat = Wav(8000, 1, 10);
    // Byte 12 is the first letter of the "fmt " tag, after RIFF, the size and WAVE; changing it
    // hides the format chunk.
    noFormat[12] = 'x';
    const std::vector<Case> cases = {
        {"mono", Wav(22050, 1, 11025), 0.5f},
        {"stereo", Wav(44100, 2, 44100), 1.0f},
        {"odd chunk before data", Wav(8000, 1, 2000, true), 0.25f},
        {"data cut short counts what is there", truncated, 0.5f},
        {"no format chunk", noFormat, std::nullopt},
        {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioClip::WavLength(c.bytes), c.length) << c.name;
    }
}

TEST(SoundSetupJson, ReadsEverySectionWithDefaults) {
    const auto setup = SoundSetup::FromJson(R"({
        "buses": [{"name": "UI", "output": "SE", "volume": 0.5}],
        "groups": [{"name": "se_sys_Decision01", "bus": "UI", "voiceLimit": 2,
                    "variations": [{"clip": "Sound/d.wav", "length": 0.25}]}],
        "playlists": [{"name": "BGM", "loop": false, "songs": [{"alias": "bgm_title", "clip": "Sound/t.ogg"}]}],
        "controllers": [{"name": "Playlist_BGM"}]})");
    ASSERT_EQ(setup.buses.size(), 1u);
    EXPECT_FLOAT_EQ(setup.buses[0].volume, 0.5f);
    // The JSON name "output" fills the field outputGroup.
    EXPECT_EQ(setup.buses[0].outputGroup, "SE");
    ASSERT_EQ(setup.groups.size(), 1u);
    EXPECT_EQ(setup.groups[0].voiceLimit, 2);
    // The group gives no volume, so it gets the default of 1.
    EXPECT_FLOAT_EQ(setup.groups[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(setup.groups[0].variations.at(0).length, 0.25f);
    EXPECT_FALSE(setup.playlists.at(0).loop);
    EXPECT_EQ(setup.playlists[0].songs.at(0).alias, "bgm_title");
    EXPECT_EQ(setup.controllers.at(0).name, "Playlist_BGM");
}

// The message gives the path to the faulty value, with list positions counted from 0, so whoever
// edits the JSON can find it.
TEST(SoundSetupJson, BrokenContentNamesItsPlace) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"{", "Sound set-up: malformed JSON"},
        {R"({"groups": {}})", "Sound set-up: root.groups must be a list"},
        {R"({"groups": [{"bus": "UI"}]})", "Sound set-up: groups[0] lacks \"name\""},
        {R"({"playlists": [{"name": "B", "songs": [{"alias": 3}]}]})",
         "Sound set-up: playlists[0].songs[0].alias must be a text"},
        {R"({"buses": [{"name": "UI", "volume": "loud"}]})",
         "Sound set-up: buses[0].volume must be a number"},
    };
    for (const auto& [text, message] : cases) {
        try {
            SoundSetup::FromJson(text);
            // Reached only when FromJson accepted the broken text.
            ADD_FAILURE() << text;
        } catch (const FormatError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// Clips read from a catalogue in a scratch assets root.
class CataloguedClips : public SoundFixture {
protected:
    // Writes one real clip and catalogues a second key that has no file, then initialises Stowage
    // over the folder. The files must be in place before InitializeAsync reads the catalogue.
    CataloguedClips() {
        root = std::filesystem::temp_directory_path() /
               ("zelt-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Sound");
        Write("Sound/half.wav", Wav(22050, 1, 11025));
        std::ofstream(root / "catalogue.json") << R"({"entries": [
            {"key": "Sound/half.wav", "type": "AudioClip"},
            {"key": "Sound/missing.wav", "type": "AudioClip"}]})";
        Stowage::SetRoot(root);
        auto init = Stowage::InitializeAsync();
        app.StepUntil([&] { return init.IsDone(); }, 5);
        init.Result();
        SoundSystem::SetClipResolver(nullptr);  // the catalogue again
    }
    ~CataloguedClips() override { std::filesystem::remove_all(root); }

    // Does not create folders, so the key's folder must exist already; a failed open would go
    // unnoticed here.
    void Write(const std::string& key, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(root / key, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path root;
};

// The definition gives a length of 0, so the clip's own half second counts. At 60 frames a second
// that is 30 frames: still playing after 29, ended after one more.
TEST_F(CataloguedClips, AWavClipPlaysForItsOwnLength) {
    SoundSetup setup;
    setup.groups = {{"se_half", "", 1.0f, 0, {{"", "Sound/half.wav", 1.0f, 0.0f}}}};
    SoundSystem::LoadSetup(setup);
    const auto played = SoundSystem::PlaySound("se_half");
    ASSERT_TRUE(played);
    EXPECT_EQ(silent->Channels().begin()->second.clip, "Sound/half.wav");
    app.StepFrames(29);
    EXPECT_TRUE(SoundSystem::IsPlaying(played->voice));
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::IsPlaying(played->voice));
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
}

// se_gone is catalogued but has no file, se_stray is not catalogued. Both use a defined length of
// 0.25 s, which is 15 frames.
TEST_F(CataloguedClips, MissingFilesAndUnknownKeysPlaySilentForTheDefinedLengthWithOneWarning) {
    SoundSetup setup;
    setup.groups = {{"se_gone", "", 1.0f, 0, {{"", "Sound/missing.wav", 1.0f, 0.25f}}},
                    {"se_stray", "", 1.0f, 0, {{"", "Sound/stray.wav", 1.0f, 0.25f}}}};
    SoundSystem::LoadSetup(setup);
    const auto gone = SoundSystem::PlaySound("se_gone");
    SoundSystem::PlaySound("se_gone");
    ASSERT_TRUE(gone);
    const auto warnings = app.Log().Lines(LogLevel::Warning);
    // Playing se_gone twice adds no second warning for its clip. se_stray is not played at all and
    // is still reported, so the check does not wait for a play of that group.
    ASSERT_EQ(warnings.size(), 2u);
    // Compares just the start of the message, because the reason in the brackets is left open.
    EXPECT_EQ(warnings[0].rfind("SoundSystem: the audio clip 'Sound/missing.wav' cannot be read (", 0), 0u);
    EXPECT_EQ(warnings[1],
              "SoundSystem: no audio clip is catalogued under 'Sound/stray.wav'; it plays silent.");
    app.StepFrames(14);
    EXPECT_TRUE(SoundSystem::IsPlaying(gone->voice));
    app.StepFrames(1);
    EXPECT_FALSE(SoundSystem::IsPlaying(gone->voice));
}

}  // namespace
}  // namespace Zelt::Engine::Test

namespace Zelt::Engine::Test {
namespace {

// SDL's dummy driver mixes without a device, so the real backend runs in CI as well.
TEST(SdlMixerBackendTest, PlaysPausesAndStopsAChunk) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The last argument 0 of setenv keeps an audio driver that the environment has already chosen.
    auto backend = SdlMixerBackend::Open(8);
    if (!backend) GTEST_SKIP() << "no SDL audio driver";
    // Five seconds of sound, long enough not to run out by itself between the checks below.
    auto clip = std::make_shared<AudioClip>("Sound/long.wav", Wav(22050, 1, 22050 * 5), 5.0f);
    const AudioChannel channel = backend->Start(clip, 0.5f, 1.0f);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(backend->IsSounding(channel), std::optional<bool>(true));
    backend->SetPaused(channel, true);
    // A paused channel still counts as sounding; only Stop ends it.
    EXPECT_EQ(backend->IsSounding(channel), std::optional<bool>(true));
    backend->SetVolume(channel, 0.25f);
    backend->Stop(channel);
    EXPECT_EQ(backend->IsSounding(channel), std::optional<bool>(false));
    // Bytes that are no sound file are refused, not played.
    auto junk = std::make_shared<AudioClip>("Sound/junk.wav", std::vector<std::uint8_t>{1, 2, 3}, 0.0f);
    // Start answers 0, which stands for no channel, both for bytes it cannot decode and for a null
    // clip.
    EXPECT_EQ(backend->Start(junk, 1.0f, 1.0f), 0u);
    EXPECT_EQ(backend->Start(nullptr, 1.0f, 1.0f), 0u);
}

}  // namespace
}  // namespace Zelt::Engine::Test
