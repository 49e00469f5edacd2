/*
 * Turns the JSON text of a set-up into definitions, checking each field's type as it is read. The
 * small readers share one convention: a missing optional key gives a default, while a key of the
 * wrong type throws through Fail. Each loop builds a path such as groups[2].variations[0] and
 * passes it down, so that an error can name its place. Names that refer to other entries, such as
 * a group's bus, are not checked here.
 */
#include "engine/audio/SoundSetup.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw FormatError("Sound set-up: " + where + " " + what);
}

// A missing list reads as an empty one. It is static because the caller gets a reference and loops
// over it after the return.
const json& Array(const json& parent, const char* key, const std::string& where) {
    static const json empty = json::array();
    if (!parent.contains(key)) return empty;
    const json& value = parent[key];
    if (!value.is_array()) Fail(where + "." + key, "must be a list");
    return value;
}

// "required" concerns only the key's presence: an empty text passes, and an explicit null fails as
// the wrong type.
std::string Text(const json& item, const char* key, const std::string& where, bool required) {
    if (!item.contains(key)) {
        if (required) Fail(where, std::string("lacks \"") + key + "\"");
        return {};
    }
    if (!item[key].is_string()) Fail(where + "." + key, "must be a text");
    return item[key].get<std::string>();
}

float Number(const json& item, const char* key, const std::string& where, float fallback) {
    if (!item.contains(key)) return fallback;
    if (!item[key].is_number()) Fail(where + "." + key, "must be a number");
    return item[key].get<float>();
}

// contains() is false on anything but an object, so without this check a variation written as 5
// would pass as one with all defaults.
void CheckObject(const json& item, const std::string& where) {
    if (!item.is_object()) Fail(where, "must be an object");
}

}  // namespace

SoundSetup SoundSetup::FromJson(std::string_view text) {
    // The false turns off the parser's own exceptions; bad text comes back as a discarded value
    // and leaves as FormatError like the other failures.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) throw FormatError("Sound set-up: malformed JSON");
    CheckObject(root, "the root");
    SoundSetup setup;
    int i = 0;
    for (const json& b : Array(root, "buses", "root")) {
        const std::string where = "buses[" + std::to_string(i++) + "]";
        CheckObject(b, where);
        SoundBusDefinition bus{Text(b, "name", where, true), Text(b, "output", where, false),
                               Number(b, "volume", where, 1.0f), Text(b, "outputGroup", where, false)};
        // A bus with output "SE" and no outputGroup feeds the group "SE".
        if (bus.outputGroup.empty()) bus.outputGroup = bus.output;
        setup.buses.push_back(std::move(bus));
    }
    i = 0;
    for (const json& g : Array(root, "groups", "root")) {
        const std::string where = "groups[" + std::to_string(i++) + "]";
        CheckObject(g, where);
        // voiceLimit is read as a float and cut to a whole number, so 2.9 becomes 2.
        SoundGroupDefinition group{Text(g, "name", where, true),
                                   Text(g, "bus", where, false),
                                   Number(g, "volume", where, 1.0f),
                                   static_cast<int>(Number(g, "voiceLimit", where, 0.0f)),
                                   {}};
        int j = 0;
        for (const json& v : Array(g, "variations", where)) {
            const std::string at = where + ".variations[" + std::to_string(j++) + "]";
            CheckObject(v, at);
            // A missing length stays 0, which makes playback use the clip's own length.
            group.variations.push_back({Text(v, "name", at, false), Text(v, "clip", at, false),
                                        Number(v, "volume", at, 1.0f), Number(v, "length", at, 0.0f)});
        }
        setup.groups.push_back(std::move(group));
    }
    i = 0;
    for (const json& p : Array(root, "playlists", "root")) {
        const std::string where = "playlists[" + std::to_string(i++) + "]";
        CheckObject(p, where);
        // Playlists loop unless told otherwise; songs, further down, do not.
        PlaylistDefinition list{Text(p, "name", where, true), true, {}};
        if (p.contains("loop")) {
            if (!p["loop"].is_boolean()) Fail(where + ".loop", "must be true or false");
            list.loop = p["loop"].get<bool>();
        }
        int j = 0;
        for (const json& s : Array(p, "songs", where)) {
            const std::string at = where + ".songs[" + std::to_string(j++) + "]";
            CheckObject(s, at);
            list.songs.push_back({Text(s, "alias", at, true), Text(s, "clip", at, false),
                                  Number(s, "volume", at, 1.0f), Number(s, "length", at, 0.0f), false});
            if (s.contains("loop")) {
                if (!s["loop"].is_boolean()) Fail(at + ".loop", "must be true or false");
                list.songs.back().loop = s["loop"].get<bool>();
            }
        }
        setup.playlists.push_back(std::move(list));
    }
    i = 0;
    for (const json& c : Array(root, "controllers", "root")) {
        const std::string where = "controllers[" + std::to_string(i++) + "]";
        CheckObject(c, where);
        setup.controllers.push_back({Text(c, "name", where, true), Number(c, "volume", where, 1.0f)});
    }
    return setup;
}

}  // namespace Zelt::Engine
