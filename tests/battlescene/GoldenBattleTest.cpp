// The golden battle: one seeded battle against four enemies, played through the real battle scene
// with scripted moves and three charms, compared line by line with a recorded file. The file holds
// the final state (result, turn, energy, partner and enemies with their statuses, the four piles) and
// what the battle saved (map HP, max HP and money, the battle save's count, the scene's saved
// arguments, the player's records), then the order of execution as a trace of the battle's events
// (kind and IDs: turns, draws, plays, hits, status effects, defeats and the cards' moves), taken from
// the battle's own streams rather than its log's wording. A change to the order of steps fails the
// test naming the first differing line and its index.
//
// To re-record after an intended change, run the test with ZELT_GOLDEN_RECORD=1 in the environment;
// it writes tests/battlescene/golden/lab_quartet.txt in the source tree (found through
// ZELT_SOURCE_DIR when set, otherwise from where the compiler found this file) and passes. Read the diff before committing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battlescene/SampleWorld.h"
#include "engine/text/EnumNames.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Report.h"
#include "battlesim/Scenario.h"
#include "engine/testkit/TestApp.h"
#include "save/store/UserData.h"

namespace Zelt::Tools::BattleSim {
namespace {

namespace fs = std::filesystem;

// Turn 1: a cost cut with a draw, a lantern boost, the draw-energy card, a card excluded at turn end
// and a made spark; turn 2: poison, the poison-gated siphon and a kill for energy; turn 3: a made card
// with its own make and hand triggers, a discard choice, and the win. The charms add energy, draws,
// turn-end damage, a shuffled-in spark and strength for the discard along the way.
constexpr const char* k_goldenScenario = R"({
  "battle": "battle_lab_quartet", "style": "s0001", "seed": 11, "shuffle": false,
  "charms": ["charm_lab_ember_lantern", "charm_lab_storm_seal", "charm_lab_cinder_pouch"],
  "deck": ["card_lab_quick_draw", "card_lab_ember_call", "card_lab_venom_siphon", "card_lab_patient_flame",
           "card_lab_thrift", "card_lab_reaper_lamp", "card_lab_temper", "card_lab_fading_spark", "card_lab_smolder",
           "card_lab_stoic_ward", "card_lab_cinder_husk", "card_sift", "card_toxic_dart", "card_lantern_strike",
           "card_lantern_strike"],
  "moves": [
    {"play": "card_lab_thrift"}, {"play": "card_lab_temper"}, {"play": "card_lab_quick_draw", "target": 0},
    {"play": "card_lab_fading_spark", "target": 0}, {"play": "card_lab_patient_flame", "target": 1},
    {"play": "card_spark", "target": 1}, {"endTurn": true},
    {"play": "card_toxic_dart", "target": 2}, {"play": "card_lab_venom_siphon", "target": 2},
    {"play": "card_lab_reaper_lamp", "target": 2}, {"play": "card_lantern_strike", "target": 3}, {"endTurn": true},
    {"play": "card_lab_ember_call"}, {"play": "card_lab_ember_mote", "target": 3}, {"play": "card_lab_thrift"},
    {"play": "card_sift"}, {"choose": ["card_lab_smolder"]}, {"play": "card_lab_venom_siphon", "target": 3},
    {"play": "card_lantern_strike", "target": 3}
  ]
})";

constexpr std::string_view k_orderMarker = "---- order of execution ----";

fs::path GoldenFile() {
    const char* source = std::getenv("ZELT_SOURCE_DIR");
    if (source) return fs::path(source) / "tests/battlescene/golden/lab_quartet.txt";
    // The compiler names this file relative to the build folder, which holds the assets folder.
    fs::path self(__FILE__);
    if (self.is_relative()) self = fs::path(ZELT_TEST_ASSETS_DIR).parent_path() / self;
    return self.lexically_normal().parent_path() / "golden/lab_quartet.txt";
}

std::string Statuses(const Statuses& statuses) {
    std::string out;
    for (const auto& [name, value] : statuses) out += (out.empty() ? "" : ",") + name + "=" + std::to_string(value);
    return out;
}

std::string Pile(const std::vector<std::string>& cards) {
    std::string out;
    for (const auto& card : cards) out += (out.empty() ? "" : ",") + card;
    return out;
}

std::string CardOf(const App::Battle::BattleCardPtr& card) {
    return card && card->MstCard() ? card->MstCard()->ID().Str() : std::string("?");
}

