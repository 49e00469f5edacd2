/*
 * Selects voice cues from small in-memory groups and compares the cue ID that comes back, then
 * checks the real Voice.json for battle lines without a speaker. Row and Table turn short literals
 * into a VoiceTable, whose SelectVoiceID narrows a group by ignored cue, tag, condition and
 * priority. When several rows are left it draws by weight from the fixture's scripted random, so a
 * test pushes one integer for each draw before the call that takes it. The data check stands
 * apart: it reads the JSON directly and uses neither the table nor the random.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/Doubles.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Var = Voice::FormulaVariableType;
using Op = Voice::FormulaOperatorType;
using Values = std::vector<VoiceFormulaValue>;

// One row of a group under test; the IDs keep the stored order (and so the index order).
Voice::Fields Row(const char* id, const char* tag, Var variable, Op op, const char* value, int weight = 1) {
    // The cue name is derived from the row ID, so row "a" is expected back as "cue_a". The group
    // is fixed to "grp", the name the tests have to pass to reach these rows.
    return {id, "grp", tag, std::string("cue_") + id, variable, op, value, weight};
}

// Takes the rows by value because it moves them into the shared records; a caller that passes a
// const case's rows hands over a copy and keeps its own.
VoiceTable Table(std::vector<Voice::Fields> rows) {
    std::vector<VoiceTable::Ptr> records;
    for (auto& fields : rows) records.push_back(std::make_shared<const Voice>(std::move(fields)));
    return VoiceTable(std::move(records));
}

class VoiceSelection : public testing::Test {
protected:
    // Hands out the pushed integers in order. Remaining() counts those not yet drawn, so 0 at the
    // end shows that the pushed draws were all taken.
    Engine::Test::ScriptedRandom random;
};

struct SelectCase {
    const char* name;
    std::vector<Voice::Fields> rows;
    // MstString() is an absent tag, which differs in kind from a present but empty "".
    MstString tag;
    Values values;
    MstString expected;  // absent: no row qualifies
};

TEST_F(VoiceSelection, FiltersThenPrefersCardRowsThenTheStrongestComparison) {
    // Each case isolates one rule, mostly by adding a rival row that would win or tie if the rule
    // failed. In the card case, "a" passes Equal at priority 100 and "c" fails because an ordering
    // operator never passes on text, so "b" wins through its card variable. With the value 25
    // against the bound 20, GreaterThanOrEqual passes and LessThan fails; the text " 25 " gives
    // the same result, so the blanks around a number do not matter. "half" counts as 0 and
    // therefore equals the value 0.
    const SelectCase cases[] = {
        {"empty tag matches every speaker",
         {Row("a", "", Var::Invalid, Op::Invalid, "")},
         "broch",
         {std::monostate{}},
         "cue_a"},
        {"another speaker's tag is dropped",
         {Row("a", "tirwen", Var::Invalid, Op::Invalid, ""),
          Row("b", "broch", Var::Invalid, Op::Invalid, "")},
         "broch",
         {std::monostate{}},
         "cue_b"},
        {"a null tag keeps only untagged rows",
         {Row("a", "tirwen", Var::Invalid, Op::Invalid, "")},
         MstString(),
         {std::monostate{}},
         MstString()},
        {"tags compare ordinally",
         {Row("a", "tirwen", Var::Invalid, Op::Invalid, "")},
         "Tirwen",
         {std::monostate{}},
         MstString()},
        {"a passing Equal row beats unconditioned rows",
         {Row("a", "", Var::Invalid, Op::Invalid, ""),
          Row("b", "", Var::PlayableCharacter, Op::Equal, "tirwen")},
         "tirwen",
         {std::monostate{}, std::string("tirwen")},
         "cue_b"},
        {"Equal (100) beats GreaterThan (50)",
         {Row("a", "", Var::DamageValue, Op::GreaterThan, "5"),
          Row("b", "", Var::Style, Op::Equal, "style_x")},
         "",
         {10, std::string("style_x")},
         "cue_b"},
        {"an Invalid variable with Equal always passes at priority 100",
         {Row("a", "", Var::DamageValue, Op::GreaterThan, "5"), Row("b", "", Var::Invalid, Op::Equal, "")},
         "",
         {10},
         "cue_b"},
        {"card rows win before priorities",
         {Row("a", "", Var::PlayableCharacter, Op::Equal, "tirwen"),
          Row("b", "", Var::UsingCardID, Op::Equal, "card_1"),
          Row("c", "", Var::UsingSpecialCardID, Op::GreaterThan, "card_1")},
         "",
         {std::string("card_1"), std::string("tirwen")},
         "cue_b"},
        {"damage at or above the bound",
         {Row("a", "", Var::DamageValue, Op::GreaterThanOrEqual, "20"),
          Row("b", "", Var::DamageValue, Op::LessThan, "20")},
         "",
         {25},
         "cue_a"},
        {"a numeric text takes the integer test",
         {Row("a", "", Var::DamageValue, Op::GreaterThanOrEqual, "20"),
          Row("b", "", Var::DamageValue, Op::LessThan, "20")},
         "",
         {std::string(" 25 ")},
         "cue_a"},
        {"a non-numeric formula value compares as 0",
         {Row("a", "", Var::HPPercent, Op::Equal, "half")},
         "",
         {0},
         "cue_a"},
        {"non-numeric texts never pass an integer test",
         {Row("a", "", Var::DamageValue, Op::GreaterThan, "0")},
         "",
         {std::string("tirwen"), std::string("costume_1"), std::monostate{}},
         MstString()},
        {"ordering comparisons never pass a text test",
         {Row("a", "", Var::Style, Op::LessThan, "z")},
         "",
         {std::string("a")},
         MstString()},
        {"a real variable with an Invalid operator never passes",
         {Row("a", "", Var::DamageValue, Op::Invalid, "0")},
         "",
         {0},
         MstString()},
        {"NotEqual holds when any one value differs",
         {Row("a", "", Var::Costume, Op::NotEqual, "costume_1")},
         "",
         {std::monostate{}, std::string("tirwen"), std::string("costume_1")},
         "cue_a"},
        {"NotEqual fails only when every value equals",
         {Row("a", "", Var::Costume, Op::NotEqual, "costume_1")},
         "",
         {std::string("costume_1")},
         MstString()},
        {"an integer never matches a text condition",
         {Row("a", "", Var::UsingCardID, Op::NotEqual, "card_1")},
         "",
         {7},
         MstString()},
        {"a variable outside the members has no condition",
         {Row("a", "", static_cast<Var>(42), Op::Invalid, "")},
         "",
         {std::monostate{}},
         "cue_a"},
    };
    for (const SelectCase& c : cases) {
        // Built afresh for each case, so no row of an earlier case can take part.
        VoiceTable table = Table(c.rows);
        // Every case ends with at most one finalist, so no draw happens.
        EXPECT_EQ(table.SelectVoiceID("grp", "", c.tag, c.values, random), c.expected) << c.name;
    }
    EXPECT_EQ(random.Remaining(), 0u);
}

TEST_F(VoiceSelection, UnknownGroupGivesNothing) {
    // Two ways to find no group: the name is not in a filled table, or the table has no rows. Both
    // give an absent result rather than an empty cue name.
    VoiceTable table = Table({Row("a", "", Var::Invalid, Op::Invalid, "")});
    EXPECT_FALSE(table.SelectVoiceID("other", "", "", Values{std::monostate{}}, random).HasValue());
    EXPECT_FALSE(Table({}).SelectVoiceID("grp", "", "", Values{std::monostate{}}, random).HasValue());
}

TEST_F(VoiceSelection, IgnoredCueIsDroppedAndAnEmptyOneDropsNothing) {
    // The two rows tie in tag, condition and weight, so what separates them is the ignored cue or
    // the draw.
    VoiceTable table =
        Table({Row("a", "", Var::Invalid, Op::Invalid, ""), Row("b", "", Var::Invalid, Op::Invalid, "")});
    EXPECT_EQ(table.SelectVoiceID("grp", "cue_a", "", Values{std::monostate{}}, random), "cue_b");
    // Pushed only now: the call above had one row left and took no draw. With weights 1 and 1, a
    // draw of 0 falls in the share of "a".
    random.PushInt(0);
    EXPECT_EQ(table.SelectVoiceID("grp", "", "", Values{std::monostate{}}, random), "cue_a");
}

TEST_F(VoiceSelection, FinalistsAreDrawnByWeight) {
    // The weights 1 and 3 split the draws 0 to 3: 0 belongs to "a", and 1, 2 and 3 to "b". The
    // three draws test the single value of "a" and both ends of the range of "b".
    VoiceTable weighted = Table(
        {Row("a", "", Var::Invalid, Op::Invalid, "", 1), Row("b", "", Var::Invalid, Op::Invalid, "", 3)});
    random.PushInt(0).PushInt(1).PushInt(3);
    EXPECT_EQ(weighted.SelectVoiceID("grp", "", "", Values{std::monostate{}}, random), "cue_a");
    EXPECT_EQ(weighted.SelectVoiceID("grp", "", "", Values{std::monostate{}}, random), "cue_b");
    EXPECT_EQ(weighted.SelectVoiceID("grp", "", "", Values{std::monostate{}}, random), "cue_b");
    // All weights 0: the last finalist.
    VoiceTable zero = Table(
        {Row("a", "", Var::Invalid, Op::Invalid, "", 0), Row("b", "", Var::Invalid, Op::Invalid, "", 0)});
    // A draw is taken even when the weights add up to 0, so one has to be pushed; the closing
    // Remaining() check confirms that it was used.
    random.PushInt(0);
    EXPECT_EQ(zero.SelectVoiceID("grp", "", "", Values{std::monostate{}}, random), "cue_b");
    EXPECT_EQ(random.Remaining(), 0u);
}

// A battle loads the voice packs of its own speakers only (the playable character, the special
// cards' characters, the tagged enemies): a battle line open to any speaker is drawn for one whose
// pack lacks it, and that moment, a win say, stays silent.
TEST(ShippedVoices, EveryBattleLineNamesItsSpeaker) {
    // Without the variable the test has to be started from the source root, as the path is then
    // taken from the current folder.
    const char* dir = std::getenv("ZELT_SOURCE_DIR");
    const auto path = (dir ? std::filesystem::path(dir) : std::filesystem::current_path()) / "content/master/Voice.json";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto rows = Engine::Json::Parse(text);
    // A fatal check, since the loop below dereferences the parse result and walks it as an array.
    ASSERT_TRUE(rows && rows->is_array());
    int battleLines = 0;
    for (const auto& row : *rows) {
        const std::string group = row.value("GroupID", "");
        // rfind with position 0 can match at the very start only, which makes this a prefix test.
        if (group.rfind("btl_voice_", 0) != 0) continue;
        ++battleLines;
        // A row without a Tag key reads as "" and fails like one with an empty tag. The check is
        // not fatal, so one run names all the offending rows.
        EXPECT_FALSE(row.value("Tag", "").empty()) << row.value("ID", "") << " (" << row.value("VoiceID", "") << ")";
    }
    // Keeps the test from passing on nothing, for instance after the groups' prefix has changed in
    // the content.
    EXPECT_GT(battleLines, 0);
}

}  // namespace
}  // namespace Zelt::App::Mst
