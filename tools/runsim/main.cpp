// runsim: one map node of a run, headless, from a JSON start state; or whole runs (WholeRun.h).
//   runsim --scenario FILE [--master FILE]
//   runsim --style ID --policy random|greedy --count N [--seed S] [--difficulty ID] [--json]
//   runsim --help (the switches and the exit codes of both forms: UsageText in WholeRun.cpp)
// Prints the state after the node as one JSON object. Exit 0 when the node ended, 1 on a malformed
// file (the message names the key), 2 when the node waits for more moves, 3 on a move it refuses (a
// move of another node, a purchase refused or not affordable, a move after the node ended).
// The node's draws and prices come from the run's rules (src/run); a battle node's battle is played
// through battlesim (its greedy player unless "battleMoves" gives the moves). A won battle's rewards
// and a treasure's ("open" first) are taken with {"take": i} ({"take": i, "pick": j} for a choice),
// passed with {"skip": i} and left with {"leave": true}; a rest takes {"rest": "heal" | "skip"} or
// {"rest": "enhance", "cards": [deck positions]}.
// A shop node plays its moves through the shop scene's rack: {"buy": position}, {"buy": "Removal",
// "card": deck index}, each with "confirm": false to decline; "purchases" lists each one's result.
// An Event node plays its event headless to its end: the drawn one, {"kind": "Event", "id": ID} the
// record's, {"kind": "Event", "scenarioFile": PATH} that scenario file's as the node's event (a file
// the scenario check refuses exits 1 with its messages); "battle" is the battle it set, else null.
// Its choices take the moves in order, {"choose": i} (i indexes the choice's m_selectDatas); a move
// naming an unusable or missing option exits 3 and a choice left without a move exits 2, each
// listing the options.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battlesim/SessionRun.h"
#include "battlesim/Inputs.h"
#include "battlesim/Scenario.h"
#include "common/QuickExit.h"

#include "engine/data/Json.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/ScenarioCheck.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "master/records/Battle.h"
#include "master/records/Card.h"
#include "master/records/Character.h"
#include "master/records/Charm.h"
#include "master/records/Deck.h"
#include "master/records/DungeonEvent.h"
#include "master/records/MissionLottery.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/Reward.h"
#include "master/records/RunRecordCheck.h"
#include "master/records/Shop.h"
#include "master/records/ShopProduct.h"
#include "master/records/SpecialCard.h"
#include "master/records/Style.h"
#include "app/scenes/SceneName.h"
#include "battle/scene/BattleProc.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressEvents.h"
#include "run/map/MapNodeModel.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/nodes/ShopPrices.h"
#include "runsim/NodePlay.h"
#include "runsim/WholeRun.h"
#include "save/store/UserData.h"

using Json = nlohmann::json;
namespace App = Zelt::App;
namespace Mst = Zelt::App::Mst;
namespace Engine = Zelt::Engine;
using Mst::MstMemoryManager;
using Mst::MstString;
using NodeKind = App::Run::MapNodeModel::NodeKind;

