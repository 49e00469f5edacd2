#include "master/records/EventPoolCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Zelt::App::Mst::Tool {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The table's records; none when the file is missing or unreadable (the content check reports those).
std::vector<Json> Rows(const fs::path& dir, const char* table) {
    std::ifstream in(dir / (std::string(table) + ".json"), std::ios::binary);
    if (!in) return {};
    Json rows = Json::parse(in, nullptr, false);
    if (!rows.is_array()) return {};
    std::vector<Json> out;
    for (auto& row : rows)
        if (row.is_object()) out.push_back(std::move(row));
    return out;
}

std::string Str(const Json& row, const char* field) {
    auto it = row.find(field);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int Int(const Json& row, const char* field) {
    auto it = row.find(field);
    return it != row.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// A list field: IDs between commas or line breaks (an event's lists may break lines).
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    for (char c : list + ",") {
        if (c == ',' || c == '\n' || c == '\r') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else if (c != ' ') {
            item += c;
        }
    }
    return items;
}

std::string Joined(const std::set<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) text += (text.empty() ? "'" : ", '") + id + "'";
    return text.empty() ? "none" : text;
}

// Whether a reward lottery can draw nothing, whatever the run holds.
class RewardLotteries {
public:
    explicit RewardLotteries(const fs::path& dir) {
        for (const auto& row : Rows(dir, "Reward")) m_rows[Str(row, "RewardID")].push_back(row);
    }

    bool MayDrawNothing(const std::string& group) { return MayDrawNothing(group, 0); }

private:
    bool MayDrawNothing(const std::string& group, int depth) {
        // A loop (the content check refuses one) or an overlong chain draws nothing at run time either.
        if (depth > 32) return true;
        if (auto known = m_known.find(group); known != m_known.end()) return known->second;
        auto found = m_rows.find(group);
        bool may = found == m_rows.end();
        if (!may) {
            bool alwaysKept = false;
            for (const auto& row : found->second) {
                const std::string type = Str(row, "Type");
                // An invalid row, once drawn, gives nothing; a link gives what its own lottery gives.
                if (type == "Invalid" || (type == "Reward" && MayDrawNothing(Str(row, "MasterID"), depth + 1))) may = true;
                // What the run holds or has locked can filter these out of the draw.
                const bool filtered = type == "Card" || type == "Charm" || type == "SpecialCard" || type == "SpecialCardSelect";
                if (!filtered) alwaysKept = true;
            }
            may = may || !alwaysKept;
        }
        m_known[group] = may;
        return may;
    }

    std::map<std::string, std::vector<Json>> m_rows;
    std::map<std::string, bool> m_known;
};

struct Event {
    std::set<std::string> ignored;  // characters
    std::string refusedBy;          // a reward that can draw nothing, if any
};

struct MissionEvents {
    int most = 0;                                // event nodes the mission can draw at most
    std::map<std::string, int> groupMost;        // ... of each candidate group
    std::map<std::string, std::set<std::string>> pools;  // group -> its events
    std::set<std::string> events;                // all of them
};

// What the map builder can draw of a mission's event nodes: a level whose candidates are all events
// is one each; a level that mixes kinds draws an event while the mission's event count is under
// its maximum (0: no maximum), and the minimum can add more.
MissionEvents EventsOf(const std::string& mission, const std::vector<Json>& levels,
                       const std::map<std::string, std::vector<Json>>& nodesByGroup, const std::vector<Json>& limits) {
    MissionEvents out;
    int min = 0, max = 0;
    for (const auto& row : limits) {
        if (Str(row, "MissionID") != mission || Str(row, "Type") != "Event") continue;
        min = Int(row, "Min");
        max = Int(row, "Max");
    }
    int singles = 0, mixed = 0;
    std::map<std::string, int> levelsOf;
    for (const auto& level : levels) {
        if (Str(level, "MissionID") != mission) continue;
        const std::string group = Str(level, "GroupID");
        auto found = nodesByGroup.find(group);
        if (found == nodesByGroup.end()) continue;
        bool event = false, other = false;
        for (const auto& node : found->second) {
            const bool isEvent = Str(node, "Type") == "Event";
            other = other || !isEvent;
            if (isEvent && Int(node, "Weight") > 0) {
                event = true;
                out.pools[group].insert(Str(node, "StageID"));
            }
        }
        if (!event) continue;
        ++levelsOf[group];
        if (other) ++mixed;
        else ++singles;
    }
    int extra = max > 0 ? std::clamp(max - singles, 0, mixed) : mixed;
    if (singles + extra < min) extra = std::min(mixed, min - singles);
    out.most = singles + extra;
    for (const auto& [group, count] : levelsOf) out.groupMost[group] = std::min(count, out.most);
    for (const auto& [group, pool] : out.pools) out.events.insert(pool.begin(), pool.end());
    return out;
}

