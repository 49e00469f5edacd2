// The sample stories and events together use every command type the scenario form knows.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/runtime/FileRead.h"
#include "event/scenario/ScenarioData.h"

namespace Zelt::App::Event::Testing {
namespace {

TEST(SampleScenarioTest, TheSampleScenariosUseEveryCommandType) {
    const auto root = std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "ScenarioAssets";
    ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    std::set<std::string, std::less<>> used;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        auto read = ScenarioJson::Parse(Engine::ReadFileCapped(entry.path(), 4u << 20, "scenario"), entry.path().string());
        for (const auto& issue : read.issues) ADD_FAILURE() << issue.Text();
        if (!read.scenario) continue;
        ++files;
        for (const auto& command : read.scenario->Commands()) used.emplace(command->TypeName());
    }
    ASSERT_GT(files, 0);
    std::string missing;
    for (auto name : ScenarioJson::TypeNames())
        if (!used.contains(name)) missing += " " + std::string(name);
    EXPECT_TRUE(missing.empty()) << "no sample scenario uses:" << missing;
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
