/*
 * Plays complete runs without views and boils each one down to a record. A policy object answers
 * whatever decision the run session has pending, and the loop asks again until the session reports
 * that it has ended. The session, its battle hook and the event chooser all refer back to that one
 * policy object, so it has to outlive them within a run. The batch entry point parses switches
 * first, then sets up the engine services and master data, then plays consecutive seeds with one
 * shared event player and prints totals.
 */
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
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneArguments.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/session/BattleSession.h"
#include "battlesim/Inputs.h"
#include "battlesim/Scenario.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/text/EnumNames.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RunRecordCheck.h"
#include "master/records/Style.h"
#include "run/reward/RewardCommon.h"
#include "run/session/RunSession.h"
#include "event/scenario/EventPlayer.h"

namespace Zelt::Tools::RunSim {

namespace {

using Json = nlohmann::json;
namespace Mst = App::Mst;
namespace P = App::Save::Parameter;
using Mst::MstMemoryManager;
using Mst::MstString;
using NodeKind = App::Run::MapNodeModel::NodeKind;
using App::Run::RunDecision;
using App::Run::RunMove;
using MoveKind = App::Run::RunMove::Kind;

// Ranks a reward for the greedy pick. An element that is neither card nor charm, or whose ID has
// no master row, counts as 0 and so loses to anything with a positive rarity.
int Rarity(const App::Run::RewardItems::RewardDataElement& element) {
    if (const auto& card = element.RewardCardData())
        if (auto row = MstMemoryManager::Card()->FindByID(MstString::Borrow(card->CardID()))) return row->Rarity();
    if (const auto& charm = element.RewardCharmData())
        if (auto row = MstMemoryManager::Charm()->FindByID(MstString::Borrow(charm->CharmID()))) return row->Rarity();
    return 0;
}

// The decision maker for a single run. A non-empty script overrides the policy for map nodes,
// reward panels, rests and shops, while battles and event choices still follow the greedy flag.
// Each Play method expects its own kind of decision to be pending.
class Player {
public:
    // Inside the initialiser, script names the parameter, so the caller's copy is moved into the
    // member of the same name.
    Player(bool greedy, int seed, std::vector<int> script) : greedy(greedy), random(seed), script(std::move(script)) {}

    bool greedy;
    // The player's own stream: its choices never move a gameplay stream.
    Engine::XorShiftRandom random;
    // The scripted node choices (empty: the policy chooses) and the indices taken.
    std::vector<int> script;
    // Its length doubles as the position in the script, so it must grow by exactly one for each
    // map decision.
    std::vector<int> chosen;
    long long decisions = 0;
    // The battle player of the battle in progress.
    std::shared_ptr<App::Battle::ScriptedPlayer> battle;

    // Range excludes its upper bound, as the index draws below rely on, so the draw is 0 or 1 and
    // the odds are even.
    bool Coin() { return random.Range(0, 2) == 0; }

    // Every move the player hands the run is one decision, as every move it hands a battle is.
    auto Submit(App::Run::RunSession& run, const RunMove& move) {
        // Counted before the session answers, so a refused move is a decision too.
        ++decisions;
        return run.Submit(move);
    }

    // The next level: the best score, the first of equals (greedy), else any.
    void ChooseNode(App::Run::RunSession& run) {
        // The pick comes before the push: PickNode reads chosen.size() as the number of choices
        // already made.
        const std::size_t index = PickNode(run.NextNodes(), run.Map());
        chosen.push_back(static_cast<int>(index));
        Submit(run, RunMove::Of(MoveKind::ChooseNode, static_cast<int>(index)));
    }

    std::size_t PickNode(const std::vector<NodeKind>& kinds, const P::MapParameter& map) {
        // Needs at least one next node, since last is used as the upper bound of the clamp and of
        // the draw.
        const int last = static_cast<int>(kinds.size()) - 1;
        // With script {2, 0} the third map decision reads position min(2, 1) = 1 and takes node 0.
        // An entry of 5 among three nodes is clamped to 2, and a negative entry to 0.
        if (!script.empty()) return static_cast<std::size_t>(std::clamp(script[std::min(chosen.size(), script.size() - 1)], 0, last));
        if (!greedy) return static_cast<std::size_t>(random.Range(0, last + 1));
        std::size_t best = 0;
        // The strict comparison keeps the earlier node on a tie, which makes greedy runs
        // repeatable.
        for (std::size_t i = 1; i < kinds.size(); ++i)
            if (NodeScore(kinds[i], map) > NodeScore(kinds[best], map)) best = i;
        return best;
    }

