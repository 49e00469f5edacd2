#pragma once
// SoundRecorder: what the sound player handed to the sound system, in order. Tests read it; a headless
// run turns its log on, so the run's log shows every cue that would have been heard.

#include <string>
#include <string_view>
#include <vector>

namespace Zelt::App::Sound {

class SoundRecorder {
public:
    enum class Kind { SE, Voice, Bgm, BgmStop };
    struct Entry {
        Kind kind = Kind::SE;
        std::string name;  // cue, voice ID or song alias; the playlist stopped ("" for all)
        std::string bus;   // the group's bus; the playlist for music
        float volume = 0.0f;
        int frame = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Starts recording (again, from empty); with log, each entry is also an information line
    // "Sound: SE se_sys_Select [SE]".
    static void Start(bool log = false);
    static void Stop();
    static bool IsRecording();
    static const std::vector<Entry>& Entries();
    // The names in order, of one kind.
    static std::vector<std::string> Names(Kind kind);
    static void Clear();

    // Called by the sound player; does nothing unless recording.
    static void Record(Kind kind, std::string_view name, std::string_view bus, float volume);
};

std::string_view KindName(SoundRecorder::Kind kind);

}  // namespace Zelt::App::Sound