std::size_t CountIn(const std::set<std::string>& ids, const std::set<std::string>& in) {
    std::size_t count = 0;
    for (const auto& id : ids) count += in.count(id);
    return count;
}

}  // namespace

std::vector<std::string> DryEventPools(const fs::path& dir) {
    std::vector<std::string> lines;
    if (!fs::is_directory(dir)) return lines;
    RewardLotteries rewards(dir);
    std::map<std::string, Event> events;
    for (const auto& row : Rows(dir, "DungeonEvent")) {
        Event event;
        for (const auto& id : Split(Str(row, "IgnoreCharacters"))) event.ignored.insert(id);
        for (const auto& id : Split(Str(row, "RewardIDs")))
            if (event.refusedBy.empty() && rewards.MayDrawNothing(id)) event.refusedBy = id;
        events[Str(row, "ID")] = event;
    }
    // The characters a run is played with; without any, one that no event excludes.
    std::vector<std::string> characters;
    for (const auto& row : Rows(dir, "Character"))
        if (Str(row, "UnlockType") != "ViewOnly") characters.push_back(Str(row, "ID"));
    if (characters.empty()) characters.push_back("");

    std::map<std::string, std::vector<Json>> nodesByGroup;
    for (const auto& row : Rows(dir, "MissionNode")) nodesByGroup[Str(row, "GroupID")].push_back(row);
    const auto levels = Rows(dir, "MissionLevel");
    const auto limits = Rows(dir, "MissionNodeLimit");
    // map -> order -> missions
    std::map<std::string, std::map<int, std::set<std::string>>> maps;
    for (const auto& row : Rows(dir, "MissionLottery"))
        if (Int(row, "Weight") > 0) maps[Str(row, "MapID")][Int(row, "Order")].insert(Str(row, "MissionID"));

    for (const auto& [mapID, orders] : maps) {
        int before = 0;                     // event nodes the missions of earlier orders can draw at most
        std::set<std::string> beforeEvents;  // ... and the events they can run
        for (const auto& [order, missions] : orders) {
            int mostAtOrder = 0;
            std::set<std::string> eventsAtOrder;
            for (const auto& mission : missions) {
                const MissionEvents drawn = EventsOf(mission, levels, nodesByGroup, limits);
                mostAtOrder = std::max(mostAtOrder, drawn.most);
                eventsAtOrder.insert(drawn.events.begin(), drawn.events.end());
                for (const auto& [group, pool] : drawn.pools) {
                    if (drawn.groupMost.at(group) == 0) continue;
                    for (const auto& character : characters) {
                        std::set<std::string> always, refused;
                        for (const auto& id : pool) {
                            auto event = events.find(id);
                            if (event == events.end() || event->second.ignored.count(character)) continue;
                            if (!event->second.refusedBy.empty()) refused.insert(id);
                            else always.insert(id);
                        }
                        // The events the group's last event node may find run already: by earlier
                        // missions, by this mission's other event nodes (of this group or another).
                        const int earlier = std::min<int>(before, static_cast<int>(CountIn(always, beforeEvents)));
                        int here = drawn.groupMost.at(group) - 1;
                        for (const auto& [other, otherPool] : drawn.pools)
                            if (other != group)
                                here += std::min<int>(drawn.groupMost.at(other), static_cast<int>(CountIn(always, otherPool)));
                        here = std::min(here, drawn.most - 1);
                        if (static_cast<int>(always.size()) > earlier + here) continue;
                        std::ostringstream line;
                        line << "MissionNode.json: the events of group '" << group << "' can run out on map '" << mapID
                             << "'";
                        if (!character.empty()) line << " for '" << character << "'";
                        line << ": mission '" << mission << "' draws up to " << drawn.groupMost.at(group)
                             << " event node(s) of the group (" << drawn.most << " in all) after up to " << before
                             << " on the map before it, and the group always has " << Joined(always);
                        if (!refused.empty()) {
                            line << " (refused at times: ";
                            std::string sep;
                            for (const auto& id : refused) {
                                line << sep << "'" << id << "' by its reward '" << events[id].refusedBy << "'";
                                sep = ", ";
                            }
                            line << ")";
                        }
                        line << ", of which " << earlier + here << " may have run: give the group more events or "
                             << "the mission fewer event nodes (MissionNodeLimit)";
                        lines.push_back(line.str());
                    }
                }
            }
            before += mostAtOrder;
            beforeEvents.insert(eventsAtOrder.begin(), eventsAtOrder.end());
        }
    }
    return lines;
}

}  // namespace Zelt::App::Mst::Tool
