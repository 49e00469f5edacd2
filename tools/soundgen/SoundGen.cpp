/*
 * Synthesizes placeholder-style audio from nothing but clip names, and writes it as WAV files with
 * the JSON that describes groups, playlists and voice packs. Generate reads the cue list and
 * master tables, sends each name through Synthesize and EncodeWav, and records every clip and text
 * asset in one catalogue written at the end. A hash of the name picks pitch, key, tempo and noise,
 * so a name gives the same sound on each run and no audio state is shared between clips. Missing
 * or malformed tables only add a line to the result, while a file that cannot be written throws
 * and ends the run.
 */
#include "soundgen/SoundGen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Zelt::Tools::SoundGen {

namespace {

using nlohmann::json;
constexpr float kPi = 3.14159265f;
constexpr float kRate = static_cast<float>(kSampleRate);

// This is 32-bit FNV-1a: XOR the byte, then multiply, with the product wrapping at 32 bits.
// Reading the characters as unsigned keeps bytes above 127 from being sign-extended into the upper
// bits. Changing anything here changes the sound of every generated clip.
std::uint32_t Hash(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// The name's own noise and choices, never the game's streams.
struct Lcg {
    // Advances modulo 2^32 through unsigned overflow.
    std::uint32_t state;
    // Drops the low 8 bits, which repeat quickly in a generator of this kind, and maps the
    // remaining 24 onto -1 up to just below 1. A state of 0x80000000 shifts to 2^23, which gives 1
    // - 1 = 0.
    float Next() {  // -1..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    // Gives 0 to n - 1 from the better upper bits; n must be positive, as zero would divide by
    // zero.
    int Pick(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

// A case-sensitive search anywhere in the name, not just at its start.
bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// Equal-tempered pitch in hertz: note 69 is 440, and 12 notes more double it, so 81 is 880.
float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// Takes the phase in whole cycles, not radians. It starts at its peak: 0 gives 1, 0.25 gives 0 and
// 0.5 gives -1. Subtracting the floor lets the phase grow without limit.
float Triangle(float phase) {
    const float p = phase - std::floor(phase);
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

// Attack then exponential decay.
float Envelope(float t, float length, float attack, float decay) {
    // The rise ends at 1, just where the decay below begins, so there is no jump between them.
    if (t < attack) return t / attack;
    // An exponential alone never reaches zero, so it is multiplied by a straight line that does at
    // t = length; this keeps the end of a note from clicking. The lower bound of 1e-3 avoids
    // dividing by zero when the length does not exceed the attack.
    const float tail = std::max(0.0f, 1.0f - (t - attack) / std::max(1e-3f, length - attack));
    return std::exp(-decay * (t - attack)) * tail;
}

std::vector<float> Effect(const std::string& name) {
    Lcg rng{Hash(name)};
    // A starting pitch of 500 to 1199 Hz, so that effects in the same branch below still differ by
    // name. A name that matches no branch keeps this pitch flat for 0.16 seconds.
    float from = 500.0f + static_cast<float>(Hash(name) % 700u);
    float to = from;
    float length = 0.16f;
    float noise = 0.0f;
    // The first match wins, so the order of the branches matters for names that contain several of
    // these words. Where a branch scales the starting pitch, the end pitch follows from the scaled
    // value: a cancel sound from 1000 Hz starts at 800 and falls to 800 * 0.6 = 480.
    if (Has(name, "Decision")) { to = from * 1.5f; length = Has(name, "02") ? 0.32f : 0.18f; }
    else if (Has(name, "Cancel") || Has(name, "Negative") || Has(name, "Error")) { from *= 0.8f; to = from * 0.6f; length = 0.22f; }
    else if (Has(name, "Select")) { from = 1400.0f; to = 1400.0f; length = 0.05f; }
    else if (Has(name, "WindowOpen")) { to = from * 2.0f; length = 0.2f; noise = 0.15f; }
    else if (Has(name, "WindowClose")) { to = from * 0.5f; length = 0.2f; noise = 0.15f; }
    else if (Has(name, "CardMove") || Has(name, "Switching") || Has(name, "CardErase")) { to = from * 1.3f; length = 0.14f; noise = 0.7f; }
    else if (Has(name, "Hit") || Has(name, "Attack") || Has(name, "Dead")) { from *= 0.4f; to = from * 0.5f; length = 0.3f; noise = 0.6f; }
    else if (Has(name, "Entry")) { from *= 0.5f; to = from * 1.5f; length = 0.5f; noise = 0.3f; }
    else if (Has(name, "Money") || Has(name, "Notice") || Has(name, "Upgrade") || Has(name, "Buy")) { to = from * 1.25f; length = 0.3f; }
    // A slow, soft rise: the campfire's rest.
    else if (Has(name, "Rest")) { from *= 0.5f; to = from * 1.5f; length = 0.6f; noise = 0.05f; }
    const int count = static_cast<int>(length * kRate);
    std::vector<float> out(static_cast<std::size_t>(count));
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float k = t / length;
        // Adds up the phase sample by sample because the pitch glides; multiplying the current
        // pitch by t instead would bend the glide to the wrong frequencies.
        phase += (from + (to - from) * k) / kRate;
        // The triangle runs at twice the phase, an octave above the sine. The weights add up to 1,
        // so the mix stays within -1..1 and the final factor keeps the effect within 0.6.
        const float tone = std::sin(2.0f * kPi * phase) * 0.7f + Triangle(phase * 2.0f) * 0.3f;
        const float value = tone * (1.0f - noise) + rng.Next() * noise;
        out[static_cast<std::size_t>(i)] = value * Envelope(t, length, 0.005f, 6.0f) * 0.6f;
    }
    return out;
}

// A short rising or falling arpeggio.
std::vector<float> Jingle(const std::string& name) {
    const bool sad = Has(name, "Lose");
    // Semitones above the base note: a major chord going up, or the falling set for names that
    // contain "Lose".
    const float steps[] = {0.0f, 4.0f, 7.0f, 12.0f};
    const float sadSteps[] = {12.0f, 8.0f, 5.0f, 0.0f};
    const float base = 60.0f + static_cast<float>(Hash(name) % 5u);
    const float note = 0.25f;
    // Comes to 1.8 seconds. The last note starts at 0.75 and lasts 1 second, so it ends at 1.75
    // and fits.
    const float length = note * 4.0f + 0.8f;
    std::vector<float> out(static_cast<std::size_t>(length * kRate), 0.0f);
    for (int n = 0; n < 4; ++n) {
        const float f = Midi(base + (sad ? sadSteps[n] : steps[n]));
        const int start = static_cast<int>(static_cast<float>(n) * note * kRate);
        // The first three notes last 0.375 seconds but start 0.25 apart, so neighbours overlap;
        // that is why the samples are added and not assigned. At most two sound together, which
        // keeps the sum within 0.7.
        const float dur = n == 3 ? 1.0f : note * 1.5f;
        for (int i = 0; i < static_cast<int>(dur * kRate) && start + i < static_cast<int>(out.size()); ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[static_cast<std::size_t>(start + i)] += std::sin(2.0f * kPi * f * t) * Envelope(t, dur, 0.01f, 3.0f) * 0.35f;
        }
    }
    return out;
}

// Four chords of four seconds, arpeggiated in eighths over a bass; it loops without a seam.
std::vector<float> Song(const std::string& name) {
    // Progression, key and tempo each from their own digits of the name's hash.
    const std::uint32_t h = Hash(name);
    // The entries are zero-based scale degrees that index the semitone table below, so they must
    // stay within 0 to 6.
    static const int progressions[][4] = {{0, 5, 3, 4}, {0, 3, 4, 4}, {0, 4, 5, 3}, {5, 3, 0, 4}};
    static const float degrees[] = {0.0f, 2.0f, 4.0f, 5.0f, 7.0f, 9.0f, 11.0f};
    const int* chords = progressions[h % 4u];
    const bool minor = Has(name, "Boss") || Has(name, "Battle");
    // Each choice divides away the part of the hash already used, so they vary independently. A
    // hash of 100 gives progression 0, then 25 % 11 = 3 for a root of 46, then 2 % 4 = 2, which
    // adds 0.04 seconds to the eighth.
    const float root = 43.0f + static_cast<float>((h / 4u) % 11u);
    const float tempo = (minor ? 0.16f : 0.22f) + 0.02f * static_cast<float>((h / 44u) % 4u);  // seconds per eighth
    const float chordLength = 4.0f;
    const int count = static_cast<int>(chordLength * 4.0f * kRate);
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    for (int c = 0; c < 4; ++c) {
        const int degree = chords[c];
        // Counts two and four degrees up the scale, wrapping at seven. The wrap can make the
        // interval negative, and an octave is then added: degree 5 lies at 9, its third wraps to
        // 0, and 0 - 9 + 12 = 3 semitones.
        float third = degrees[(degree + 2) % 7] - degrees[degree];
        float fifth = degrees[(degree + 4) % 7] - degrees[degree];
        if (third < 0) third += 12.0f;
        if (fifth < 0) fifth += 12.0f;
        // Only the chord on degree 0 is lowered to a minor third; the other chords keep the
        // intervals of the major scale.
        if (minor && degree == 0) third = 3.0f;
        const float chordRoot = root + degrees[degree];
        const float tones[] = {0.0f, third, fifth, 12.0f, fifth, third};
        const int chordStart = static_cast<int>(static_cast<float>(c) * chordLength * kRate);
        const int chordSamples = static_cast<int>(chordLength * kRate);
        // The bass lies an octave below the chord's root and the arpeggio an octave above it, so
        // the two stay apart.
        const float bass = Midi(chordRoot - 12.0f);
        for (int i = 0; i < chordSamples; ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[static_cast<std::size_t>(chordStart + i)] += std::sin(2.0f * kPi * bass * t) * 0.22f * Envelope(t, chordLength, 0.02f, 0.3f);
        }
        // Whole notes only: at 0.22 seconds an eighth, 4 / 0.22 gives 18 notes to a chord.
        const int notes = static_cast<int>(chordLength / tempo);
        for (int n = 0; n < notes; ++n) {
            const float f = Midi(chordRoot + 12.0f + tones[n % 6]);
            const int start = chordStart + static_cast<int>(static_cast<float>(n) * tempo * kRate);
            // Each note rings for 1.8 eighths and so overlaps the next, also across a change of
            // chord. The check against count in the loop stops the last notes at the end of the
            // buffer.
            const int dur = static_cast<int>(tempo * 1.8f * kRate);
            for (int i = 0; i < dur && start + i < count; ++i) {
                const float t = static_cast<float>(i) / kRate;
                out[static_cast<std::size_t>(start + i)] += Triangle(f * t) * 0.12f * Envelope(t, tempo * 1.8f, 0.005f, 5.0f);
            }
        }
    }
    return out;
}

// Syllables of a voiced tone with a few harmonics and a little vibrato.
std::vector<float> Voice(const std::string& name) {
    Lcg rng{Hash(name)};
    // The two picks draw from one generator, so their order is part of the result; swapping them
    // would change every voice. They give a pitch of 180 to 259 Hz and 2 to 4 syllables.
    const float f0 = 180.0f + static_cast<float>(rng.Pick(80));
    const int syllables = 2 + rng.Pick(3);
    const float syllable = 0.18f;
    const float length = syllable * static_cast<float>(syllables) + 0.1f;
    const int count = static_cast<int>(length * kRate);
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The clip is 0.1 seconds longer than its syllables. The clamp assigns that rest to the
        // last syllable, where the local time passes the syllable's length and the envelope below
        // is zero, so the clip ends in silence.
        const int s = std::min(syllables - 1, static_cast<int>(t / syllable));
        const float local = t - static_cast<float>(s) * syllable;
        // The vibrato swings 3 % either way at 5.5 Hz, and every second syllable is 6 % higher,
        // which breaks the monotone.
        const float pitch = f0 * (1.0f + 0.03f * std::sin(2.0f * kPi * 5.5f * t)) * (1.0f + 0.06f * static_cast<float>(s % 2));
        phase += pitch / kRate;
        float value = 0.0f;
        // Whole multiples of one shared phase keep the harmonics aligned through the vibrato. With
        // 1/h² weights they sum to at most about 1.46, and the factor 0.45 below brings that under
        // 0.66.
        for (int h = 1; h <= 5; ++h) value += std::sin(2.0f * kPi * phase * static_cast<float>(h)) / static_cast<float>(h * h);
        // Half a sine wave per syllable, zero at both ends, so syllables join without a click.
        const float env = local < syllable ? std::sin(kPi * std::min(1.0f, local / syllable)) : 0.0f;
        out[static_cast<std::size_t>(i)] = value * env * 0.45f;
    }
    return out;
}

// Clamps first, because overlapping notes may add up beyond full scale and the narrowing cast
// would then wrap to the opposite sign. Full scale is symmetric: 1 becomes 32767 and -1 becomes
// -32767.
std::vector<std::int16_t> ToPcm(const std::vector<float>& wave) {
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(wave[i], -1.0f, 1.0f) * 32767.0f));
    return pcm;
}

// Lowest byte first, as WAV requires, whatever the byte order of the machine: 0x12345678 is
// written as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Creates the missing parent directories and replaces an existing file. A failed open or write
// throws, unlike a missing input table, which is only noted.
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("soundgen: cannot write " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("soundgen: cannot write " + path.string());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Rows of a master table; an unreadable one is reported and counts as empty.
json ReadTable(const std::filesystem::path& dir, const std::string& table, Result& result) {
    std::ifstream in(dir / (table + ".json"));
    if (!in) {
        result.skipped.push_back("soundgen: no table " + table);
        return json::array();
    }
    // Parsing without exceptions yields a discarded value for broken JSON. That is not an array
    // either, so the check below covers both broken files and files of the wrong shape.
    json rows = json::parse(in, nullptr, false);
    if (!rows.is_array()) {
        result.skipped.push_back("soundgen: the table " + table + " is not a list of rows");
        return json::array();
    }
    return rows;
}

// A missing field and one that is not a string both read as empty, which the callers filter out.
std::string Text(const json& row, const char* field) {
    auto it = row.find(field);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<std::int16_t> Synthesize(ClipKind kind, const std::string& name) {
    switch (kind) {
        case ClipKind::Effect: return ToPcm(Effect(name));
        case ClipKind::Jingle: return ToPcm(Jingle(name));
        case ClipKind::Song: return ToPcm(Song(name));
        case ClipKind::Voice: return ToPcm(Voice(name));
    }
    return {};
}

// Writes a 44-byte header followed by the samples. The size after RIFF counts everything behind
// itself: 100 samples make 200 data bytes, a RIFF size of 236 and a file of 244 bytes.
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: one channel at two bytes a sample. The next two fields, 2 bytes per frame
    // and 16 bits per sample, must agree with it.
    Put32(out, static_cast<std::uint32_t>(sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, dataBytes);
    for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

// The first rule that fits decides: title lines go to the title pack whatever their tag, and
// untagged lines go to the common pack. For the rest a group counts as battle if a battle table
// names it or its ID starts with one of the prefixes, so tag "c1" with group "btl_voice_1" gives
// "c1/c1_BattleVoice".
std::string PackOf(const std::string& groupID, const std::string& tag, const std::set<std::string>& battleGroups) {
    if (groupID.rfind("title_voice", 0) == 0) return "other/title_Voice";
    if (tag.empty()) return "other/common_Voice";
    // The battle scene loads only its speakers' battle voices, never their system voices.
    bool battle = battleGroups.contains(groupID);
    for (const char* prefix : {"btl_voice", "enemy_voice", "spcard_voice"}) battle = battle || groupID.rfind(prefix, 0) == 0;
    return tag + "/" + tag + (battle ? "_BattleVoice" : "_SystemVoice");
}

Result Generate(const Options& options) {
    Result result;
    json catalogue = json::array();
    // A clip's key is also its path below the output directory, so no path is recorded; the text
    // assets further down have keys that differ from their files and carry one.
    auto clipEntry = [&](const std::string& key) { catalogue.push_back({{"key", key}, {"type", "AudioClip"}}); };

    json setup = {{"buses", json::array({{{"name", "SE"}, {"output", "SE"}},
                                         {{"name", "JINGLE"}, {"output", "JINGLE"}},
                                         {{"name", "VOICE"}, {"output", "VOICE"}}})},
                  {"groups", json::array()},
                  {"playlists", json::array()},
                  {"controllers", json::array({{{"name", "Playlist_BGM"}}, {{"name", "Playlist_Listen_DLC"}}})}};

    // Effects and jingles of the cue list.
    std::ifstream cueIn(options.cueList);
    // A missing file becomes a null value and a broken one a discarded value, so the single object
    // test below reports both.
    json cues = cueIn ? json::parse(cueIn, nullptr, false) : json();
    if (!cues.is_object()) result.skipped.push_back("soundgen: no cue list at " + options.cueList.string());
    for (const char* bus : {"SE", "JINGLE"}) {
        if (!cues.is_object() || !cues.contains(bus) || !cues[bus].is_array()) continue;
        for (const auto& cue : cues[bus]) {
            if (!cue.is_string()) continue;
            const std::string name = cue.get<std::string>();
            const std::string key = "Sound/" + std::string(bus) + "/" + name + ".wav";
            WriteFile(options.outDir / key, EncodeWav(Synthesize(std::string(bus) == "SE" ? ClipKind::Effect : ClipKind::Jingle, name)));
            clipEntry(key);
            setup["groups"].push_back({{"name", name}, {"bus", bus}, {"voiceLimit", 4},
                                       {"variations", json::array({{{"name", ""}, {"clip", key}}})}});
            ++result.effects;
        }
    }

    // Songs: every music ID of the tables, each looping on the playlist "BGM".
    std::set<std::string> songs;
    // Each sample ID goes into songs as well, so the listening playlist can point at files that
    // the song loop writes. As sets, both drop duplicates and give a sorted, repeatable order.
    std::set<std::string> samples;
    for (const auto& row : ReadTable(options.masterDir, "BGM", result)) {
        songs.insert(Text(row, "BgmID"));
        songs.insert(Text(row, "SampleBgmID"));
        samples.insert(Text(row, "SampleBgmID"));
    }
    samples.erase("");
    for (const char* table : {"Battle", "Mission"})
        for (const auto& row : ReadTable(options.masterDir, table, result)) songs.insert(Text(row, "BgmID"));
    // The battle's result music and defeat jingle, which no table names.
    for (const char* fixed : {"bgm_battle_Result", "jingle_add_GameOver"}) songs.insert(fixed);
    songs.erase("");
    json playlist = {{"name", "BGM"}, {"loop", true}, {"songs", json::array()}};
    for (const auto& alias : songs) {
        const std::string key = "Sound/BGM/" + alias + ".wav";
        WriteFile(options.outDir / key, EncodeWav(Synthesize(ClipKind::Song, alias)));
        clipEntry(key);
        playlist["songs"].push_back({{"alias", alias}, {"clip", key}, {"loop", true}});
        ++result.songs;
    }
    setup["playlists"].push_back(playlist);
    // The music setting window plays its samples on a playlist of their own, beside the main music.
    json listen = {{"name", "Listen_DLC"}, {"loop", false}, {"songs", json::array()}};
    for (const auto& alias : samples)
        listen["songs"].push_back({{"alias", alias}, {"clip", "Sound/BGM/" + alias + ".wav"}, {"loop", false}});
    setup["playlists"].push_back(listen);
    // Written only now, when the groups and both playlists are complete.
    WriteText(options.outDir / "Sound/Sound.json", setup.dump(1));
    catalogue.push_back({{"key", "Sound.prefab"}, {"type", "TextAsset"}, {"path", "Sound/Sound.json"}});

    // Voices, grouped in their packs.
    std::map<std::string, json> packs;
    std::set<std::string> voices;
    std::set<std::string> battleGroups;
    const std::pair<const char*, std::vector<const char*>> battleTables[] = {
        {"Card", {"CardVoiceGroupID", "VoiceGroupID"}}, {"EnemyAction", {"VoiceGroupID"}},
        {"EnemyActionPattern", {"VoiceGroupID"}},       {"SpecialCard", {"VoiceGroupID"}},
        {"SpecialCardGroup", {"VoiceGroupID"}}};
    // Must finish before the voice rows are read, because PackOf looks each row's group up in this
    // set.
    for (const auto& [table, fields] : battleTables)
        for (const auto& row : ReadTable(options.masterDir, table, result))
            for (const char* field : fields) battleGroups.insert(Text(row, field));
    battleGroups.erase("");
    for (const auto& row : ReadTable(options.masterDir, "Voice", result)) {
        const std::string id = Text(row, "VoiceID");
        // Skips rows without an ID and keeps only the first row of a repeated one, so a voice
        // belongs to a single pack.
        if (id.empty() || !voices.insert(id).second) continue;
        const std::string key = "Sound/Voice/" + id + ".wav";
        WriteFile(options.outDir / key, EncodeWav(Synthesize(ClipKind::Voice, id)));
        clipEntry(key);
        auto& groups = packs[PackOf(Text(row, "GroupID"), Text(row, "Tag"), battleGroups)];
        if (groups.is_null()) groups = json::array();
        groups.push_back({{"name", id}, {"bus", "VOICE"}, {"voiceLimit", 1},
                          {"variations", json::array({{{"name", ""}, {"clip", key}}})}});
        ++result.voices;
    }
    // The title's pack exists even without title lines, so the boot finds it; so does the opening
    // story's, which its stage loads before the story has a voice line.
    if (!packs.contains("other/title_Voice")) packs["other/title_Voice"] = json::array();
    if (!packs.contains("other/opening_Voice")) packs["other/opening_Voice"] = json::array();
    // So does every character's system-voice pack: a screen loads the packs of the characters it shows,
    // speaking or not.
    for (const auto& row : ReadTable(options.masterDir, "Character", result)) {
        const std::string id = Text(row, "ID");
        if (id.empty()) continue;
        auto& groups = packs[id + "/" + id + "_SystemVoice"];
        // Indexing the map creates a null entry for a new pack. Turning it into an array makes an
        // empty pack come out as an empty list instead of null, while a pack that already has
        // voices is left alone.
        if (groups.is_null()) groups = json::array();
        // The battle and the books load each character's battle voices too.
        auto& battle = packs[id + "/" + id + "_BattleVoice"];
        if (battle.is_null()) battle = json::array();
        // And the event stage loads a speaking character's pack by its voice prefix.
        auto& event = packs["chara/" + id];
        if (event.is_null()) event = json::array();
    }
    // And each enemy's, by its tag, when it enters a battle.
    for (const auto& row : ReadTable(options.masterDir, "Enemy", result)) {
        const std::string tag = Text(row, "Tag");
        if (tag.empty()) continue;
        auto& groups = packs[tag + "/" + tag + "_BattleVoice"];
        if (groups.is_null()) groups = json::array();
    }
    // Runs after all the steps that add packs. The map is sorted by name, so the files and their
    // catalogue entries come in the same order each time.
    for (const auto& [pack, groups] : packs) {
        const std::string path = "Voice/_DynamicSoundGroupCreator/" + pack + ".json";
        WriteText(options.outDir / path, json({{"groups", groups}}).dump(1));
        catalogue.push_back({{"key", "Voice/_DynamicSoundGroupCreator/" + pack + ".prefab"}, {"type", "TextAsset"}, {"path", path}});
        ++result.packs;
    }

    // Comes last, since every stage above adds to the catalogue; if a write has thrown, this file
    // is not produced.
    WriteText(options.outDir / kFragmentFile, json({{"entries", catalogue}}).dump(1));
    return result;
}

}  // namespace Zelt::Tools::SoundGen