namespace {

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int Usage() {
    std::fputs(Zelt::Tools::RunSim::UsageText(), stderr);
    return 1;
}

// The node's notable lines, in order.
class NodeLog final : public Engine::ILogSink {
public:
    void Write(const Engine::LogMessage& message) override { lines.push_back(message.text); }
    std::vector<std::string> lines;
};

// A whole number that fits an int: a wider one would wrap (2^32 would read as 0).
std::optional<int> Int32(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(INT32_MAX) ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (!value.is_number_integer()) return std::nullopt;
    const auto n = value.get<std::int64_t>();
    return n >= INT32_MIN && n <= INT32_MAX ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
}

std::string OutOfRange(const std::string& key) { return "'" + key + "' is out of range (a 32-bit whole number)"; }

int IntKey(const Json& in, const char* key, int fallback) {
    if (!in.contains(key)) return fallback;
    if (!in[key].is_number_integer()) throw ScenarioError(std::string("'") + key + "' must be an integer");
    const auto value = Int32(in[key]);
    if (!value) throw ScenarioError(OutOfRange(key));
    return *value;
}

// What the moves' own code takes on trust: their numbers fit an int, "confirm" is a boolean.
void CheckMove(const Json& move, std::size_t index) {
    const std::string where = "'moves' entry " + std::to_string(index) + ": ";
    auto fits = [](const Json& value) { return !value.is_number_integer() || Int32(value).has_value(); };
    for (auto it = move.begin(); it != move.end(); ++it) {
        bool ok = fits(it.value());
        if (it.value().is_array())
            for (const auto& item : it.value()) ok = ok && fits(item);
        if (!ok) throw ScenarioError(where + OutOfRange(it.key()));
    }
    if (move.contains("confirm") && !move["confirm"].is_boolean())
        throw ScenarioError(where + "'confirm' must be true or false");
}

std::string StringKey(const Json& in, const char* key, const std::string& fallback) {
    if (!in.contains(key)) return fallback;
    if (!in[key].is_string()) throw ScenarioError(std::string("'") + key + "' must be a string");
    return in[key].get<std::string>();
}

std::vector<std::string> StringList(const Json& in, const char* key) {
    std::vector<std::string> out;
    if (!in.contains(key)) return out;
    if (!in[key].is_array()) throw ScenarioError(std::string("'") + key + "' must be a list");
    for (const auto& item : in[key]) {
        if (!item.is_string()) throw ScenarioError(std::string("'") + key + "' must hold IDs");
        out.push_back(item.get<std::string>());
    }
    return out;
}

template <class TTable>
bool Has(const std::shared_ptr<const TTable>& table, const std::string& id) {
    return table && table->FindByID(MstString::Borrow(id)) != nullptr;
}

struct KindName {
    NodeKind kind;
    const char* name;
};
constexpr KindName k_kindNames[] = {{NodeKind::Battle, "Battle"}, {NodeKind::EliteBattle, "EliteBattle"},
                                    {NodeKind::BossBattle, "BossBattle"}, {NodeKind::Treasure, "Treasure"},
                                    {NodeKind::Shop, "Shop"}, {NodeKind::Rest, "Rest"}, {NodeKind::Event, "Event"}};

std::string NameOf(NodeKind kind) {
    for (const auto& entry : k_kindNames)
        if (entry.kind == kind) return entry.name;
    return "Default";
}

NodeKind KindFromName(const std::string& name) {
    for (const auto& entry : k_kindNames)
        if (name == entry.name) return entry.kind;
    throw ScenarioError("'node.kind' must be Battle, EliteBattle, BossBattle, Treasure, Shop, Rest or Event");
}

// The last-map flag follows from the mission's place in its map.
void PlaceRun(App::Save::Parameter::MapParameter& map, const std::string& missionID, const std::string& character) {
    for (const auto& row : MstMemoryManager::MissionLottery()->All()) {
        if (row->MissionID().View() != missionID) continue;
        map.SetMapID(row->MapID().Str(), character);
        map.SetMissionOrder(row->Order());
        break;
    }
    map.SetCurrentMissionID(missionID);
}

Json RewardJson(const App::Save::Parameter::DrawnRewardPackData::DrawnReward& drawn) {
    if (!drawn.IsValid()) return Json{{"kind", "None"}};
    auto row = MstMemoryManager::Reward()->FindByID(MstString::Borrow(drawn.DrawRewardPrimaryID()));
    Json out{{"kind", row ? std::string(Engine::EnumName(row->Type())) : "Missing"},
             {"id", drawn.DrawRewardMasterID()},
             {"reward", drawn.DrawRewardPrimaryID()}};
    if (row && row->Type() == Mst::Class::Reward::RewardType::Money) out["amount"] = row->Count();
    if (!drawn.SubRewardPrimaryIDs().empty()) {
        Json candidates = Json::array();
        for (const auto& id : drawn.SubRewardPrimaryIDs()) {
            auto sub = MstMemoryManager::Reward()->FindByID(MstString::Borrow(id));
            candidates.push_back({{"kind", sub ? std::string(Engine::EnumName(sub->Type())) : "Missing"},
                                  {"id", sub ? sub->MasterID().Str() : id},
                                  {"reward", id}});
        }
        out["candidates"] = candidates;
    }
    return out;
}

// The battle of a battle node, by the given battle moves or else battlesim's greedy player, set up
// from the run (the store's map, deck and battle slot) as the game sets a run's battle up, and written
// back to it as the game's battle writes it. Returns the exit code when the node cannot go on (2: waits
// or bound, 3: a refused move), else 0 with won set.
int PlayBattle(const App::SceneManagement::BattleArgs& args, const App::Save::Parameter::MapParameter& map, int seed,
               const Json* battleMoves, bool& won) {
    // Only the moves are read: the run gives the rest.
    Json scenario{{"battle", args.BattleStageID()}, {"style", map.StyleID()}, {"deck", Json::array()}, {"seed", seed}};
    if (battleMoves) scenario["moves"] = *battleMoves;
    Zelt::Tools::BattleSim::Scenario parsed;
    try {
        parsed = Zelt::Tools::BattleSim::ParseScenario(scenario.dump());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runsim: 'battleMoves': %s\n", e.what());
        return 1;
    }
    Engine::HeadlessFrames app;
    Zelt::Tools::BattleSim::RunOptions options;
    Engine::XorShiftRandom policy(seed);
    if (!battleMoves) {
        options.policy = &policy;
        options.greedy = true;
    }
    options.runNode = &args;
    // The node's battle reports to the run's commission board and achievement hub, as the game's does.
    options.onBattle = [](App::Battle::BattleActionContext& context) { context.Services() = App::Progress::BattleHubs(); };
    auto result = Zelt::Tools::BattleSim::RunSession(app, parsed, options);
    using Outcome = Zelt::Tools::BattleSim::RunResult::Outcome;
    if (result.outcome == Outcome::MoveFailed) {
        std::fprintf(stderr, "runsim: battle move %d: %s\n", result.failedMove, result.message.c_str());
        return 3;
    }
    if (result.outcome != Outcome::Finished || result.report.result == "Waiting") {
        std::fprintf(stderr, "runsim: the battle did not end%s%s\n", result.message.empty() ? "" : ": ",
                     result.message.c_str());
        return 2;
    }
    won = result.report.result == "Win";
    return 0;
}

// The board's running commissions after the node: what the node and its battle counted.
Json CommissionsJson() {
    Json out = Json::array();
    for (auto* commission : App::Commission::CommissionManager::Instance().ProgressingCommissions()) {
        out.push_back({{"id", commission->Master().ID().Str()},
                       {"progress", commission->Data().ProgressingValue().Value()},
                       {"cleared", commission->Data().IsClear()}});
    }
    return out;
}

// The achievements the node moved: every one with progress, in the hub's order.
Json AchievementsJson() {
    Json out = Json::array();
    for (const auto& achievement : App::Achievement::AchievementManager::Instance().Achievements()) {
        auto& data = achievement->Data();
        if (data.ProgressingValue().Value() == 0) continue;
        out.push_back({{"id", data.ID()}, {"progress", data.ProgressingValue().Value()}, {"completed", data.IsCompleted()}});
    }
    return out;
}

// The shop scene's rack over the drawn stock, played by the scenario's moves.
struct ShopNode {
    ShopNode(App::Run::RunContext& run, const Mst::Class::Shop& shop, const App::Save::Parameter::DrawnShopData& drawn)
        : play(run, shop, drawn), host(play.host), rack(play.rack) {}
    Engine::HeadlessFrames app;
    Zelt::Tools::RunSim::ShopPlay play;
    Zelt::Tools::RunSim::ShopPlayHost& host;
    App::Run::Shop::ShopRack& rack;
};

Json ShopJson(const App::Run::Shop::ShopRack& rack) {
    using App::Run::Shop::ProductKind;
    Json shop = Json::array();
    for (int i = 0; i < rack.SlotCount(); ++i) {
        const auto& slot = rack.Slot(i);
        if (!slot.shown) continue;
        shop.push_back({{"kind", slot.kind == ProductKind::Card ? "Card" : "Charm"},
                        {"id", slot.mstProduct->MasterID().Str()},
                        {"product", slot.mstProduct->ID().Str()},
                        {"position", slot.positionIndex},
                        {"price", slot.Price()},
                        {"discount", slot.label.IsDiscount()},
                        {"sold", slot.executed}});
    }
    shop.push_back({{"kind", "Removal"}, {"id", ""}, {"price", rack.Removal().Price()}, {"sold", rack.Removal().executed}});
    return shop;
}

// One "buy" move: {"buy": position} or {"buy": "Removal", "card": deck index}, "confirm": false declines.
// Returns 0 with the purchase's result appended, or 3 for a move that names no product.
int PlayShopMove(ShopNode& node, const Json& move, std::size_t index, Json& purchases) {
    const Json& what = move["buy"];
    App::Run::Shop::RackProduct* product = nullptr;
    if (what.is_string() && what.get<std::string>() == "Removal") {
        product = &node.rack.Removal();
        node.host.removeIndex = move.contains("card") && move["card"].is_number_integer() ? move["card"].get<int>() : -1;
    } else if (what.is_number_integer() && what.get<int>() >= 0 && what.get<int>() < node.rack.SlotCount()) {
        product = &node.rack.Slot(what.get<int>());
    }
    if (!product) {
        std::fprintf(stderr, "runsim: move %zu: 'buy' takes a rack position (0 to %d) or \"Removal\"\n", index,
                     node.rack.SlotCount() - 1);
        return 3;
    }
    const bool confirm = !move.contains("confirm") || move["confirm"].get<bool>();
    node.host.confirm = confirm;
    // A declined removal closes its card window without a card.
    if (!confirm) node.host.removeIndex = -1;
    const int before = product->Price();
    const auto bought = node.play.Buy(node.app, *product);
    if (!bought) {
        std::fprintf(stderr, "runsim: move %zu: the purchase did not end\n", index);
        return 2;
    }
    const auto result = *bought;
    purchases.push_back({{"buy", what}, {"result", App::Run::Shop::PurchaseResultName(result)},
                         {"paid", result == App::Run::Shop::PurchaseResult::Bought ? before : 0}});
    // What the move declined is no refusal; a product sold out, too dear or not handed over is.
    using App::Run::Shop::PurchaseResult;
    if (result == PurchaseResult::Bought || (!confirm && (result == PurchaseResult::Declined || result == PurchaseResult::Refused)))
        return 0;
    std::fprintf(stderr, "runsim: move %zu: the purchase was refused (%s)\n", index, App::Run::Shop::PurchaseResultName(result));
    return 3;
}

// The moves of each kind of node; "leave" leaves any of them.
bool IsMoveOf(NodeKind kind, const std::string& name) {
    if (name == "leave") return true;
    switch (kind) {
        case NodeKind::Shop: return name == "buy";
        case NodeKind::Rest: return name == "rest";
        case NodeKind::Event: return name == "choose";
        case NodeKind::Treasure: return name == "open" || name == "take" || name == "skip";
        case NodeKind::Battle:
        case NodeKind::EliteBattle:
        case NodeKind::BossBattle: return name == "take" || name == "skip";
        default: return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::fputs(Zelt::Tools::RunSim::UsageText(), stdout);
            return 0;
        }
    }
    // Whole runs: the batch form.
    if (const std::vector<std::string> args(argv + 1, argv + argc); Zelt::Tools::RunSim::IsBatchCommand(args)) {
        const int code = Zelt::Tools::RunSim::RunBatchMain(args);
        std::fflush(stdout);
        // The runs' objects stay with the process; leaving here skips tearing them down.
        Zelt::Tools::QuickExit(code);
    }
    std::string scenarioFile;
    std::filesystem::path masterFile = Zelt::Tools::BattleSim::AssetsRoot() / "Master/masterdata.bytes";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--scenario" && i + 1 < argc) scenarioFile = argv[++i];
        else if (arg == "--master" && i + 1 < argc) masterFile = argv[++i];
        else return Usage();
    }
    if (scenarioFile.empty()) return Usage();

    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Stowage::SetRoot(Zelt::Tools::BattleSim::AssetsRoot());
    // The same capped reads and master load as battlesim: a folder, a device or a damaged file is a
    // message and exit 1.
    std::string text;
    try {
        text = Zelt::Tools::BattleSim::ReadScenarioFile(scenarioFile);
        Zelt::Tools::BattleSim::LoadMasterFile(masterFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runsim: %s\n", e.what());
        return 1;
    }
    if (auto problems = Mst::CheckRunRecords(*MstMemoryManager::Instance().DB()); !problems.empty()) {
        for (const auto& problem : problems) std::fprintf(stderr, "runsim: master data: %s\n", problem.c_str());
        return 1;
    }
    App::Save::UserData::Instance().Initialize();
    // The board and the hub over the fresh save: the node's entry and its battle report to them.
    App::Battle::BattleProc::SetServicesProvider([] { return App::Progress::BattleHubs(); });
    App::Progress::SetupHubs();

    // The node's run lives in the store's fresh slots, where the game keeps a run: its battle is set up
    // from them and written back to them.
    auto map = App::Save::UserData::Instance().Map().Data();
    auto deck = App::Save::UserData::Instance().Deck().Data();
    std::unique_ptr<App::Save::Parameter::LockParameter> locks;
    std::shared_ptr<const Mst::Class::MissionNode> candidate;
    std::shared_ptr<const Mst::Class::MissionLevel> level;
    NodeKind kind = NodeKind::Default;
    std::string eventID, eventFile;  // an Event node's record or scenario file
    Json moves = Json::array();
    std::optional<Json> battleMoves;
    int seed = 0;
    try {
        try {
            Zelt::Tools::BattleSim::CheckNesting(text);
        } catch (const std::exception& e) {
            throw ScenarioError(e.what());
        }
        Json in = Json::parse(text);
        if (!in.is_object()) throw ScenarioError("the scenario must be a JSON object");
        const std::string styleID = StringKey(in, "style", "");
        auto style = MstMemoryManager::Style()->FindByID(MstString::Borrow(styleID));
        if (!style) throw ScenarioError("'style' names no style: " + styleID);
        seed = IntKey(in, "seed", 0);
        std::string character = StringKey(in, "character", "");
        if (character.empty()) {
            std::shared_ptr<const Mst::Class::Character> first;
            for (const auto& row : MstMemoryManager::Character()->All())
                if (!first || row->Order() < first->Order()) first = row;
            if (first) character = first->ID().Str();
        } else if (!Has(MstMemoryManager::Character(), character)) {
            throw ScenarioError("'character' names no character: " + character);
        }
        map->SetStyleID(styleID);
        map->SetPlayableCharacterID(character);
        map->SetMaxHP(IntKey(in, "maxHp", style->MaxHP()));
        map->SetHP(IntKey(in, "hp", map->MaxHP()));
        map->SetMoney(IntKey(in, "money", style->Money()));
        map->SetCardRemovalCount(IntKey(in, "cardRemovalCount", 0));
        map->SetFreeBuyCount(IntKey(in, "freeBuyCount", 0));
        // The battle slot's energy, as a new run's set-up gives it.
        App::Save::UserData::Instance().Battle().Data()->SetEnergy(IntKey(in, "energy", style->Energy()));
        IntKey(in, "difficulty", 0);

        if (in.contains("deck")) {
            if (!in["deck"].is_array()) throw ScenarioError("'deck' must be a list");
            for (const auto& item : in["deck"]) {
                std::string id;
                int cardLevel = 1;
                if (item.is_string()) {
                    id = item.get<std::string>();
                } else if (item.is_object() && item.contains("id") && item["id"].is_string()) {
                    id = item["id"].get<std::string>();
                    cardLevel = IntKey(item, "level", 1);
                } else {
                    throw ScenarioError("'deck' entries are card IDs or {\"id\", \"level\"}");
                }
                if (!Has(MstMemoryManager::Card(), id)) throw ScenarioError("'deck' names no card: " + id);
                deck->CardDataList().Add(std::make_shared<App::Save::Parameter::CardData>(id, cardLevel));
            }
        } else {
            for (const auto& row : MstMemoryManager::Deck()->All())
                if (row->DeckID() == style->DeckID())
                    deck->CardDataList().Add(std::make_shared<App::Save::Parameter::CardData>(row->CardID().Str()));
        }
        if (in.contains("charms") && !in["charms"].is_array()) throw ScenarioError("'charms' must be a list");
        for (const auto& item : in.value("charms", Json::array())) {
            // A charm ID, or {"id", "subAbilities"}: the sub-abilities a run drew for it.
            std::string id;
            auto subAbilities = std::make_shared<std::vector<std::string>>();
            if (item.is_string()) {
                id = item.get<std::string>();
            } else if (item.is_object() && item.contains("id") && item["id"].is_string()) {
                id = item["id"].get<std::string>();
                for (const auto& sub : StringList(item, "subAbilities")) subAbilities->push_back(sub);
            } else {
                throw ScenarioError("'charms' entries are charm IDs or {\"id\", \"subAbilities\"}");
            }
            if (!Has(MstMemoryManager::Charm(), id)) throw ScenarioError("'charms' names no charm: " + id);
            auto charm = std::make_shared<App::Save::Parameter::CharmData>(id, subAbilities);
            if (charm->FindSubCharmAbilities().size() != subAbilities->size())
                throw ScenarioError("'charms' names a sub-ability that is no charm ability, for " + id);
            map->TryAddCharm(charm);
        }
        for (const auto& id : StringList(in, "specialCards")) {
            if (!Has(MstMemoryManager::SpecialCard(), id))
                throw ScenarioError("'specialCards' names no special card: " + id);
            deck->SpecialCardList().Add(std::make_shared<App::Save::Parameter::SpecialCardData>(id));
        }
        if (in.contains("locks")) {
            // Listed IDs are locked; every other card and charm is open.
            Json cardsLocked = Json::array({{{"m_currentStatus", 0}, {"m_id", ""}}});
            Json charmsLocked = cardsLocked;
            for (const auto& id : StringList(in, "locks")) {
                const bool card = Has(MstMemoryManager::Card(), id), charm = Has(MstMemoryManager::Charm(), id);
                if (!card && !charm) throw ScenarioError("'locks' names no card or charm: " + id);
                if (card) cardsLocked.push_back({{"m_currentStatus", 1}, {"m_id", id}});
                if (charm) charmsLocked.push_back({{"m_currentStatus", 1}, {"m_id", id}});
            }
            Json lockJson{{"m_cardLockDataList", cardsLocked}, {"m_charmLockDataList", charmsLocked}};
            auto parsed = Engine::Json::FromJson<App::Save::Parameter::LockParameter>(lockJson.dump());
            if (!parsed) throw ScenarioError("'locks' could not be applied");
            locks = std::make_unique<App::Save::Parameter::LockParameter>(std::move(*parsed));
        }

        if (!in.contains("node") || !in["node"].is_object()) throw ScenarioError("'node' must be an object");
        const Json& node = in["node"];
        kind = KindFromName(StringKey(node, "kind", ""));
        eventID = StringKey(node, "id", "");
        eventFile = StringKey(node, "scenarioFile", "");
        if (kind != NodeKind::Event && (!eventID.empty() || !eventFile.empty()))
            throw ScenarioError("'node.id' and 'node.scenarioFile' are an Event node's");
        if (!eventID.empty() && !eventFile.empty()) throw ScenarioError("'node.id' and 'node.scenarioFile' exclude each other");
        if (!eventID.empty() && !Has(MstMemoryManager::DungeonEvent(), eventID))
            throw ScenarioError("'node.id' names no event: " + eventID);
        const std::string levelID = StringKey(node, "missionLevel", "");
        const std::string nodeID = StringKey(node, "missionNode", "");
        if (!levelID.empty() || !nodeID.empty()) {
            level = MstMemoryManager::MissionLevel()->FindByID(MstString::Borrow(levelID));
            candidate = MstMemoryManager::MissionNode()->FindByID(MstString::Borrow(nodeID));
            if (!level) throw ScenarioError("'node.missionLevel' names no level: " + levelID);
            if (!candidate) throw ScenarioError("'node.missionNode' names no candidate: " + nodeID);
            if (candidate->GroupID() != level->GroupID())
                throw ScenarioError("'node.missionNode' is no candidate of 'node.missionLevel'");
            if (App::Run::MapNodeModel::NodeKindOf(*candidate) != kind)
                throw ScenarioError("'node.kind' is not the kind of 'node.missionNode'");
        } else {
            for (const auto& row : MstMemoryManager::MissionNode()->All()) {
                if (App::Run::MapNodeModel::NodeKindOf(*row) != kind) continue;
                for (const auto& l : MstMemoryManager::MissionLevel()->All()) {
                    if (l->GroupID() == row->GroupID()) {
                        level = l;
                        break;
                    }
                }
                if (level) {
                    candidate = row;
                    break;
                }
            }
            if (!candidate) throw ScenarioError("'node.kind': the content has no candidate of that kind on a level");
        }
        if (in.contains("moves")) {
            if (!in["moves"].is_array()) throw ScenarioError("'moves' must be a list");
            moves = in["moves"];
            for (std::size_t i = 0; i < moves.size(); ++i) {
                if (!moves[i].is_object() || moves[i].size() == 0)
                    throw ScenarioError("'moves' entry " + std::to_string(i) + " must be an object naming its move");
                CheckMove(moves[i], i);
            }
        }
        if (in.contains("battleMoves")) {
            if (!in["battleMoves"].is_array()) throw ScenarioError("'battleMoves' must be a list");
            battleMoves = in["battleMoves"];
        }
        PlaceRun(*map, level->MissionID().Str(), character);
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "runsim: %s\n", e.what());
        return 1;
    } catch (const Json::exception& e) {
        std::fprintf(stderr, "runsim: the scenario is not valid JSON: %s\n", e.what());
        return 1;
    }

    Engine::RandomStreams streams(seed);
    App::Run::RunContext run(*map, *deck, streams, locks.get());
    NodeLog log;
    Engine::Log::AddSink(&log);
    auto mission = MstMemoryManager::Mission()->FindByMissionID(level->MissionID());
    App::Run::MapNodeModel model(run, kind, mission, level, candidate);
    App::Run::NodeScene scene = model.Decision();
    // An Event node plays its event (the drawn one, the record's, or a scenario file's) headless.
    Json eventBattle;
    std::optional<App::Event::EventEnd> eventEnd;
    std::size_t eventMoves = 0;  // the moves the event's choices took
    std::string eventRefusal;
    int eventRefusalCode = 0;
    if (kind == NodeKind::Event) {
        auto args = std::dynamic_pointer_cast<App::SceneManagement::EventArgs>(scene.args);
        if (!eventID.empty()) args = std::make_shared<App::SceneManagement::EventArgs>(eventID, App::SceneManagement::SceneName::k_Map);
        Engine::HeadlessFrames frames;
        App::Event::HeadlessEventPlayer player(frames);
        // Each choice takes the next move, {"choose": i}: i indexes the command's m_selectDatas.
        player.chooser = [&moves, &eventMoves, &eventRefusal, &eventRefusalCode](const App::Event::ChoiceOffer& offer) {
            if (eventRefusalCode != 0) return offer.FirstUsable();
            const std::size_t index = eventMoves;
            const auto& options = offer.command.SelectDatas();
            std::string list;
            for (std::size_t i = 0; i < options.size(); ++i)
                list += "\n  " + std::to_string(i) + ": \"" + options[i].TextEntry() + "\" -> " + options[i].Label() +
                        (offer.usable[i] ? "" : " (unusable)");
            if (index >= moves.size()) {
                eventRefusal = "runsim: the event waits for a choice; its options:" + list;
                eventRefusalCode = 2;
                return offer.FirstUsable();
            }
            ++eventMoves;
            const Json& move = moves[index];
            const bool named = move.contains("choose") && move["choose"].is_number_integer();
            const auto chosen = named ? move["choose"].get<std::int64_t>() : -1;
            if (!named || chosen < 0 || chosen >= static_cast<std::int64_t>(options.size()) || !offer.usable[chosen]) {
                eventRefusal = "runsim: move " + std::to_string(index) + ": " +
                               (named ? "option " + std::to_string(chosen) + " is not a usable option" : std::string("the event offers a choice")) +
                               "; its options:" + list;
                eventRefusalCode = 3;
                return offer.FirstUsable();
            }
            return static_cast<int>(chosen);
        };
        if (!eventFile.empty()) {
            App::Event::ScenarioMasterFacts facts;
            for (const auto& row : MstMemoryManager::Battle()->All()) facts.battleIDs.insert(row->ID().Str());
            auto read = App::Event::ScenarioCheck::ReadFile(eventFile, &facts);
            if (!read.Ok()) {
                for (const auto& issue : read.issues) std::fprintf(stderr, "runsim: %s\n", issue.Text().c_str());
                if (read.issues.empty()) std::fprintf(stderr, "runsim: %s: no scenario\n", eventFile.c_str());
                return 1;
            }
            if (args) eventEnd = player.PlayScenario(read.scenario, *args, &run);
        } else if (args) {
            eventEnd = player.PlayEvent(*args, &run);
        }
        if (eventEnd && !eventEnd->battleID.empty()) eventBattle = eventEnd->battleID;
    }

    Json rewards = Json::array();
    Json shop = Json::array();
    Json purchases = Json::array();
    std::unique_ptr<ShopNode> shopNode;
    if (auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(scene.args)) {
        rewards.push_back({{"kind", "Money"}, {"amount", battle->DrawnRewardPack()->DropMoney()}});
        for (const auto& drawn : battle->DrawnRewardPack()->DrawnRewards()) rewards.push_back(RewardJson(drawn));
    } else if (auto event = std::dynamic_pointer_cast<App::SceneManagement::EventArgs>(scene.args)) {
        // A story before the battle returns to it: show the battle's pack too.
        if (!event->ReturnSceneArgsJson().empty()) {
            auto battleArgs = Engine::Json::FromJson<App::SceneManagement::BattleArgs>(event->ReturnSceneArgsJson());
            if (battleArgs && battleArgs->DrawnRewardPack()) {
                rewards.push_back({{"kind", "Money"}, {"amount", battleArgs->DrawnRewardPack()->DropMoney()}});
                for (const auto& drawn : battleArgs->DrawnRewardPack()->DrawnRewards()) rewards.push_back(RewardJson(drawn));
            }
        }
    } else if (auto treasure = std::dynamic_pointer_cast<App::SceneManagement::TreasureArgs>(scene.args)) {
        rewards.push_back({{"kind", "Money"}, {"amount", treasure->DrawnRewardPack()->DropMoney()}});
        for (const auto& drawn : treasure->DrawnRewardPack()->DrawnRewards()) rewards.push_back(RewardJson(drawn));
        for (const auto& card : treasure->AppendCardDatas())
            rewards.push_back({{"kind", "CharmCard"}, {"id", card.CardData()->CardID()},
                               {"charm", card.UseAbilityCharmData()->CharmID()}});
    } else if (auto shopArgs = std::dynamic_pointer_cast<App::SceneManagement::ShopArgs>(scene.args)) {
        const auto& drawn = *shopArgs->DrawnShopData();
        if (auto row = MstMemoryManager::Shop()->FindByID(MstString::Borrow(drawn.ShopID())))
            shopNode = std::make_unique<ShopNode>(run, *row, drawn);
    }

    int exitCode = 2;
    std::string where = scene.sceneName;
    if (eventEnd) {
        where = eventEnd->scene;
        exitCode = 0;
        if (eventRefusalCode != 0) {
            std::fprintf(stderr, "%s\n", eventRefusal.c_str());
            exitCode = eventRefusalCode;
        } else if (eventMoves < moves.size()) {
            std::fprintf(stderr, "runsim: move %zu: the event has ended and offers no choice\n", eventMoves);
            exitCode = 3;
        }
        moves = Json::array();
    }
    std::optional<Zelt::Tools::RunSim::NodePlay> play;
    bool noRewards = false;  // the last battle of the last area was won: no panel follows
    if (kind == NodeKind::Treasure) play.emplace(run, scene.args, Zelt::Tools::RunSim::NodePlay::Kind::Treasure);
    if (kind == NodeKind::Rest) play.emplace(run, scene.args, Zelt::Tools::RunSim::NodePlay::Kind::Rest);
    if (auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(scene.args)) {
        bool won = false;
        // The battle's own lines are battlesim's to show; the node keeps its outcome.
        Engine::Log::RemoveSink(&log);
        const int code = PlayBattle(*battle, *map, seed, battleMoves ? &*battleMoves : nullptr, won);
        Engine::Log::AddSink(&log);
        if (code == 0) log.lines.push_back(std::string("battle: ") + (won ? "Win" : "Lose") + ", HP " + std::to_string(map->HP()));
        if (code != 0) {
            exitCode = code;
            moves = Json::array();
        } else if (!won) {
            where = App::SceneManagement::SceneName::k_MapFailed;
            exitCode = 0;
            if (!moves.empty()) {
                std::fprintf(stderr, "runsim: move 0: the battle was lost, which ends the node\n");
                exitCode = 3;
            }
            moves = Json::array();
        } else if (!(battle->IsLastBattle() && battle->IsLastMap())) {
            play.emplace(run, scene.args, Zelt::Tools::RunSim::NodePlay::Kind::BattleRewards);
        } else {
            noRewards = true;
        }
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Json& move = moves[i];
        const std::string name = Zelt::Tools::RunSim::MoveName(move);
        const bool known = name == "take" || name == "skip" || name == "buy" || name == "rest" || name == "choose" ||
                           name == "leave" || name == "open";
        if (!known) {
            std::fprintf(stderr, "runsim: 'moves' entry %zu: unknown move '%s'\n", i, name.c_str());
            return 1;
        }
        if (!IsMoveOf(kind, name)) {
            std::fprintf(stderr, "runsim: move %zu: '%s' is no move of a %s node\n", i, name.c_str(),
                         NameOf(kind).c_str());
            exitCode = 3;
            break;
        }
        if (name == "buy") {
            const int code = shopNode ? PlayShopMove(*shopNode, move, i, purchases) : 3;
            if (!shopNode) std::fprintf(stderr, "runsim: move %zu: the node drew no shop\n", i);
            if (code != 0) {
                exitCode = code;
                break;
            }
            continue;
        }
        if (play && play->Knows(name)) {
            std::string message;
            const auto result = play->Apply(move, message);
            if (result == Zelt::Tools::RunSim::NodePlay::Result::Refused) {
                std::fprintf(stderr, "runsim: move %zu: %s\n", i, message.c_str());
                exitCode = 3;
                break;
            }
            if (result == Zelt::Tools::RunSim::NodePlay::Result::Ended) {
                auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(scene.args);
                where = battle && battle->IsLastBattle() && battle->IsLastMap()
                            ? App::SceneManagement::SceneName::k_MapClear
                            : App::SceneManagement::SceneName::k_Map;
                exitCode = i + 1 == moves.size() ? 0 : 3;
                if (exitCode == 3) std::fprintf(stderr, "runsim: move %zu: the node was left before it\n", i + 1);
                break;
            }
            continue;
        }
        if (play) {
            std::fprintf(stderr, "runsim: move %zu: '%s' is no move of a %s node\n", i, name.c_str(), NameOf(kind).c_str());
            exitCode = 3;
            break;
        }
        if (name == "leave") {
            auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(scene.args);
            where = battle && battle->IsLastBattle() && battle->IsLastMap() ? App::SceneManagement::SceneName::k_MapClear
                                                                             : App::SceneManagement::SceneName::k_Map;
            exitCode = i + 1 == moves.size() ? 0 : 3;
            if (exitCode == 3) std::fprintf(stderr, "runsim: move %zu: the node was left before it\n", i + 1);
            break;
        }
        if (noRewards) {
            std::fprintf(stderr, "runsim: move %zu: '%s': the battle hands out no rewards\n", i, name.c_str());
            exitCode = 3;
            break;
        }
        std::fprintf(stderr, "runsim: move %zu: '%s' waits for the node's scene, which is not built yet\n", i,
                     name.c_str());
        break;
    }
    if (shopNode) shop = ShopJson(shopNode->rack);
    if (play && play->Ended() && exitCode == 2) {
        exitCode = 0;
        where = App::SceneManagement::SceneName::k_Map;
    }
    Engine::Log::RemoveSink(&log);

    Json deckOut = Json::array();
    for (const auto& card : deck->CardDataList()) {
        if (card->Level() == 1) deckOut.push_back(card->CardID());
        else deckOut.push_back({{"id", card->CardID()}, {"level", card->Level()}});
    }
    Json charmsOut = Json::array();
    for (const auto& charm : map->EquippedCharms()) charmsOut.push_back(charm->CharmID());
    Json specialOut = Json::array();
    for (const auto& card : deck->SpecialCardList()) specialOut.push_back(card->SpecialCardID());
    Json out{{"hp", map->HP()},       {"maxHp", map->MaxHP()}, {"money", map->Money()}, {"deck", deckOut},
             {"charms", charmsOut},   {"specialCards", specialOut}, {"rewards", rewards}, {"shop", shop},
             {"purchases", purchases},
             {"log", log.lines},      {"scene", where},             {"commissions", CommissionsJson()},
             {"achievements", AchievementsJson()}};
    if (play) out["panel"] = play->PanelJson();
    if (kind == NodeKind::Event) out["battle"] = eventBattle;
    std::printf("%s\n", out.dump().c_str());
    return exitCode;
}
