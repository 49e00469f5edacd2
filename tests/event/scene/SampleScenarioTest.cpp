// The sample stories and events together use every command type the scenario form knows; an event's
// line that tells of a window or a panel comes before it, not after the player has dismissed it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/runtime/FileRead.h"
#include "event/scenario/ScenarioCommands.h"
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

// Each line opens the stretch it tells: the command it speaks of follows it before the next line, label,
// jump or choice, so the window, the panel or the deletion shows after the player has read why.
TEST(SampleScenarioTest, AnEventsLineComesBeforeTheWindowItTells) {
    struct Telling {
        const char* file;
        const char* line;
        const char* command;
    };
    const Telling tellings[] = {
        {"ember_fox", "Event_EmberFox_Fed", "CardLostCommand"},
        {"ember_fox", "Event_EmberFox_Followed", "CardLevelUpCommand"},
        {"ember_fox", "Event_EmberFox_Shooed", "CardLostCommand"},
        {"ember_fox", "Event_EmberFox_005", "CharmDuplicateCommand"},
        {"ember_fox", "Event_EmberFox_005", "RewardGetCommand"},
        {"old_shrine", "Event_OldShrine_Prayed", "SetSystemDialogCommand"},
        {"old_shrine", "Event_OldShrine_Blood", "CharmSubAbilitiesRedrawCommand"},
        {"lost_peddler", "Event_LostPeddler_Traded", "RewardGetCommand"},
    };
    const auto dir = std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "ScenarioAssets" / "EventScenario" / "Events";
    for (const auto& telling : tellings) {
        SCOPED_TRACE(std::string(telling.file) + ": " + telling.line + " -> " + telling.command);
        const auto path = dir / (std::string(telling.file) + ".json");
        auto read = ScenarioJson::Parse(Engine::ReadFileCapped(path, 4u << 20, "scenario"), path.string());
        ASSERT_TRUE(read.scenario) << path;
        const auto& commands = read.scenario->Commands();
        bool lineSeen = false;
        bool told = false;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto* text = dynamic_cast<const SetTextBoxCommand*>(commands[i].get());
            if (!text || text->TextEntry() != telling.line) continue;
            lineSeen = true;
            for (std::size_t j = i + 1; j < commands.size(); ++j) {
                const std::string_view type = commands[j]->TypeName();
                if (type == telling.command) told = true;
                if (told || type == "SetTextBoxCommand" || type == "LabelCommand" || type == "JumpCommand" ||
                    type == "SelectCommand" || type == "RandomJumpCommand")
                    break;
            }
            if (told) break;
        }
        EXPECT_TRUE(lineSeen);
        EXPECT_TRUE(told) << "the command does not follow its line";
    }
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
