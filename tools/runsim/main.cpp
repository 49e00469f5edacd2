// runsim: one map node of a run, headless, from a JSON start state; or whole runs (WholeRun.h).
//   runsim --scenario FILE [--master FILE]
//   runsim --style ID --policy random|greedy --count N [--seed S] [--difficulty ID] [--json]
//   runsim --help (the switches and the exit codes of both forms: UsageText in WholeRun.cpp)
// Prints the state after the node as one JSON object. Exit 0 when the node ended, 1 on a malformed
// file (the message names the key), 2 when the node waits for more moves, 3 on a move it refuses (a
// move of another node, a purchase refused or not affordable, a move after the node ended).
// The node is played by a run session (src/run/session) taken up at it with the scenario's run state
// (the deck with its levels and special cards, HP and maximum HP, charms with their sub-abilities,
// money, the map's place): its draws, prices, battle set-up and write-back are the game's. A battle
// node's battle is played by the greedy battle player unless "battleMoves" gives the moves. A won
// battle's rewards and a treasure's ("open" first) are taken with {"take": i} ({"take": i, "pick": j}
// for a choice), passed with {"skip": i} and left with {"leave": true}; a rest takes {"rest": "heal" |
// "skip"} or {"rest": "enhance", "cards": [deck positions]}.
// A shop node takes {"buy": position}, {"buy": "Removal", "card": deck index}, each with "confirm":
// false to decline; "purchases" lists each one's result.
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

#include "battle/input/ScriptedPlayer.h"
#include "battlesim/SessionRun.h"
#include "battlesim/Inputs.h"
#include "battlesim/Scenario.h"
#include "common/QuickExit.h"

#include "engine/data/Json.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/ScenarioCheck.h"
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
#include "master/records/SpecialCard.h"
#include "master/records/Style.h"
#include "app/scenes/SceneName.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "run/map/MapNodeModel.h"
#include "run/nodes/shop/rack/ShopRack.h"
#include "run/reward/RewardCommon.h"
#include "run/session/RunSession.h"
#include "runsim/WholeRun.h"

using Json = nlohmann::json;
namespace App = Zelt::App;
namespace Mst = Zelt::App::Mst;
namespace Engine = Zelt::Engine;
using Mst::MstMemoryManager;
using Mst::MstString;
using NodeKind = App::Run::MapNodeModel::NodeKind;
using App::Run::RunDecision;
using App::Run::RunMove;
using MoveKind = App::Run::RunMove::Kind;
using App::SceneManagement::SceneName;

