#pragma once
// The JSON moves of a one-node scenario, played through the run session's nodes: a won battle's reward
// panel, a treasure box and its panel, a rest site's choice, and the shop's rack.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneArgs.h"
#include "run/session/RunNodes.h"

namespace Zelt::Tools::RunSim {

// A move is named by its one move key; its other keys ("pick", "cards") only qualify it. (The JSON
// object keeps its keys sorted, so the first key is not always the move.)
std::string MoveName(const nlohmann::json& move);

class NodePlay {
public:
    enum class Result { Continue, Ended, Refused };
    enum class Kind { BattleRewards, Treasure, Rest };

    NodePlay(App::Run::RunContext& run, App::SceneManagement::SceneArgumentPtr args, Kind kind);

    // Whether the move is one of this node's; the others are refused by the caller.
    bool Knows(const std::string& name) const;
    // One move; message says why a move was refused.
    Result Apply(const nlohmann::json& move, std::string& message);
    bool Ended() const { return m_reward ? m_reward->Ended() : m_rest->Ended(); }
    // The panel's rewards as the player sees them (empty before a treasure is opened).
    nlohmann::json PanelJson() const;

private:
    Result PanelMove(const std::string& name, const nlohmann::json& move, std::string& message);
    Result RestMove(const std::string& name, const nlohmann::json& move, std::string& message);
    Result Outcome(const App::Run::RunSubmit& done, std::string& message) const;

    App::Run::RunContext& m_run;
    Kind m_kind;
    std::optional<App::Run::RewardNode> m_reward;
    std::optional<App::Run::RestNode> m_rest;
};

// The shop node as the run session plays it.
using ShopPlayHost = App::Run::ShopNodeHost;
using ShopPlay = App::Run::ShopNode;

}  // namespace Zelt::Tools::RunSim
