#pragma once
// What a chosen map node does before its scene opens: it records the step, draws what the scene
// needs (a battle's reward pack, a shop's stock, a treasure's contents, a playable event) and builds
// the scene's arguments. The map's view changes the scene; runsim and the tests call the same code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "master/records/Mission.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/ShopProduct.h"
#include "run/reward/RunContext.h"

namespace Zelt::App::Run {

using SceneManagement::SceneArgumentPtr;
using SceneManagement::BattleArgs;
using SceneManagement::EventArgs;
using SceneManagement::RestArgs;
using SceneManagement::ShopArgs;
using SceneManagement::TreasureArgs;

struct NodeScene {
    std::string sceneName;
    SceneArgumentPtr args;
};

class MapNodeModel {
public:
    using NodeKind = Save::Parameter::MapParameter::NodeType;
    using DrawnProduct = Save::Parameter::DrawnShopData::DrawnProductData;
    // The substitute event search gives up after this many tries (logged) and opens the node's own event.
    static constexpr int k_maxEventRedraws = 256;

    MapNodeModel(RunContext& run, NodeKind kind, std::shared_ptr<const Mst::Class::Mission> mission,
                 std::shared_ptr<const Mst::Class::MissionLevel> level,
                 std::shared_ptr<const Mst::Class::MissionNode> node);

    // Pauses the in-run menu's input; nothing without a menu.
    std::function<void()> inputStop;

    // The map node kind of a candidate: its type, and for a battle the battle's rank (Default when the
    // candidate opens nothing or its battle is missing).
    static NodeKind NodeKindOf(const Mst::Class::MissionNode& candidate);
    // A battle node's decision shuffles the deck for its battle (also when a story comes first).
    static bool ShufflesDeck(NodeKind kind);

    // Records the step and builds the scene the node opens (empty name for a kind that opens none).
    NodeScene Decision();

    std::shared_ptr<BattleArgs> CreateBattleArgument();
    // The deck's shuffled list for the next battle, from the run's shuffle stream (a battle node and
    // an event's battle share it).
    static void ShuffleDeck(RunContext& run);
    bool IsValidEvent(const std::string& eventID);
    std::string RedrawEvent(const std::vector<std::string>& alreadyCheckedIDs);
    // The event the node opens; appended to the run's executed events.
    std::string DecideEvent();
    std::shared_ptr<RestArgs> CreateRestArgument() const;
    std::shared_ptr<ShopArgs> CreateShopArgument();
    std::shared_ptr<TreasureArgs> CreateTreasureArgument();
    // Whether a product may fill a slot beside the products drawn so far.
    bool CheckUsable(const Mst::Class::ShopProduct& product, const std::vector<DrawnProduct>* drawn);

private:
    // The product's own check (a card or charm the run may take), without the drawn products.
    bool UsableKind(const Mst::Class::ShopProduct& product);
    NodeScene DecisionBattle();
    std::string Background() const;

    RunContext& m_run;
    NodeKind m_kind;
    std::shared_ptr<const Mst::Class::Mission> m_mission;
    std::shared_ptr<const Mst::Class::MissionLevel> m_level;
    std::shared_ptr<const Mst::Class::MissionNode> m_node;
};

}  // namespace Zelt::App::Run
