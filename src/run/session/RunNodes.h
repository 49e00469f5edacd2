#pragma once
// The nodes that hand something out, played move by move through the run's own rules: a reward panel
// (a won battle's, the divination's, a treasure's once opened), a rest site's choice and a shop's
// rack. The run session plays them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "engine/scene/HeadlessFrames.h"
#include "run/nodes/RestRules.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/RunContext.h"
#include "run/session/RunMoves.h"

namespace Zelt::App::Run {

class RewardNode {
public:
    enum class Kind { BattleRewards, Treasure, Divination };

    RewardNode(RunContext& run, SceneManagement::SceneArgumentPtr args, Kind kind);

    // Opens a treasure box: its contents fill the panel.
    RunSubmit Open();
    // Takes a reward; a pick-one needs the choice (pick). A take the rules refuse keeps the reward.
    RunSubmit Take(std::size_t index, int pick);
    // Leaves the panel; refused while a reward that must be taken can be.
    RunSubmit Leave();

    bool Ended() const { return m_ended; }
    // The open panel (none before a treasure is opened).
    const RewardItems::RewardPanelModel* Panel() const { return m_panel ? &*m_panel : nullptr; }
    // Open, each take that can succeed (every choice of a pick-one), and the leave when it is open.
    void LegalMoves(std::vector<RunMove>& moves) const;

private:
    RunSubmit RewardAt(std::size_t index) const;
    void EndIfAllTaken();

    RunContext& m_run;
    SceneManagement::SceneArgumentPtr m_args;
    Kind m_kind;
    // Mutable: asking whether the next button is open logs a blocked forced reward once.
    mutable std::optional<RewardItems::RewardPanelModel> m_panel;
    bool m_ended = false;
};

class RestNode {
public:
    // The confirmed status stays in the arguments: the node keeps no save.
    RestNode(RunContext& run, std::shared_ptr<SceneManagement::RestArgs> args);

    RunSubmit Heal();
    // Raises the cards at these deck positions; none chosen (the window closed) offers the choice again.
    RunSubmit Enhance(const std::vector<int>& cards);
    RunSubmit Skip();

    bool Ended() const { return m_ended; }
    const RestModel& Rest() const { return m_rest; }
    // The heal unless locked, an enhancement of each single card while one can be raised, the skip.
    void LegalMoves(std::vector<RunMove>& moves) const;

private:
    RunSubmit Refused() const;

    RunContext& m_run;
    RestModel m_rest;
    bool m_ended = false;
};

// The shop's player: it confirms what a purchase asks and removes the chosen deck card.
class ShopNodeHost final : public Shop::IShopHost {
public:
    explicit ShopNodeHost(RunContext& run) : m_run(run) {}
    Engine::Task<bool> ConfirmPurchaseTask(const Shop::RackProduct&) override;
    Engine::Task<bool> CardRemovalTask(int) override;
    void PlaySe(std::string_view) override {}

    bool confirm = true;
    int removeIndex = -1;

private:
    RunContext& m_run;
};

// The shop scene's rack over the drawn stock, on arrival.
class ShopNode {
public:
    ShopNode(RunContext& run, const Mst::Class::Shop& shop, const Save::Parameter::DrawnShopData& drawn);

    // One purchase through the rack, stepped on frames until it ends; nullopt when it did not end.
    std::optional<Shop::PurchaseResult> Buy(Engine::HeadlessFrames& frames, Shop::RackProduct& product);
    // Each shown product not sold yet that the money pays, the removal likewise (of each deck card).
    void LegalMoves(std::vector<RunMove>& moves) const;

    ShopNodeHost host;
    Shop::ShopRack rack;

private:
    RunContext& m_run;
};

}  // namespace Zelt::App::Run
