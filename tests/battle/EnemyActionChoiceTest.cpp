/*
 * Checks how an enemy's next action is picked: each pattern row carries a priority and up to two
 * formulas on the battle state, and the finder takes the row with the smallest priority whose
 * formulas hold. The tests put rows in the fixture's actions and patterns lists and call Install,
 * which must come before the enemies are added and the finder is asked. They go from single
 * formulas through whole choices to the thinking step that enters the chosen actions in the
 * sequence. Bad IDs and values show up as log lines, which the tests read from the sink.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "EnemyActionTestSupport.h"
#include "battle/flow/helper/MstEnemyActionFinder.h"
#include "battle/tokens/StatusAffectClasses.h"
#include "engine/text/NumberParse.h"

namespace Zelt::App::Battle::Testing {
namespace {

using Finder = Helper::MstEnemyActionFinder;

// Adds two short cuts to the enemy action fixture: Choose runs the whole selection and Holds tests
// one formula by itself.
class EnemyActionChoiceTest : public EnemyActionTest {
protected:
    // The chosen row's ID, or "" when nothing was chosen.
    std::string Choose(const EnemyPtr& enemy) {
        std::span<const Finder::ActionPtr> results;
        Finder::PatternPtr pattern;
        const bool found = Finder::TryFindMst(*context, *enemy, results, pattern);
        // The return value and the pattern must agree, so a caller may test either; a failed
        // search must not leave a pattern behind.
        EXPECT_EQ(found, pattern != nullptr);
        return found ? pattern->ID().Str() : std::string();
    }
    // Skips rows and priorities, so an operator can be tested without a table row for it.
    bool Holds(const EnemyPtr& enemy, Var variable, Op op, std::string value) {
        return Finder::DoFormulaCondition(variable, op, value, *context, *enemy);
    }
};

// An invalid variable or operator makes a formula false, and so does an ordering operator on a
// buff type. Without a used card both Equal and NotEqual fail for the card category, whereas a
// missing buff does satisfy NotEqual.
TEST_F(EnemyActionChoiceTest, FormulasCompareTheBattleStateByTheirOperator) {
    actions = {Action("hit", ActionType::Attack)};
    Install();
    // Has 25 of 50 hit points, which is the 50 percent that the health rows compare with.
    auto enemy = AddEnemy(0, "pat", 0, 50, 25);
    // The second enemy brings the alive count to 2.
    auto other = AddEnemy(1, "pat");
    // The turn count formula reads this number from the partner, not from the enemy.
    context->Partner()->SetExecuteActionCount(1);

    struct Case {
        const char* what;
        Var variable;
        Op op;
        std::string value;
        int actionCount;
        bool holds;
    };
    // The remainder rows work on the enemy's action count: 5 modulo 3 is 2 and 13 modulo 12 is 1.
    // The fraction row guards against cutting the value to a whole number: 0 is less than 0.5, but
    // with 0.5 cut to 0 the formula would fail.
    const std::vector<Case> cases = {
        {"count 0 equals 0", Var::ActionCount, Op::Equal, "0", 0, true},
        {"count 1 is not 0", Var::ActionCount, Op::Equal, "0", 1, false},
        {"not equal", Var::ActionCount, Op::NotEqual, "0", 1, true},
        {"less than", Var::ActionCount, Op::LessThan, "2", 1, true},
        {"less than, equal", Var::ActionCount, Op::LessThan, "1", 1, false},
        {"greater than or equal", Var::ActionCount, Op::GreaterThanOrEqual, "1", 1, true},
        {"greater than, equal", Var::ActionCount, Op::GreaterThan, "1", 1, false},
        {"unreadable value counts as 0", Var::ActionCount, Op::Equal, "abc", 0, true},
        {"a fraction is compared as it is", Var::ActionCount, Op::LessThan, "0.5", 0, true},
        {"modulo 2, count 0", Var::TwoActionCountRemainder, Op::Equal, "1", 0, false},
        {"modulo 2, count 1", Var::TwoActionCountRemainder, Op::Equal, "1", 1, true},
        {"modulo 2, count 3", Var::TwoActionCountRemainder, Op::Equal, "1", 3, true},
        {"modulo 2, count 4", Var::TwoActionCountRemainder, Op::Equal, "1", 4, false},
        {"modulo 3, count 5", Var::ThreeActionCountRemainder, Op::Equal, "2", 5, true},
        {"modulo 12, count 13", Var::TwelveActionCountRemainder, Op::Equal, "1", 13, true},
        {"half health is 50 percent", Var::HPPercent, Op::LessThanOrEqual, "50", 0, true},
        {"half health is not below 50", Var::HPPercent, Op::LessThan, "50", 0, false},
        {"two alive", Var::AliveEnemyCount, Op::Equal, "2", 0, true},
        {"not more than two alive", Var::AliveEnemyCount, Op::GreaterThan, "2", 0, false},
        {"the partner's turn count", Var::TurnCount, Op::Equal, "1", 0, true},
        {"invalid variable", Var::Invalid, Op::Equal, "0", 0, false},
        {"invalid operator", Var::ActionCount, Op::Invalid, "0", 0, false},
        {"no poison: not equal holds", Var::BuffDebuffType, Op::NotEqual, "Poison", 0, true},
        {"no poison: equal fails", Var::BuffDebuffType, Op::Equal, "Poison", 0, false},
        {"buff type with less than", Var::BuffDebuffType, Op::LessThan, "Poison", 0, false},
        {"no card used yet, not equal", Var::LatestUsingCardCategory, Op::NotEqual, "Attack", 0, false},
        {"no card used yet, equal", Var::LatestUsingCardCategory, Op::Equal, "Attack", 0, false},
        {"initiative after the start", Var::IsInitiativeEffective, Op::Equal, "1", 0, false},
        {"no initiative after the start", Var::IsInitiativeEffective, Op::Equal, "0", 0, true},
    };
    for (const auto& c : cases) {
        // Set for each row, so no row depends on the count the one before it left.
        enemy->SetExecuteActionCount(c.actionCount);
        EXPECT_EQ(Holds(enemy, c.variable, c.op, c.value), c.holds) << c.what;
    }
    EXPECT_TRUE(other);
}

// Plain digit strings take a short cut; every value must still read as the general parser reads it.
TEST(EnemyActionFormulaValueTest, AValueReadsAsTheNumberParserReadsIt) {
    // Mixes plain digits with leading zeros, spaces, signs, separators, exponents and text. The
    // value 2147483648 is one above the largest signed 32-bit integer, so a short cut that went
    // through such an integer would be found out.
    const char* values[] = {"0",     "7",     "50",    "100",  "000123", "999999999", "1234567890", "",
                            " 5",    "5 ",    "1,000", "-3",   "+4",     "2.5",       "1e3",        "abc",
                            "12a",   "-0",    "00",    "0.0",  "2147483648"};
    for (const char* value : values) {
        double expected = 0.0;
        // Where the general parser fails, the expected value becomes -1, the same default that is
        // passed to Parse. None of the listed values reads as -1 itself, so a default cannot be
        // mistaken for a parsed number.
        if (!Engine::TryParseDouble(value, expected, Engine::NumberStyles::Float | Engine::NumberStyles::AllowThousands)) {
            expected = -1.0;
        }
        EXPECT_EQ(Finder::Parse<double>(value, -1.0), expected) << '"' << value << '"';
    }
}

// Looks at the formulas whose value is a name and not a number, first with the poison on the enemy
// and then with a card used.
TEST_F(EnemyActionChoiceTest, BuffPresenceCardCategoryAndInitiativeFollowTheBattle) {
    // Leaves the battle's start unfinished, which the initiative check at the end relies on.
    Install(false);
    auto enemy = AddEnemy(0, "pat");
    Mst::Class::Buff::Fields poison = BuffRow("poison", BuffType::Poison, "1");
    // The task is not awaited, so the checks right below also require that the poison is on the
    // enemy as soon as the call returns.
    enemy->AddStatusAffectTask(std::make_shared<const Mst::Class::Buff>(poison), nullptr, nullptr,
                               StatusAffectedOption::None)
        .Forget();
    EXPECT_TRUE(Holds(enemy, Var::BuffDebuffType, Op::Equal, "Poison"));
    EXPECT_FALSE(Holds(enemy, Var::BuffDebuffType, Op::NotEqual, "Poison"));

    // A name that cannot be read makes the formula false even for NotEqual; it does not count as a
    // type the enemy lacks.
    EXPECT_FALSE(Holds(enemy, Var::BuffDebuffType, Op::NotEqual, "Nothing"));
    EXPECT_TRUE(sink.Contains("BuffTypeへのパースに失敗しました。Nothing"));
    // No card has been used yet and the parse error is still logged, so the name is read before
    // the latest card is considered.
    EXPECT_FALSE(Holds(enemy, Var::LatestUsingCardCategory, Op::NotEqual, "Nothing"));
    EXPECT_TRUE(sink.Contains("CardCategoryへのパースに失敗しました。Nothing"));

    Mst::Class::Card::Fields card{};
    card.ID = "strike";
    card.Category = Mst::Class::Card::CardCategory::Attack;
    // From here on there is a latest card, so NotEqual can hold: Attack differs from Spell. An
    // ordering operator still fails for a category.
    UseCard(card);
    EXPECT_TRUE(Holds(enemy, Var::LatestUsingCardCategory, Op::Equal, "Attack"));
    EXPECT_FALSE(Holds(enemy, Var::LatestUsingCardCategory, Op::NotEqual, "Attack"));
    EXPECT_TRUE(Holds(enemy, Var::LatestUsingCardCategory, Op::NotEqual, "Spell"));
    EXPECT_FALSE(Holds(enemy, Var::LatestUsingCardCategory, Op::LessThan, "Spell"));

    // The start is still running.
    EXPECT_TRUE(Holds(enemy, Var::IsInitiativeEffective, Op::Equal, "1"));
}

// Each letter is a pattern of its own with its own enemy, so the rules are tested side by side in
// one set of tables.
TEST_F(EnemyActionChoiceTest, TheSmallestPriorityWhoseFormulasHoldIsChosen) {
    actions = {Action("hit", ActionType::Attack)};
    patterns = {
        Row("a_first", "a", "hit", 1, {Var::ActionCount, Op::Equal, "0"}),
        Row("a_later", "a", "hit", 5, Always()),
        Row("b_1", "b", "hit", 3, Always()),
        Row("b_2", "b", "hit", 3, Always()),
        Row("b_3", "b", "hit", 2, Always(), {Var::ActionCount, Op::Equal, "7"}),
        Row("c_1", "c", "hit", 1, {Var::Invalid, Op::Equal, "0"}),
        Row("d_1", "d", "hit", 4, Always(), {Var::Invalid, Op::Invalid, "junk"}),
        Row("d_2", "d", "hit", 9, Always()),
    };
    Install();
    auto a = AddEnemy(0, "a");
    EXPECT_EQ(Choose(a), "a_first");
    // With a count of 1 or more the formula of a_first fails, and the choice falls through to the
    // row of priority 5.
    for (int count = 1; count <= 3; ++count) {
        a->SetExecuteActionCount(count);
        EXPECT_EQ(Choose(a), "a_later") << count;
    }
    // Equal priorities: the earlier row, every time; a failing second formula rules its row out.
    auto b = AddEnemy(1, "b");
    // Asked twice because a random pick between b_1 and b_2 could pass once by luck.
    EXPECT_EQ(Choose(b), "b_1");
    EXPECT_EQ(Choose(b), "b_1");
    b->SetExecuteActionCount(7);
    // At a count of 7 the second formula of b_3 holds, and its priority 2 beats the 3 of the other
    // rows.
    EXPECT_EQ(Choose(b), "b_3");
    // A row whose first variable is invalid is never chosen.
    auto c = AddEnemy(2, "c");
    EXPECT_EQ(Choose(c), "");
    EXPECT_TRUE(sink.Contains("<color=red>エネミー行動フィルタリング結果：選択可能行動が該当なし[c]</color>"));
    // An invalid second variable leaves the first formula to decide.
    auto d = AddEnemy(3, "d");
    // d_1 wins with priority 4 against 9. Had its invalid second variable ruled it out, d_2 would
    // have been chosen.
    EXPECT_EQ(Choose(d), "d_1");
    EXPECT_TRUE(sink.Contains("<color=green>マスターデータ取得成功：エネミー行動[d_1] [hit]</color>"));
}

TEST_F(EnemyActionChoiceTest, RepeatedChoicesFollowTheLoadedTablesAndKeepReportingBadIDs) {
    // Gives the pattern's ID followed by its action IDs, or an empty list when nothing was found.
    // The IDs are copied to strings here because the span does not own the actions it shows.
    const auto choose = [this](const EnemyPtr& enemy) {
        std::span<const Finder::ActionPtr> results;
        Finder::PatternPtr pattern;
        std::vector<std::string> ids;
        if (!Finder::TryFindMst(*context, *enemy, results, pattern)) return ids;
        ids.push_back(pattern->ID().Str());
        for (const auto& action : results) ids.push_back(action->ID().Str());
        return ids;
    };
    // Counts whole lines, since asking whether the sink contains the text could not tell one
    // report from two.
    const auto misses = [this] {
        int n = 0;
        for (const auto& line : sink.Lines()) n += line == "<color=red>マスターデータ取得失敗：エネミー行動[gone]</color>" ? 1 : 0;
        return n;
    };
    actions = {Action("hit", ActionType::Attack), Action("rest", ActionType::Charge)};
    patterns = {Row("p_1", "pat", "hit,rest", 1, Always()), Row("q_1", "bad", "gone,hit", 1, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat");
    auto broken = AddEnemy(1, "bad");
    // The second round must give the same answer as the first and report the missing action again,
    // so the count of misses goes from 1 to 2.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(choose(enemy), (std::vector<std::string>{"p_1", "hit", "rest"})) << i;
        EXPECT_EQ(choose(broken), (std::vector<std::string>{"q_1", "hit"})) << i;
        EXPECT_EQ(misses(), i + 1) << "every choice of the row reports its missing action";
    }

    // Tables loaded anew (a later battle's data) are read afresh, though the IDs are the same.
    actions = {Action("hit", ActionType::Attack), Action("guard", ActionType::None)};
    patterns = {Row("p_2", "pat", "guard", 1, Always())};
    // Installs the new tables within the same test. Rows remembered from the first tables would
    // give p_1 for pat, and q_1 for bad, which has no row any more.
    Install();
    auto again = AddEnemy(0, "pat");
    EXPECT_EQ(choose(again), (std::vector<std::string>{"p_2", "guard"}));
    auto gone = AddEnemy(1, "bad");
    EXPECT_TRUE(choose(gone).empty());
}

// The two failures are told apart in the log: an unknown pattern reports the pattern look-up,
// while the row e_1 is found and reports its action look-up.
TEST_F(EnemyActionChoiceTest, MissingPatternsAndEmptyRowsChooseNothing) {
    actions = {Action("hit", ActionType::Attack)};
    patterns = {Row("e_1", "empty", "", 1, Always())};
    Install();
    auto none = AddEnemy(0, "nowhere");
    EXPECT_EQ(Choose(none), "");
    EXPECT_TRUE(sink.Contains("<color=red>マスターデータ取得失敗：エネミー行動パターン[nowhere]</color>"));
    auto empty = AddEnemy(1, "empty");
    EXPECT_EQ(Choose(empty), "");
    EXPECT_TRUE(sink.Contains("<color=red>マスターデータ取得失敗：エネミー行動[]</color>"));
    // A failed choice is also refused by the thinking step, and the enemy's action count stays at
    // 0.
    EXPECT_FALSE(thinking->RegisterEnemyAction(empty, false));
    EXPECT_EQ(empty->ExecuteActionCount(), 0);
}

// One missing ID does not spoil its row: hit, gone, guard leaves hit and guard in their order. A
// row whose sole ID is missing gives no choice at all.
TEST_F(EnemyActionChoiceTest, AnActionIDWithoutARecordIsLeftOutWithAnError) {
    actions = {Action("hit", ActionType::Attack), Action("guard", ActionType::None)};
    patterns = {Row("p_1", "pat", "hit,gone,guard", 1, Always()), Row("q_1", "only_gone", "gone", 1, Always())};
    Install();
    auto enemy = AddEnemy(0, "pat");
    std::span<const Finder::ActionPtr> results;
    Finder::PatternPtr pattern;
    ASSERT_TRUE(Finder::TryFindMst(*context, *enemy, results, pattern));
    // Must stop the test when it fails, because the next lines index both results.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->ID().Str(), "hit");
    EXPECT_EQ(results[1]->ID().Str(), "guard");
    EXPECT_TRUE(sink.Contains("<color=red>マスターデータ取得失敗：エネミー行動[gone]</color>"));

    ASSERT_TRUE(thinking->RegisterEnemyAction(enemy, false));
    // One registered row enters both of its remaining actions.
    EXPECT_EQ(sequence->Slot(1).size(), 2u);

    auto lost = AddEnemy(1, "only_gone");
    EXPECT_FALSE(thinking->RegisterEnemyAction(lost, false));
    // Still 2 after the failed registration, so the refused enemy added nothing to the slot.
    EXPECT_TRUE(sequence->Slot(1).size() == 2u);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
