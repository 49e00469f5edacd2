/*
 * Checks that a setting record starts from the language in force, and that ReflectTask applies its
 * language before its screen settings. The tests share the one environment returned by
 * SettingEnvironment::Current(): callbacks installed there append to a vector, which shows the
 * order in which ReflectTask called them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/text/Language.h"
#include "core/text/TextTable.h"
#include "engine/locale/LocaleService.h"
#include "save/records/SettingParameter.h"

namespace Zelt::App::Testing {
namespace {

using Save::Parameter::ScreenSize;
using Save::Parameter::SettingEnvironment;
using Save::Parameter::SettingParameter;
using LT = Language::LanguageType;

class SettingReflectTest : public LanguageFixture {
protected:
    // The callbacks capture a test's locals by reference, so a default environment must replace
    // them once the test body has ended.
    ~SettingReflectTest() override { SettingEnvironment::Current() = SettingEnvironment{}; }
};

TEST_F(SettingReflectTest, ANewRecordTakesTheCurrentLanguage) {
    SwitchTo("zh_TW");
    SettingParameter setting;
    EXPECT_EQ(setting.GetLanguageType(), LT::zh_TW);
}

TEST_F(SettingReflectTest, TheSavedLanguageIsSwitchedToByNameBeforeTheScreen) {
    std::vector<std::string> calls;
    auto& environment = SettingEnvironment::Current();
    environment.changeScreen = [&](ScreenSize, bool) {
        // Reading the locale inside the callback is what ties the order down: "screen in zh-CN"
        // can only appear if the switch took effect first.
        calls.push_back("screen in " + Engine::LocaleService::CurrentLocale());
    };
    environment.setTargetFrameRate = [&](int fps) { calls.push_back("fps " + std::to_string(fps)); };
    SettingParameter setting;
    setting.SetLanguageType(LT::zh_CN);
    auto task = Await(setting.ReflectTask());
    ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    EXPECT_EQ(Language::CurrentLanguageType(), LT::zh_CN);
    EXPECT_EQ(TextTable::GetUIText("Common_OK"), "确定");
    EXPECT_EQ(calls, (std::vector<std::string>{"screen in zh-CN", "fps 60"}));
    EXPECT_TRUE(app.Log().Contains("<color=lime>言語を zh_CN に切替</color>"));
}

}  // namespace
}  // namespace Zelt::App::Testing
