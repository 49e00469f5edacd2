#pragma once
// A headless app whose locale service reads the shipped string tables, with the language back at "ja".

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text/Language.h"
#include "engine/locale/LocaleService.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Testing {

inline std::filesystem::path SourcePath(const std::string& relative) {
    const char* root = std::getenv("ZELT_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / relative;
}

class LanguageFixture : public ::testing::Test {
protected:
    LanguageFixture() {
        Engine::LocaleService::Reset();
        Language::ResetForTests();
        Engine::LocaleService::SetTablesRoot(SourcePath("content/locale"));
    }
    ~LanguageFixture() override {
        Engine::LocaleService::Reset();
        Language::ResetForTests();
    }

    // Runs a switch to its end.
    Engine::Task<> Await(Engine::Task<> task) {
        app.StepUntil([&] { return task.IsDone(); }, 5);
        return task;
    }

    void SwitchTo(const std::string& name) {
        auto task = Await(Language::ChangeLanguage(name));
        ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded) << name;
    }

    Engine::Test::TestApp app{{.seed = 7}};
};

}  // namespace Zelt::App::Testing
