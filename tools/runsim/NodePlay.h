#pragma once
// The moves of the nodes that hand something out: a won battle's reward panel, a treasure box and its
// panel, a rest site's choice. They go through the run's own rules (the reward panel's takes, the
// rest's heal and enhancement, the treasure's contents).

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneArgs.h"
#include "run/nodes/RestRules.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/RunContext.h"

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
    bool Ended() const { return m_ended; }
    // The panel's rewards as the player sees them (empty before a treasure is opened).
    nlohmann::json PanelJson() const;

private:
    Result PanelMove(const std::string& name, const nlohmann::json& move, std::string& message);
    Result RestMove(const std::string& name, const nlohmann::json& move, std::string& message);
    Result EndIfAllTaken();

    App::Run::RunContext& m_run;
    App::SceneManagement::SceneArgumentPtr m_args;
    Kind m_kind;
    std::optional<App::Run::RewardItems::RewardPanelModel> m_panel;
    std::optional<App::Run::RestModel> m_rest;
    bool m_ended = false;
};

}  // namespace Zelt::Tools::RunSim
