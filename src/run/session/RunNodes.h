#pragma once
// The nodes that hand something out, played move by move through the run's own rules: a reward panel
// (a won battle's, the divination's, a treasure's once opened, or one its caller fills), a rest site's
// choice and a shop's rack. The run session plays them headless; the node scenes hold one each and
// submit the player's input to it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneArguments.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/task/Task.h"
#include "run/nodes/RestRules.h"
#include "run/nodes/TreasureRules.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/RunContext.h"
#include "run/session/RunMoves.h"

namespace Zelt::App::Run {

// The seed of a rest's or a shop's own streams: they draw nothing there (the shop's stock was drawn on
// the map), so it is fixed.
inline constexpr int k_fixedNodeSeed = 0;

class RewardNode {
public:
    // Given: a panel its caller fills through Contents (an event's rewards).
    enum class Kind { Treasure, Given };

    // A treasure's box over its arguments (a Given panel opens empty).
    RewardNode(RunContext& run, SceneManagement::SceneArgumentPtr args, Kind kind);
    // An open panel, empty until its caller fills it.
    explicit RewardNode(RunContext& run);
    // The panel a reward step opens over the pack it hands out (a won battle's, the divination's):
    // none opens it empty, and an empty panel is done at once.
    RewardNode(RunContext& run, const Save::Parameter::DrawnRewardPackData* pack);

    // The seed of the streams a panel (or a treasure's) draws on: one draw of the process's rewards
    // stream, so that its draws keep to that stream's line.
    static int DrawnSeed();

    // A treasure's steps, each once and in this order: Arrive (each card a charm adds is that charm's
    // use), OpenLid (the box opens: the hubs hear of it) and Fill (its contents go into the panel).
    // Open takes whichever are still to come, at once; the scene spreads them over its timelines.
    void Arrive();
    RunSubmit OpenLid();
    RunSubmit Fill();
    RunSubmit Open();
    // Takes a reward; a pick-one needs the choice (pick). A take the rules refuse keeps the reward.
    RunSubmit Take(std::size_t index, int pick);
    // Leaves the panel; refused while a reward that must be taken can be.
    RunSubmit Leave();

    // Left, or every reward taken (an empty panel is done at once).
    bool Ended() const { return m_ended || (m_panel && m_panel->AllTaken()); }
    // The panel's next button: open while no reward that must be taken can be.
    bool CanLeave() const { return m_panel && m_panel->NextInteractable(); }
    // The open panel (none before a treasure is filled).
    const RewardItems::RewardPanelModel* Panel() const { return m_panel ? &*m_panel : nullptr; }
    // The open panel for its caller to fill; appended rewards are offered like the rest.
    RewardItems::RewardPanelModel* Contents() { return m_panel ? &*m_panel : nullptr; }
    // Open, each take that can succeed (every choice of a pick-one), and the leave when it is open.
    void LegalMoves(std::vector<RunMove>& moves) const;

private:
    RunSubmit RewardAt(std::size_t index) const;
    RunSubmit Shut() const;

    RunContext& m_run;
    SceneManagement::SceneArgumentPtr m_args;
    Kind m_kind;
    // The treasure's charm cards once they have been counted as their charms' use.
    std::optional<TreasureCards> m_cards;
    bool m_lidOpen = false;
    // Mutable: asking whether the next button is open logs a blocked forced reward once.
    mutable std::optional<RewardItems::RewardPanelModel> m_panel;
    bool m_ended = false;
};

class RestNode {
public:
    using CardPtr = RestModel::CardPtr;

    // saver keeps a confirmed status (the scene's resume point); none keeps nothing, the status stays
    // in the arguments.
    RestNode(RunContext& run, std::shared_ptr<SceneManagement::RestArgs> args, RestModel::StatusSaver saver = {});

    RunSubmit Heal();
    // Raises the cards at these deck positions; none chosen (the window closed) offers the choice again.
    RunSubmit Enhance(const std::vector<int>& cards);
    // An enhancement whose cards the in-run menu's dialog has raised already; none raised offers the
    // choice again.
    RunSubmit EnhanceRaised(const std::vector<CardPtr>& raised);
    RunSubmit Skip();
    // A choice confirmed before the run was left: its closing part (a rest adds its heal now), and the
    // node ends.
    RunSubmit Resume();

    bool Ended() const { return m_ended; }
    const RestModel& Rest() const { return m_rest; }
    // The heal unless locked, an enhancement of each single card while one can be raised, the skip.
    void LegalMoves(std::vector<RunMove>& moves) const;

private:
    RunContext& m_run;
    RestModel m_rest;
    bool m_ended = false;
};

// The shop's headless player: it confirms what a purchase asks and removes the chosen deck card.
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

// The shop's rack over the drawn stock.
class ShopNode {
public:
    // The master row of the shop the arguments drew; none when the shop cannot open (no drawn shop, or
    // a row the master data lacks), and the run goes on as after the shop.
    static std::shared_ptr<const Mst::Class::Shop> ShopOf(const SceneManagement::ShopArgs* args);

    // Headless: over host's fixed answers, set up and arrived at.
    ShopNode(RunContext& run, const Mst::Class::Shop& shop, const Save::Parameter::DrawnShopData& drawn);
    // A scene's: over the scene's own dialogs and cues; the scene sets it up and arrives.
    ShopNode(RunContext& run, Shop::IShopHost& answers);

    void Setup(const Mst::Class::Shop& shop, const Save::Parameter::DrawnShopData& drawn) { rack.Setup(shop, drawn); }
    // Once a visit, before anything is bought: what arriving gives the run.
    void Arrive();
    // One purchase through the rack.
    Engine::Task<Shop::PurchaseResult> BuyTask(Shop::RackProduct& product);
    // The same stepped on frames until it ends; nullopt when it did not end.
    std::optional<Shop::PurchaseResult> Buy(Engine::HeadlessFrames& frames, Shop::RackProduct& product);
    RunSubmit Leave();

    bool Ended() const { return m_ended; }
    // The run the shop sells to (a removal's answer takes the card from its deck).
    RunContext& Run() { return m_run; }
    // Each shown product not sold yet that the money pays, the removal likewise (of each deck card).
    void LegalMoves(std::vector<RunMove>& moves) const;

    // The headless answers; a scene's node asks its own.
    ShopNodeHost host;
    Shop::ShopRack rack;

private:
    RunContext& m_run;
    bool m_ended = false;
};

}  // namespace Zelt::App::Run
