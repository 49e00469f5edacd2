/*
 * Keeps one static list of sound requests that grows through Record between Start and Stop. Stop
 * leaves the entries in place, so they can still be read through Entries or Names until Clear or
 * the next Start empties them.
 */
#include "sound_settings/sound/SoundRecorder.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace Zelt::App::Sound {

namespace {
struct RecorderState {
    bool recording = false;
    bool log = false;
    std::vector<SoundRecorder::Entry> entries;
};
RecorderState& R() {
    static RecorderState state;
    return state;
}
}  // namespace

std::string_view KindName(SoundRecorder::Kind kind) {
    switch (kind) {
        case SoundRecorder::Kind::SE: return "SE";
        case SoundRecorder::Kind::Voice: return "Voice";
        case SoundRecorder::Kind::Bgm: return "BGM";
        case SoundRecorder::Kind::BgmStop: return "BGM stop";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

void SoundRecorder::Start(bool log) {
    R().recording = true;
    R().log = log;
    R().entries.clear();
}

void SoundRecorder::Stop() {
    R().recording = false;
    R().log = false;
}

bool SoundRecorder::IsRecording() { return R().recording; }
// Returns the live list, not a copy, so later recording or clearing changes what the caller sees.
const std::vector<SoundRecorder::Entry>& SoundRecorder::Entries() { return R().entries; }
void SoundRecorder::Clear() { R().entries.clear(); }

std::vector<std::string> SoundRecorder::Names(Kind kind) {
    std::vector<std::string> names;
    for (const auto& e : R().entries)
        if (e.kind == kind) names.push_back(e.name);
    return names;
}

// The views are copied into strings, so the caller's text need not outlive the call. Empty parts
// are left out of the log line: stopping all music gives "Sound: BGM stop", stopping the playlist
// "BGM" gives "Sound: BGM stop BGM".
void SoundRecorder::Record(Kind kind, std::string_view name, std::string_view bus, float volume) {
    auto& r = R();
    if (!r.recording) return;
    r.entries.push_back(Entry{kind, std::string(name), std::string(bus), volume, Engine::Time::FrameCount()});
    if (r.log) {
        std::string line = "Sound: ";
        line.append(KindName(kind));
        if (!name.empty()) line.append(" ").append(name);
        if (!bus.empty()) line.append(" [").append(bus).append("]");
        Engine::Log::Info(line);
    }
}

}  // namespace Zelt::App::Sound
