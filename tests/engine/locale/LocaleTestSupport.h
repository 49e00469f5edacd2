#pragma once
// A headless app with a fresh locale service reading string tables from a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/locale/LocaleService.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Testing {

class LocaleFixture : public ::testing::Test {
protected:
    LocaleFixture() {
        LocaleService::Reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("zelt-locale-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        LocaleService::SetTablesRoot(folder);
    }
    ~LocaleFixture() override {
        LocaleService::Reset();
        std::filesystem::remove_all(folder);
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    // Selects and steps until the load has ended.
    Task<> Switch(const std::string& code) {
        auto task = LocaleService::SetLocaleAsync(code);
        app.StepUntil([&] { return task.IsDone(); }, 5);
        return task;
    }

    Engine::Test::TestApp app{{.seed = 7}};
    std::filesystem::path folder;
};

}  // namespace Zelt::Engine::Testing
