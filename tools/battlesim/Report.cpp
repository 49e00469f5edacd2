/*
 * Turns finished results into text for output: one battle's state as compact JSON, and the totals
 * of many battles as one line of rates. Both functions only read their argument and return a new
 * string.
 */
#include "battlesim/Report.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace Zelt::Tools::BattleSim {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Starts as an object, so a combatant without statuses prints {} and not null.
OrderedJson StatusesJson(const Statuses& statuses) {
    OrderedJson out = OrderedJson::object();
    for (const auto& [name, value] : statuses) out[name] = value;
    return out;
}

}  // namespace

// ordered_json keeps the keys in the order they are set here, so the output has a stable layout.
// dump() without an indent writes no line breaks, and it throws on strings that are not valid
// UTF-8.
std::string ToJson(const BattleReport& r) {
    OrderedJson root;
    root["result"] = r.result;
    root["turn"] = r.turn;
    root["energy"] = r.energy;
    root["money"] = r.money;
    root["partner"] = {{"hp", r.partnerHp}, {"maxHp", r.partnerMaxHp}, {"statuses", StatusesJson(r.partnerStatuses)}};
    OrderedJson enemies = OrderedJson::array();
    for (const EnemyReport& e : r.enemies) {
        enemies.push_back({{"slot", e.slot},
                           {"id", e.id},
                           {"hp", e.hp},
                           {"maxHp", e.maxHp},
                           {"alive", e.alive},
                           {"statuses", StatusesJson(e.statuses)}});
    }
    root["enemies"] = std::move(enemies);
    root["piles"] = {{"hand", r.hand}, {"draw", r.draw}, {"discard", r.discard}, {"exclude", r.exclude}};
    return root.dump();
}

std::string SummaryLine(const Summary& s) {
    // Each rate has its own guard against a zero divisor and then prints 0. With 200 battles and
    // 4000 decisions in 2 seconds the line shows 100.0 battles/s, 2000 decisions/s and 500.00
    // us/decision.
    const double perSecond = s.seconds > 0.0 ? static_cast<double>(s.battles) / s.seconds : 0.0;
    const double decisionsPerSecond = s.seconds > 0.0 ? static_cast<double>(s.decisions) / s.seconds : 0.0;
    const double microsPerDecision = s.decisions > 0 ? s.seconds * 1e6 / static_cast<double>(s.decisions) : 0.0;
    char line[512];
    std::snprintf(line, sizeof line,
                  "battles %lld, wins %lld, turns %lld, decisions %lld, %.1f battles/s, %.0f decisions/s, "
                  "%.2f us/decision, peak RSS %lld KiB",
                  s.battles, s.wins, s.turns, s.decisions, perSecond, decisionsPerSecond, microsPerDecision,
                  s.peakRssKb);
    return line;
}

}  // namespace Zelt::Tools::BattleSim
