#pragma once
// The moves of the nodes that hand something out: a won battle's reward panel, a treasure box and its
// panel, a rest site's choice. They go through the run's own rules (the reward panel's takes, the
// rest's heal and enhancement, the treasure's contents).

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneArgs.h"
#include "engine/app/HeadlessApplication.h"
#include "run/nodes/RestRules.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/RunContext.h"

namespace Zelt::Tools::RunSim {

// A move is named by its one move key; its other keys ("pick", "cards") only qualify it. (The JSON
// object keeps its keys sorted, so the first key is not always the move.)
std::string MoveName(const nlohmann::json& move);

class NodePlay {
public:
    enum class Result { Continue, Ended, Refused };
    enum class Kind { BattleRewards, Treasure, Rest, Divination };

    NodePlay(App::Run::RunContext& run, App::SceneManagement::SceneArgumentPtr args, Kind kind);

    // Whether the move is one of this node's; the others are refused by the caller.
    bool Knows(const std::string& name) const;
    // One move; message says why a move was refused.
    Result Apply(const nlohmann::json& move, std::string& message);
    bool Ended() const { return m_ended; }
    // The panel's rewards as the player sees them (empty before a treasure is opened).
    nlohmann::json PanelJson() const;
    // The open panel (none before a treasure is opened, none at a rest).
    const App::Run::RewardItems::RewardPanelModel* Panel() const { return m_panel ? &*m_panel : nullptr; }
    const App::Run::RestModel* Rest() const { return m_rest ? &*m_rest : nullptr; }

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

// The shop node's player: it confirms what a move buys and picks the move's deck card for the removal.
class ShopPlayHost final : public App::Run::Shop::IShopHost {
public:
    explicit ShopPlayHost(App::Run::RunContext& run) : m_run(run) {}
    Engine::Task<bool> ConfirmPurchaseTask(const App::Run::Shop::RackProduct&) override;
    Engine::Task<bool> CardRemovalTask(int) override;
    void PlaySe(std::string_view) override {}

    bool confirm = true;
    int removeIndex = -1;

private:
    App::Run::RunContext& m_run;
};

// The shop scene's rack over the drawn stock, on arrival, played move by move.
struct ShopPlay {
    ShopPlay(App::Run::RunContext& run, const App::Mst::Class::Shop& shop, const App::Save::Parameter::DrawnShopData& drawn)
        : host(run), rack(run, host) {
        rack.Setup(shop, drawn);
        App::Run::Shop::ArriveAtShop(run);
    }
    // One purchase through the rack, stepped on app until it ends; nullopt when it did not end.
    std::optional<App::Run::Shop::PurchaseResult> Buy(Engine::HeadlessApplication& app, App::Run::Shop::RackProduct& product);

    ShopPlayHost host;
    App::Run::Shop::ShopRack rack;
};

}  // namespace Zelt::Tools::RunSim
