#pragma once
// A scripted battle for battlesim: the battle, the style, the saved deck, the seed and the player's
// moves, read from JSON and checked before anything runs.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::Tools::BattleSim {

// A malformed scenario or an unknown ID (exit code 1).
class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Move {
    enum class Kind { Play, Choose, EndTurn, Pick };
    Kind kind = Kind::EndTurn;
    std::string card;                  // Play: the first card in hand with this ID
    std::optional<int> target;         // Play: the enemy's field slot, 0 to 3
    std::vector<std::string> choose;   // Choose: the cards that answer the pending choice; Pick: the
                                       // deck cards taken by the open deck search
};

struct Scenario {
    std::string battle;
    std::string style;
    std::vector<std::string> deck;  // the saved deck, first card first
    bool shuffle = true;            // false: drawn in the deck's order
    std::optional<int> partnerHp;
    std::vector<std::string> charms;
    int seed = 1;
    std::vector<Move> moves;
};

// Throws ScenarioError naming the field that is wrong.
Scenario ParseScenario(std::string_view json);

// How deep a scenario's arrays and objects may nest: a scenario needs a handful of levels, and a JSON
// value is copied and printed by recursion, so tens of thousands of levels would overflow the stack.
inline constexpr int kMaxScenarioDepth = 32;

// Throws ScenarioError when the JSON text nests deeper than kMaxScenarioDepth (a scan of the text,
// before anything is parsed; brackets inside strings do not count).
void CheckNesting(std::string_view json);

// Which IDs the master data knows; each answers whether the ID exists.
struct IdLookup {
    std::function<bool(const std::string&)> battle;
    std::function<bool(const std::string&)> style;
    std::function<bool(const std::string&)> card;
    std::function<bool(const std::string&)> charm;
};

// Throws ScenarioError for the first unknown ID (the deck's and the moves' cards included).
void CheckIds(const Scenario& scenario, const IdLookup& lookup);

// Outside text (an ID, a key, a file name) for a message: quoted, control bytes escaped, cut after
// kMaxQuotedBytes with "..." so that a huge ID gives a short line.
std::string Quote(std::string_view text);
inline constexpr std::size_t kMaxQuotedBytes = 256;

// What a tool reads of a scenario file at most.
inline constexpr std::size_t kMaxScenarioBytes = 4u << 20;

}  // namespace Zelt::Tools::BattleSim
