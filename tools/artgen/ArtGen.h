#pragma once
// artgen: draws placeholder artwork that says what a thing is (a symbol per map node, intent, status
// and card category, a figure with a face per combatant and character, a landscape per background; no
// text, so a picture reads the same in every language) for every image key the master tables name
// and for the icons the views name by code, and lists the files in a catalogue fragment the asset
// system reads.

#include <filesystem>
#include <string>
#include <vector>

namespace Zelt::Tools::ArtGen {

// How a key is drawn.
enum class Look {
    Picture,   // a framed picture: a card's or charm's symbol by kind over a tinted ground
    Icon,      // one bold symbol by the key's name on a round badge over a clear background
    Figure,    // a creature or character with a face, its silhouette picked from the key's words
    Backdrop,  // a landscape for a scene's stage, picked from the key's words
};

// Which field of which master table holds an image key, and how large its picture is drawn.
struct ImageField {
    std::string table;  // file stem in the master folder, e.g. "Card"
    std::string field;  // e.g. "Image"
    int width = 128;
    int height = 128;
    Look look = Look::Picture;
    // The field of the same row that tells the picture's kind (a card's "Category", an enemy's
    // "Rank"); empty: the key's own words.
    std::string kindField{};
    // The key is prefix + value + suffix (a background ID names its picture this way).
    std::string prefix{};
    std::string suffix{};
    // Cut into tiles x tiles pictures "<key without .png>/<row>_<column>.png" (a whole-screen picture
    // drawn as one quad shows seams), none under the key itself.
    int tiles = 1;
};

const std::vector<ImageField>& DefaultFields();
// The icons the views name by code: the intents ("NextEventIcon/Next_<kind>.png"), the map's node
// badges and the battle's marks.
const std::vector<std::string>& DefaultIconKeys();

// A key the views name by code that is drawn as something other than an icon (a default stage, a
// default figure).
struct CodeKey {
    std::string key;
    Look look = Look::Figure;
    int width = 128;
    int height = 128;
    int tiles = 1;
};
const std::vector<CodeKey>& DefaultCodeKeys();

struct Options {
    std::filesystem::path masterDir;
    std::filesystem::path outDir;  // the built assets root
    // Keys the hand-made catalogue already lists are left alone (real artwork wins).
    std::filesystem::path existingCatalogue;
    // The event stage's settings: the backgrounds (stages in tiles), characters (figures) and icons it
    // names are drawn too, a stage of an event alone among them. Empty: none.
    std::filesystem::path stageSettings;
    std::vector<ImageField> fields = DefaultFields();
    std::vector<std::string> iconKeys = DefaultIconKeys();
    std::vector<CodeKey> codeKeys = DefaultCodeKeys();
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

// What a key draws as, by its words: the symbol of an icon or picture, the silhouette of a figure,
// the landscape of a backdrop (a character's outfit after a "+": "witch+stars"). Exposed so a test can tell kinds apart without reading pixels.
std::string MotifOf(const std::string& key, const std::string& kind, Look look);

}  // namespace Zelt::Tools::ArtGen
