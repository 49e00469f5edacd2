/*
 * Checks a folder of scenario files against the master tables, and copies such a folder into the
 * assets with a catalogue. RunTool picks one of the two: a check loads the IDs and keys of the
 * tables, reads each file, tests its commands and then looks for records without a file, while a
 * build only copies and lists. Problems in scenarios are gathered as issues so that one pass shows
 * them together; unreadable tables and failed file operations throw and end the run. Both paths
 * name files through KeyOf, so checked keys and built keys agree.
 */
#include "event/scenario/ScenarioCheck.h"

#include "event/scenario/DeckCommands.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/scenes/SceneArguments.h"
#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/FileRead.h"

namespace Zelt::App::Event {

namespace fs = std::filesystem;

namespace {

// 4 * 2^20 = 4194304 bytes, the same cap EventRouting::LoadScenario reads with, so a file within
// the limit here is within it in play.
constexpr std::size_t kMaxScenarioBytes = 4u << 20;

// Throws when the file cannot be read, is not JSON or is not a list: without its table, every
// reference to it would look missing.
nlohmann::json ReadTable(const fs::path& path) {
    auto json = Engine::Json::Parse(Engine::ReadFileCapped(path, 64u << 20, "The master table"));
    if (!json || !json->is_array()) throw Engine::FormatError("The master table " + path.string() + " is no JSON list.");
    return *json;
}

// A field that is absent or not a string reads as empty, so one odd row does not stop the whole
// table from loading.
std::string Field(const nlohmann::json& row, const char* name) {
    auto it = row.find(name);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Directory iteration has no set order; sorting keeps the issue list and the catalogue the same
// from run to run.
std::vector<fs::path> ScenarioFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// "EventScenario/Events/wishing_well.json" -> "ScenarioAssets/EventScenario/Events/wishing_well"
std::string KeyOf(const fs::path& folder, const fs::path& file) {
    // Only the last extension goes, and generic_string joins with "/" on every platform, as the
    // keys do.
    fs::path relative = fs::relative(file, folder);
    relative.replace_extension();
    return std::string(ScenarioCheck::k_keyRoot) + "/" + relative.generic_string();
}

}  // namespace

// The IDs go into sets for membership tests. Events and stories are kept as pairs of record ID and
// key, the ID for the message and the key, prefix + "/" + Address, in the form KeyOf gives a file.
ScenarioMasterFacts ScenarioMasterFacts::FromTables(const fs::path& masterDir) {
    using SceneManagement::EventArgs;
    ScenarioMasterFacts facts;
    for (const auto& row : ReadTable(masterDir / "Battle.json")) facts.battleIDs.insert(Field(row, "ID"));
    for (const auto& row : ReadTable(masterDir / "Buff.json")) facts.buffIDs.insert(Field(row, "ID"));
    for (const auto& row : ReadTable(masterDir / "Reward.json")) facts.rewardIDs.insert(Field(row, "RewardID"));
    for (const auto& row : ReadTable(masterDir / "Card.json")) facts.cardIDs.insert(Field(row, "ID"));
    for (const auto& row : ReadTable(masterDir / "DungeonEvent.json"))
        facts.eventKeys.emplace_back(Field(row, "ID"), EventArgs::k_eventPrefix + "/" + Field(row, "Address"));
    for (const auto& row : ReadTable(masterDir / "Story.json"))
        facts.storyKeys.emplace_back(Field(row, "ID"), EventArgs::k_storyPrefix + "/" + Field(row, "Address"));
    return facts;
}

void ScenarioCheck::CheckAgainstMaster(const ScenarioData& scenario, const std::string& file, const ScenarioMasterFacts& facts,
                                       std::vector<ScenarioIssue>& issues) {
    const auto& commands = scenario.Commands();
    // The position in the list goes into the issue as its command index; -1 is used elsewhere for
    // issues about a whole file.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto* battle = dynamic_cast<const BattleSetCommand*>(commands[i].get());
        if (battle && !facts.battleIDs.contains(battle->BattleID()))
            issues.push_back({file, static_cast<int>(i), "m_battleID", "no battle \"" + battle->BattleID() + "\""});
        CheckDeckCommand(*commands[i], file, static_cast<int>(i), facts, issues);
    }
}

// Tests the IDs of buff, card loss and reward commands; a command of another type passes through
// without an issue.
void ScenarioCheck::CheckDeckCommand(const BaseCommand& command, const std::string& file, int index,
                                     const ScenarioMasterFacts& facts, std::vector<ScenarioIssue>& issues) {
    auto missing = [&](const std::set<std::string>& known, const std::string& field, const std::string& id, const char* what) {
        if (!known.contains(id)) issues.push_back({file, index, field, std::string("no ") + what + " \"" + id + "\""});
    };
    if (auto* buffs = dynamic_cast<const NextBattleStartStatusAffectCommand*>(&command)) {
        // The field carries the position: with a known first ID and an unknown second one, the
        // issue names "m_buffIDs[1]".
        for (std::size_t b = 0; b < buffs->BuffIDs().size(); ++b)
            missing(facts.buffIDs, "m_buffIDs[" + std::to_string(b) + "]", buffs->BuffIDs()[b], "buff");
    } else if (auto* lost = dynamic_cast<const CardLostCommand*>(&command); lost && lost->Type() == CardLostType::Fixed) {
        // The card ID is looked up only for the Fixed type.
        missing(facts.cardIDs, "m_cardID", lost->CardID(), "card");
    } else if (auto* reward = dynamic_cast<const RewardGetCommand*>(&command)) {
        if (reward->SelectType() == RewardSelectType::Single) {
            // An empty single ID is not looked up here, so it gives just the warning below and not
            // a "no reward lottery" fault as well.
            if (!reward->RewardID().empty()) missing(facts.rewardIDs, "m_rewardID", reward->RewardID(), "reward lottery");
        } else {
            for (std::size_t r = 0; r < reward->MultiRewardIDs().size(); ++r)
                missing(facts.rewardIDs, "m_multiRewardIDs[" + std::to_string(r) + "]", reward->MultiRewardIDs()[r], "reward lottery");
        }
        // The command shows nothing without its single ID, whatever its type: said, not refused.
        if (reward->RewardID().empty())
            issues.push_back({file, index, "m_rewardID",
                              reward->SelectType() == RewardSelectType::Single
                                  ? "empty: the command shows nothing"
                                  : "empty: the command shows nothing, the multi list included (give it one of the list's IDs)",
                              true});
    }
}

// A file that cannot be read becomes an issue with index -1 instead of an exception, so
// CheckFolder goes on to the next file. With null facts only the parser's issues come back.
ScenarioRead ScenarioCheck::ReadFile(const fs::path& path, const ScenarioMasterFacts* facts) {
    std::string bytes;
    try {
        bytes = Engine::ReadFileCapped(path, kMaxScenarioBytes, "The scenario file");
    } catch (const std::exception& e) {
        ScenarioRead read;
        read.issues.push_back({path.string(), -1, {}, e.what()});
        return read;
    }
    auto read = ScenarioJson::Parse(bytes, path.string());
    if (read.scenario && facts) CheckAgainstMaster(*read.scenario, path.string(), *facts, read.issues);
    return read;
}

std::vector<ScenarioIssue> ScenarioCheck::CheckFolder(const fs::path& folder, const ScenarioMasterFacts& facts) {
    std::vector<ScenarioIssue> issues;
    std::set<std::string> keys;
    for (const auto& file : ScenarioFiles(folder)) {
        // Recorded before the file is read, so a faulty file is reported for its faults and not
        // also as missing.
        keys.insert(KeyOf(folder, file));
        auto read = ReadFile(file, &facts);
        issues.insert(issues.end(), read.issues.begin(), read.issues.end());
    }
    auto missing = [&](const std::vector<std::pair<std::string, std::string>>& records, const char* table) {
        for (const auto& [id, key] : records)
            if (!keys.contains(key))
                issues.push_back({(folder / (key.substr(k_keyRoot.size() + 1) + ".json")).string(), -1, {},
                                  std::string("missing: the scenario of the ") + table + " record " + id});
    };
    missing(facts.eventKeys, "DungeonEvent");
    missing(facts.storyKeys, "Story");
    return issues;
}

// Nothing is parsed here: a faulty scenario is copied as it stands, and finding it is the work of
// CheckFolder.
void ScenarioCheck::Build(const fs::path& folder, const fs::path& assets) {
    Engine::Json::Writer catalogue;
    catalogue.BeginObject();
    catalogue.Key("entries");
    catalogue.BeginArray();
    for (const auto& file : ScenarioFiles(folder)) {
        const std::string key = KeyOf(folder, file);
        // The key doubles as the path below the assets, which is where LoadScenario looks: root,
        // key, ".json".
        const fs::path target = assets / (key + ".json");
        fs::create_directories(target.parent_path());
        fs::copy_file(file, target, fs::copy_options::overwrite_existing);
        catalogue.BeginObject();
        catalogue.Key("key");
        catalogue.Value(key);
        catalogue.Key("type");
        catalogue.Value("TextAsset");
        catalogue.Key("path");
        catalogue.Value(key + ".json");
        catalogue.EndObject();
    }
    catalogue.EndArray();
    catalogue.EndObject();
    // Written after the copies, so a copy that throws leaves the earlier catalogue in place.
    // Binary mode keeps the line end a single byte on every platform.
    std::ofstream out(assets / "catalogue.scenario.json", std::ios::binary | std::ios::trunc);
    out << catalogue.Text() << '\n';
    if (!out) throw Engine::InvalidOperationError("Could not write " + (assets / "catalogue.scenario.json").string());
}

// Returns 0 on success, 1 when a check finds faults, and 2 for wrong usage or an exception.
int ScenarioCheck::RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage = "usage: scenario check FOLDER --master DIR | scenario build FOLDER -o ASSETS\n";
    if (args.size() != 4) {
        err << usage;
        return 2;
    }
    try {
        if (args[0] == "check" && args[2] == "--master") {
            auto issues = CheckFolder(args[1], ScenarioMasterFacts::FromTables(args[3]));
            bool faults = false;
            for (const auto& issue : issues) {
                err << issue.Text() << '\n';
                // Warnings are printed but do not count: a folder with one warning and no fault
                // still prints "scenarios: ok" and returns 0.
                faults = faults || !issue.warning;
            }
            if (faults) return 1;
            out << "scenarios: ok\n";
            return 0;
        }
        if (args[0] == "build" && args[2] == "-o") {
            Build(args[1], args[3]);
            return 0;
        }
    } catch (const std::exception& e) {
        err << "scenario: " << e.what() << '\n';
        return 2;
    }
    // Reached with four arguments that fit neither form, such as "check" with "-o".
    err << usage;
    return 2;
}

}  // namespace Zelt::App::Event
