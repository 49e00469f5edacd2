#pragma once
// artgen: draws simple placeholder artwork (shapes and colours from the key; no text, so a picture reads
// the same in every language) for every image key the master tables name and for the icons the battle
// views name by code, and lists the files in a catalogue fragment the asset system reads.

#include <filesystem>
#include <string>
#include <vector>

namespace Zelt::Tools::ArtGen {

// Which field of which master table holds an image key, and how large its picture is drawn.
struct ImageField {
    std::string table;  // file stem in the master folder, e.g. "Card"
    std::string field;  // e.g. "Image"
    int width = 128;
    int height = 128;
    // Drawn as an icon: one bold shape on a round badge over a clear background.
    bool icon = false;
};

const std::vector<ImageField>& DefaultFields();
// The intent icons the enemy views name by code ("NextEventIcon/Next_<kind>.png").
const std::vector<std::string>& DefaultIconKeys();

struct Options {
    std::filesystem::path masterDir;
    std::filesystem::path outDir;  // the built assets root
    // Keys the hand-made catalogue already lists are left alone (real artwork wins).
    std::filesystem::path existingCatalogue;
    std::vector<ImageField> fields = DefaultFields();
    std::vector<std::string> iconKeys = DefaultIconKeys();
    int iconSize = 64;
};

struct GeneratedImage {
    std::string key;
    std::string path;  // relative to outDir
    int width = 0;
    int height = 0;
};

struct Result {
    std::vector<GeneratedImage> images;
    std::vector<std::string> skipped;  // one message per unusable key or table
};

inline constexpr const char* kFragmentFile = "catalogue.generated.json";

// Writes the PNGs and outDir/catalogue.generated.json. Unusable keys and unreadable tables are skipped
// with a message; only a failure to write output throws (std::runtime_error).
Result Generate(const Options& options);

// The colour seed of a key (FNV-1a), stable across runs and machines.
unsigned Hash(const std::string& text);

}  // namespace Zelt::Tools::ArtGen
