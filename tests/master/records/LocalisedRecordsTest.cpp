/*
 * Publishes a small database in several languages and checks the texts and settings that records
 * read from it. The fixture fills the Glossary, TutorialPage and Setting slots, and tests reach
 * them through MstMemoryManager or through records they build by hand. The current language comes
 * from the base fixture's "language" member, which tests change between lookups. Much of the suite
 * turns on the difference between an absent text, an empty text and a missing row.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;

// A published database with a few glossary rows, tutorial pages and settings.
class LocalisedRecords : public Testing::PublishedDatabaseTest {
protected:
    void SetUp() override {
        // A null argument becomes an absent text, which is not the same as an empty one; g4 has no
        // name that way, while g5 has an empty key.
        auto g = [](const char* id, const char* master, const char* lang, const char* name,
                    const char* text) {
            return std::make_shared<const Glossary>(Glossary::Fields{id, master, lang, name, text, {}});
        };
        // Rows in ID order, as the file holds them.
        auto glossary = std::make_shared<const GlossaryTable>(std::vector{
            g("g1", "map_a", "ja", "森", "深い森"), g("g2", "map_a", "en_US", "Forest", "A deep forest"),
            g("g3", "Difficulty_Easy", "ja", "やさしい", "やさしい難易度"),
            g("g4", "nameless", "ja", nullptr, "t"), g("g5", "", "ja", "empty key", "empty key text")});
        // "hidden" fills the field before the text, so a test that reads the wrong field would see
        // it.
        auto page = [](const char* id, int n, const char* lang, const char* text) {
            return std::make_shared<const TutorialPage>(
                TutorialPage::Fields{id, n, lang, "hidden", text, {}});
        };
        // The pages of T1 stand as 2, 0, 1 for "ja" with an "en_US" row among them, so GetList has
        // to both filter and sort.
        auto pages = std::make_shared<const TutorialPageTable>(std::vector{
            page("T1", 2, "ja", "two"), page("T1", 0, "ja", "title"), page("T1", 0, "en_US", "en title"),
            page("T1", 1, "ja", "one"), page("T2", 0, "ja", "only ja")});
        auto s = [](const char* id, const char* value) {
            return std::make_shared<const Setting>(Setting::Fields{id, value});
        };
        // One value that is no number, one good number and one absent value: the three kinds of
        // row that GetData has to handle.
        auto settings = std::make_shared<const SettingTable>(
            std::vector{s("MaxHP", "abc"), s("MaxMoney", "500"), s("NoValue", nullptr)});
        MemoryDatabase::Slots slots;
        slots[*TableSlot("Glossary")] = glossary;
        slots[*TableSlot("TutorialPage")] = pages;
        slots[*TableSlot("Setting")] = settings;
        Publish(std::move(slots));
    }
};

// One table pointer is kept through all the language changes, so the language has to be read at
// each lookup and not when the table is built or fetched.
TEST_F(LocalisedRecords, GlossaryLookupFollowsTheCurrentLanguageWithoutFallback) {
    auto glossary = MstMemoryManager::Glossary();
    EXPECT_EQ(glossary->FindByMasterID("map_a")->Name(), "森");
    language = "en_US";
    EXPECT_EQ(glossary->FindByMasterID("map_a")->Name(), "Forest");
    // There is no "zh_CN" row for the key, and the "ja" row must not stand in for it.
    language = "zh_CN";
    std::shared_ptr<const Glossary> out;
    EXPECT_FALSE(glossary->TryFindByMasterID("map_a", out));
    EXPECT_EQ(out, nullptr);
    language = "ja";
    // Keys are compared exactly, so a different case finds nothing.
    EXPECT_EQ(glossary->FindByMasterID("MAP_A"), nullptr);
    // Back to languages looked up before.
    EXPECT_EQ(glossary->FindByMasterID("map_a")->Name(), "森");
    language = "en_US";
    EXPECT_EQ(glossary->FindByMasterID("map_a")->Name(), "Forest");
}

TEST_F(LocalisedRecords, AnAbsentKeyFindsNothingEvenWhereARowHasAnEmptyKey) {
    auto glossary = MstMemoryManager::Glossary();
    EXPECT_EQ(glossary->FindByMasterID("")->Name(), "empty key");  // an empty key is a key
    // A default MstString is absent, unlike the empty string above, and must not land on row g5.
    EXPECT_EQ(glossary->FindByMasterID(MstString()), nullptr);
    std::shared_ptr<const Glossary> out;
    EXPECT_FALSE(glossary->TryFindByMasterID(MstString(), out));
    // Records whose key is absent show empty texts, not the empty key's.
    Map noMap({MstString(), 3});
    // These records look their texts up by their own key. If an absent key were treated as "", the
    // map would show "empty key" here.
    EXPECT_EQ(noMap.Name(), "");
    EXPECT_EQ(noMap.Text(), "");
    Dialog noDialog({MstString(), "set"});
    EXPECT_EQ(noDialog.Title(), "");
    Character noCharacter({});
    EXPECT_EQ(noCharacter.Name(), "");
}

TEST_F(LocalisedRecords, GlossaryRowsWithoutAKeyOrALanguageMatchNothingAndARepeatedKeyFindsTheFirst) {
    // The ID doubles as the name, so a row is known by what makes it special.
    auto g = [](const char* id, const char* master, const char* lang) {
        return std::make_shared<const Glossary>(Glossary::Fields{id, master, lang, id, {}, {}});
    };
    // Out of key order on purpose; "dup" is there twice (a table that fails validation).
    const GlossaryTable table{{g("z_absent_key", nullptr, "ja"), g("y_absent_lang", "", nullptr),
                               g("x_dup_first", "dup", "ja"), g("w_empty", "", "ja"), g("v_dup_second", "dup", "ja"),
                               g("u_other_lang", "dup", "en_US")}};
    // "" with "ja" has to pass over the two earlier rows that lack a key or a language. For "dup"
    // the winner is x_dup_first, the first in the order given, although v_dup_second has the lower
    // ID.
    const struct {
        const char* key;
        const char* lang;
        const char* found;  // null: nothing
    } cases[] = {{"", "ja", "w_empty"},   {"dup", "ja", "x_dup_first"}, {"dup", "en_US", "u_other_lang"},
                 {"", "en_US", nullptr},  {"dup", "zh_CN", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + c.lang);
        language = c.lang;
        const auto& row = table.FindByMasterID(c.key);
        if (c.found) {
            // Stops the test before the null row would be dereferenced in the next check.
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->ID(), c.found);
        } else {
            EXPECT_EQ(row, nullptr);
        }
        // The sorted key answers the same.
        const auto& sorted = table.FindByMasterIDAndLaungage({c.key, c.lang});
        // Compares pointers, so for the repeated key the sorted index must also give the first
        // row, and null where the other lookup gives null.
        EXPECT_EQ(sorted, row);
    }
}

// A missing glossary row gives an empty text that has a value, while a row whose name is absent
// passes that absence on. Callers can tell the two apart with HasValue.
TEST_F(LocalisedRecords, MapTextsAreEmptyWhenMissingAndAbsentWhenTheEntryHasNone) {
    // The map itself is in no table; its key is enough to find the glossary texts.
    Map forest({"map_a", 1});
    EXPECT_EQ(forest.Text(), "深い森");
    language = "zh_TW";
    EXPECT_TRUE(forest.Name().HasValue());
    EXPECT_EQ(forest.Name(), "");
    language = "ja";
    Map nameless({"nameless", 2});
    EXPECT_FALSE(nameless.Name().HasValue());
}

TEST_F(LocalisedRecords, TutorialPagesOfTheCurrentLanguageByPage) {
    auto pages = MstMemoryManager::TutorialPage()->GetList("T1");
    std::vector<std::string> texts;
    for (const auto& p : pages) texts.push_back(p->GetText().Str());
    // Page 0 comes first, whatever the order of the rows.
    EXPECT_EQ(texts, (std::vector<std::string>{"title", "one", "two"}));
    language = "en_US";
    EXPECT_EQ(MstMemoryManager::TutorialPage()->GetList("T1").size(), 1u);
    // T2 has a "ja" page only, and the list stays empty rather than showing that one.
    EXPECT_TRUE(MstMemoryManager::TutorialPage()->GetList("T2").empty());
}

TEST_F(LocalisedRecords, SettingsFallBackToTheCallersDefault) {
    auto settings = MstMemoryManager::Setting();
    EXPECT_EQ(settings->GetData<std::int32_t>("MaxDeckCard", 999), 999);  // no row
    EXPECT_EQ(settings->GetData<std::int32_t>("MaxHP", 999), 999);        // not a number
    EXPECT_EQ(settings->GetData<std::int32_t>("MaxMoney", 9999), 500);
    EXPECT_EQ(settings->GetData<std::int32_t>("maxmoney", 9999), 9999);  // keys are exact
    // The row exists but its value is absent, which counts as having no setting.
    EXPECT_EQ(settings->GetData<std::int32_t>("NoValue", 6), 6);
}

TEST_F(LocalisedRecords, DifficultyTextLogsWhenMissing) {
    // The glossary key is put together from "Difficulty_" and the member's name, here
    // "Difficulty_Easy", which is row g3.
    EXPECT_EQ(DifficultyInfo::GetText(DifficultyType::Easy), "やさしい難易度");
    // A text that is found must log nothing, so the line checked below can only come from the
    // missing one.
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
    DifficultyInfo normal({DifficultyType::Normal, "charm"});
    language = "en_US";
    EXPECT_EQ(normal.Text(), "");
    // Exactly one error line, which names the difficulty and the language that was looked up.
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error),
              std::vector<std::string>{"難易度テキスト(Normal,en_US)がありません"});
}

}  // namespace
}  // namespace Zelt::App::Mst