std::string TokenOf(const App::Battle::TokenOperator::Token* token) {
    if (!token) return "nobody";
    if (token->IsPartner()) return "partner";
    if (const auto* enemy = dynamic_cast<const App::Battle::TokenOperator::Enemy*>(token))
        return "enemy " + std::to_string(enemy->SpawnIndex()) + " " + (enemy->MstEnemy() ? enemy->MstEnemy()->ID().Str() : "?");
    return "familiar";
}

// The battle's events in the order they happen, one line each.
void Trace(App::Battle::BattleActionContext& context, std::vector<std::string>& trace, Engine::CompositeDisposable& d) {
    using namespace App::Battle;
    using TokenOperator::Token;
    auto* t = &trace;
    if (auto* start = context.GetAction<PlayerTurnStartAction>())
        d.Add(start->OnTurnStartAsObservable().Subscribe([t](const Engine::Unit&) { t->push_back("turn start"); }));
    if (auto* end = context.GetAction<PlayerTurnEndAction>())
        d.Add(end->OnTurnEndAsObservable().Subscribe([t](const Engine::Unit&) { t->push_back("turn end"); }));
    if (auto* draw = context.GetAction<CardDrawAction>())
        d.Add(draw->OnCardDrawAsObservable().Subscribe(
            [t](const CardDrawAction::DrawEvent& e) { t->push_back("draw " + CardOf(std::get<0>(e))); }));
    if (auto* use = context.GetAction<CardUsingAction>())
        d.Add(use->OnPlayCardAsObservable().Subscribe([t](const BattleCardPtr& card) { t->push_back("play " + CardOf(card)); }));
    if (auto* cemetery = context.GetAction<CardToCemeteryAction>())
        d.Add(cemetery->OnCardToCemeteryAsObservable().Subscribe(
            [t](const CardHandOffEvent& e) { t->push_back("to discard " + CardOf(std::get<0>(e))); }));
    if (auto* exclude = context.GetAction<CardToExcludeAction>())
        d.Add(exclude->OnCardToExcludeAsObservable().Subscribe(
            [t](const CardHandOffEvent& e) { t->push_back("to exclude " + CardOf(std::get<0>(e))); }));
    d.Add(Token::OnAnyDamagedAsObservable(context).Subscribe([t](const TokenOperator::DamagedEvent& e) {
        const auto& hit = std::get<2>(e);
        t->push_back("hit " + TokenOf(std::get<1>(e)) + " " + std::to_string(hit ? hit->Value() : 0));
    }));
    d.Add(Token::OnAnyStatusAffectAsObservable(context).Subscribe([t](const TokenOperator::StatusAffectEvent& e) {
        const auto& affect = std::get<2>(e);
        t->push_back("status " + TokenOf(std::get<1>(e)) + " " + (affect ? Engine::EnumName(affect->Type()) : "?"));
    }));
    d.Add(Token::OnAnyDefeatAsObservable(context).Subscribe(
        [t](const TokenOperator::DefeatEvent& e) { t->push_back("defeat " + TokenOf(std::get<0>(e))); }));
}

std::vector<std::string> Record(const RunResult& run, const std::vector<std::string>& trace) {
    const BattleReport& r = run.report;
    std::vector<std::string> lines;
    lines.push_back("outcome " + std::to_string(static_cast<int>(run.outcome)) + " decisions " +
                    std::to_string(run.decisions));
    lines.push_back("result " + r.result + " turn " + std::to_string(r.turn) + " energy " + std::to_string(r.energy) +
                    " money " + std::to_string(r.money));
    lines.push_back("partner hp " + std::to_string(r.partnerHp) + "/" + std::to_string(r.partnerMaxHp) + " statuses " +
                    Statuses(r.partnerStatuses));
    for (const auto& e : r.enemies) {
        lines.push_back("enemy " + std::to_string(e.slot) + " " + e.id + " hp " + std::to_string(e.hp) + "/" +
                        std::to_string(e.maxHp) + (e.alive ? " alive" : " dead") + " statuses " +
                        Statuses(e.statuses));
    }
    lines.push_back("hand " + Pile(r.hand));
    lines.push_back("draw " + Pile(r.draw));
    lines.push_back("discard " + Pile(r.discard));
    lines.push_back("exclude " + Pile(r.exclude));

    auto& user = App::Save::UserData::Instance();
    if (const auto& map = user.Map().Data()) {
        lines.push_back("saved map hp " + std::to_string(map->HP()) + "/" + std::to_string(map->MaxHP()) + " money " +
                        std::to_string(map->Money()) + " used special cards " + Pile(map->UseSpecialCardIds()));
        std::string charms;
        for (const auto& charm : map->EquippedCharms())
            if (charm) charms += (charms.empty() ? "" : ",") + charm->CharmID();
        lines.push_back("saved equipped charms " + charms);
        if (const auto& scene = map->GetSceneTransitionData())
            lines.push_back("saved scene " + scene->SceneName() + " " + scene->ArgsJson());
    }
    if (const auto& battle = user.Battle().Data())
        lines.push_back("saved battle enemy hp1 count " + std::to_string(battle->EnemyHp1Count()));
    if (auto* player = user.Player().Data().get()) {
        lines.push_back("saved player encountered " + Pile(player->EncounteredEnemyList()) + " acquired cards " +
                        std::to_string(player->AcquiredCardList().size()));
    }

    lines.emplace_back(k_orderMarker);
    lines.insert(lines.end(), trace.begin(), trace.end());
    return lines;
}