    // Scores matter only relative to each other. The HP tests multiply instead of dividing to stay
    // exact in integers: with a maximum of 70, 34 HP is low (68 < 70) but 35 is not, and 49 HP is
    // strong (490 >= 490) but 48 is not.
    static int NodeScore(NodeKind kind, const P::MapParameter& map) {
        const bool low = map.HP() * 2 < map.MaxHP();
        const bool strong = map.HP() * 10 >= map.MaxHP() * 7;
        switch (kind) {
            case NodeKind::BossBattle: return 10;
            // At low HP a rest (9) beats everything but the boss, and a normal battle drops to 3,
            // below an event's 4. At higher HP a rest is worth 2, so it wins only over a shop the
            // player can't use or an elite battle scored 0.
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
    void PlayPanel(App::Run::RunSession& run) {
        // Taking a reward can close the panel and move the run on, possibly to another reward
        // panel. Comparing the step count as well as the pending decision tells this panel from
        // the next one.
        const int node = run.Steps();
        auto open = [&] { return run.Steps() == node && run.Pending() == RunDecision::Rewards; };
        const auto* panel = run.Panel();
        // open() is tested before the panel is read again, because the move submitted in the
        // previous pass may have closed it.
        for (std::size_t i = 0; panel && open() && i < panel->Rewards().size(); ++i) {
            const auto& reward = panel->Rewards()[i];
            if (reward.IsGet()) continue;
            // The coin comes last in the condition, so only an optional reward under the random
            // policy uses up a draw. Moving it forward would change what a given seed plays.
            if (script.empty() && !greedy && !reward.ForceGet() && !Coin()) continue;
            RunMove move = RunMove::Of(MoveKind::TakeReward, static_cast<int>(i));
            // A pick-one reward also needs the index of the chosen item. One with no choices is
            // passed over without a move.
            if (App::Run::RewardCommon::IsSelectKind(reward.GetRewardType())) {
                const auto& choices = reward.Rewards();
                if (choices.empty()) continue;
                std::size_t pick = 0;
                if (!script.empty()) {
                    pick = 0;  // the first, as a press on the open pick-one takes it
                } else if (greedy) {
                    // Rarities 2, 3, 3 give index 1, because an equal rarity does not replace the
                    // earlier pick.
                    for (std::size_t c = 1; c < choices.size(); ++c)
                        if (Rarity(*choices[c]) > Rarity(*choices[pick])) pick = c;
                } else {
                    pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(choices.size())));
                }
                move.pick = static_cast<int>(pick);
            }
            Submit(run, move);
        }
        // Once the run has moved on, a leave move would be sent to a decision that is not this
        // panel's.
        if (!open()) return;
        // A panel that keeps a reward the player must take would hold the run for ever.
        if (auto left = Submit(run, RunMove::Of(MoveKind::LeaveRewards)); !left) run.Stop("the reward panel: " + left.reason);
    }

    // A rest: greedy heals below 70 % of the maximum HP, else enhances its rarest cards (deck order
    // among equals); random heals, enhances a random card or skips.
    void PlayRest(App::Run::RunSession& run) {
        // Remembered so that a rest at a later node is not mistaken for this one after a
        // successful enhancement.
        const int node = run.Steps();
        const auto& map = run.Map();
        auto& deck = run.Deck();
        int choice = 0;  // 0 heal, 1 enhance, 2 skip
        // The greedy threshold is exact: at 48 of 70 HP it heals (480 < 490), at 49 it enhances.
        if (!script.empty()) choice = 0;
        else if (greedy) choice = map.HP() * 10 < map.MaxHP() * 7 ? 0 : 1;
        else choice = random.Range(0, 3);
        // A refused heal falls through: the policies then try to enhance, while a script goes
        // straight to the skip at the end.
        if (choice == 0 && Submit(run, RunMove::Of(MoveKind::RestHeal))) return;
        // run.Rest() is tested for null before its enhance option is read, and an empty deck is
        // ruled out because the random pick below needs at least one card to draw from.
        if (choice != 2 && script.empty() && run.Rest() && run.Rest()->Enhance().interactable && deck.CardDataList().Count() > 0) {
            RunMove move = RunMove::Of(MoveKind::RestEnhance);
            const int count = deck.CardDataList().Count();
            if (greedy) {
                // The move carries all deck positions in order of preference, not only the best
                // one. Rarities 1, 3, 3 give the order 1, 2, 0; the stable sort is what keeps
                // equal cards in deck order.
                std::vector<int> order;
                for (int i = 0; i < count; ++i) order.push_back(i);
                auto rarity = [&](int i) {
                    auto row = MstMemoryManager::Card()->FindByID(MstString::Borrow(deck.CardDataList()[i]->CardID()));
                    // A card without a master row sorts with the lowest rarity instead of failing
                    // the rest.
                    return row ? row->Rarity() : 0;
                };
                std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return rarity(l) > rarity(r); });
                move.cards = order;
            } else {
                move.cards.push_back(random.Range(0, count));
            }
            Submit(run, move);
            // If this same rest is still pending, the enhancement did not finish it, and the skip
            // below is what gets the run past the node.
            if (run.Steps() != node || run.Pending() != RunDecision::Rest) return;
        }
        Submit(run, RunMove::Of(MoveKind::RestSkip));
    }

