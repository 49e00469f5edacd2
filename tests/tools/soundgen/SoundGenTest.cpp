#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "soundgen/SoundGen.h"

namespace Zelt::Tools::SoundGen {
namespace {

TEST(SoundGenTest, ClipsAreTheSameEveryRunAndTheirWavHeadersAddUp) {
    const std::pair<ClipKind, const char*> clips[] = {{ClipKind::Effect, "se_sys_Select"},
                                                      {ClipKind::Effect, "se_btl_CardMove"},
                                                      {ClipKind::Jingle, "jingle_btl_Win"},
                                                      {ClipKind::Song, "BGM_Title01"},
                                                      {ClipKind::Voice, "tirwen_title_voice_001_1"}};
    for (const auto& [kind, name] : clips) {
        const auto samples = Synthesize(kind, name);
        ASSERT_FALSE(samples.empty()) << name;
        EXPECT_EQ(samples, Synthesize(kind, name)) << name;
        const auto wav = EncodeWav(samples);
        const auto length = Engine::AudioClip::WavLength(wav);
        ASSERT_TRUE(length.has_value()) << name;
        EXPECT_FLOAT_EQ(*length, static_cast<float>(samples.size()) / static_cast<float>(kSampleRate)) << name;
        bool sounds = false;
        for (auto s : samples) sounds = sounds || s != 0;
        EXPECT_TRUE(sounds) << name << " is not silence";
    }
    EXPECT_NE(Synthesize(ClipKind::Song, "BGM_Title01"), Synthesize(ClipKind::Song, "BGM_Home01"));
}

TEST(SoundGenTest, VoicesGoToTheTitlePackOrTheirSpeakersSystemVoices) {
    EXPECT_EQ(PackOf("title_voice_001", "tirwen"), "other/title_Voice");
    EXPECT_EQ(PackOf("btl_voice_win", "tirwen"), "tirwen/tirwen_SystemVoice");
    EXPECT_EQ(PackOf("company_call", ""), "other/common_Voice");
}

}  // namespace
}  // namespace Zelt::Tools::SoundGen
