#pragma once
// The check of the scenario files against each other and the master tables, and their build into the
// game's assets. Files lie under a scenario folder by their key below "ScenarioAssets/":
// <folder>/EventScenario/Events/wishing_well.json is the asset "ScenarioAssets/EventScenario/Events/wishing_well".

#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "event/scenario/ScenarioData.h"

namespace Zelt::App::Event {

// The facts of the master tables a scenario check needs, read from their JSON tables.
struct ScenarioMasterFacts {
    std::set<std::string> battleIDs;
    // The deck commands' references: buffs, reward lottery IDs ("RewardID" of the Reward rows), cards.
    std::set<std::string> buffIDs, rewardIDs, cardIDs;
    // (record ID, scenario key) of every event and story record.
    std::vector<std::pair<std::string, std::string>> eventKeys;
    std::vector<std::pair<std::string, std::string>> storyKeys;
    static ScenarioMasterFacts FromTables(const std::filesystem::path& masterDir);
};

class ScenarioCheck {
public:
    static constexpr std::string_view k_keyRoot = "ScenarioAssets";
    // The faults of one read scenario that need the master tables (a battle with no row).
    static void CheckAgainstMaster(const ScenarioData& scenario, const std::string& file, const ScenarioMasterFacts& facts,
                                   std::vector<ScenarioIssue>& issues);
    // The master references of a deck, reward or next-battle command, and an empty reward ID's warning.
    static void CheckDeckCommand(const BaseCommand& command, const std::string& file, int index,
                                 const ScenarioMasterFacts& facts, std::vector<ScenarioIssue>& issues);
    // Reads and checks one file as a whole: its form, labels and master references.
    static ScenarioRead ReadFile(const std::filesystem::path& path, const ScenarioMasterFacts* facts);
    // Every file of the folder, and every event or story record whose scenario file is missing.
    static std::vector<ScenarioIssue> CheckFolder(const std::filesystem::path& folder, const ScenarioMasterFacts& facts);
    // Copies every file to <assets>/ScenarioAssets/... and lists them in <assets>/catalogue.scenario.json.
    static void Build(const std::filesystem::path& folder, const std::filesystem::path& assets);
    // The "scenario" command line: check FOLDER --master DIR | build FOLDER -o ASSETS.
    // 0 on success, 1 when a check finds faults, 2 for a usage or file error.
    static int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace Zelt::App::Event