    // A shop: greedy buys the affordable charms, then the rarest affordable cards, while the money
    // lasts; random buys each affordable product on a coin. Neither buys the removal.
    void PlayShop(App::Run::RunSession& run) {
        using App::Run::Shop::ProductKind;
        const auto& rack = *run.Rack();
        std::vector<int> order;
        // Slots that are hidden or already sold never enter the list, so they cost the random
        // policy no coin.
        for (int i = 0; i < rack.SlotCount(); ++i)
            if (rack.Slot(i).shown && !rack.Slot(i).executed) order.push_back(i);
        if (greedy) {
            auto rank = [&](int i) {
                const auto& slot = rack.Slot(i);
                int rarity = 0;
                if (slot.card)
                    if (auto row = MstMemoryManager::Card()->FindByID(MstString::Borrow(slot.card->CardID()))) rarity = row->Rarity();
                // The 100 puts charms ahead of cards as long as card rarities stay below it: a
                // charm slot without a card ranks 100, a card of rarity 4 ranks 4. Rarity is read
                // from a slot's card only, so such charms tie and keep their rack order.
                return (slot.kind == ProductKind::Charm ? 100 : 0) + rarity;
            };
            std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return rank(l) > rank(r); });
        }
        // A scripted run buys nothing, whatever the list held.
        if (!script.empty()) order.clear();
        for (int i : order) {
            const auto& slot = rack.Slot(i);
            // Checked again before each purchase, because the earlier ones have spent money. With
            // 120 in hand and prices 100 and 30, the first is bought and the second is passed over
            // with 20 left.
            if (slot.executed || slot.Price() > run.Map().Money()) continue;
            // The coin is drawn only for a product that can be afforded, so the number of draws
            // depends on the money left.
            if (!greedy && !Coin()) continue;
            Submit(run, RunMove::Of(MoveKind::Buy, i));
        }
        Submit(run, RunMove::Of(MoveKind::LeaveShop));
    }

    // The battle in progress, played by the battle player until it is decided, then left.
    void PlayBattle(App::Run::RunSession& run, int maxFrames) {
        // Relies on the session's onBattle hook having set the battle player for this battle.
        // Failed and Waiting end the stepping early, as no further frame would bring a move;
        // maxFrames bounds the rest.
        run.StepUntil([&] { return run.BattleDecided() || battle->Failed() || battle->Waiting(); }, maxFrames);
        // Added to the run's total here, before the reset below drops the battle player and its
        // count.
        decisions += battle->Decisions();
        const std::string id = run.BattleInProgress()->Setup().battleID;
        // Only a decided battle can be left. Any other outcome stops the run with a reason naming
        // the battle, which ends up in the record's error.
        if (run.BattleDecided()) Submit(run, RunMove::Of(MoveKind::LeaveBattle));
        else run.Stop("the battle " + id + " did not end");
        battle.reset();
    }
};

}  // namespace

