#pragma once
// What battlesim prints: the state of one battle as JSON, and the summary line of many battles.

#include <string>
#include <utility>
#include <vector>

namespace Zelt::Tools::BattleSim {

// Statuses keyed by their buff type's member name, with the value their icon shows, in the order
// the combatant holds them.
using Statuses = std::vector<std::pair<std::string, int>>;

struct EnemyReport {
    int slot = 0;
    std::string id;
    int hp = 0;
    int maxHp = 0;
    bool alive = false;
    Statuses statuses;
};

struct BattleReport {
    std::string result;  // "Win", "Lose" or "Waiting"
    int turn = 0;
    int energy = 0;
    int money = 0;
    int partnerHp = 0;
    int partnerMaxHp = 0;
    Statuses partnerStatuses;
    std::vector<EnemyReport> enemies;
    std::vector<std::string> hand, draw, discard, exclude;  // card IDs, bottom first
};

// One line of JSON.
std::string ToJson(const BattleReport& report);

struct Summary {
    long long battles = 0;
    long long wins = 0;
    long long turns = 0;
    long long decisions = 0;
    double seconds = 0.0;      // wall time of the battles
    long long peakRssKb = 0;   // peak resident memory of the process
};

std::string SummaryLine(const Summary& summary);

}  // namespace Zelt::Tools::BattleSim