namespace {

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int Usage() {
    std::fputs(Zelt::Tools::RunSim::UsageText(), stderr);
    return 1;
}

// The node's notable lines, in order: from its entry on, its battle's left out (they are battlesim's
// to show).
class NodeLog final : public Engine::ILogSink {
public:
    void Write(const Engine::LogMessage& message) override {
        if (recording) lines.push_back(message.text);
    }
    std::vector<std::string> lines;
    bool recording = false;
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

// A move is named by its one move key; its other keys only qualify it. (The JSON object keeps its keys
// sorted, so the first key is not always the move.)
std::string MoveName(const Json& move) {
    for (auto it = move.begin(); it != move.end(); ++it)
        if (it.key() != "pick" && it.key() != "cards" && it.key() != "card" && it.key() != "confirm") return it.key();
    return move.begin().key();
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
    const std::string name = MoveName(move);
    for (const char* known : {"take", "skip", "buy", "rest", "choose", "leave", "open"})
        if (name == known) return;
    throw ScenarioError(where + "unknown move '" + name + "'");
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


// The rewards the node drew, as its scene's arguments carry them.
Json DrawnRewardsJson(const App::SceneManagement::SceneArgumentPtr& args) {
    Json rewards = Json::array();
    auto pack = [&rewards](const App::SceneManagement::DungeonArgsBase& node) {
        if (!node.DrawnRewardPack()) return;
        rewards.push_back({{"kind", "Money"}, {"amount", node.DrawnRewardPack()->DropMoney()}});
        for (const auto& drawn : node.DrawnRewardPack()->DrawnRewards()) rewards.push_back(RewardJson(drawn));
    };
    if (auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(args)) {
        pack(*battle);
    } else if (auto treasure = std::dynamic_pointer_cast<App::SceneManagement::TreasureArgs>(args)) {
        pack(*treasure);
        for (const auto& card : treasure->AppendCardDatas())
            rewards.push_back({{"kind", "CharmCard"}, {"id", card.CardData()->CardID()},
                               {"charm", card.UseAbilityCharmData()->CharmID()}});
    }
    return rewards;
}

// The panel's rewards as the player sees them (empty before a treasure is opened).
Json PanelJson(const App::Run::RewardItems::RewardPanelModel& panel) {
    Json out = Json::array();
    for (const auto& reward : panel.Rewards()) {
        Json entry{{"kind", std::string(Engine::EnumName(reward.GetRewardType()))}, {"taken", reward.IsGet()}};
        if (reward.ForceGet()) entry["forced"] = true;
        Json ids = Json::array();
        for (const auto& element : reward.Rewards()) {
            if (reward.GetRewardType() == App::Run::RewardType::Money) ids.push_back(element->Count());
            else ids.push_back(element->MasterID());
        }
        const bool select = App::Run::RewardCommon::IsSelectKind(reward.GetRewardType());
        entry[select ? "choices" : "id"] = ids.size() == 1 && !select ? ids[0] : ids;
        out.push_back(entry);
    }
    return out;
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


// The node's event as the scenario names it (a record, or a scenario file), else the one the node
// drew; a story before a battle plays as drawn. Its choices take the scenario's moves in order.
class NodeEvents final : public App::Run::IRunEventPlayer {
public:
    App::Run::NodeScene Play(const App::SceneManagement::EventArgs& args, Engine::HeadlessFrames& frames) override {
        App::Event::HeadlessEventPlayer player(frames);
        player.chooser = chooser;
        const bool nodeEvent = !end && args.Type() == App::SceneManagement::EventArgs::EventType::Event;
        if (nodeEvent && !eventID.empty()) end = player.PlayEvent(App::SceneManagement::EventArgs(eventID, SceneName::k_Map));
        else if (nodeEvent && scenario) end = player.PlayScenario(scenario, args);
        else end = player.PlayEvent(args);
        return {end->scene, end->args};
    }

    std::string eventID;
    std::shared_ptr<const App::Event::ScenarioData> scenario;
    std::function<int(const App::Event::ChoiceOffer&)> chooser;
    std::optional<App::Event::EventEnd> end;  // the last event's
};

// What a move turns into: the session's move, or a refusal with its reason.
struct Translated {
    std::optional<RunMove> move;
    std::string refusal;
    bool skip = false;  // a reward passed by: the panel is left as it is
};

Translated Translate(const App::Run::RunSession& run, const std::string& name, const Json& move) {
    Translated out;
    auto refuse = [&out](std::string why) {
        out.refusal = std::move(why);
        return out;
    };
    const Json& value = move[name];
    const RunDecision pending = run.Pending();
    if (name == "leave") {
        if (pending == RunDecision::Rest) out.move = RunMove::Of(MoveKind::RestSkip);
        else if (pending == RunDecision::Shop) out.move = RunMove::Of(MoveKind::LeaveShop);
        else out.move = RunMove::Of(MoveKind::LeaveRewards);
        return out;
    }
    if (name == "open") {
        out.move = RunMove::Of(MoveKind::OpenTreasure);
        return out;
    }
    if (name == "take" || name == "skip") {
        if (!value.is_number_integer() || value.get<int>() < 0) return refuse("'" + name + "' names no reward of the panel");
        const int index = value.get<int>();
        if (name == "skip") {
            // Passing a reward by changes nothing: only that there is one to pass is checked.
            const auto* panel = run.Panel();
            if (pending != RunDecision::Rewards || !panel) return refuse("no reward panel is open to pass a reward of");
            if (static_cast<std::size_t>(index) >= panel->Rewards().size())
                return refuse("no reward " + std::to_string(index) + " in the panel (0 to " +
                              std::to_string(panel->Rewards().size()) + " - 1)");
            if (panel->Rewards()[static_cast<std::size_t>(index)].IsGet())
                return refuse("reward " + std::to_string(index) + " was taken already");
            out.skip = true;
            return out;
        }
        const int pick = move.contains("pick") && move["pick"].is_number_integer() ? move["pick"].get<int>() : -1;
        out.move = RunMove::Of(MoveKind::TakeReward, index, pick);
        return out;
    }
    if (name == "rest") {
        const std::string choice = value.is_string() ? value.get<std::string>() : "";
        if (choice == "heal") out.move = RunMove::Of(MoveKind::RestHeal);
        else if (choice == "skip") out.move = RunMove::Of(MoveKind::RestSkip);
        else if (choice != "enhance") return refuse("'rest' is \"heal\", \"enhance\" (with \"cards\") or \"skip\"");
        if (choice != "enhance") return out;
        RunMove enhance = RunMove::Of(MoveKind::RestEnhance);
        if (move.contains("cards")) {
            if (!move["cards"].is_array()) return refuse("'cards' must be a list of deck positions");
            for (const auto& item : move["cards"]) enhance.cards.push_back(item.is_number_integer() ? item.get<int>() : -1);
        }
        out.move = enhance;
        return out;
    }
    if (name == "buy") {
        RunMove buy;
        if (value.is_string() && value.get<std::string>() == "Removal")
            buy = RunMove::Of(MoveKind::BuyRemoval, move.contains("card") && move["card"].is_number_integer() ? move["card"].get<int>() : -1);
        else if (value.is_number_integer())
            buy = RunMove::Of(MoveKind::Buy, value.get<int>());
        else
            return refuse("'buy' takes a rack position or \"Removal\"");
        buy.confirm = !move.contains("confirm") || move["confirm"].get<bool>();
        out.move = buy;
        return out;
    }
    return refuse("'" + name + "' is no move of this node");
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

// The node played from its first decision: the battle (by its player), then the scenario's moves.
struct NodeDriver {
    App::Run::RunSession& run;
    NodeKind kind;
    Json purchases = Json::array();
    Json shop = Json::array();
    std::optional<Json> panel;
    std::vector<std::string>& log;
    std::shared_ptr<App::Battle::ScriptedPlayer>& battlePlayer;

    // What the node shows now, kept for the output once it has closed.
    void Look() {
        if (const auto* rack = run.Rack()) shop = ShopJson(*rack);
        if (const auto* open = run.Panel()) panel = PanelJson(*open);
    }

    // The battle in progress, to its end; the exit code when it cannot end, else 0.
    int PlayBattle(NodeLog& sink) {
        if (run.Pending() != RunDecision::Battle) return 0;
        auto& player = *battlePlayer;
        run.StepUntil([&] { return run.BattleDecided() || player.Failed() || player.Waiting(); }, 200000);
        sink.recording = true;
        if (player.Failed()) {
            std::fprintf(stderr, "runsim: battle move %d: move %d: %s\n", player.FailedIndex(), player.FailedIndex(),
                         player.FailureReason().c_str());
            return 3;
        }
        if (!run.BattleDecided()) {
            std::fprintf(stderr, "runsim: the battle did not end%s\n",
                         player.Waiting() ? ": the battle's moves ran out" : ": it ran past 200000 frames");
            return 2;
        }
        const bool won = run.BattleInProgress()->Result() == App::Battle::BattleResultStatus::GameClear;
        log.push_back(std::string("battle: ") + (won ? "Win" : "Lose") + ", HP " + std::to_string(run.Map().HP()));
        if (auto left = run.Submit(RunMove::Of(MoveKind::LeaveBattle)); !left) {
            std::fprintf(stderr, "runsim: the battle could not be left: %s\n", left.reason.c_str());
            return 2;
        }
        return 0;
    }

    // One scenario move; the exit code when the moves stop here, else nullopt.
    std::optional<int> Move(const Json& moves, std::size_t i) {
        const Json& move = moves[i];
        const std::string name = MoveName(move);
        const bool last = i + 1 == moves.size();
        if (!IsMoveOf(kind, name)) {
            std::fprintf(stderr, "runsim: move %zu: '%s' is no move of a %s node\n", i, name.c_str(), NameOf(kind).c_str());
            return 3;
        }
        if (run.Pending() == RunDecision::Ended) {
            if (run.Outcome().scene == SceneName::k_MapFailed) {
                std::fprintf(stderr, "runsim: move %zu: the battle was lost, which ends the node\n", i);
                return 3;
            }
            // Leaving a node that closed itself (everything taken, nothing handed out) is what the player does.
            if (name == "leave" && last) return 0;
            std::fprintf(stderr, "runsim: move %zu: '%s': the node has ended\n", i, name.c_str());
            return 3;
        }
        const Translated translated = Translate(run, name, move);
        if (!translated.refusal.empty()) {
            std::fprintf(stderr, "runsim: move %zu: %s\n", i, translated.refusal.c_str());
            return 3;
        }
        if (translated.skip) return std::nullopt;
        const RunMove& submit = *translated.move;
        const bool buying = submit.kind == MoveKind::Buy || submit.kind == MoveKind::BuyRemoval;
        int price = 0;
        if (buying && run.Rack()) {
            const auto& rack = *run.Rack();
            if (submit.kind == MoveKind::BuyRemoval) price = rack.Removal().Price();
            else if (submit.index >= 0 && submit.index < rack.SlotCount()) price = rack.Slot(submit.index).Price();
        }
        const auto done = run.Submit(submit);
        if (!done) {
            std::fprintf(stderr, "runsim: move %zu: %s\n", i, done.reason.c_str());
            return 3;
        }
        // A take that closed the panel took its last reward.
        if (submit.kind == MoveKind::TakeReward && !run.Panel() && panel)
            for (auto& entry : *panel) entry["taken"] = true;
        Look();
        if (buying && run.LastPurchase()) {
            using App::Run::Shop::PurchaseResult;
            const auto result = *run.LastPurchase();
            purchases.push_back({{"buy", move["buy"]}, {"result", App::Run::Shop::PurchaseResultName(result)},
                                 {"paid", result == PurchaseResult::Bought ? price : 0}});
            // What the move declined is no refusal; a product sold out, too dear or not handed over is.
            const bool declined = !submit.confirm && (result == PurchaseResult::Declined || result == PurchaseResult::Refused);
            if (result != PurchaseResult::Bought && !declined) {
                std::fprintf(stderr, "runsim: move %zu: the purchase was refused (%s)\n", i, App::Run::Shop::PurchaseResultName(result));
                return 3;
            }
        }
        if (run.Pending() != RunDecision::Ended) return std::nullopt;
        if (last) return 0;
        std::fprintf(stderr, "runsim: move %zu: the node was left before it\n", i + 1);
        return 3;
    }
};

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

    // The run's records at the node, handed to the run session that plays it.
    auto map = std::make_shared<App::Save::Parameter::MapParameter>();
    auto deck = std::make_shared<App::Save::Parameter::DeckParameter>();
    std::shared_ptr<App::Save::Parameter::LockParameter> locks;
    int energy = 0;
    std::shared_ptr<const Mst::Class::MissionNode> candidate;
    std::shared_ptr<const Mst::Class::MissionLevel> level;
    NodeKind kind = NodeKind::Default;
    std::string eventID, eventFile;  // an Event node's record or scenario file
    Json moves = Json::array();
    std::optional<std::vector<App::Battle::ScriptedMove>> battleMoves;
    std::string styleID;
    int seed = 0;
    try {
        try {
            Zelt::Tools::BattleSim::CheckNesting(text);
        } catch (const std::exception& e) {
            throw ScenarioError(e.what());
        }
        Json in = Json::parse(text);
        if (!in.is_object()) throw ScenarioError("the scenario must be a JSON object");
        styleID = StringKey(in, "style", "");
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
        energy = IntKey(in, "energy", style->Energy());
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
            locks = std::make_shared<App::Save::Parameter::LockParameter>(std::move(*parsed));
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
            // battlesim's reading of a battle's moves; only the moves are read, the run gives the rest.
            Json battle{{"battle", "any"}, {"style", styleID}, {"deck", Json::array()}, {"moves", in["battleMoves"]}};
            try {
                battleMoves = Zelt::Tools::BattleSim::Detail::Moves(Zelt::Tools::BattleSim::ParseScenario(battle.dump()));
            } catch (const std::exception& e) {
                throw ScenarioError(std::string("'battleMoves': ") + e.what());
            }
        }
        PlaceRun(*map, level->MissionID().Str(), character);
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "runsim: %s\n", e.what());
        return 1;
    } catch (const Json::exception& e) {
        std::fprintf(stderr, "runsim: the scenario is not valid JSON: %s\n", e.what());
        return 1;
    }


    // The node's event: the scenario's choice moves, in order.
    NodeEvents events;
    std::size_t eventMoves = 0;  // the moves the event's choices took
    std::string eventRefusal;
    int eventRefusalCode = 0;
    events.eventID = eventID;
    // Each choice takes the next move, {"choose": i}: i indexes the command's m_selectDatas.
    events.chooser = [&moves, &eventMoves, &eventRefusal, &eventRefusalCode](const App::Event::ChoiceOffer& offer) {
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
        events.scenario = read.scenario;
    }

    // The run taken up at the node, with the run state the scenario gives.
    App::Run::RunSessionSetup setup;
    setup.style = styleID;
    setup.seed = seed;
    setup.events = &events;
    Engine::XorShiftRandom policy(seed);
    std::shared_ptr<App::Battle::ScriptedPlayer> battlePlayer;
    setup.onBattle = [&](App::Battle::BattleSession& battle) {
        using Policy = App::Battle::ScriptedPlayer::Policy;
        battlePlayer = battleMoves ? std::make_shared<App::Battle::ScriptedPlayer>(*battle.Context(), *battleMoves)
                                   : std::make_shared<App::Battle::ScriptedPlayer>(*battle.Context(), policy, Policy::Greedy);
        App::Battle::ScriptedPlayer::Install(battlePlayer);
    };
    NodeLog log;
    setup.onScene = [&log](const std::string& scene) { log.recording = scene != SceneName::k_Battle; };
    App::Run::RunNodeStart start;
    start.map = map;
    start.deck = deck;
    start.lock = locks;
    start.energy = energy;
    start.kind = kind;
    start.level = level;
    start.candidate = candidate;
    start.seed = seed;
    setup.atNode = std::move(start);

    Engine::Log::AddSink(&log);
    App::Run::RunSession run(std::move(setup));
    NodeDriver node{run, kind, Json::array(), Json::array(), std::nullopt, log.lines, battlePlayer};
    const Json rewards = kind == NodeKind::Event ? Json::array() : DrawnRewardsJson(run.SceneArguments());
    if (kind == NodeKind::Treasure || kind == NodeKind::Rest) node.panel = Json::array();
    node.Look();

    int exitCode = 2;
    if (!run.Outcome().error.empty()) {
        std::fprintf(stderr, "runsim: the node stopped: %s\n", run.Outcome().error.c_str());
    } else if (kind == NodeKind::Event) {
        // The event took its moves as it played.
        exitCode = 0;
        if (eventRefusalCode != 0) {
            std::fprintf(stderr, "%s\n", eventRefusal.c_str());
            exitCode = eventRefusalCode;
        } else if (eventMoves < moves.size()) {
            std::fprintf(stderr, "runsim: move %zu: the event has ended and offers no choice\n", eventMoves);
            exitCode = 3;
        }
    } else if (const int code = node.PlayBattle(log); code != 0) {
        exitCode = code;
    } else {
        node.Look();
        std::optional<int> stopped;
        for (std::size_t i = 0; i < moves.size() && !stopped; ++i) stopped = node.Move(moves, i);
        if (stopped) exitCode = *stopped;
        else if (run.Pending() == RunDecision::Ended) exitCode = 0;
    }
    Engine::Log::RemoveSink(&log);

    Json deckOut = Json::array();
    Json charmsOut = Json::array();
    Json specialOut = Json::array();
    for (const auto& card : run.Deck().CardDataList()) {
        if (card->Level() == 1) deckOut.push_back(card->CardID());
        else deckOut.push_back({{"id", card->CardID()}, {"level", card->Level()}});
    }
    // As the scenario names them: a charm with sub-abilities with them.
    for (const auto& charm : run.Map().EquippedCharms()) {
        if (!charm->AnySubAbility()) charmsOut.push_back(charm->CharmID());
        else charmsOut.push_back({{"id", charm->CharmID()}, {"subAbilities", charm->SubCharmAbilityIDList()}});
    }
    for (const auto& card : run.Deck().SpecialCardList()) specialOut.push_back(card->SpecialCardID());
    const std::string where = run.Pending() == RunDecision::Ended && run.Outcome().end == App::Run::RunEnd::Left
                                  ? run.Outcome().scene
                                  : run.Scene();
    Json out{{"hp", run.Map().HP()},  {"maxHp", run.Map().MaxHP()}, {"money", run.Map().Money()}, {"deck", deckOut},
             {"charms", charmsOut},   {"specialCards", specialOut}, {"rewards", rewards},       {"shop", node.shop},
             {"purchases", node.purchases}, {"log", log.lines},      {"scene", where}};
    run.WithWorld([&out] {
        out["commissions"] = CommissionsJson();
        out["achievements"] = AchievementsJson();
    });
    if (node.panel) out["panel"] = *node.panel;
    if (kind == NodeKind::Event) out["battle"] = events.end && !events.end->battleID.empty() ? Json(events.end->battleID) : Json();
    std::printf("%s\n", out.dump().c_str());
    return exitCode;
}
