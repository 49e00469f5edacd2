#include "runsim/WholeRun.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "battle/session/BattleSession.h"
#include "battlesim/Inputs.h"
#include "battlesim/Scenario.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/text/EnumNames.h"
#include "home/HomeHubs.h"
#include "home/HomeModel.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/MissionNode.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RunRecordCheck.h"
#include "master/records/Shop.h"
#include "master/records/Style.h"
#include "progress/model/AchievementManager.h"
#include "progress/model/CommissionManager.h"
#include "progress/model/ProgressEvents.h"
#include "run/map/MapEntry.h"
#include "run/map/MapNodeModel.h"
#include "run/reward/RewardCommon.h"
#include "run/clear/MapClearModel.h"
#include "run/failed/MapFailedRunEnd.h"
#include "run/stubs/RunStubs.h"
#include "runsim/NodePlay.h"
#include "save/store/UserData.h"

namespace Zelt::Tools::RunSim {

namespace {

using Json = nlohmann::json;
namespace Mst = App::Mst;
namespace P = App::Save::Parameter;
using App::SceneManagement::SceneName;
using Mst::MstMemoryManager;
using Mst::MstString;
using NodeKind = App::Run::MapNodeModel::NodeKind;

// The one place a run ends: the clear's or the failure's save effects, then the title's fresh slots.
void EndRun(bool cleared) {
    if (cleared) App::MapClear::MapClearModel::EndClearedRun();
    else App::MapFailed::MapFailedRunEnd::EndFailedRun();
}

// A node scene's own draws: its streams over the store's run slots, as the scene makes them.
struct NodeRun {
    explicit NodeRun(int seed)
        : streams(seed), run(*App::Save::UserData::Instance().Map().Data(), *App::Save::UserData::Instance().Deck().Data(), streams) {}
    Engine::RandomStreams streams;
    App::Run::RunContext run;
};

// The seed a panel or a treasure scene draws for its own streams.
int RewardsDrawnSeed() { return Engine::Random::Stream(Engine::RandomStream::Rewards).Range(0, INT_MAX); }

int Rarity(const App::Run::RewardItems::RewardDataElement& element) {
    if (const auto& card = element.RewardCardData())
        if (auto row = MstMemoryManager::Card()->FindByID(MstString::Borrow(card->CardID()))) return row->Rarity();
    if (const auto& charm = element.RewardCharmData())
        if (auto row = MstMemoryManager::Charm()->FindByID(MstString::Borrow(charm->CharmID()))) return row->Rarity();
    return 0;
}

class Player {
public:
    Player(bool greedy, int seed, std::vector<int> script) : greedy(greedy), random(seed), script(std::move(script)) {}

    bool greedy;
    // The player's own stream: its choices never move a gameplay stream.
    Engine::XorShiftRandom random;
    // The scripted node choices (empty: the policy chooses) and the indices taken.
    std::vector<int> script;
    std::vector<int> chosen;
    long long decisions = 0;

    bool Coin() { return random.Range(0, 2) == 0; }

    // The next level: the best score, the first of equals (greedy), else any.
    std::size_t ChooseNode(const std::vector<NodeKind>& kinds, const P::MapParameter& map) {
        ++decisions;
        const std::size_t index = PickNode(kinds, map);
        chosen.push_back(static_cast<int>(index));
        return index;
    }

    std::size_t PickNode(const std::vector<NodeKind>& kinds, const P::MapParameter& map) {
        const int last = static_cast<int>(kinds.size()) - 1;
        if (!script.empty()) return static_cast<std::size_t>(std::clamp(script[std::min(chosen.size(), script.size() - 1)], 0, last));
        if (!greedy) return static_cast<std::size_t>(random.Range(0, last + 1));
        std::size_t best = 0;
        for (std::size_t i = 1; i < kinds.size(); ++i)
            if (NodeScore(kinds[i], map) > NodeScore(kinds[best], map)) best = i;
        return best;
    }