std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where two records part: the index of the first line that differs (or the shorter length).
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    if (i == expected.size() && i == actual.size()) return {};
    std::size_t marker = 0;
    while (marker < expected.size() && expected[marker] != k_orderMarker) ++marker;
    std::ostringstream out;
    out << "first difference at line " << i << (i > marker ? " (order of execution, step " + std::to_string(i - marker) + ")" : " (final state)")
        << "\n  recorded: " << (i < expected.size() ? expected[i] : "<end of record>")
        << "\n  now:      " << (i < actual.size() ? actual[i] : "<end of run>");
    if (i > 0) out << "\n  after:    " << expected[i - 1];
    return out.str();
}

TEST(GoldenBattleTest, TheRecordedBattlePlaysTheSameStepsToTheSameEnd) {
    std::vector<std::string> actual;
    RunResult run;
    {
        Engine::Test::TestApp app{{.seed = 7}};
        ASSERT_TRUE(SampleWorld::Enter()) << "the build writes the sample master file";
        RunOptions options;
        options.maxFrames = 40000;
        std::vector<std::string> trace;
        Engine::CompositeDisposable subscriptions;
        options.onBattle = [&](App::Battle::BattleActionContext& context) { Trace(context, trace, subscriptions); };
        run = RunScenario(app.App(), ParseScenario(k_goldenScenario), options);
        subscriptions.Dispose();
        actual = Record(run, trace);
    }
    SampleWorld::Leave();
    ASSERT_EQ(run.outcome, RunResult::Outcome::Finished) << run.message;
    EXPECT_EQ(run.report.result, "Win");

    const fs::path golden = GoldenFile();
    if (const char* record = std::getenv("ZELT_GOLDEN_RECORD"); record && std::string(record) == "1") {
        fs::create_directories(golden.parent_path());
        std::ofstream out(golden, std::ios::binary | std::ios::trunc);
        for (const auto& line : actual) out << line << '\n';
        ASSERT_TRUE(out.good()) << "cannot write " << golden;
        GTEST_SKIP() << "recorded " << actual.size() << " lines to " << golden;
    }
    const std::vector<std::string> expected = ReadLines(golden);
    ASSERT_FALSE(expected.empty()) << "no record at " << golden << " (run with ZELT_GOLDEN_RECORD=1 to make it)";
    const std::string difference = FirstDifference(expected, actual);
    EXPECT_TRUE(difference.empty()) << difference;
}

// The comparison names the place of a change: a swapped pair of steps, a dropped step, a changed end.
TEST(GoldenBattleTest, TheFirstDifferenceNamesItsLineAndSection) {
    const std::vector<std::string> recorded = {"result Win", std::string(k_orderMarker), "step a", "step b", "step c"};
    struct Case {
        const char* name;
        std::vector<std::string> now;
        const char* expected;
    };
    const Case cases[] = {
        {"same", recorded, ""},
        {"swapped", {"result Win", std::string(k_orderMarker), "step b", "step a", "step c"},
         "first difference at line 2 (order of execution, step 1)\n  recorded: step a\n  now:      step b"},
        {"dropped", {"result Win", std::string(k_orderMarker), "step a", "step b"},
         "first difference at line 4 (order of execution, step 3)\n  recorded: step c\n  now:      <end of run>"},
        {"end state", {"result Lose", std::string(k_orderMarker), "step a", "step b", "step c"},
         "first difference at line 0 (final state)\n  recorded: result Win\n  now:      result Lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string difference = FirstDifference(recorded, c.now);
        EXPECT_EQ(difference.substr(0, std::string(c.expected).size()), c.expected);
        EXPECT_EQ(difference.empty(), std::string(c.expected).empty());
    }
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