// Of app only the fast-forward setting is used; the frames are stepped and counted by the session
// itself. The player and the event player are declared before the session so that they are
// destroyed after it.
WholeRunRecord PlayWholeRun(Engine::HeadlessFrames& app, const WholeRunSetup& setup) {
    Player player(setup.greedy, setup.seed, setup.nodeChoices);
    // Created only when the caller supplies none, and kept in this scope so that the pointer given
    // to the session stays valid for the whole run.
    std::unique_ptr<App::Event::HeadlessEventPlayer> ownEvents;
    if (!setup.events) ownEvents = std::make_unique<App::Event::HeadlessEventPlayer>();
    App::Event::HeadlessEventPlayer& events = setup.events ? *setup.events : *ownEvents;
    // An event's choice: greedy takes the first usable option, random any usable one, drawn from the
    // event's own stream so that a seed replays it.
    auto choose = [greedy = setup.greedy](const App::Event::ChoiceOffer& offer) {
        if (greedy || !offer.random) return offer.FirstUsable();
        std::vector<int> usable;
        for (std::size_t i = 0; i < offer.usable.size(); ++i)
            if (offer.usable[i]) usable.push_back(static_cast<int>(i));
        // Draws among the usable options and returns the option's own index: usability {no, yes,
        // yes} gives the list {1, 2}, and a draw of 1 returns 2. With nothing usable the answer is
        // -1.
        return usable.empty() ? -1 : usable[static_cast<std::size_t>(offer.random->Range(0, static_cast<int>(usable.size())))];
    };
    // A choice is the player's decision too.
    events.chooser = [choose, &player](const App::Event::ChoiceOffer& offer) {
        ++player.decisions;
        return choose(offer);
    };
    App::Run::RunSessionSetup runSetup;
    runSetup.style = setup.style;
    runSetup.difficulty = setup.difficulty;
    // The run and the player's stream start from the same number but are separate generators.
    runSetup.seed = setup.seed;
    runSetup.divinationStandIn = setup.divinationStandIn;
    runSetup.maxSteps = setup.maxSteps;
    runSetup.events = &events;
    // Called by the session for a battle; the player is stored before it is installed, because
    // PlayBattle polls that stored pointer while stepping.
    runSetup.onBattle = [&player](App::Battle::BattleSession& battle) {
        using Policy = App::Battle::ScriptedPlayer::Policy;
        player.battle = std::make_shared<App::Battle::ScriptedPlayer>(*battle.Context(), player.random,
                                                                     player.greedy ? Policy::Greedy : Policy::Random);
        App::Battle::ScriptedPlayer::Install(player.battle);
    };
    runSetup.fastForward = app.FastForward();
    App::Run::RunSession run(std::move(runSetup));
    // Pending is read afresh after each Play method, since one of them may submit several moves or
    // stop the run.
    while (run.Pending() != RunDecision::Ended) {
        switch (run.Pending()) {
            case RunDecision::ChooseNode: player.ChooseNode(run); break;
            case RunDecision::OpenTreasure: player.Submit(run, RunMove::Of(MoveKind::OpenTreasure)); break;
            case RunDecision::Rewards: player.PlayPanel(run); break;
            case RunDecision::Rest: player.PlayRest(run); break;
            case RunDecision::Shop: player.PlayShop(run); break;
            case RunDecision::Battle: player.PlayBattle(run, setup.maxBattleFrames); break;
            case RunDecision::Ended:
            case RunDecision::NextScene: break;
        }
    }
    if (setup.atEnd) run.WithWorld(setup.atEnd);
    // A caller's event player outlives this run's player.
    events.chooser = choose;
    const auto& outcome = run.Outcome();
    WholeRunRecord record;
    record.seed = setup.seed;
    record.result = App::Run::RunEndName(outcome.end);
    record.floors = outcome.floors;
    record.battles = outcome.battles;
    record.money = outcome.money;
    record.hp = outcome.hp;
    record.maxHp = outcome.maxHp;
    // The suffix counts upgrades, not the level: level 1 is written as the bare ID, level 3 as the
    // ID followed by "+2".
    for (const auto& card : outcome.deck)
        record.deck.push_back(card.level > 1 ? card.id + "+" + std::to_string(card.level - 1) : card.id);
    record.charms = outcome.charms;
    record.error = outcome.error;
    // Battle moves, run moves and event choices have all been added to this one counter by now.
    record.decisions = player.decisions;
    record.nodeChoices = player.chosen;
    record.framesRun = run.Frames().FramesRun();
    record.framesSkipped = run.Frames().SkippedFrames();
    return record;
}

// The JSON object sorts its keys, so the output is alphabetical and not in the order written here.
// The decision count, node choices and frame counts are left out, and "error" appears only for a
// run that stopped on a fault.
std::string RecordJson(const WholeRunRecord& record) {
    Json out{{"result", record.result}, {"floors", record.floors}, {"battles", record.battles}, {"money", record.money},
             {"hp", record.hp},         {"maxHp", record.maxHp},   {"deck", record.deck},
             {"charms", record.charms}, {"seed", record.seed}};
    if (!record.error.empty()) out["error"] = record.error;
    return out.dump();
}