    static int NodeScore(NodeKind kind, const P::MapParameter& map) {
        const bool low = map.HP() * 2 < map.MaxHP();
        const bool strong = map.HP() * 10 >= map.MaxHP() * 7;
        switch (kind) {
            case NodeKind::BossBattle: return 10;
            case NodeKind::Rest: return low ? 9 : 2;
            case NodeKind::Treasure: return 8;
            case NodeKind::Shop: return map.Money() >= 100 ? 7 : 1;
            case NodeKind::Battle: return low ? 3 : 6;
            case NodeKind::EliteBattle: return strong ? 5 : 0;
            case NodeKind::Event: return 4;
            default: return 0;
        }
    }

    // A reward panel: greedy takes everything (a choice: its rarest, the first of equals); scripted
    // everything (a choice: its first); random takes what must be taken and each other reward on a
    // coin. Then leaves.
    void PlayPanel(NodePlay& play) {
        std::string message;
        const auto* panel = play.Panel();
        for (std::size_t i = 0; panel && !play.Ended() && i < panel->Rewards().size(); ++i) {
            const auto& reward = panel->Rewards()[i];
            if (reward.IsGet()) continue;
            if (script.empty() && !greedy && !reward.ForceGet() && !Coin()) continue;
            Json move{{"take", i}};
            if (App::Run::RewardCommon::IsSelectKind(reward.GetRewardType())) {
                const auto& choices = reward.Rewards();
                if (choices.empty()) continue;
                std::size_t pick = 0;
                if (!script.empty()) {
                    pick = 0;  // the first, as a press on the open pick-one takes it
                } else if (greedy) {
                    for (std::size_t c = 1; c < choices.size(); ++c)
                        if (Rarity(*choices[c]) > Rarity(*choices[pick])) pick = c;
                } else {
                    pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(choices.size())));
                }
                move["pick"] = pick;
            }
            ++decisions;
            play.Apply(move, message);
        }
        if (!play.Ended()) play.Apply(Json{{"leave", true}}, message);
    }

    // A rest: greedy heals below 70 % of the maximum HP, else enhances its rarest cards (deck order
    // among equals); random heals, enhances a random card or skips.
    void PlayRest(NodePlay& play, P::DeckParameter& deck, const P::MapParameter& map) {
        std::string message;
        ++decisions;
        int choice = 0;  // 0 heal, 1 enhance, 2 skip
        if (!script.empty()) choice = 0;
        else if (greedy) choice = map.HP() * 10 < map.MaxHP() * 7 ? 0 : 1;
        else choice = random.Range(0, 3);
        if (choice == 0 && play.Apply(Json{{"rest", "heal"}}, message) != NodePlay::Result::Refused) return;
        if (choice != 2 && script.empty() && play.Rest() && play.Rest()->Enhance().interactable && deck.CardDataList().Count() > 0) {
            Json cards = Json::array();
            const int count = deck.CardDataList().Count();
            if (greedy) {
                std::vector<int> order;
                for (int i = 0; i < count; ++i) order.push_back(i);
                auto rarity = [&](int i) {
                    auto row = MstMemoryManager::Card()->FindByID(MstString::Borrow(deck.CardDataList()[i]->CardID()));
                    return row ? row->Rarity() : 0;
                };
                std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return rarity(l) > rarity(r); });
                for (int i : order) cards.push_back(i);
            } else {
                cards.push_back(random.Range(0, count));
            }
            if (play.Apply(Json{{"rest", "enhance"}, {"cards", cards}}, message) == NodePlay::Result::Ended) return;
        }
        play.Apply(Json{{"rest", "skip"}}, message);
    }

    // A shop: greedy buys the affordable charms, then the rarest affordable cards, while the money
    // lasts; random buys each affordable product on a coin. Neither buys the removal.
    void PlayShop(Engine::HeadlessApplication& app, ShopPlay& shop, const P::MapParameter& map) {
        using App::Run::Shop::ProductKind;
        std::vector<int> order;
        for (int i = 0; i < shop.rack.SlotCount(); ++i)
            if (shop.rack.Slot(i).shown && !shop.rack.Slot(i).executed) order.push_back(i);
        if (greedy) {
            auto rank = [&](int i) {
                const auto& slot = shop.rack.Slot(i);
                int rarity = 0;
                if (slot.card)
                    if (auto row = MstMemoryManager::Card()->FindByID(MstString::Borrow(slot.card->CardID()))) rarity = row->Rarity();
                return (slot.kind == ProductKind::Charm ? 100 : 0) + rarity;
            };
            std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return rank(l) > rank(r); });
        }
        if (!script.empty()) order.clear();
        for (int i : order) {
            auto& slot = shop.rack.Slot(i);
            if (slot.executed || slot.Price() > map.Money()) continue;
            if (!greedy && !Coin()) continue;
            ++decisions;
            shop.host.confirm = true;
            shop.Buy(app, slot);
        }
        ++decisions;  // leaving
    }
};

