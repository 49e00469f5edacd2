/*
 * Checks TextTable lookups in the current language, then scans the shipped tables and content
 * files for texts that break a wording rule. The lookup tests need the fixture's app, because a
 * language switch takes frames to finish. The ShippedStringTablesTest cases run without it: they
 * load a locale's tables by name through ReadTables and walk the entries, printing the locale and
 * key, or the file path, of an offending text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "TextTestSupport.h"
#include "core/text/Language.h"
#include "core/text/TextTable.h"
#include "engine/locale/LocaleService.h"

namespace Zelt::App::Testing {
namespace {

using Engine::LogLevel;

class TextTableTest : public LanguageFixture {
protected:
    TextTableTest() { SwitchTo("ja"); }
};

TEST_F(TextTableTest, NullEmptyAndMissingKeysComeBackUnchanged) {
    // Only the optional overload can report absence; a null character pointer gives an empty
    // string instead.
    EXPECT_EQ(TextTable::GetUIText(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(TextTable::GetUIText(std::optional<std::string>("Common_OK")), "OK");
    EXPECT_EQ(TextTable::GetUIText(""), "");
    EXPECT_EQ(TextTable::GetUIText(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(TextTable::GetUIText("No_Such_Key"), "No_Such_Key");
    // Each table answers only its own keys.
    EXPECT_EQ(TextTable::GetUIText("Story_Prologue_002"), "Story_Prologue_002");
    EXPECT_EQ(TextTable::GetStoryText("Story_Prologue_002"), "ここは……どこ？");
    EXPECT_EQ(TextTable::GetStoryText(std::optional<std::string>()), std::nullopt);
    // A missing key is not treated as a fault: the lookups above leave no error or warning in the
    // log.
    EXPECT_TRUE(app.Log().Lines(LogLevel::Error).empty());
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
}

TEST_F(TextTableTest, TextsFollowTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "キャンセル"}, {"en_US", "Cancel"}, {"zh_TW", "取消"}, {"zh_CN", "取消"}};
    for (const auto& [language, text] : cases) {
        SwitchTo(language);
        EXPECT_EQ(TextTable::GetUIText("Common_Cancel"), text) << language;
    }
    // Both Chinese tables use 取消, so the cases above cannot tell them apart. This key can: 確定
    // here, 确定 in zh_CN.
    SwitchTo("zh_TW");
    EXPECT_EQ(TextTable::GetUIText("Common_OK"), "確定");
}

TEST(ShippedStringTablesTest, NoTextLeavesAPluralToTheReader) {
    // "card(s)": a count reads in its proper form, with a key of its own for one where the language
    // needs it.
    const auto root = SourcePath("content/locale");
    for (const auto& code : Engine::LocaleService::Locales()) {
        for (const auto& [name, table] : Engine::LocaleService::ReadTables(root, code))
            for (const auto& [key, text] : table.Entries())
                EXPECT_EQ(text.find("(s)"), std::string::npos) << code << " " << name << " " << key << ": " << text;
    }
}

TEST(ShippedStringTablesTest, CharmsGoByOneWordInEachLanguage) {
    // The content's word for a charm; the other one a language might use never shows.
    const std::pair<const char*, const char*> others[] = {{"ja", "チャーム"}, {"en-US", "Amulet"}, {"zh-TW", "符咒"}, {"zh-CN", "符咒"}};
    const auto root = SourcePath("content/locale");
    for (const auto& [code, word] : others) {
        for (const auto& [name, table] : Engine::LocaleService::ReadTables(root, code))
            for (const auto& [key, text] : table.Entries())
                EXPECT_EQ(text.find(word), std::string::npos) << code << " " << key << ": " << text;
    }
}

TEST(ShippedStringTablesTest, KanaAndReadingsStayInJapanese) {
    // A reading over a Chinese word, or kana in an English line, is a Japanese text leaking through.
    // The middle dot is shared punctuation, not kana.
    const auto hasKana = [](const std::string& text) {
        // Writing the bound as i + 2 avoids size() - 2, which would wrap around for texts under
        // two bytes. Stepping by single bytes is enough, since E3 is a lead byte in UTF-8 and
        // cannot occur inside another character. For か, E3 81 8B, the first test passes and the
        // result is true.
        for (std::size_t i = 0; i + 2 < text.size(); ++i) {
            // Plain char may be signed, in which case 0xE3 would be negative and the comparisons
            // below would not match.
            const auto b0 = static_cast<unsigned char>(text[i]);
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            // U+3040..U+30FF is E3 81 80 .. E3 83 BF in UTF-8.
            if (b0 != 0xE3 || b1 < 0x81 || b1 > 0x83) continue;
            // E3 83 BB is the middle dot. The scan goes on after it, so kana later in the same
            // text is still found.
            if (b1 == 0x83 && b2 == 0xBB) continue;
            return true;
        }
        return false;
    };
    const auto root = SourcePath("content/locale");
    for (const auto& code : Engine::LocaleService::Locales()) {
        if (code == "ja") continue;
        for (const auto& [name, table] : Engine::LocaleService::ReadTables(root, code))
            for (const auto& [key, text] : table.Entries()) {
                EXPECT_FALSE(hasKana(text)) << code << " " << key << ": " << text;
                // A reading spelled without kana would pass the check above, so its opening mark
                // is looked for separately.
                EXPECT_EQ(text.find("《"), std::string::npos) << code << " " << key << ": " << text;
            }
    }
}

TEST(ShippedStringTablesTest, AnEllipsisIsNotFollowedByAFullStop) {
    // "……" already ends the sentence; a full stop after it reads as a doubled stop.
    const auto doubled = [](const std::string& text) { return text.find("\u2026\u3002") != std::string::npos; };
    const auto root = SourcePath("content/locale");
    // English is left out because the pattern ends in the ideographic full stop.
    for (const char* code : {"ja", "zh-TW", "zh-CN"})
        for (const auto& [name, table] : Engine::LocaleService::ReadTables(root, code))
            for (const auto& [key, text] : table.Entries()) EXPECT_FALSE(doubled(text)) << code << " " << key << ": " << text;
    // The master data's and the scenarios' own texts.
    for (const char* folder : {"content/master", "content/scenario"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath(folder))) {
            // The recursive iterator also yields the folders themselves, which cannot be read as
            // text.
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_FALSE(doubled(text)) << entry.path();
        }
}

TEST(ShippedStringTablesTest, EveryKeyHasATextInEveryLocale) {
    const auto root = SourcePath("content/locale");
    const auto japanese = Engine::LocaleService::ReadTables(root, "ja");
    // Japanese is the reference for the loops below. Without these two checks, an empty result
    // would leave them nothing to compare and the test would pass.
    ASSERT_EQ(japanese.count("UI_TextTable"), 1u);
    ASSERT_EQ(japanese.count("Story_TextTable"), 1u);
    for (const auto& code : Engine::LocaleService::Locales()) {
        const auto tables = Engine::LocaleService::ReadTables(root, code);
        // With equal table counts, finding each Japanese name through at(), which throws on a
        // missing one, also rules out extra tables.
        ASSERT_EQ(tables.size(), japanese.size()) << code;
        for (const auto& [name, table] : japanese) {
            const auto& other = tables.at(name);
            for (const auto& [key, text] : table.Entries())
                EXPECT_NE(other.Find(key), nullptr) << code << " " << key;
            // The lookups show that no Japanese key is missing; the equal count shows that no
            // further key was added.
            EXPECT_EQ(other.Count(), table.Count()) << code << " " << name;
        }
    }
}

}  // namespace
}  // namespace Zelt::App::Testing
