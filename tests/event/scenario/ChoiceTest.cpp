// The branches of a scenario, headless: the conditions of a choice's options on the run's records,
// choices answered by a chooser and recorded with the run's resume point, a recorded choice repeated
// after a JSON round trip (and a stale one refused), and random jumps drawn by weight from the run's
// event stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/scenes/SceneName.h"
#include "battlescene/SampleWorld.h"
#include "core/util/RandomExtensions.h"
#include "engine/assets/Stowage.h"
#include "engine/data/Json.h"
#include "engine/data/JsonWrite.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/TestApp.h"
#include "event/scenario/ChoiceRunners.h"
#include "event/scenario/EventPlayer.h"
#include "event/scenario/EventTestSupport.h"
#include "save/records/CardData.h"
#include "save/store/UserData.h"

namespace Zelt::App::Event::Testing {
namespace {

using Engine::LogLevel;
using SceneManagement::EventArgs;
using SceneManagement::SceneName;
using Target = SelectConditionData::ConditionTarget;
using Formula = SelectConditionData::ConditionFormula;

// Fixture that sets the sample world's save records to known values and plays scenarios against
// them without a screen. The expected results in the tests follow from these values: 30 of 50 HP,
// 120 money, one charm and two cards. A test sets the player's chooser, calls Play, and then reads
// the log, the records and the random streams.
class Branches : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(SampleWorld::Enter()) << "the build has not written the master file";
        Engine::Stowage::SetRoot(ZELT_TEST_ASSETS_DIR);
        auto& map = Map();
        map.SetMaxHP(50);
        map.SetHP(30);
        map.SetMoney(120);
        map.ClearCharmList();
        ASSERT_TRUE(map.TryAddCharm("charm_wick_ring"));
        auto& cards = Deck().CardDataList();
        while (cards.Count() > 0) cards.RemoveAt(0);
        // The list was emptied first, so the deck holds exactly these two cards; the card count
        // cases depend on that.
        cards.Add(std::make_shared<Save::Parameter::CardData>("card_lantern_strike"));
        cards.Add(std::make_shared<Save::Parameter::CardData>("card_kindle"));
    }
    void TearDown() override { SampleWorld::Leave(); }
    static Save::Parameter::MapParameter& Map() { return *Save::UserData::Instance().Map().Data(); }
    static Save::Parameter::DeckParameter& Deck() { return *Save::UserData::Instance().Deck().Data(); }

    // Plays `commands` as the lost peddler's event (or as `args`), in a run seeded `seed`.
    EventEnd Play(const std::string& commands, std::shared_ptr<EventArgs> args = nullptr, int seed = 9) {
        if (!args) args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
        // Held in members and not in locals, so that a test can go on drawing from the streams
        // after the play and see how far each has moved. Each call starts afresh from its seed.
        streams = std::make_unique<Engine::RandomStreams>(seed);
        run = std::make_unique<Run::RunContext>(Map(), Deck(), *streams);
        return player.PlayScenario(Scenario(R"({"name": "Event_Branch", "commands": )" + commands + "}"), *args, run.get());
    }
    // The args of the resume point the last recorded branch saved.
    std::shared_ptr<EventArgs> SavedArgs() {
        // Null when no resume point is saved. Otherwise the args are rebuilt from the stored JSON,
        // so a test that plays them again also covers writing and reading them.
        auto data = Map().GetSceneTransitionData();
        if (!data) return nullptr;
        auto args = Engine::Json::FromJson<EventArgs>(data->ArgsJson());
        return args ? std::make_shared<EventArgs>(*args) : nullptr;
    }

    Engine::Test::TestApp app{{.seed = 5}};
    HeadlessEventPlayer player{app.App()};
    std::unique_ptr<Engine::RandomStreams> streams;
    // Declared after the streams it was given, so it is destroyed before them.
    std::unique_ptr<Run::RunContext> run;
};

// Lines "A", "B", "C" behind labels a, b, c; the branch command comes first.
std::string Branch(const std::string& command) {
    // The command gets index 0, which the recorded choices and the issue checks refer to. Each
    // section ends with a jump to the end label, so only one line is shown. A command that does
    // not jump falls through into section a and shows "A", just as choosing a would.
    std::string json = "[" + command;
    for (const char* name : {"a", "b", "c"})
        json += std::string(R"(, {"type": "LabelCommand", "m_name": ")") + name + R"("}, {"type": "SetTextBoxCommand", "m_textEntry": ")" +
                char(name[0] - 'a' + 'A') + R"("}, {"type": "JumpCommand", "m_targetLabel": "end"})";
    return json + R"(, {"type": "LabelCommand", "m_name": "end"}])";
}