struct RunFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A fresh new player's save and hubs, the run seed fixed.
void FreshPlayer(int seed) {
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    App::Save::UserData::ResetInstance();
    App::Save::UserData::Instance().Initialize();
    App::Commission::CommissionManager::ResetInstance();
    App::Achievement::AchievementManager::ResetInstance();
    App::Progress::SetupHubs();
    Engine::Random::SeedAll(seed);
}

// The battle of a battle node as the battle scene sets it up, played by the player's policy; writes
// what the scene writes of the result. Returns whether it was won.
bool PlayBattle(Engine::HeadlessApplication& app, const App::SceneManagement::BattleArgs& args, Player& player,
                int maxFrames) {
    auto& user = App::Save::UserData::Instance();
    App::Battle::BattleSessionSetup setup;
    setup.battleID = args.BattleStageID();
    setup.run.map = user.Map().Data();
    setup.run.deck = user.Deck().Data();
    setup.run.battle = user.Battle().Data();
    setup.run.player = user.Player().Data();
    setup.run.setting = user.Setting().Data();
    setup.seed = Engine::Random::RunSeed();
    setup.runStream = &Engine::Random::Stream(Engine::RandomStream::Shuffles);
    setup.charmTargetStream = &Engine::Random::Game();
    setup.isCleared = args.IsCleared();
    setup.enemyKillCount = args.EnemyKillCount();
    setup.usedSpecialCardIDs = args.UsedSpecialCardIDs();
    setup.rewardPack = args.DrawnRewardPack();
    setup.isLastBattle = args.IsLastBattle();
    setup.isLastMap = args.IsLastMap();
    App::Battle::BattleSession session(std::move(setup));
    if (!session.Build()) throw RunFault("the battle " + args.BattleStageID() + " did not start: " + session.Error());
    auto& context = *session.Context();
    context.Services() = App::Progress::BattleHubs();
    session.ConnectViews();
    session.Prepare();
    using Policy = App::Battle::ScriptedPlayer::Policy;
    auto scripted = std::make_shared<App::Battle::ScriptedPlayer>(context, player.random,
                                                                  player.greedy ? Policy::Greedy : Policy::Random);
    App::Battle::ScriptedPlayer::Install(scripted);
    Engine::CompositeDisposable subscriptions;
    std::optional<App::Battle::BattleResultStatus> status;
    if (auto* result = context.GetAction<App::Battle::BattleResultAction>()) {
        subscriptions.Add(result->OnBeforeResultAsObservable().Subscribe([](const App::Battle::BattleResultDataPtr& data) {
            if (data) App::Battle::BattleProc::WriteResultToRun(*data);
        }));
        subscriptions.Add(result->OnGameOverAsObservable().Subscribe(
            [&context](const Engine::Unit&) { App::Battle::BattleProc::RecordDefeat(context); }));
        subscriptions.Add(result->OnAfterResultAsObservable().Subscribe([&status](const App::Battle::BattleResultDataPtr& data) {
            App::Battle::BattleProc::ResetCharmTriggers();
            if (data) status = data->BattleResultStatus;
        }));
    }
    if (!session.Start()) throw RunFault("the battle " + args.BattleStageID() + " did not start: " + session.Error());
    app.StepUntil([&] { return status.has_value() || scripted->Failed() || scripted->Waiting(); }, maxFrames);
    player.decisions += scripted->Decisions();
    subscriptions.Dispose();
    session.Close();
    app.StepFrames(1);
    if (!status) throw RunFault("the battle " + args.BattleStageID() + " did not end");
    return *status == App::Battle::BattleResultStatus::GameClear;
}