namespace {

// Limits and defaults are spelled out as plain text here, so a change to the checks in
// RunBatchMain or to the defaults in WholeRunSetup needs the same change in this text.
constexpr const char* kUsage =
    "usage: runsim --scenario FILE [--master FILE]\n"
    "       runsim --style ID --policy random|greedy --count N [--seed S] [--difficulty ID] [--json]\n"
    "              [--max-battle-frames N] [--master FILE]\n"
    "       runsim --help\n"
    "The first form plays one map node from a scenario (a JSON start state and the node's moves) and\n"
    "prints the state after it as one JSON object; the second plays N whole runs from a new player's\n"
    "save and prints one summary line.\n"
    "  --scenario FILE  the scenario: a regular file of at most 4 MiB\n"
    "  --master FILE    the master data (default: the build's assets/Master/masterdata.bytes)\n"
    "  --style ID       the runs' style (a Style ID)\n"
    "  --policy P       the runs' player: random, or greedy (the best-scored choice)\n"
    "  --count N        runs to play, 1 to 1000000\n"
    "  --seed S         the first run's seed (default 1); run i plays seed S+i, each a 32-bit integer\n"
    "  --difficulty ID  a difficulty of DifficultyInfo (Normal, Easy, ...); default: Normal, a new\n"
    "                   player's first\n"
    "  --json           one record per run on stdout before the summary line\n"
    "  --max-battle-frames N  a battle still running after N frames stops its run as a fault\n"
    "                   (default 200000, at least 1)\n"
    "  --help           this text\n"
    "Exit codes of a scenario: 0 the node ended; 1 a bad switch, or an unreadable or malformed scenario\n"
    "(the message names the key) or master file; 2 the node waits for more moves, or its battle did not\n"
    "end; 3 a move was refused (the state before it is printed).\n"
    "Exit codes of the runs: 0 every run ended; 1 a bad switch, number or ID, or unreadable master data;\n"
    "2 a run stopped on a fault (its record says why); 4 the runs ended but an error was logged\n"
    "meanwhile.\n";

// Writes to stderr, leaving stdout to records and the summary, and returns the exit code so that a
// caller can report and return in one statement.
int BatchUsage(const std::string& problem) {
    std::fprintf(stderr, "runsim: %s\n%s", problem.c_str(), kUsage);
    return 1;
}

// Accepts the text only if all of it is one number within the inclusive bounds. "12x" stops before
// the end, "+5" and " 5" do not parse, and a value too wide for long long sets ec; in each case
// out keeps its old value.
bool ParseWhole(const std::string& text, long long min, long long max, long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

}  // namespace

const char* UsageText() { return kUsage; }

// Switches common to both forms, or merely optional in the batch form, do not decide: "--json"
// alone goes to the scenario form, which answers with the usage text.
bool IsBatchCommand(const std::vector<std::string>& args) {
    for (const auto& arg : args)
        if (arg == "--policy" || arg == "--style" || arg == "--count" || arg == "--difficulty") return true;
    return false;
}

// Switch errors are reported before anything is loaded, while IDs can be checked only once the
// master data is in. Each return after the log sink is added must remove it again.
int RunBatchMain(const std::vector<std::string>& args) {
    std::string style, policy, difficulty;
    std::filesystem::path masterFile = BattleSim::AssetsRoot() / "Master/masterdata.bytes";
    // A count of 0 means the switch was not given, since parsing accepts nothing below 1. The
    // numbers are held as long long so that range checks happen before any narrowing.
    long long count = 0, seed = 1, maxBattleFrames = WholeRunSetup{}.maxBattleFrames;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
            continue;
        }
        // Tested before the value is fetched, so an unknown switch at the end of the line is
        // reported as unknown and not as missing its value.
        if (arg != "--style" && arg != "--policy" && arg != "--count" && arg != "--seed" && arg != "--difficulty" &&
            arg != "--master" && arg != "--max-battle-frames")
            return BatchUsage("unknown switch " + BattleSim::Quote(arg));
        if (i + 1 >= args.size()) return BatchUsage("missing value for " + arg);
        const std::string& value = args[++i];
        // The numeric branches are taken only when parsing fails. A good number has already been
        // stored by the condition, and the remaining comparisons simply don't match. A repeated
        // switch keeps its last value.
        if (arg == "--style") style = value;
        else if (arg == "--policy") policy = value;
        else if (arg == "--difficulty") difficulty = value;
        else if (arg == "--master") masterFile = value;
        else if (arg == "--count" && !ParseWhole(value, 1, 1000000, count))
            return BatchUsage("bad value for --count: " + BattleSim::Quote(value) + " (a whole number from 1 to 1000000)");
        else if (arg == "--seed" && !ParseWhole(value, INT32_MIN, INT32_MAX, seed))
            return BatchUsage("bad value for --seed: " + BattleSim::Quote(value) + " (a 32-bit whole number)");
        else if (arg == "--max-battle-frames" && !ParseWhole(value, 1, INT32_MAX, maxBattleFrames))
            return BatchUsage("bad value for --max-battle-frames: " + BattleSim::Quote(value) +
                              " (a whole number from 1 to " + std::to_string(INT32_MAX) + ")");
    }
    if (policy != "random" && policy != "greedy")
        return BatchUsage(policy.empty() ? "--policy random|greedy is missing" : "unknown policy " + BattleSim::Quote(policy));
    if (style.empty()) return BatchUsage("--style ID is missing");
    if (count <= 0) return BatchUsage("--count N is missing");
    // Seed 2147483647 with count 2 would need 2147483648, one past the limit. The sum is made in
    // 64 bits, so it is compared without wrapping, and the cast to int in the loop below is then
    // exact.
    if (seed + count - 1 > INT32_MAX)
        return BatchUsage("--seed " + std::to_string(seed) + " with --count " + std::to_string(count) +
                          " runs past the largest seed " + std::to_string(INT32_MAX));

    Engine::Log::SetMinLevel(Engine::LogLevel::Error);
    // A local object registered by address: it must be removed from the log before this function
    // returns.
    Engine::TerminalSink terminal(stderr, false);
    Engine::Log::AddSink(&terminal);
    Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
    Engine::Stowage::SetRoot(BattleSim::AssetsRoot());
    // For problems found after the switches were accepted: the message goes out without the usage
    // text, and the sink is removed before the exit code is returned.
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
    // Only the first problem is shown, and no run starts on master data that fails the check.
    if (auto problems = Mst::CheckRunRecords(*MstMemoryManager::Instance().DB()); !problems.empty())
        return fail("master data: " + problems.front());
    WholeRunSetup setup;
    setup.style = style;
    setup.greedy = policy == "greedy";
    setup.maxBattleFrames = static_cast<int>(maxBattleFrames);
    if (!MstMemoryManager::Style()->FindByID(MstString::Borrow(style))) return fail("--style names no style: " + BattleSim::Quote(style));
    if (!difficulty.empty()) {
        bool found = false;
        // The name must match an enum value that also has a row in the loaded content; a known
        // name without a row is refused. Without the switch, the setup keeps its default.
        for (auto value : Engine::EnumValues<Mst::Class::DifficultyType>()) {
            if (Engine::EnumName(value) != difficulty || !MstMemoryManager::DifficultyInfo()->FindByDifficulty(value)) continue;
            setup.difficulty = value;
            found = true;
        }
        if (!found) return fail("--difficulty names no difficulty of the content: " + BattleSim::Quote(difficulty));
    }

    Engine::HeadlessFrames app;
    app.SetFastForward(true);
    // One event player serves the whole batch. It is declared outside the loop because setup holds
    // a bare pointer to it.
    App::Event::HeadlessEventPlayer events;
    setup.events = &events;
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
        // A faulty run does not end the batch: its floors and decisions still count, the next seed
        // is played, and the exit code stays 2.
        if (!record.error.empty()) {
            std::fprintf(stderr, "runsim: run %lld (seed %d): %s\n", i, record.seed, record.error.c_str());
            code = 2;
        }
        if (record.result == "Clear") ++clears;
        floors += record.floors;
        decisions += record.decisions;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Floors of 10, 12 and 15 over three runs print as a mean of 12.33, and 2 seconds for 40000
    // decisions as 50.00 us each. The count is at least 1 here; zero time or zero decisions print
    // 0.00 instead of dividing.
    std::printf("runs %lld, clears %lld, mean floors %.2f, %.2f runs/s, %.2f us/decision (%lld decisions)\n", count,
                clears, static_cast<double>(floors) / static_cast<double>(count), seconds > 0 ? count / seconds : 0.0,
                decisions > 0 ? seconds * 1e6 / static_cast<double>(decisions) : 0.0, decisions);
    std::fflush(stdout);
    // Logged errors set 4 only when no run stopped on a fault, so a 2 is never overwritten.
    if (code == 0 && Engine::Log::ErrorCount() > 0) code = 4;
    Engine::Log::RemoveSink(&terminal);
    return code;
}

}  // namespace Zelt::Tools::RunSim
