// Placeholder artwork: a key's hash picks the colours and shapes, so the same key always draws the same.
#include "artgen/ArtGen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/assets/AssetKey.h"

namespace Zelt::Tools::ArtGen {
namespace {

using Json = nlohmann::json;

struct Rgb {
    Uint8 r, g, b;
};

Rgb FromHsv(float h, float s, float v) {
    const float c = v * s;
    const float hp = std::fmod(h, 360.0f) / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    const float m = v - c;
    auto to8 = [m](float f) { return static_cast<Uint8>(std::clamp((f + m) * 255.0f, 0.0f, 255.0f)); };
    return {to8(r), to8(g), to8(b)};
}

Uint32 Map(SDL_Surface* s, Rgb c, Uint8 a = 255) { return SDL_MapRGBA(s->format, c.r, c.g, c.b, a); }

void FillCircle(SDL_Surface* s, int cx, int cy, int radius, Uint32 color) {
    auto* pixels = static_cast<Uint32*>(s->pixels);
    const int pitch = s->pitch / 4;
    for (int y = std::max(0, cy - radius); y < std::min(s->h, cy + radius + 1); ++y) {
        for (int x = std::max(0, cx - radius); x < std::min(s->w, cx + radius + 1); ++x) {
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= radius * radius) pixels[y * pitch + x] = color;
        }
    }
}

void FillDiamond(SDL_Surface* s, int cx, int cy, int radius, Uint32 color) {
    auto* pixels = static_cast<Uint32*>(s->pixels);
    const int pitch = s->pitch / 4;
    for (int y = std::max(0, cy - radius); y < std::min(s->h, cy + radius + 1); ++y) {
        for (int x = std::max(0, cx - radius); x < std::min(s->w, cx + radius + 1); ++x) {
            if (std::abs(x - cx) + std::abs(y - cy) <= radius) pixels[y * pitch + x] = color;
        }
    }
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

SDL_Surface* Draw(const std::string& key, int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("artgen: cannot make a surface: ") + SDL_GetError());
    const unsigned h = Hash(key);
    const float hue = static_cast<float>(h % 360u);
    SDL_FillRect(s, nullptr, Map(s, FromHsv(hue, 0.55f, 0.80f)));
    const int border = std::max(2, std::min(width, height) / 32);
    const Rgb dark = FromHsv(hue, 0.70f, 0.35f);
    SDL_Rect edges[] = {{0, 0, width, border},
                        {0, height - border, width, border},
                        {0, 0, border, height},
                        {width - border, 0, border, height}};
    for (auto& e : edges) SDL_FillRect(s, &e, Map(s, dark));
    // Three shapes whose kind, place and hue come from successive bits of the hash.
    unsigned bits = h;
    for (int i = 0; i < 3; ++i) {
        const int cx = static_cast<int>(width * (20 + (bits % 61)) / 100);
        bits /= 61;
        const int cy = static_cast<int>(height * (15 + (bits % 51)) / 100);
        bits /= 51;
        const int radius = std::max(3, std::min(width, height) * static_cast<int>(10 + i * 5) / 100);
        const Uint32 color = Map(s, FromHsv(hue + 120.0f * static_cast<float>(i + 1), 0.65f, 0.95f));
        switch ((h >> (i * 3)) % 3) {
            case 0: FillCircle(s, cx, cy, radius, color); break;
            case 1: FillDiamond(s, cx, cy, radius, color); break;
            default: {
                SDL_Rect r{cx - radius, cy - radius, radius * 2, radius * 2};
                SDL_FillRect(s, &r, color);
            }
        }
    }
    return s;
}

// One white shape on a round badge of the key's hue, ringed darker, over a clear background.
SDL_Surface* DrawIcon(const std::string& key, int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("artgen: cannot make a surface: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    const unsigned h = Hash(key);
    const float hue = static_cast<float>(h % 360u);
    const int cx = width / 2, cy = height / 2, r = std::min(width, height) / 2 - 1;
    FillCircle(s, cx, cy, r, Map(s, FromHsv(hue, 0.70f, 0.30f)));
    FillCircle(s, cx, cy, r - std::max(2, r / 8), Map(s, FromHsv(hue, 0.65f, 0.80f)));
    const Uint32 white = SDL_MapRGBA(s->format, 250, 250, 250, 255);
    const Uint32 dark = Map(s, FromHsv(hue, 0.70f, 0.30f));
    const int inner = r * 11 / 20;
    switch ((h >> 9) % 4) {
        case 0: FillDiamond(s, cx, cy, inner, white); break;
        case 1: {
            SDL_Rect box{cx - inner * 3 / 4, cy - inner * 3 / 4, inner * 3 / 2, inner * 3 / 2};
            SDL_FillRect(s, &box, white);
            break;
        }
        case 2: {
            SDL_Rect bar{cx - inner, cy - inner / 3, inner * 2, inner * 2 / 3};
            SDL_FillRect(s, &bar, white);
            SDL_Rect post{cx - inner / 3, cy - inner, inner * 2 / 3, inner * 2};
            SDL_FillRect(s, &post, white);
            break;
        }
        default: FillCircle(s, cx, cy, inner, white);
    }
    FillCircle(s, cx, cy, std::max(2, inner / 3), dark);
    return s;
}

std::set<std::string> CatalogueKeys(const std::filesystem::path& file, std::vector<std::string>& skipped) {
    std::set<std::string> keys;
    if (file.empty() || !std::filesystem::exists(file)) return keys;
    std::ifstream in(file);
    const Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("entries") || !json["entries"].is_array()) {
        skipped.push_back("artgen: cannot read the catalogue " + file.string() + "; no keys left out");
        return keys;
    }
    for (const auto& e : json["entries"]) {
        if (e.is_object() && e.contains("key") && e["key"].is_string()) keys.insert(e["key"].get<std::string>());
    }
    return keys;
}

}  // namespace