void Capture(WholeRunRecord& record) {
    auto& user = App::Save::UserData::Instance();
    const auto& map = *user.Map().Data();
    record.money = map.Money();
    record.deck.clear();
    for (const auto& card : user.Deck().Data()->CardDataList())
        record.deck.push_back(card->Level() > 1 ? card->CardID() + "+" + std::to_string(card->Level() - 1) : card->CardID());
    record.charms.clear();
    for (const auto& charm : map.EquippedCharms()) record.charms.push_back(charm->CharmID());
}

}  // namespace

WholeRunRecord PlayWholeRun(Engine::HeadlessApplication& app, const WholeRunSetup& setup) {
    WholeRunRecord record;
    record.seed = setup.seed;
    FreshPlayer(setup.seed);
    auto& user = App::Save::UserData::Instance();
    Player player(setup.greedy, setup.seed, setup.nodeChoices);
    {
        auto playerData = user.Player().Data();
        playerData->SetStyleID(setup.style);
        playerData->SetDifficulty(setup.difficulty);
    }

    // The home's start of a run: its opening story first when one is unread, then the divination.
    Engine::RandomStreams homeStreams(Engine::Random::Stream(Engine::RandomStream::Map).Range(0, INT_MAX));
    auto homeResult = std::make_shared<App::Home::HomeLifetimeScopeResult>();
    App::Home::HomeModel home({}, homeResult, homeStreams);
    home.SetRunStartEvents(&App::Home::HomeHubs::CommissionEvents(), &App::Home::HomeHubs::AchievementEvents());
    if (home.IsStartStory()) home.SetStartStorySceneArguments();
    else home.SetDivinationSceneArguments(true);
    App::Run::NodeScene scene{homeResult->NextSceneName, homeResult->NextSceneArgs};

    auto end = [&](const char* result, bool cleared) {
        Capture(record);
        record.result = result;
        EndRun(cleared);
    };
    try {
        for (int step = 0;; ++step) {
            if (step >= setup.maxSteps) throw RunFault("the run took more than " + std::to_string(setup.maxSteps) + " steps");
            auto& map = *user.Map().Data();
            auto& deck = *user.Deck().Data();
            if (scene.sceneName == SceneName::k_Event) {
                auto event = std::dynamic_pointer_cast<App::SceneManagement::EventArgs>(scene.args);
                if (!event) throw RunFault("an event scene without its arguments");
                App::SceneManagement::SceneArgumentPtr next;
                scene.sceneName = App::RunStubs::EventStubProc::Finish(*event, next);
                scene.args = next;
                if (event->Type() == App::SceneManagement::EventArgs::EventType::Event) ++record.floors;
                continue;
            }
            if (scene.sceneName == SceneName::k_Divination && setup.divinationStandIn) {
                scene = {SceneName::k_Map, nullptr};
                continue;
            }
            if (scene.sceneName == SceneName::k_Divination) {
                NodeRun own(RewardsDrawnSeed());
                NodePlay play(own.run, scene.args, NodePlay::Kind::Divination);
                player.PlayPanel(play);
                scene = {SceneName::k_Map, nullptr};
                continue;
            }
            if (scene.sceneName == SceneName::k_Map) {
                const auto entry = App::Run::SettleMission(map, true);
                if (!entry.mission) throw RunFault("no mission to play on map " + map.MapID());
                if (deck.CardDataList().Count() == 0) {
                    App::SceneManagement::SceneArgumentUtility::ClearSceneTransitionData(P::PlayRecordData::ReasonID::Retire, "");
                    end("Retired", false);
                    break;
                }
                Engine::RandomStreams streams(App::Run::MapEntrySeed(Engine::Random::RunSeed(), map.CurrentMissionID(),
                                                                     entry.nodeIndex, map.PassedNodeTypes().size()));
                App::Run::RunContext run(map, deck, streams, user.Lock().Data().get(), user.Story().Data().get());
                if (!App::Run::EnsureMissionDrawn(run, *entry.mission))
                    throw RunFault("the node lottery failed for " + map.CurrentMissionID());
                App::Run::MarkCurrentLevelCleared(run, *entry.mission);
                const auto next = App::Run::NextLevels(*entry.mission, entry.nodeIndex);
                std::vector<NodeKind> kinds;
                std::vector<std::shared_ptr<const Mst::Class::MissionNode>> candidates;
                for (const auto& level : next) {
                    auto* stage = App::Run::DrawnStageOf(run, level->ID().Str());
                    auto candidate = stage ? MstMemoryManager::MissionNode()->FindByID(MstString::Borrow(stage->MissionNodeID())) : nullptr;
                    if (!candidate) throw RunFault("the level " + level->ID().Str() + " has no drawn node");
                    candidates.push_back(candidate);
                    kinds.push_back(App::Run::MapNodeModel::NodeKindOf(*candidate));
                }
                if (next.empty()) throw RunFault("the level " + std::to_string(entry.nodeIndex) + " of " + map.CurrentMissionID() + " leads nowhere");
                const std::size_t chosen = player.ChooseNode(kinds, map);
                App::Run::MapNodeModel model(run, kinds[chosen], entry.mission, next[chosen], candidates[chosen]);
                scene = model.Decision();
                if (scene.sceneName.empty()) throw RunFault("the node " + candidates[chosen]->ID().Str() + " opens no scene");
                continue;
            }
            if (scene.sceneName == SceneName::k_Battle) {
                auto battle = std::dynamic_pointer_cast<App::SceneManagement::BattleArgs>(scene.args);
                if (!battle) throw RunFault("a battle scene without its arguments");
                if (!PlayBattle(app, *battle, player, setup.maxBattleFrames)) {
                    end("Failed", false);
                    break;
                }
                ++record.battles;
                ++record.floors;
                // The last battle of the last map hands out no rewards.
                if (!(battle->IsLastBattle() && battle->IsLastMap())) {
                    NodeRun own(RewardsDrawnSeed());
                    NodePlay play(own.run, scene.args, NodePlay::Kind::BattleRewards);
                    player.PlayPanel(play);
                }
                // Where the battle scene leaves to: a story after its level first, then the map or the clear.
                App::SceneManagement::SceneArgs leaveArgs;
                scene.sceneName = App::Battle::BattleProc::NextSceneAfterWin(battle.get(), leaveArgs);
                scene.args = leaveArgs.Get(scene.sceneName);
                continue;
            }
            if (scene.sceneName == SceneName::k_Ending) {
                auto ending = std::dynamic_pointer_cast<App::SceneManagement::EndingArgs>(scene.args);
                if (!ending || ending->NextSceneName.empty()) throw RunFault("an ending that leads nowhere");
                scene = {ending->NextSceneName, ending->NextSceneArgs};
                continue;
            }
            if (scene.sceneName == SceneName::k_MapClear) {
                end("Clear", true);
                break;
            }
            if (scene.sceneName == SceneName::k_Treasure) {
                NodeRun own(RewardsDrawnSeed());
                NodePlay play(own.run, scene.args, NodePlay::Kind::Treasure);
                std::string message;
                play.Apply(Json{{"open", true}}, message);
                player.PlayPanel(play);
            } else if (scene.sceneName == SceneName::k_Rest) {
                NodeRun own(0);
                NodePlay play(own.run, scene.args, NodePlay::Kind::Rest);
                player.PlayRest(play, deck, map);
            } else if (scene.sceneName == SceneName::k_Shop) {
                auto args = std::dynamic_pointer_cast<App::SceneManagement::ShopArgs>(scene.args);
                auto row = args && args->DrawnShopData()
                               ? MstMemoryManager::Shop()->FindByID(MstString::Borrow(args->DrawnShopData()->ShopID()))
                               : nullptr;
                // A shop that cannot open sends the run on to the map, as the scene does.
                if (row) {
                    NodeRun own(0);
                    ShopPlay shop(own.run, *row, *args->DrawnShopData());
                    player.PlayShop(app, shop, map);
                }
            } else {
                throw RunFault("the run reached the scene '" + scene.sceneName + "', which runsim does not play");
            }
            ++record.floors;
            scene = {SceneName::k_Map, nullptr};
        }
    } catch (const RunFault& fault) {
        record.error = fault.what();
        if (record.result.empty()) end("Retired", false);
    }
    // What the run's end left for the next frame (a progress save) runs before the next run starts.
    app.StepFrames(2);
    record.decisions = player.decisions;
    record.nodeChoices = player.chosen;
    return record;
}