// Joins the section lines found in the log, in alphabetical order and not in the order they were
// logged. One letter means one section ran, "AB" would mean two did, and an empty string means
// none.
std::string Taken(const KeptLog& log) {
    std::string taken;
    for (const char* line : {"A", "B", "C"})
        if (log.Has(LogLevel::Info, std::string("[Event]</color> ") + line)) taken += line;
    return taken;
}

// The value is text and each kind of condition reads it its own way. Money takes text it cannot
// parse as 0: "lots" holds because 120 >= 0, and " 200" with its leading blank fails because 120 <
// 0 is false. Lists are split at commas and one match is enough, so "charm_teapot,charm_wick_ring"
// holds with only the second charm owned. The rarity case with LessThan "2" is false although both
// cards have rarity 1, so it is no plain comparison. A target outside the enum never holds.
TEST_F(Branches, EachConditionKindHoldsAsTheRunsRecordsSay) {
    // 120 money, 30 HP, a base-level Attack of rarity 1 and a Spell of rarity 1, one equipped charm.
    struct Case {
        Target target;
        Formula formula;
        const char* value;
        bool holds;
    } cases[] = {
        {Target::Money, Formula::GreaterThanOrEqual, "120", true},
        {Target::Money, Formula::GreaterThanOrEqual, "121", false},
        {Target::Money, Formula::LessThan, "121", true},
        {Target::Money, Formula::LessThan, "120", false},
        {Target::Money, Formula::GreaterThanOrEqual, "lots", true},  // no number: compared with 0
        {Target::Money, Formula::LessThan, " 200", false},          // no trimming either
        {Target::HP, Formula::GreaterThanOrEqual, "30", true},
        {Target::HP, Formula::LessThan, "30", false},
        {Target::CardID, Formula::LessThan, "card_none,,card_kindle", true},  // the formula is ignored
        {Target::CardID, Formula::GreaterThanOrEqual, "card_none,", false},  // an empty part matches no card
        {Target::CardID, Formula::GreaterThanOrEqual, "card_kindle ", false},
        {Target::CardCategory, Formula::GreaterThanOrEqual, "Spell", true},
        {Target::CardCategory, Formula::GreaterThanOrEqual, "Sabotage,Assignment", false},
        {Target::CardNum, Formula::GreaterThanOrEqual, "2", true},
        {Target::CardNum, Formula::LessThan, "2", false},
        {Target::AnyCardEnhance, Formula::LessThan, "", true},
        {Target::AnyRarityCard, Formula::GreaterThanOrEqual, "1", true},
        {Target::AnyRarityCard, Formula::LessThan, "2", false},
        {Target::CharmID, Formula::GreaterThanOrEqual, "charm_teapot,charm_wick_ring", true},
        {Target::CharmID, Formula::GreaterThanOrEqual, "charm_teapot", false},
        {Target::CharmNum, Formula::LessThan, "1", false},
        {Target::CharmNum, Formula::GreaterThanOrEqual, "1", true},
        {Target::SpecialCardNum, Formula::GreaterThanOrEqual, "1", false},
        {Target::SpecialCardNum, Formula::LessThan, "1", true},
        {static_cast<Target>(42), Formula::GreaterThanOrEqual, "", false},
    };
    // Makes sure the charm added in SetUp is really equipped, since the charm cases count on
    // exactly one.
    ASSERT_EQ(Map().EquippedCharms().size(), 1u);
    for (const auto& c : cases)
        EXPECT_EQ(IsConditionValid(SelectConditionData(c.target, c.formula, c.value), Map(), Deck()), c.holds)
            << Engine::EnumName(c.target) << " " << static_cast<int>(c.formula) << " \"" << c.value << "\"";

    // A maxed deck has nothing to enhance; an option's conditions must all hold.
    for (auto& card : Deck().CardDataList()) card->SetLevel(card->MaxLevel());
    EXPECT_FALSE(IsConditionValid(SelectConditionData(Target::AnyCardEnhance, Formula::GreaterThanOrEqual, ""), Map(), Deck()));
    // With 120 money and one charm both conditions hold. Lowering the money to 99 breaks only the
    // first, and that alone makes the option unusable.
    const SelectData rich("a", "A", {{Target::Money, Formula::GreaterThanOrEqual, "100"}, {Target::CharmNum, Formula::LessThan, "3"}});
    Engine::RandomStreams s(1);
    Run::RunContext context(Map(), Deck(), s);
    EXPECT_TRUE(IsOptionUsable(rich, &context));
    Map().SetMoney(99);
    EXPECT_FALSE(IsOptionUsable(rich, &context));
    EXPECT_TRUE(IsOptionUsable(rich, nullptr)) << "outside a run nothing is tested";
}