unsigned Hash(const std::string& text) {
    unsigned h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

const std::vector<ImageField>& DefaultFields() {
    static const std::vector<ImageField> fields = {
        {"Card", "Image", 256, 192},       {"Charm", "Image", 128, 128},
        {"SpecialCard", "Image", 256, 192}, {"SpecialCard", "IconAddress", 96, 96},
        {"Enemy", "Icon", 128, 128},       {"Character", "Icon", 128, 128},
        {"Costume", "Icon", 128, 128},     {"Glossary", "Icon", 64, 64, true},
        // The map's partner and boss markers.
        {"Character", "MapCH", 128, 128},  {"MapBoss", "Image", 160, 160},
    };
    return fields;
}

const std::vector<std::string>& DefaultIconKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        for (const char* kind : {"AddCard", "ArmorPenetration", "Attack", "Charge", "Cure", "Debuff",
                                 "Escape", "Heal", "LifeDrain", "None", "Release", "Sacrifice", "SelfDestruction",
                                 "Steal", "Summon"})
            list.push_back(std::string("NextEventIcon/Next_") + kind + ".png");
        // The map's node badges by kind, the cleared mark and the selection ring.
        for (const char* kind : {"Start", "Battle", "EliteBattle", "BossBattle", "Event", "Treasure", "Shop", "Rest",
                                 "Clear", "Failed", "Cleared", "Ring"})
            list.push_back(std::string("MapNode/Icon_") + kind + ".png");
        // The reward buttons' kinds.
        for (const char* kind : {"Money", "Card", "Charm", "SpecialCard"})
            list.push_back(std::string("RewardIcon/Icon_") + kind + ".png");
        return list;
    }();
    return keys;
}

Result Generate(const Options& options) {
    Result result;
    const auto taken = CatalogueKeys(options.existingCatalogue, result.skipped);

    struct Wanted {
        int width, height;
        bool icon;
    };
    // Key -> size, first field wins; std::map keeps the fragment in a stable order.
    std::map<std::string, Wanted> wanted;
    for (const auto& field : options.fields) {
        const auto file = options.masterDir / (field.table + ".json");
        std::ifstream in(file);
        if (!in) {
            result.skipped.push_back("artgen: no table " + file.string() + "; its " + field.field + " keys skipped");
            continue;
        }
        const Json rows = Json::parse(in, nullptr, false);
        if (rows.is_discarded() || !rows.is_array()) {
            result.skipped.push_back("artgen: " + file.string() + " is not a list of records; skipped");
            continue;
        }
        for (const auto& row : rows) {
            if (!row.is_object() || !row.contains(field.field)) continue;
            const auto& value = row[field.field];
            if (value.is_null()) continue;  // no picture wanted
            if (!value.is_string()) {
                result.skipped.push_back("artgen: " + field.table + "." + field.field + " holds no text; skipped");
                continue;
            }
            const auto key = value.get<std::string>();
            if (key.empty()) continue;  // no picture wanted
            if (const auto problem = Engine::AssetKeys::Problem(key); !problem.empty()) {
                result.skipped.push_back("artgen: " + field.table + "." + field.field + " key '" + key +
                                         "' is unusable (" + problem + "); skipped");
                continue;
            }
            if (taken.contains(key)) continue;
            wanted.emplace(key, Wanted{field.width, field.height, field.icon});
        }
    }
    for (const auto& key : options.iconKeys) {
        if (Engine::AssetKeys::Problem(key).empty() && !taken.contains(key))
            wanted.emplace(key, Wanted{options.iconSize, options.iconSize, true});
    }

    Json entries = Json::array();
    for (const auto& [key, size] : wanted) {
        const std::string path = EndsWith(key, ".png") ? key : key + ".png";
        std::filesystem::path out;
        try {
            out = Engine::AssetKeys::ResolveUnder(options.outDir, path);
        } catch (const std::exception& e) {
            result.skipped.push_back("artgen: key '" + key + "' cannot be written: " + e.what() + "; skipped");
            continue;
        }
        std::filesystem::create_directories(out.parent_path());
        SDL_Surface* surface = size.icon ? DrawIcon(key, size.width, size.height) : Draw(key, size.width, size.height);
        const int saved = IMG_SavePNG(surface, out.string().c_str());
        SDL_FreeSurface(surface);
        if (saved != 0) throw std::runtime_error("artgen: cannot write " + out.string() + ": " + IMG_GetError());
        result.images.push_back({key, path, size.width, size.height});
        entries.push_back({{"key", key}, {"type", "Sprite"}, {"path", path}, {"labels", {"Generated"}}});
    }

    std::filesystem::create_directories(options.outDir);
    const auto fragment = options.outDir / kFragmentFile;
    // Written whole to a side file first so a failed run never leaves half a catalogue.
    const auto partial = options.outDir / (std::string(kFragmentFile) + ".part");
    {
        std::ofstream out(partial, std::ios::trunc);
        out << Json{{"entries", entries}}.dump(1) << '\n';
        if (!out) throw std::runtime_error("artgen: cannot write " + partial.string());
    }
    std::filesystem::rename(partial, fragment);
    return result;
}

}  // namespace Zelt::Tools::ArtGen
