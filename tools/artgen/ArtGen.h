#pragma once
// artgen: draws simple placeholder artwork (shapes, colours from the key, the name) for every image key
// the master tables name, and lists the files in a catalogue fragment the asset system reads.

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
};

const std::vector<ImageField>& DefaultFields();

struct Options {
    std::filesystem::path masterDir;
    std::filesystem::path outDir;  // the built assets root
    // Keys the hand-made catalogue already lists are left alone (real artwork wins).
    std::filesystem::path existingCatalogue;
    // The name is drawn with the first font that has all its glyphs (the CJK fallback has no Latin).
    std::vector<std::filesystem::path> fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    std::vector<ImageField> fields = DefaultFields();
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