// Condition 0 with formula 0 asks for at least that much money. With the fixture's 120, option a
// is free of conditions, b fails at 999 and c passes at 100, so the usable flags are true, false,
// true.
constexpr const char* k_choice = R"({"type": "SelectCommand", "m_selectDatas": [
    {"m_label": "a", "m_textEntry": "opt_a"},
    {"m_label": "b", "m_textEntry": "opt_b", "m_conditionDatas": [{"m_condition": 0, "m_fomula": 0, "m_conditionValue": "999"}]},
    {"m_label": "c", "m_textEntry": "opt_c", "m_conditionDatas": [{"m_condition": 0, "m_fomula": 0, "m_conditionValue": "100"}]}]})";

// Plays the same choice twice: first as new, answered with option c, then from the args the first
// play saved. The second play has to reach the same section although the records no longer allow
// that option.
TEST_F(Branches, AChoiceTakesTheChosenOptionsLabelAndTheResumePointRepeatsIt) {
    std::vector<std::vector<bool>> offered;
    player.chooser = [&](const ChoiceOffer& offer) {
        // Kept in a list outside the lambda, so the later comparison also proves that the chooser
        // was asked exactly once.
        offered.push_back(offer.usable);
        // A lock index of -1 marks a choice with no recorded answer.
        EXPECT_EQ(offer.lockIndex, -1);
        return 2;
    };
    {
        // Each play has a log of its own in its own block, so the lines of the first cannot be
        // taken for those of the second.
        KeptLog log;
        auto end = Play(Branch(k_choice));
        EXPECT_EQ(end.scene, SceneName::k_Map);
        EXPECT_EQ(Taken(log), "C");
        EXPECT_FALSE(log.Has(LogLevel::Error, ""));
    }
    EXPECT_EQ(offered, (std::vector<std::vector<bool>>{{true, false, true}}));

    // The resume point carries the choice through its JSON form; a resumed event offers only it,
    // even with the money gone, and records nothing more.
    auto resumed = SavedArgs();
    ASSERT_TRUE(resumed);
    ASSERT_EQ(resumed->JumpDataList().size(), 1u);
    // Command 0 is the select command at the head of the branch, and index 2 is option c, the
    // chooser's answer.
    EXPECT_EQ(resumed->JumpDataList()[0].CommandIndex(), 0);
    EXPECT_EQ(resumed->JumpDataList()[0].SelectedIndex(), 2);
    // Option c needs 100 money and would now fail its own condition, so its usable flag below can
    // come only from the recorded choice.
    Map().SetMoney(0);
    // Clearing the saved point lets the last check tell whether the repeated play wrote one.
    Map().SetSceneTransitionData(nullptr);
    player.chooser = [&](const ChoiceOffer& offer) {
        EXPECT_EQ(offer.lockIndex, 2);
        EXPECT_EQ(offer.usable, (std::vector<bool>{false, false, true}));
        return 2;
    };
    {
        KeptLog log;
        Play(Branch(k_choice), resumed);
        EXPECT_EQ(Taken(log), "C");
    }
    EXPECT_FALSE(Map().GetSceneTransitionData()) << "a repeated choice saves nothing again";
}

