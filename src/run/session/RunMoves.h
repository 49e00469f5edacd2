#pragma once
// The run's decisions and the moves that answer them, as plain values: what a run session waits on,
// what a player (a scene, runsim, a test) submits, and the answer to a submission.

#include <string>
#include <utility>
#include <vector>

namespace Zelt::App::Run {

// The decision a run waits on.
enum class RunDecision {
    ChooseNode,    // the map: one of the next levels' nodes
    Rewards,       // a reward panel (a won battle's, the divination's, an opened treasure's)
    OpenTreasure,  // a treasure box, still shut
    Rest,          // a rest site: heal, enhance cards or skip
    Shop,          // a shop: a product, the removal, or leave
    Battle,        // a battle runs: its own decisions answer it, and once it is decided it is left
    Ended,         // the run is over (RunSession::Outcome says how)
    // The game's session only: the step is done and the run goes on in the scene the session names,
    // once a scene has entered it (a headless session steps into it itself).
    NextScene,
};

const char* RunDecisionName(RunDecision decision);

struct RunMove {
    enum class Kind {
        ChooseNode,    // ChooseNode: index among the next nodes
        TakeReward,    // Rewards: index of the reward; pick: the choice of a pick-one
        LeaveRewards,  // Rewards
        OpenTreasure,  // OpenTreasure
        RestHeal,      // Rest
        RestEnhance,   // Rest: cards, the deck positions chosen (none: the window was closed)
        RestSkip,      // Rest
        Buy,           // Shop: index of the rack slot
        BuyRemoval,    // Shop: index of the deck card removed
        LeaveShop,     // Shop
        LeaveBattle,   // Battle, once it is decided
    };
    Kind kind = Kind::ChooseNode;
    int index = -1;
    int pick = -1;
    std::vector<int> cards;
    // Buy, BuyRemoval: false declines at the purchase's confirmation (a removal: closes the card window).
    bool confirm = true;

    static RunMove Of(Kind kind, int index = -1, int pick = -1) { return RunMove{kind, index, pick, {}, true}; }
    bool operator==(const RunMove&) const = default;
};

const char* RunMoveName(RunMove::Kind kind);

// A submission's answer: refused with the reason, or taken (a take that fails on the run's rules, a
// full deck say, is taken and changes nothing, as on screen).
struct RunSubmit {
    bool ok = true;
    std::string reason;

    static RunSubmit Refuse(std::string why) { return RunSubmit{false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace Zelt::App::Run
