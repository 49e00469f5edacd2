/*
 * Runs Tool::InertStyleLevels over a folder of JSON tables and checks the warnings it returns as
 * text. The fixture prepares a temporary folder with one story; each case then overwrites the
 * ability and level tables there before the check reads them. A second test runs the same check
 * over the real content folder and accepts no warning.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "master/records/StyleLevelCheck.h"

namespace Zelt::App::Mst {
namespace {

namespace fs = std::filesystem;

fs::path StyleCheckSourceDir() {
    const char* dir = std::getenv("ZELT_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

std::string StyleCheckJoined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// A folder with one story and one style level over one ability per case.
class StyleLevelCheck : public testing::Test {
protected:
    // Clears the folder first, as a run that was cut short may have left tables behind. The story
    // table is the same for all cases and is therefore written once.
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / "style_level_check";
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("Story", R"([{"ID": "story_a"}])");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // check reads a complete file. Opening it also truncates the table of the case before.
    void Write(const std::string& table, const std::string& text) { std::ofstream(dir / (table + ".json")) << text; }

    fs::path dir;
};

TEST_F(StyleLevelCheck, AbilitiesBoughtIntoTheListTheirTypeIsNotReadFromAndUnknownStoriesAreWarned) {
    struct Case {
        const char* type;
        bool permanent;
        const char* condition;
        std::vector<std::string> lines;  // each a part of one warning; none: no warning
    };
    // The same type appears with both flags where it matters: RestRateUP is fine as a bonus and
    // warned of as permanent.
    const Case cases[] = {
        {"MaxHP", true, "", {}},
        {"CostumeActivate", true, "story_a", {}},
        {"RestRateUP", false, "", {}},
        {"RestRateUP", true, "", {"'ab' is a RestRateUP ability marked permanent", "'lv' sells 'ab', which never acts"}},
        {"CardActivate", false, "", {"'ab' is a CardActivate ability marked as a next-run bonus", "'lv' sells 'ab'"}},
        // A level's condition is a story, never another level.
        {"AddMoney", false, "lv_other", {"'lv': Condition 'lv_other' names no Story.ID"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.permanent ? " permanent" : " bonus") + " / " + c.condition);
        Write("StyleAbility", std::string(R"([{"ID": "ab", "IsPermanent": )") + (c.permanent ? "true" : "false") +
                                  R"(, "Type": ")" + c.type + R"(", "TypeValue": "1", "TypeValue2": ""}])");
        Write("StyleLevel", std::string(R"([{"ID": "lv", "StyleID": "s0001", "Order": 1, "NeedExp": 10, "AbilityID": "ab", "Condition": ")") +
                                c.condition + R"("}])");
        const auto warnings = Tool::InertStyleLevels(dir);
        // The count catches a surplus warning, which the search for parts below would not notice.
        EXPECT_EQ(warnings.size(), c.lines.size()) << StyleCheckJoined(warnings);
        for (const auto& part : c.lines) {
            bool found = false;
            for (const auto& line : warnings) found = found || line.find(part) != std::string::npos;
            EXPECT_TRUE(found) << part << "\n" << StyleCheckJoined(warnings);
        }
    }
}

TEST(StyleLevelCheckShipped, TheShippedStyleLevelsAllAct) {
    const fs::path content = StyleCheckSourceDir() / "content/master";
    // Makes sure that the level table is there, so an empty list of warnings cannot come from a
    // wrong path.
    ASSERT_TRUE(fs::is_regular_file(content / "StyleLevel.json")) << content;
    const auto warnings = Tool::InertStyleLevels(content);
    EXPECT_TRUE(warnings.empty()) << StyleCheckJoined(warnings);
}

}  // namespace
}  // namespace Zelt::App::Mst