// Plays a stored event by its id in place of commands built here. Taking the last usable option
// shows what each one costs: with 5 money only the first is open and costs nothing, with 50 the
// second takes 10, and with 150 the third takes 100.
TEST_F(Branches, TheWishingWellsOptionsFollowThePlayersMoney) {
    struct Case {
        int money;
        std::vector<bool> usable;
        int moneyAfter;
    } cases[] = {{5, {true, false, false}, 5}, {50, {true, true, false}, 40}, {150, {true, true, true}, 50}};
    for (const auto& c : cases) {
        Map().SetMoney(c.money);
        std::vector<bool> offered;
        // The last usable option.
        player.chooser = [&offered](const ChoiceOffer& offer) {
            offered = offer.usable;
            // Searches from the back. The base of a reverse iterator points one past the element
            // found, hence the final minus 1: for true, true, false the base is at 2 and the
            // answer is 1. With no usable option the result would be -1.
            return static_cast<int>(std::find(offer.usable.rbegin(), offer.usable.rend(), true).base() - offer.usable.begin()) - 1;
        };
        KeptLog log;
        // The run is built here because Play, which otherwise does it, only takes a list of
        // commands.
        streams = std::make_unique<Engine::RandomStreams>(2);
        run = std::make_unique<Run::RunContext>(Map(), Deck(), *streams);
        auto end = player.PlayEvent(EventArgs("event_wishing_well", SceneName::k_Map), run.get());
        EXPECT_EQ(offered, c.usable) << c.money;
        EXPECT_EQ(Map().Money(), c.moneyAfter) << c.money;
        EXPECT_EQ(end.scene, SceneName::k_Map);
        EXPECT_FALSE(log.Has(LogLevel::Error, "")) << c.money;
    }
}

TEST_F(Branches, AStaleRecordedChoiceIsRefusedAndAnUnusableAnswerChoosesNothing) {
    auto args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
    // Records entry 7 for command 0, which has just three options, so the record cannot be
    // repeated.
    args->AddJumpData(0, 7);
    // Starts at 0, a value the check below does not accept, so -1 proves that the chooser was
    // asked and found no lock.
    int lock = 0;
    player.chooser = [&](const ChoiceOffer& offer) {
        lock = offer.lockIndex;
        return 0;
    };
    {
        KeptLog log;
        Play(Branch(k_choice), args);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "The recorded choice 7 of command 0 names none of its 3 entries; it runs as new"));
        EXPECT_EQ(Taken(log), "A");
    }
    EXPECT_EQ(lock, -1);

    // An answer naming an unusable option: an error line, the event goes on past the choice.
    player.chooser = [](const ChoiceOffer&) { return 1; };
    KeptLog log;
    // Option b asks for 999 money and the run has 120, so answer 1 is within range but not usable.
    auto end = Play(Branch(k_choice));
    EXPECT_TRUE(log.Has(LogLevel::Error, "was answered with option 1, which is not usable"));
    EXPECT_EQ(end.scene, SceneName::k_Map);
    EXPECT_EQ(Taken(log), "A") << "no label: the walk goes on past the choice";
}

