#pragma once
// The sound set-up: buses, sound groups with their variations, playlists and playlist controllers.
// Content writes it as JSON (SoundSetup::FromJson); voice packs add groups at run time.
//
// {"buses":[{"name","output","volume","outputGroup"}],
//  "groups":[{"name","bus","volume","voiceLimit","variations":[{"name","clip","volume","length"}]}],
//  "playlists":[{"name","loop","songs":[{"alias","clip","volume","length","loop"}]}],
//  "controllers":[{"name","volume"}]}

#include <string>
#include <string_view>
#include <vector>

namespace Zelt::Engine {

struct SoundBusDefinition {
    std::string name;
    std::string output;  // the output mixer: "SE", "JINGLE", "VOICE"; empty for none
    float volume = 1.0f;
    std::string outputGroup;  // the mixer group it feeds; empty: named like the mixer
};

struct SoundVariation {
    std::string name;
    std::string clip;  // an "AudioClip" key
    float volume = 1.0f;
    float length = 0.0f;  // seconds; 0: the clip's own length
};

struct SoundGroupDefinition {
    std::string name;
    std::string bus;  // empty: the master output
    float volume = 1.0f;
    // At most this many voices at once; another play stops the oldest first. 0: no limit.
    int voiceLimit = 0;
    std::vector<SoundVariation> variations;
};

struct SongDefinition {
    std::string alias;
    std::string clip;
    float volume = 1.0f;
    float length = 0.0f;
    bool loop = false;  // played out, it starts again instead of the next song
};

struct PlaylistDefinition {
    std::string name;
    bool loop = true;  // after the last song, the first again; else the controller stops
    std::vector<SongDefinition> songs;
};

struct PlaylistControllerDefinition {
    std::string name;
    float volume = 1.0f;
};

struct SoundSetup {
    std::vector<SoundBusDefinition> buses;
    std::vector<SoundGroupDefinition> groups;
    std::vector<PlaylistDefinition> playlists;
    std::vector<PlaylistControllerDefinition> controllers;

    // Malformed JSON or a field of the wrong type: FormatError naming the place.
    static SoundSetup FromJson(std::string_view text);
};

}  // namespace Zelt::Engine