std::string RecordJson(const WholeRunRecord& record) {
    Json out{{"result", record.result}, {"floors", record.floors}, {"battles", record.battles}, {"money", record.money},
             {"deck", record.deck},     {"charms", record.charms}, {"seed", record.seed}};
    if (!record.error.empty()) out["error"] = record.error;
    return out.dump();
}

namespace {

constexpr const char* kBatchUsage =
    "usage: runsim --scenario FILE [--master FILE]\n"
    "       runsim --style ID --policy random|greedy --count N [--seed S] [--difficulty ID] [--json]\n"
    "              [--master FILE]\n"
    "  --count N        runs to play, 1 to 1000000\n"
    "  --seed S         the first run's seed (default 1); run i plays seed S+i, each a 32-bit integer\n"
    "  --difficulty ID  a difficulty of DifficultyInfo (Normal, Easy, ...); default: Normal, a new\n"
    "                   player's first\n"
    "  --json           one record per run on stdout before the summary line\n"
    "Exit codes: 0 every run ended; 1 a bad switch, number or ID, or unreadable master data; 2 a run\n"
    "stopped on a fault (its record says why); 4 the runs ended but an error was logged meanwhile.\n";

int BatchUsage(const std::string& problem) {
    std::fprintf(stderr, "runsim: %s\n%s", problem.c_str(), kBatchUsage);
    return 1;
}

bool ParseWhole(const std::string& text, long long min, long long max, long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

}  // namespace

bool IsBatchCommand(const std::vector<std::string>& args) {
    for (const auto& arg : args)
        if (arg == "--policy" || arg == "--style" || arg == "--count" || arg == "--difficulty") return true;
    return false;
}

int RunBatchMain(const std::vector<std::string>& args) {
    std::string style, policy, difficulty;
    std::filesystem::path masterFile = BattleSim::AssetsRoot() / "Master/masterdata.bytes";
    long long count = 0, seed = 1;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
            continue;
        }
        if (arg != "--style" && arg != "--policy" && arg != "--count" && arg != "--seed" && arg != "--difficulty" &&
            arg != "--master")
            return BatchUsage("unknown switch " + BattleSim::Quote(arg));
        if (i + 1 >= args.size()) return BatchUsage("missing value for " + arg);
        const std::string& value = args[++i];
        if (arg == "--style") style = value;
        else if (arg == "--policy") policy = value;
        else if (arg == "--difficulty") difficulty = value;
        else if (arg == "--master") masterFile = value;
        else if (arg == "--count" && !ParseWhole(value, 1, 1000000, count))
            return BatchUsage("bad value for --count: " + BattleSim::Quote(value) + " (a whole number from 1 to 1000000)");
        else if (arg == "--seed" && !ParseWhole(value, INT32_MIN, INT32_MAX, seed))
            return BatchUsage("bad value for --seed: " + BattleSim::Quote(value) + " (a 32-bit whole number)");
    }
    if (policy != "random" && policy != "greedy")
        return BatchUsage(policy.empty() ? "--policy random|greedy is missing" : "unknown policy " + BattleSim::Quote(policy));
    if (style.empty()) return BatchUsage("--style ID is missing");
    if (count <= 0) return BatchUsage("--count N is missing");
    if (seed + count - 1 > INT32_MAX)
        return BatchUsage("--seed " + std::to_string(seed) + " with --count " + std::to_string(count) +
                          " runs past the largest seed " + std::to_string(INT32_MAX));

    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    Engine::TerminalSink terminal(stderr, false);
    Engine::Log::AddSink(&terminal);
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Stowage::SetRoot(BattleSim::AssetsRoot());
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "runsim: %s\n", message.c_str());
        Engine::Log::RemoveSink(&terminal);
        return 1;
    };
    try {
        BattleSim::LoadMasterFile(masterFile);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (auto problems = Mst::CheckRunRecords(*MstMemoryManager::Instance().DB()); !problems.empty())
        return fail("master data: " + problems.front());
    WholeRunSetup setup;
    setup.style = style;
    setup.greedy = policy == "greedy";
    if (!MstMemoryManager::Style()->FindByID(MstString::Borrow(style))) return fail("--style names no style: " + BattleSim::Quote(style));
    if (!difficulty.empty()) {
        bool found = false;
        for (auto value : Engine::EnumValues<Mst::Class::DifficultyType>()) {
            if (Engine::EnumName(value) != difficulty || !MstMemoryManager::DifficultyInfo()->FindByDifficulty(value)) continue;
            setup.difficulty = value;
            found = true;
        }
        if (!found) return fail("--difficulty names no difficulty of the content: " + BattleSim::Quote(difficulty));
    }

    Engine::HeadlessApplication app;
    app.SetFastForward(true);
    long long clears = 0, floors = 0, decisions = 0;
    int code = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long long i = 0; i < count; ++i) {
        setup.seed = static_cast<int>(seed + i);
        const WholeRunRecord record = PlayWholeRun(app, setup);
        if (json) {
            std::printf("%s\n", RecordJson(record).c_str());
            // Each record is out before the next run starts: a run that brings the tool down later
            // costs the batch only its own record.
            std::fflush(stdout);
        }
        if (!record.error.empty()) {
            std::fprintf(stderr, "runsim: run %lld (seed %d): %s\n", i, record.seed, record.error.c_str());
            code = 2;
        }
        if (record.result == "Clear") ++clears;
        floors += record.floors;
        decisions += record.decisions;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("runs %lld, clears %lld, mean floors %.2f, %.2f runs/s, %.2f us/decision (%lld decisions)\n", count,
                clears, static_cast<double>(floors) / static_cast<double>(count), seconds > 0 ? count / seconds : 0.0,
                decisions > 0 ? seconds * 1e6 / static_cast<double>(decisions) : 0.0, decisions);
    std::fflush(stdout);
    if (code == 0 && Engine::Log::ErrorCount() > 0) code = 4;
    Engine::Log::RemoveSink(&terminal);
    return code;
}

}  // namespace Zelt::Tools::RunSim
