#include "master/records/StyleLevelCheck.h"

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace Zelt::App::Mst::Tool {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The table's records; none when the file is missing or unreadable (the content check reports those).
std::vector<Json> Rows(const fs::path& dir, const char* table) {
    std::ifstream in(dir / (std::string(table) + ".json"));
    if (!in) return {};
    Json rows = Json::parse(in, nullptr, false);
    if (!rows.is_array()) return {};
    return std::vector<Json>(rows.begin(), rows.end());
}

std::string Str(const Json& row, const char* field) {
    auto it = row.find(field);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The types a permanent purchase acts on: at once (unlocks) or at every run of the style (maximum HP).
// Every other type is read only from the next-run bonuses.
bool IsPermanentType(const std::string& type) {
    static const std::set<std::string> kPermanent = {"MaxHP", "CharmActivate", "CardActivate", "CostumeActivate"};
    return kPermanent.count(type) > 0;
}

}  // namespace

std::vector<std::string> InertStyleLevels(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    std::set<std::string> stories;
    for (const auto& row : Rows(dir, "Story")) stories.insert(Str(row, "ID"));
    std::map<std::string, std::string> inert;  // ability ID -> why
    for (const auto& row : Rows(dir, "StyleAbility")) {
        const std::string type = Str(row, "Type");
        auto permanent = row.find("IsPermanent");
        if (type.empty() || type == "Invalid" || permanent == row.end() || !permanent->is_boolean()) continue;
        const bool isPermanent = permanent->get<bool>();
        if (isPermanent == IsPermanentType(type)) continue;
        inert[Str(row, "ID")] = isPermanent ? "a " + type + " ability marked permanent: bought for good, applied by no run"
                                            : "a " + type + " ability marked as a next-run bonus: spent by the next run, unlocking nothing";
    }
    for (const auto& [id, why] : inert) lines.push_back("StyleAbility.json: '" + id + "' is " + why);
    for (const auto& row : Rows(dir, "StyleLevel")) {
        const std::string id = Str(row, "ID");
        const std::string condition = Str(row, "Condition");
        if (!condition.empty() && !stories.count(condition))
            lines.push_back("StyleLevel.json: '" + id + "': Condition '" + condition + "' names no Story.ID, so the level is never offered");
        if (auto it = inert.find(Str(row, "AbilityID")); it != inert.end())
            lines.push_back("StyleLevel.json: '" + id + "' sells '" + it->first + "', which never acts");
    }
    return lines;
}

}  // namespace Zelt::App::Mst::Tool
