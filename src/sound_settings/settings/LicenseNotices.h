#pragma once
// The licence notices: entries that each name the platforms they apply to, the text assembled for the
// current platform, and the program's own list of the libraries and fonts the build links.

#include <string>
#include <string_view>
#include <vector>

namespace Zelt::App::Settings {

enum class LicenseFlags : unsigned { None = 0, Steam = 1, Switch = 2, PS5 = 4 };

constexpr LicenseFlags operator|(LicenseFlags a, LicenseFlags b) {
    return static_cast<LicenseFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// The platform this program is built for.
inline constexpr LicenseFlags k_currentPlatform = LicenseFlags::Steam;

// Every bit of current is among the entry's active flags.
constexpr bool Matches(LicenseFlags active, LicenseFlags current) {
    return (static_cast<unsigned>(active) & static_cast<unsigned>(current)) == static_cast<unsigned>(current);
}

struct LicenseTextData {
    LicenseFlags activeFlags = LicenseFlags::None;
    std::string text;
};

// The matching entries' texts in order, each followed by a line break and an empty line.
std::string GetLicenseText(const std::vector<LicenseTextData>& entries, LicenseFlags current);

// One library or font the program is built with.
struct LinkedLicense {
    std::string_view name;
    // The CMake target it is linked as; empty for a font.
    std::string_view cmakeTarget;
    // The font file the UI loads; empty for a library.
    std::string_view fontPath;
    std::string_view notice;
};

const std::vector<LinkedLicense>& LinkedLicenses();
// The notices of LinkedLicenses, for every platform.
std::vector<LicenseTextData> LinkedLicenseEntries();

}  // namespace Zelt::App::Settings
