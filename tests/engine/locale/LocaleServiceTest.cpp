/*
 * Loads string tables for a chosen locale and checks lookups, fallback, failed loads, links and
 * bindings, and separately how language tags map to SystemLanguage. The fixture writes JSON tables
 * into the scratch folder that its base class has set as the tables root. A test may add or break
 * files, then calls Switch, which selects a locale and steps frames until the load has ended, and
 * reads texts through Get. The locale service is static state shared by the tests, so the base
 * fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LocaleTestSupport.h"
#include "engine/assets/Stowage.h"
#include "engine/locale/LocaleService.h"
#include "engine/locale/LocalizedString.h"
#include "engine/locale/SystemLanguage.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::Testing {
namespace {

// Turns the found flag and the text into one string, so that a missing key reads differently from
// a key whose text is empty.
std::string Get(const std::string& table, const std::string& key) {
    std::string out;
    return LocaleService::TryGetString(table, key, out) ? out : "<missing>";
}

class LocaleServiceTest : public LocaleFixture {
protected:
    // The base constructor has already run, so the folder exists and is the tables root when these
    // files are written.
    LocaleServiceTest() {
        WriteFile("a_ui.json", R"({"table":"UI","entries":{
            "ok":{"ja":"はい","en-US":"OK"},
            "empty":{"ja":"","en-US":""},
            "jaOnly":{"ja":"日本語だけ"}}})");
        WriteFile("b_ui_more.json", R"({"table":"UI","entries":{"more":{"ja":"もっと","en-US":"More"}}})");
    }
};

TEST_F(LocaleServiceTest, ASelectedLocaleLoadsInALaterFrameThenAnnouncesItself) {
    std::vector<std::string> changes;
    auto connection =
        LocaleService::LocaleChanged().Connect([&](const std::string& code) { changes.push_back(code); });
    // Selecting takes effect in two stages: SelectedLocale changes at once, while CurrentLocale
    // and the texts change only when the load ends in a later frame.
    auto task = LocaleService::SetLocaleAsync("en-US");
    EXPECT_EQ(LocaleService::SelectedLocale(), "en-US");
    EXPECT_EQ(LocaleService::CurrentLocale(), "");
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(Get("UI", "ok"), "<missing>");
    app.StepFrames(1);
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(LocaleService::CurrentLocale(), "en-US");
    EXPECT_EQ(changes, (std::vector<std::string>{"en-US"}));
    // Two files add to one table; an empty text stays empty; a key without this locale is missing.
    EXPECT_EQ(Get("UI", "ok"), "OK");
    EXPECT_EQ(Get("UI", "more"), "More");
    EXPECT_EQ(Get("UI", "empty"), "");
    EXPECT_EQ(Get("UI", "jaOnly"), "<missing>");
    // An unknown table counts as a missing text and does not throw.
    EXPECT_EQ(Get("Other", "ok"), "<missing>");
    ASSERT_EQ(Switch("ja").Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Get("UI", "ok"), "はい");
}

TEST_F(LocaleServiceTest, TheFallbackLocaleFillsMissingEntries) {
    // Set before the switch, so the load that follows can bring in the fallback's texts as well.
    LocaleService::SetFallbackLocale("ja");
    ASSERT_EQ(Switch("en-US").Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Get("UI", "jaOnly"), "日本語だけ");
    // The selected locale still wins where it has a text of its own.
    EXPECT_EQ(Get("UI", "ok"), "OK");
    // No locale "fr" is known here, and the call itself refuses it instead of leaving the error to
    // a later load.
    EXPECT_THROW(LocaleService::SetFallbackLocale("fr"), ArgumentError);
}

TEST_F(LocaleServiceTest, AKeyGivenTwiceKeepsItsFirstTextAndIsReported) {
    // Repeats table, key and locale of a_ui.json. The expected "OK" relies on a_ui.json being read
    // before c_dup.json.
    WriteFile("c_dup.json", R"({"table":"UI","entries":{"ok":{"en-US":"Second"}}})");
    ASSERT_EQ(Switch("en-US").Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Get("UI", "ok"), "OK");
    // The duplicate is logged once as an error, yet the load above still succeeds.
    ASSERT_EQ(app.Log().Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(app.Log().Lines(LogLevel::Error)[0].find("the key ok is given twice"), std::string::npos);
}

TEST_F(LocaleServiceTest, AFailedLoadKeepsTheOldLocaleAndItsTexts) {
    ASSERT_EQ(Switch("ja").Status(), TaskStatus::Succeeded);
    // In turn: cut-off JSON, a root that is not an object, no table name, no entries, an entry
    // that is not an object, and a text that is not a string.
    const char* broken[] = {"{",
                            "[]",
                            R"({"entries":{}})",
                            R"({"table":"UI"})",
                            R"({"table":"UI","entries":{"k":"v"}})",
                            R"({"table":"UI","entries":{"k":{"ja":3}}})"};
    for (const char* text : broken) {
        // The same file is overwritten in each round, so one fault at a time is present next to
        // the good tables.
        WriteFile("z_broken.json", text);
        bool changed = false;
        auto connection = LocaleService::LocaleChanged().Connect([&](const std::string&) { changed = true; });
        // The last broken text is wrong only for "ja", yet loading "en-US" must fail too, so texts
        // of other locales are checked as well.
        auto task = Switch("en-US");
        ASSERT_EQ(task.Status(), TaskStatus::Faulted) << text;
        EXPECT_THROW(task.Result(), AssetLoadError);
        EXPECT_FALSE(changed);
        // After a failure the two differ: the selection names the locale that was asked for, while
        // the current one is still the locale whose texts are in use.
        EXPECT_EQ(LocaleService::SelectedLocale(), "en-US");
        EXPECT_EQ(LocaleService::CurrentLocale(), "ja");
        EXPECT_EQ(Get("UI", "ok"), "はい");
    }
}

TEST_F(LocaleServiceTest, AnUnknownLocaleIsRefusedAndChangesNothing) {
    EXPECT_THROW(LocaleService::SelectLocale("fr-FR"), ArgumentError);
    // Codes are compared exactly: "en_US" with an underscore does not stand for "en-US".
    EXPECT_THROW(LocaleService::SelectLocale("en_US"), ArgumentError);
    EXPECT_EQ(LocaleService::SelectedLocale(), "");
    // A refused selection starts no load, so the initialization does not end up faulted.
    EXPECT_EQ(LocaleService::InitializationOperation().Status(), TaskStatus::Succeeded);
}

TEST_F(LocaleServiceTest, AMissingFolderFaultsTheLoad) {
    // Setting a folder that does not exist is accepted; the error shows only when a load tries to
    // read it.
    LocaleService::SetTablesRoot(folder / "nowhere");
    auto task = Switch("ja");
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), AssetLoadError);
}

// Table files are read like asset files: a link may not lead them out of their folder.
TEST_F(LocaleServiceTest, ALinkLeadingOutOfTheFolderFaultsTheLoad) {
    // Lies beside the scratch folder, not in it, so the fixture does not remove it and the test
    // does so itself at the end.
    const std::filesystem::path outside = folder.string() + "-outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "secret.json") << R"({"table":"UI","entries":{"leak":{"ja":"outside"}}})";
    std::filesystem::create_symlink(outside / "secret.json", folder / "c_link.json");
    auto task = Switch("ja");
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), AssetLoadError);
    EXPECT_EQ(Get("UI", "leak"), "<missing>");

    // A link to a file inside the folder is fine.
    std::filesystem::remove(folder / "c_link.json");
    // The link repeats the keys of a_ui.json, and duplicates do not fail a load.
    std::filesystem::create_symlink(folder / "a_ui.json", folder / "c_link.json");
    EXPECT_EQ(Switch("ja").Status(), TaskStatus::Succeeded);
    std::filesystem::remove_all(outside);
}

// The default folder is the asset root's "Locale", resolved like an asset path.
TEST_F(LocaleServiceTest, TheDefaultFolderMayNotLinkOutOfTheAssets) {
    const std::filesystem::path assets = folder / "assets";
    std::filesystem::create_directories(assets);
    // The link leads to a folder full of valid tables, so the link itself is what can make the
    // load fail.
    std::filesystem::create_directory_symlink(folder, assets / "Locale");
    // An empty path goes back to the default folder below the asset root.
    LocaleService::SetTablesRoot({});
    Stowage::SetRoot(assets);
    auto task = Switch("ja");
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), AssetLoadError);
    EXPECT_EQ(Get("UI", "ok"), "<missing>");
}

TEST_F(LocaleServiceTest, OverlappingSelectionsEndOnTheLaterOne) {
    auto first = LocaleService::SetLocaleAsync("en-US");
    // No frame runs between the two calls, so the first load is still pending when the second
    // selection replaces it.
    auto second = LocaleService::SetLocaleAsync("ja");
    app.StepUntil([&] { return first.IsDone() && second.IsDone(); }, 5);
    EXPECT_EQ(LocaleService::CurrentLocale(), "ja");
    EXPECT_EQ(Get("UI", "ok"), "はい");
}

TEST_F(LocaleServiceTest, ABindingDeliversOnEnableLocaleChangeAndNewReference) {
    ASSERT_EQ(Switch("ja").Status(), TaskStatus::Succeeded);
    SceneNode& node = SceneNode::Create("Label");
    // Inactive before the component is added, so the binding starts out disabled.
    node.SetActive(false);
    auto& binding = node.AddComponent<LocalizedStringBinding>();
    std::vector<std::string> delivered;
    auto connection =
        binding.OnUpdateString().Connect([&](const std::string& text) { delivered.push_back(text); });
    binding.SetReference("UI", "ok");
    EXPECT_TRUE(delivered.empty());  // not yet enabled
    node.SetActive(true);
    ASSERT_EQ(Switch("en-US").Status(), TaskStatus::Succeeded);
    // For a key that is not found, the binding delivers the key itself as the text.
    binding.SetReference("UI", "absent");
    node.SetActive(false);
    ASSERT_EQ(Switch("ja").Status(), TaskStatus::Succeeded);  // disabled: nothing delivered
    EXPECT_EQ(delivered, (std::vector<std::string>{"はい", "OK", "absent"}));
}

TEST(SystemLanguageTest, LocaleTagsReadAsLanguages) {
    using L = SystemLanguage;
    // For Chinese, a script such as Hans or Hant decides before the region, so zh-Hans-HK is
    // simplified although zh_HK is traditional; with neither, it stays plain Chinese. An encoding
    // after the dot is ignored. A real language without a value of its own gives Other, while C,
    // POSIX and an empty tag give Unknown.
    const std::pair<const char*, L> cases[] = {
        {"ja_JP.UTF-8", L::Japanese},
        {"ja", L::Japanese},
        {"en_US.UTF-8", L::English},
        {"zh_CN.UTF-8", L::ChineseSimplified},
        {"zh-Hans-HK", L::ChineseSimplified},
        {"zh_SG", L::ChineseSimplified},
        {"zh_TW.Big5", L::ChineseTraditional},
        {"zh-Hant", L::ChineseTraditional},
        {"zh_HK", L::ChineseTraditional},
        {"zh", L::Chinese},
        {"fr_FR", L::French},
        {"ko_KR.UTF-8", L::Korean},
        {"pt_BR", L::Other},
        {"C", L::Unknown},
        {"POSIX", L::Unknown},
        {"", L::Unknown},
        {"C.UTF-8", L::Unknown},
    };
    for (const auto& [tag, language] : cases) EXPECT_EQ(SystemLanguageFromTag(tag), language) << tag;
}

}  // namespace
}  // namespace Zelt::Engine::Testing
