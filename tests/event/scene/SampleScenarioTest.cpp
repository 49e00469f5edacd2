// The sample stories and events together use every command type the scenario form knows; an event's
// line that tells of a window or a panel comes before it, not after the player has dismissed it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/runtime/FileRead.h"
#include "event/scenario/ScenarioCommands.h"
#include "event/scenario/ScenarioData.h"
#include "event/scenario/StageCommands.h"

namespace Zelt::App::Event::Testing {
namespace {

// A sample scenario, read from the built assets; fails the test when it does not parse.
std::shared_ptr<const ScenarioData> SampleScenario(const std::string& folder, const std::string& file) {
    const auto path = std::filesystem::path(ZELT_TEST_ASSETS_DIR) / "ScenarioAssets" / folder / (file + ".json");
    auto read = ScenarioJson::Parse(Engine::ReadFileCapped(path, 4u << 20, "scenario"), path.string());
    EXPECT_TRUE(read.scenario) << path;
    return read.scenario;
}

std::shared_ptr<const ScenarioData> SampleEvent(const std::string& file) {
    return SampleScenario("EventScenario/Events", file);
}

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
    for (const auto& telling : tellings) {
        SCOPED_TRACE(std::string(telling.file) + ": " + telling.line + " -> " + telling.command);
        const auto scenario = SampleEvent(telling.file);
        if (!scenario) continue;
        const auto& commands = scenario->Commands();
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

// A line that tells of a character or a thing, or that it speaks, shows with it standing whole on the
// stage: the fox that "watches you closely" has come out of its dissolve, the shrine and the old
// signpost stand beside her.
TEST(SampleScenarioTest, ALineShowsTheOneItTellsOf) {
    struct Telling {
        const char* file;
        const char* line;
        const char* character;
    };
    const Telling tellings[] = {
        {"EventScenario/Events/ember_fox", "Event_EmberFox_001", "wisp_fox"},
        {"EventScenario/Events/ember_fox", "Event_EmberFox_002", "wisp_fox"},
        {"EventScenario/Events/ember_fox", "Event_EmberFox_004", "wisp_fox"},
        {"EventScenario/Events/old_shrine", "Event_OldShrine_001", "shrine"},
        {"StoryScenario/Story/vale_crossroads", "Story_ValeCrossroads_001", "signpost"},
    };
    for (const auto& telling : tellings) {
        SCOPED_TRACE(std::string(telling.file) + ": " + telling.line);
        const std::filesystem::path path(telling.file);
        const auto scenario = SampleScenario(path.parent_path().string(), path.filename().string());
        if (!scenario) continue;
        bool whole = true, standing = false, seen = false;
        for (const auto& command : scenario->Commands()) {
            if (const auto* layout = dynamic_cast<const CharacterSetLayoutCommand*>(command.get())) {
                standing = false;
                for (const auto& data : layout->LayoutDatas()) standing = standing || data.TargetName() == telling.character;
            }
            if (const auto* dissolve = dynamic_cast<const DisintegrateCharacterCommand*>(command.get()))
                for (const auto& data : dissolve->Datas())
                    if (data.TargetName() == telling.character) whole = data.IsActive();
            const auto* text = dynamic_cast<const SetTextBoxCommand*>(command.get());
            if (!text || text->TextEntry() != telling.line) continue;
            seen = true;
            EXPECT_TRUE(standing) << telling.character << " stands on no layout point";
            EXPECT_TRUE(whole) << telling.character << " is dissolved";
            break;
        }
        EXPECT_TRUE(seen);
    }
}

// A choice's branch opens with the words that lead to its deed: the wish is spoken before the coin
// or the purse goes into the well, and what the well gives back is told after it.
TEST(SampleScenarioTest, AChoicesBranchSpeaksBeforeItsDeed) {
    struct Branch {
        const char* file;
        const char* label;
        const char* line;   // the branch's first line
        const char* deed;   // a command that comes after that line within the branch; null: none
    };
    const Branch branches[] = {
        {"wishing_well", "wish", "Event_WishingWell_004", nullptr},
        {"wishing_well", "coin", "Event_WishingWell_004", "MoneyChangeCommand"},
        {"wishing_well", "coin", "Event_WishingWell_004", "HPChangeCommand"},
        {"wishing_well", "purse", "Event_WishingWell_004", "MoneyChangeCommand"},
        {"wishing_well", "purse", "Event_WishingWell_004", "MaxHPChangeCommand"},
    };
    for (const auto& branch : branches) {
        SCOPED_TRACE(std::string(branch.file) + " " + branch.label);
        const auto scenario = SampleEvent(branch.file);
        if (!scenario) continue;
        const auto& commands = scenario->Commands();
        std::size_t at = 0;
        while (at < commands.size()) {
            const auto* label = dynamic_cast<const LabelCommand*>(commands[at].get());
            ++at;
            if (label && label->Name() == branch.label) break;
        }
        ASSERT_LT(at, commands.size()) << "no such label";
        std::string first;
        bool deedAfterLine = branch.deed == nullptr;
        for (std::size_t i = at; i < commands.size(); ++i) {
            const std::string_view type = commands[i]->TypeName();
            if (type == "JumpCommand" || type == "SelectCommand") break;
            if (const auto* text = dynamic_cast<const SetTextBoxCommand*>(commands[i].get()); text && first.empty()) first = text->TextEntry();
            if (branch.deed && type == branch.deed) {
                EXPECT_FALSE(first.empty()) << branch.deed << " comes before any line";
                deedAfterLine = !first.empty();
            }
        }
        EXPECT_EQ(first, branch.line);
        EXPECT_TRUE(deedAfterLine);
    }
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
