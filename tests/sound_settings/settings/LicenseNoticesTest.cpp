/*
 * Checks that the licence text follows the platform flags and that the notices match what the
 * program really uses. The expected libraries are read from the CMake files and the expected fonts
 * from the font constants, so linking a library or changing a font path without updating the
 * licence list fails here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/TestContent.h"
#include "engine/ui/FontAsset.h"
#include "sound_settings/settings/LicenseNotices.h"

namespace Zelt::App::Settings {
namespace {

TEST(LicenseNoticesTest, OnlyEntriesThatCoverThePlatformAreShownEachFollowedByAnEmptyLine) {
    const std::vector<LicenseTextData> entries = {
        {LicenseFlags::Steam, "steam"},
        {LicenseFlags::Switch | LicenseFlags::PS5, "consoles"},
        {LicenseFlags::Steam | LicenseFlags::Switch | LicenseFlags::PS5, "all"},
        {LicenseFlags::None, "none"},
    };
    EXPECT_EQ(GetLicenseText(entries, LicenseFlags::Steam), "steam\n\nall\n\n");
    // A platform set needs every one of its bits.
    EXPECT_EQ(GetLicenseText(entries, LicenseFlags::Switch | LicenseFlags::PS5), "consoles\n\nall\n\n");
    // A notice without flags belongs to no platform, which is why "none" is missing from both
    // texts above.
    EXPECT_FALSE(Matches(LicenseFlags::None, k_currentPlatform));
}

// The imported libraries the build links: every Name::Target of the libraries' CMake files.
std::set<std::string> LinkedCMakeTargets() {
    std::set<std::string> targets;
    const std::regex imported(R"(\b[A-Za-z0-9_]+::[A-Za-z0-9_]+\b)");
    for (const char* file : {"src/CMakeLists.txt", "src/engine/CMakeLists.txt"}) {
        std::ifstream in(App::Testing::ContentPath(file));
        // The function returns a value, so the fatal ASSERT form cannot be used. A file that does
        // not open is reported, and its loop then reads nothing.
        EXPECT_TRUE(in) << file;
        std::string line;
        while (std::getline(in, line)) {
            const auto hash = line.find('#');
            // Text after a hash is dropped first, so a target named just in a CMake comment does
            // not count as linked.
            if (hash != std::string::npos) line.erase(hash);
            for (std::sregex_iterator it(line.begin(), line.end(), imported), end; it != end; ++it) targets.insert(it->str());
        }
    }
    return targets;
}

TEST(LicenseNoticesTest, TheNoticesNameExactlyTheLibrariesCMakeLinksAndTheFontsTheUiLoads) {
    std::set<std::string> listed;
    std::set<std::string> fonts;
    for (const auto& license : LinkedLicenses()) {
        EXPECT_FALSE(license.notice.empty()) << license.name;
        if (!license.cmakeTarget.empty()) {
            // Two licences may not name the same target: the second insert returns false. Font
            // paths may repeat.
            EXPECT_TRUE(listed.insert(std::string(license.cmakeTarget)).second) << license.name;
        }
        if (!license.fontPath.empty()) fonts.insert(std::string(license.fontPath));
    }
    // Set equality works both ways: a linked library without a notice fails, and so does a notice
    // for a library that is not linked.
    EXPECT_EQ(listed, LinkedCMakeTargets());
    EXPECT_EQ(fonts, (std::set<std::string>{Engine::Ui::FontAsset::kDefaultFontPath, Engine::Ui::FontAsset::kFallbackFontPath}));
    // The list alone is not enough: an entry whose flags leave out the current platform would be
    // filtered from the text.
    const std::string text = GetLicenseText(LinkedLicenseEntries(), k_currentPlatform);
    for (const auto& license : LinkedLicenses()) EXPECT_NE(text.find(license.notice), std::string::npos) << license.name;
}

}  // namespace
}  // namespace Zelt::App::Settings
