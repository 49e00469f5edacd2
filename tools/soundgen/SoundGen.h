#pragma once
// soundgen: writes our own placeholder audio (tones, chords and noise bursts made from each name) for
// every cue of the cue list, every song the master tables name and every voice of the voice table,
// with the sound set-up, the voice packs and a catalogue fragment the asset system reads.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Zelt::Tools::SoundGen {

inline constexpr int kSampleRate = 22050;
inline constexpr const char* kFragmentFile = "catalogue.sound.json";

struct Options {
    std::filesystem::path masterDir;
    std::filesystem::path cueList;  // {"SE":[cue...], "JINGLE":[cue...]}
    std::filesystem::path outDir;   // the built assets root
};

struct Result {
    int effects = 0;
    int songs = 0;
    int voices = 0;
    int packs = 0;
    std::vector<std::string> skipped;  // unreadable tables
};

enum class ClipKind { Effect, Jingle, Song, Voice };

// Mono 16-bit samples of one clip, the same on every run and machine.
std::vector<std::int16_t> Synthesize(ClipKind kind, const std::string& name);
// A RIFF/WAVE file of the samples.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate = kSampleRate);
// Which pack a voice of the voice table goes in: "other/title_Voice" for the title's lines;
// "other/common_Voice" without a speaker; the speaker's battle voices "c/c_BattleVoice" for a line the
// battle (or a book, which loads the same packs) asks for: the battle's own groups ("btl_voice...",
// "enemy_voice...", "spcard_voice...") and any group in battleGroups (those the card, enemy-action and
// special-card tables name); else the speaker's system voices "c/c_SystemVoice".
std::string PackOf(const std::string& groupID, const std::string& tag, const std::set<std::string>& battleGroups = {});

// Only a failure to write output throws (std::runtime_error).
Result Generate(const Options& options);

}  // namespace Zelt::Tools::SoundGen
