/*
 * Takes Language through its start, normal switches, rejected names, a failed load and two
 * overlapping switches. Two states move at different times: the language type changes within the
 * call, while LocaleService's current locale and the UI texts follow when the string tables have
 * loaded. Tests that use Await look at the settled state, and those that hold on to the task look
 * at the time between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/text/Language.h"
#include "core/text/TextTable.h"
#include "engine/app/Application.h"
#include "engine/locale/LocaleService.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Testing {
namespace {

using Engine::LocaleService;
using Engine::LogLevel;
using Engine::SystemLanguage;
using Engine::TaskStatus;
using LT = Language::LanguageType;

using LanguageTest = LanguageFixture;

TEST_F(LanguageTest, TheSystemLanguageChoosesTheStartingLanguage) {
    struct Case {
        SystemLanguage system;
        LT language;
        const char* locale;
    };
    // Languages without a type of their own start in en_US. That includes plain Chinese, which
    // does not say whether Simplified or Traditional is meant.
    const Case cases[] = {
        {SystemLanguage::Japanese, LT::ja, "ja"},
        {SystemLanguage::ChineseSimplified, LT::zh_CN, "zh-CN"},
        {SystemLanguage::ChineseTraditional, LT::zh_TW, "zh-TW"},
        {SystemLanguage::English, LT::en_US, "en-US"},
        {SystemLanguage::French, LT::en_US, "en-US"},
        {SystemLanguage::Korean, LT::en_US, "en-US"},
        {SystemLanguage::Chinese, LT::en_US, "en-US"},
        {SystemLanguage::Unknown, LT::en_US, "en-US"},
        {SystemLanguage::Other, LT::en_US, "en-US"},
    };
    for (const auto& c : cases) {
        // The source refers to the current case, so it is replaced in each round before the
        // language is initialised again.
        Language::SetSystemLanguageSource([&] { return c.system; });
        auto task = Await(Language::InitializeTask());
        ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
        EXPECT_EQ(Language::CurrentLanguageType(), c.language) << c.locale;
        EXPECT_EQ(LocaleService::CurrentLocale(), c.locale);
    }
    EXPECT_TRUE(app.Log().Lines(LogLevel::Error).empty());
}

TEST_F(LanguageTest, WithoutASourceTheApplicationReportsTheSystemLanguage) {
    // Answers for LANG alone and reports other variables as unset, so the settings of the machine
    // running the test have no influence.
    Engine::Application::SetEnvironmentReader([](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "LANG") return "zh_TW.UTF-8";
        return std::nullopt;
    });
    const auto task = Await(Language::InitializeTask());
    // Reset before the assertion, because a failing ASSERT leaves the test at once and would keep
    // the reader installed for later tests.
    Engine::Application::Reset();
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Language::CurrentLanguageType(), LT::zh_TW);
}

TEST_F(LanguageTest, ASwitchSetsTheLanguageAtOnceAndLogsWhenTheTablesAreIn) {
    EXPECT_EQ(Language::CurrentLanguageType(), LT::ja);
    auto task = Language::ChangeLanguage("zh_TW");
    EXPECT_EQ(Language::CurrentLanguageType(), LT::zh_TW);
    EXPECT_EQ(LocaleService::SelectedLocale(), "zh-TW");
    // No frame has been stepped since the call, so this is the time between: the new language is
    // set and its locale selected, but the tables are not in and the success line is not yet
    // logged.
    EXPECT_FALSE(task.IsDone());
    EXPECT_FALSE(app.Log().Contains("言語を"));
    EXPECT_EQ(Await(std::move(task)).Status(), TaskStatus::Succeeded);
    EXPECT_EQ(LocaleService::CurrentLocale(), "zh-TW");
    EXPECT_EQ(app.Log().Lines(LogLevel::Info),
              (std::vector<std::string>{"<color=lime>言語を zh_TW に切替</color>"}));
}

TEST_F(LanguageTest, ANameThatIsNoLanguageTypeChangesNothing) {
    ASSERT_EQ(Await(Language::ChangeLanguage("en_US")).Status(), TaskStatus::Succeeded);
    app.Log().Clear();
    // Names must match a type name exactly. "zh-TW" is a locale code, "EN_US" and "Ja" differ in
    // case, and "4" shows that a number is not accepted in place of a name.
    for (const char* name : {"zh-TW", "EN_US", "", "Ja", "4"}) {
        auto task = Language::ChangeLanguage(name);
        // The status is read without awaiting, so a rejected name has to give a task that is
        // already complete, and one that succeeded rather than failed.
        EXPECT_EQ(task.Status(), TaskStatus::Succeeded) << name;
        EXPECT_EQ(Language::CurrentLanguageType(), LT::en_US);
        EXPECT_EQ(LocaleService::SelectedLocale(), "en-US");
    }
    EXPECT_EQ(
        app.Log().Lines(LogLevel::Error),
        (std::vector<std::string>{"LanguageTypeに変換できません。zh-TW",
                                  "LanguageTypeに変換できません。EN_US", "LanguageTypeに変換できません。",
                                  "LanguageTypeに変換できません。Ja", "LanguageTypeに変換できません。4"}));
}

TEST_F(LanguageTest, AFailedSwitchKeepsTheOldTextsReportsAndPassesTheErrorOn) {
    ASSERT_EQ(Await(Language::ChangeLanguage("ja")).Status(), TaskStatus::Succeeded);
    // Moved only after the Japanese tables have loaded, so that just the next switch fails and
    // there are old texts to keep.
    LocaleService::SetTablesRoot(SourcePath("content/no-such-folder"));
    auto task = Await(Language::ChangeLanguage("en_US"));
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.Result(), Engine::AssetLoadError);
    // The language (and with it the master texts) moved; the string tables did not.
    EXPECT_EQ(Language::CurrentLanguageType(), LT::en_US);
    EXPECT_EQ(LocaleService::CurrentLocale(), "ja");
    EXPECT_EQ(TextTable::GetUIText("Common_Cancel"), "キャンセル");
    const auto errors = app.Log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Calling rfind with position 0 tests for a prefix. The error's own text follows the bracket
    // and is left open.
    EXPECT_EQ(errors[0].rfind("<color=red>言語の切替に失敗：en_US (", 0), 0u) << errors[0];
}

TEST_F(LanguageTest, NamesAndLocaleCodes) {
    EXPECT_EQ(Language::GetTypeNames(), (std::vector<std::string>{"ja", "en_US", "zh_TW", "zh_CN"}));
    // The value 9 is outside the enum. Its locale code falls back to en-US, while its type name is
    // the number written as text.
    const std::pair<LT, const char*> codes[] = {{LT::ja, "ja"},
                                                {LT::en_US, "en-US"},
                                                {LT::zh_TW, "zh-TW"},
                                                {LT::zh_CN, "zh-CN"},
                                                {static_cast<LT>(9), "en-US"}};
    for (const auto& [type, code] : codes) EXPECT_EQ(Language::GetLocaleCode(type), code);
    EXPECT_EQ(Language::GetTypeName(static_cast<LT>(9)), "9");
}

TEST_F(LanguageTest, TheLaterOfTwoOverlappingSwitchesWins) {
    auto first = Language::ChangeLanguage("zh_CN");
    auto second = Language::ChangeLanguage("en_US");
    // Waits for both tasks, since a first switch that finished late could otherwise overwrite the
    // locale after the checks had passed.
    app.StepUntil([&] { return first.IsDone() && second.IsDone(); }, 5);
    EXPECT_EQ(Language::CurrentLanguageType(), LT::en_US);
    EXPECT_EQ(LocaleService::CurrentLocale(), "en-US");
    EXPECT_EQ(TextTable::GetUIText("Common_Cancel"), "Cancel");
}

}  // namespace
}  // namespace Zelt::App::Testing