// Builds a random jump whose entry i leads to the label i places after a, so weights 1 and 3 give
// a the weight 1 and b the weight 3. The sections of Branch end at c, so at most three weights
// have a target.
std::string RandomJump(const std::vector<int>& weights) {
    std::string json = R"({"type": "RandomJumpCommand", "m_datas": [)";
    for (std::size_t i = 0; i < weights.size(); ++i)
        json += (i ? ", " : "") + std::string(R"({"m_label": ")") + char('a' + i) + R"(", "m_weight": )" + std::to_string(weights[i]) + "}";
    return json + "]}";
}

// Covers the weights whose outcome is certain, then compares real draws with a twin set of
// streams, and last repeats a recorded jump.
TEST_F(Branches, ARandomJumpDrawsByWeightFromTheRunsEventStream) {
    struct Case {
        std::vector<int> weights;
        const char* taken;
    } fixed[] = {{{0, 0, 5}, "C"}, {{0, 0}, "B"}, {{0}, "A"}, {{7}, "A"}};
    // These outcomes may not depend on the seed. Entries of weight 0 are passed over when another
    // has weight, so 0, 0, 5 gives C; when all weights are 0 the last entry is taken, so 0, 0
    // gives B.
    for (const auto& c : fixed)
        for (int seed : {1, 2, 3}) {
            KeptLog log;
            Play(Branch(RandomJump(c.weights)), nullptr, seed);
            EXPECT_EQ(Taken(log), c.taken) << seed;
        }

    // Weights 1 and 3: the draw is the run's events stream's, one Range over the total.
    std::map<std::string, int> counts;
    for (int seed = 1; seed <= 200; ++seed) {
        Engine::RandomStreams expected(seed);
        // The twin streams share the play's seed and so foretell its draw. The upper bound is
        // exclusive, which leaves 0 to 3: 0 falls to a, and 1, 2 and 3 fall to b.
        const int r = expected[Engine::RandomStream::Events].Range(0, 4);
        KeptLog log;
        Play(Branch(RandomJump({1, 3})), nullptr, seed);
        const std::string taken = Taken(log);
        EXPECT_EQ(taken, r < 1 ? "A" : "B") << seed;
        ++counts[taken];
        // Both sides have drawn once by now, so their next numbers agree only if the play took
        // exactly one. The wide range makes a chance match unlikely.
        EXPECT_EQ((*streams)[Engine::RandomStream::Events].Range(0, 1 << 30), expected[Engine::RandomStream::Events].Range(0, 1 << 30))
            << "one draw from the events stream, seed " << seed;
        // Neither side has drawn from the map stream, so this compares the first number of each.
        EXPECT_EQ((*streams)[Engine::RandomStream::Map].Range(0, 1 << 30), expected[Engine::RandomStream::Map].Range(0, 1 << 30))
            << "no other stream moves";
    }
    // Three quarters of 200 draws is about 150 B to 50 A, so asking for more than twice as many
    // leaves room for chance. The seeds are fixed, so the counts are the same on each run.
    EXPECT_GT(counts["B"], counts["A"] * 2);

    // Recorded: the same branch again without a draw.
    auto args = std::make_shared<EventArgs>("event_lost_peddler", SceneName::k_Map);
    // The recorded entry is the one with weight 0, which a draw over 5, 5, 0 would not pick, so
    // reaching C proves that the record decided.
    args->AddJumpData(0, 2);
    KeptLog log;
    Play(Branch(RandomJump({5, 5, 0})), args, 4);
    EXPECT_EQ(Taken(log), "C");
    // A fresh set with the same seed gives the same first number only if the play drew nothing.
    Engine::RandomStreams untouched(4);
    EXPECT_EQ((*streams)[Engine::RandomStream::Events].Range(0, 1 << 30), untouched[Engine::RandomStream::Events].Range(0, 1 << 30));
}

// Each case puts one faulty command in front of valid sections, so the first issue has to name
// command 0 and the field at fault. For a list entry the field carries its index, as in
// m_datas[0].m_label, where the label zz exists nowhere in the branch.
TEST_F(Branches, TheCheckRefusesAChoiceNoneOfWhoseOptionsCanBeUsableAndARandomJumpWithNoEntries) {
    struct Case {
        const char* what;
        std::string command;
        const char* field;
    } cases[] = {
        {"no options", R"({"type": "SelectCommand"})", "m_selectDatas"},
        {"unknown condition", R"({"type": "SelectCommand", "m_selectDatas": [{"m_label": "a", "m_conditionDatas": [{"m_condition": 40}]}]})",
         "m_selectDatas"},
        {"money below zero", R"({"type": "SelectCommand", "m_selectDatas": [{"m_label": "a", "m_conditionDatas": [{"m_condition": 0, "m_fomula": 1, "m_conditionValue": "0"}]}]})",
         "m_selectDatas"},
        {"no entries", R"({"type": "RandomJumpCommand", "m_datas": []})", "m_datas"},
        {"a missing label", R"({"type": "RandomJumpCommand", "m_datas": [{"m_label": "zz"}]})", "m_datas[0].m_label"},
    };
    for (const auto& c : cases) {
        auto read = ScenarioJson::Parse(R"({"name": "Event_x", "commands": )" + Branch(c.command) + "}", "x.json");
        // Has to be fatal, because the next lines read the first issue of the list.
        ASSERT_FALSE(read.issues.empty()) << c.what;
        EXPECT_EQ(read.issues.front().commandIndex, 0) << c.what;
        EXPECT_EQ(read.issues.front().field, c.field) << c.what << ": " << read.issues.front().Text();
    }
    // The counterpart that must pass: option a has no conditions, so the choice can be answered
    // whatever the money.
    EXPECT_TRUE(ScenarioJson::Parse(R"({"name": "Event_x", "commands": )" + Branch(k_choice) + "}", "x.json").Ok());
}

}  // namespace
}  // namespace Zelt::App::Event::Testing
