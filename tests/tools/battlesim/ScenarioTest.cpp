/*
 * Checks a battle scenario's way from JSON text to a run, and the two ways a run is reported, by
 * exact text. ParseScenario turns the text into a Scenario and refuses bad shapes; CheckIds then
 * takes that Scenario and looks its IDs up through functions the caller supplies. Both report
 * failure by throwing ScenarioError, whose message the tests compare word for word, so rewording a
 * message means changing the tables here. Quote makes an echoed ID printable inside such messages.
 * ToJson and SummaryLine are fed hand-filled structs, so no battle is run, and the tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battlesim/Report.h"
#include "battlesim/Scenario.h"

namespace Zelt::Tools::BattleSim {
namespace {

TEST(ScenarioTest, AFullScenarioKeepsEveryMoveInOrder) {
    const Scenario s = ParseScenario(R"({"battle": "B1", "style": "S1", "deck": ["C1", "C2", "C1"],
        "shuffle": false, "partnerHp": 40, "charms": ["CH1"], "seed": 9,
        "moves": [{"play": "C1", "target": 2}, {"play": "C2"}, {"choose": ["C1"]}, {"endTurn": true},
                  {"pick": ["C2", "C1"]}, {"pick": []}]})");
    EXPECT_EQ(s.battle, "B1");
    EXPECT_EQ(s.style, "S1");
    EXPECT_EQ(s.deck, (std::vector<std::string>{"C1", "C2", "C1"}));
    // False here and 9 for the seed differ from the defaults checked below (true and 1), so a
    // field that was ignored would show.
    EXPECT_FALSE(s.shuffle);
    EXPECT_EQ(s.partnerHp, 40);
    EXPECT_EQ(s.charms, std::vector<std::string>{"CH1"});
    EXPECT_EQ(s.seed, 9);
    ASSERT_EQ(s.moves.size(), 6u);
    EXPECT_EQ(s.moves[0].kind, Move::Kind::Play);
    EXPECT_EQ(s.moves[0].card, "C1");
    EXPECT_EQ(s.moves[0].target, 2);
    // A play without a target stays distinct from one aimed at slot 0, which is a valid slot.
    EXPECT_FALSE(s.moves[1].target.has_value());
    EXPECT_EQ(s.moves[2].kind, Move::Kind::Choose);
    EXPECT_EQ(s.moves[2].choose, std::vector<std::string>{"C1"});
    EXPECT_EQ(s.moves[3].kind, Move::Kind::EndTurn);
    EXPECT_EQ(s.moves[4].kind, Move::Kind::Pick);
    EXPECT_EQ(s.moves[4].choose, (std::vector<std::string>{"C2", "C1"}));
    EXPECT_EQ(s.moves[5].kind, Move::Kind::Pick);
    // An empty pick is still a move: it keeps its place in the list and is not dropped or refused.
    EXPECT_TRUE(s.moves[5].choose.empty());

    // Only battle, style and deck are required, and the deck may be empty. The rest takes defaults
    // or stays unset.
    const Scenario least = ParseScenario(R"({"battle": "B1", "style": "S1", "deck": []})");
    EXPECT_TRUE(least.shuffle);
    EXPECT_FALSE(least.partnerHp.has_value());
    EXPECT_EQ(least.seed, 1);
    EXPECT_TRUE(least.moves.empty());
}

TEST(ScenarioTest, AMalformedScenarioNamesWhatIsWrong) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row breaks one rule, often just past its limit: partnerHp 0 where 1 is the least,
    // target 4 where slots end at 3. Indexes in messages count from zero, so a bad target in the
    // second move is reported as moves[1].target.
    const Case cases[] = {
        {"{", "The scenario is not valid JSON."},
        {"[]", "The scenario must be a JSON object."},
        {R"({"style": "S", "deck": []})", "The scenario: \"battle\" is missing."},
        {R"({"battle": "", "style": "S", "deck": []})", "The scenario: \"battle\" must be a non-empty text."},
        {R"({"battle": "B", "style": "S"})", "The scenario: \"deck\" is missing."},
        {R"({"battle": "B", "style": "S", "deck": ["C", 3]})", "deck[1] must be a non-empty text."},
        {R"({"battle": "B", "style": "S", "deck": [], "seeds": 1})", "The scenario has an unknown field \"seeds\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "shuffle": 0})", "shuffle must be true or false."},
        {R"({"battle": "B", "style": "S", "deck": [], "partnerHp": 0})", "partnerHp must be at least 1."},
        {R"({"battle": "B", "style": "S", "deck": [], "seed": 1.5})", "seed must be a whole number."},
        {R"({"battle": "B", "style": "S", "deck": [], "seed": 99999999999})", "seed is out of range."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": {}})", "moves must be a list."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{}]})",
         "moves[0] must have exactly one of \"play\", \"choose\", \"pick\" and \"endTurn\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"play": "C", "endTurn": true}]})",
         "moves[0] must have exactly one of \"play\", \"choose\", \"pick\" and \"endTurn\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"endTurn": true}, {"play": "C", "target": 4}]})",
         "moves[1].target must be an enemy slot from 0 to 3."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"choose": ["C"], "target": 1}]})",
         "moves[0]: \"target\" belongs to a \"play\" move."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"endTurn": false}]})", "moves[0].endTurn must be true."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"pick": 3}]})", "moves[0].pick must be a list of texts."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"pick": {}}]})", "moves[0].pick must be a list of texts."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"pick": ["C"], "choose": ["C"]}]})",
         "moves[0] must have exactly one of \"play\", \"choose\", \"pick\" and \"endTurn\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"play": "C", "card": "D"}]})",
         "moves[0]: unknown field \"card\"."},
    };
    for (const Case& c : cases) {
        try {
            (void)ParseScenario(c.json);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ScenarioError& e) {
            // Wrapping what() in a std::string compares the text; two C strings in EXPECT_EQ would
            // compare their addresses.
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
}

TEST(ScenarioTest, UnknownIdsAreFoundWhereverTheyAre) {
    // One set answers for all four kinds of ID, so the kind named in a message comes from the
    // field being checked, not from the lookup. The lambda holds the set by reference, so the set
    // must outlive it.
    const std::set<std::string> known{"B", "S", "C", "CH"};
    const auto has = [&known](const std::string& id) { return known.count(id) > 0; };
    const IdLookup lookup{has, has, has, has};
    struct Case {
        const char* json;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {R"({"battle": "B", "style": "S", "deck": ["C"], "charms": ["CH"], "moves": [{"play": "C"}, {"choose": ["C"]}]})",
         ""},
        {R"({"battle": "X", "style": "S", "deck": []})", "Unknown battle ID \"X\"."},
        {R"({"battle": "B", "style": "X", "deck": []})", "Unknown style ID \"X\"."},
        {R"({"battle": "B", "style": "S", "deck": ["C", "X"]})", "deck[1]: unknown card ID \"X\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "charms": ["X"]})", "charms[0]: unknown charm ID \"X\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"endTurn": true}, {"play": "X"}]})",
         "moves[1]: unknown card ID \"X\"."},
        {R"({"battle": "B", "style": "S", "deck": [], "moves": [{"choose": ["C", "X"]}]})",
         "moves[0]: unknown card ID \"X\"."},
    };
    for (const Case& c : cases) {
        // Parsed outside the try: these rows must be well formed, and a parse error must not pass
        // for an unknown ID.
        const Scenario s = ParseScenario(c.json);
        try {
            CheckIds(s, lookup);
            // Runs only if CheckIds accepted the scenario, so a row that expects a message fails
            // here. An accepted row that throws fails in the handler instead, against its empty
            // text.
            EXPECT_STREQ(c.message, "") << c.json;
        } catch (const ScenarioError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.json;
        }
    }
}

// An echoed ID is closed by its quote whatever it holds, and cut when huge.
TEST(ScenarioTest, EchoedTextIsQuotedWholeEscapedAndCut) {
    EXPECT_EQ(Quote("card_a"), "\"card_a\"");
    // The length 5 is needed: built from the bare literal, the string would stop at the zero byte
    // and hold only "ab".
    EXPECT_EQ(Quote(std::string("ab\0cd", 5)), "\"ab\\x00cd\"");
    EXPECT_EQ(Quote("b\xff\xfe"), "\"b\\xFF\\xFE\"");
    EXPECT_EQ(Quote("\xe3\x82\xab"), "\"\xe3\x82\xab\"");  // valid UTF-8 stays as it is
    const std::string huge(5000, 'x');
    // The limit counts the text's own bytes; the quotes and the three dots come on top.
    EXPECT_EQ(Quote(huge), "\"" + std::string(kMaxQuotedBytes, 'x') + "...\"");
    // Cut before a character that would be split.
    const std::string wide = std::string(kMaxQuotedBytes - 1, 'x') + "\xe3\x82\xab" + "yyy";
    // One byte is left under the limit, but the next character takes three, so it is dropped whole
    // and the text ends one byte short of the limit.
    EXPECT_EQ(Quote(wide), "\"" + std::string(kMaxQuotedBytes - 1, 'x') + "...\"");
    try {
        // In a raw string the escape reaches the JSON parser untouched and becomes a real zero
        // byte inside the ID.
        const Scenario s = ParseScenario(R"({"battle": "a\u0000b", "style": "S", "deck": []})");
        CheckIds(s, IdLookup{[](const std::string&) { return false; }, {}, {}, {}});
        ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
        // Unescaped, the zero byte would end the C string from what() right after the "a".
        EXPECT_EQ(std::string(e.what()), "Unknown battle ID \"a\\x00b\".");
    }
}

TEST(ReportTest, TheStateIsPrintedWithItsKeysInTheirOrder) {
    BattleReport r;
    r.result = "Waiting";
    r.turn = 2;
    r.energy = 1;
    r.money = 5;
    r.partnerHp = 30;
    r.partnerMaxHp = 40;
    // Deliberately not alphabetical: the output must keep this order, not sort the names.
    r.partnerStatuses = {{"Protection", 5}, {"AttackUp", 1}};
    // A defeated enemy, at 0 of 12 hp, is still listed with its slot.
    r.enemies.push_back({1, "E1", 0, 12, false, {}});
    r.hand = {"C1", "C2"};
    r.discard = {"C3"};
    // The draw and exclude piles were never filled, yet they are printed as empty lists, so a
    // reader finds the same keys each time.
    EXPECT_EQ(ToJson(r),
              R"({"result":"Waiting","turn":2,"energy":1,"money":5,)"
              R"("partner":{"hp":30,"maxHp":40,"statuses":{"Protection":5,"AttackUp":1}},)"
              R"("enemies":[{"slot":1,"id":"E1","hp":0,"maxHp":12,"alive":false,"statuses":{}}],)"
              R"("piles":{"hand":["C1","C2"],"draw":[],"discard":["C3"],"exclude":[]}})");
}

TEST(ReportTest, TheSummaryLineGivesRatesAndGuardsAgainstZero) {
    // Worked out: 100 battles / 2.0 s = 50.0, 4000 decisions / 2.0 s = 2000, and 2.0 s / 4000
    // decisions = 0.0005 s, or 500.00 us.
    EXPECT_EQ(SummaryLine({.battles = 100, .wins = 60, .turns = 500, .decisions = 4000, .seconds = 2.0, .peakRssKb = 9000}),
              "battles 100, wins 60, turns 500, decisions 4000, 50.0 battles/s, 2000 decisions/s, 500.00 us/decision, "
              "peak RSS 9000 KiB");
    // With zero seconds and zero decisions each rate would divide by zero; it must print as 0, not
    // as inf or nan.
    EXPECT_EQ(SummaryLine({}),
              "battles 0, wins 0, turns 0, decisions 0, 0.0 battles/s, 0 decisions/s, 0.00 us/decision, peak RSS 0 KiB");
}

}  // namespace
}  // namespace Zelt::Tools::BattleSim
