/*
 * Checks key lookups on tables built directly from record arrays, with no file or decoding
 * involved. Rows are handed over sorted by primary key, which the searches depend on; secondary
 * keys get an order of their own. A unique key answers with one record handle or null, a
 * non-unique key with a RangeView that may be empty. Small helpers turn both kinds of answer into
 * strings so that expectations can be written as plain ids.
 */
#include <gtest/gtest.h>

#include "MasterTestBytes.h"
#include "engine/runtime/Errors.h"
#include "master/records/DeclaredTables.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Testing::MakeRest;

// Iteration follows the direction of the view, so a descending range lists its ids from the
// highest down. T must have an ID() text.
template <class T>
std::vector<std::string> Ids(const RangeView<T>& view) {
    std::vector<std::string> ids;
    for (const auto& r : view) ids.push_back(r->ID().Str());
    return ids;
}

std::string IdOf(const std::shared_ptr<const Rest>& r) { return r ? r->ID().Str() : "<none>"; }

// Unique text key with the records A and C.
class UniqueTextKey : public testing::Test {
protected:
    // The gap between A and C is what gives the closest and range searches a key that falls
    // between two rows. The rows must stay in key order.
    RestTable table{{MakeRest("A"), MakeRest("C")}};
};

// With selectLower the answer is the greatest key not above the one asked for, otherwise the
// smallest key not below it.
struct ClosestCase {
    const char* key;
    bool selectLower;
    const char* expected;
};

TEST_F(UniqueTextKey, FindClosestPicksTheNeighbourOnTheAskedSide) {
    // B has A below it and C above it, while an exact hit such as A is returned whichever side is
    // asked. Where no row lies on the asked side there is no answer: "0" sorts before A, so it has
    // no lower neighbour, and D has no upper one.
    const ClosestCase cases[] = {
        {"B", true, "A"},       {"B", false, "C"}, {"A", false, "A"},     {"C", true, "C"},
        {"D", false, "<none>"}, {"D", true, "C"},  {"0", true, "<none>"}, {"0", false, "A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdOf(table.FindClosestByID(c.key, c.selectLower)), c.expected)
            << c.key << " " << c.selectLower;
    }
}

TEST_F(UniqueTextKey, FindIsExactAndCaseSensitive) {
    EXPECT_EQ(IdOf(table.FindByID("A")), "A");
    EXPECT_EQ(table.FindByID("a"), nullptr);
    EXPECT_EQ(table.FindByID(MstString()), nullptr);  // absent text orders first and finds nothing
    // Starts non-null on purpose: a failed TryFind must clear the output, not leave the previous
    // record in it.
    std::shared_ptr<const Rest> out = MakeRest("x");
    EXPECT_FALSE(table.TryFindByID("B", out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(table.TryFindByID("C", out));
    EXPECT_EQ(IdOf(out), "C");
}

struct RangeCase {
    const char* min;
    const char* max;
    bool ascendant;
    std::vector<std::string> expected;
};

TEST_F(UniqueTextKey, FindRangeIsInclusiveAndDirected) {
    // The bounds need not be existing keys, so B to Z finds C. The direction only turns the result
    // around; the smaller bound still comes first, and C to A gives an empty range instead of
    // being swapped.
    const RangeCase cases[] = {
        {"A", "C", true, {"A", "C"}}, {"A", "C", false, {"C", "A"}}, {"B", "Z", true, {"C"}},
        {"D", "Z", true, {}},         {"0", "1", true, {}},          {"C", "A", true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ids(table.FindRangeByID(c.min, c.max, c.ascendant)), c.expected) << c.min << ".." << c.max;
    }
}

TEST(RangeViewTest, PositionsFollowTheDirectionAndOutsideIsAnError) {
    RestTable table{{MakeRest("A"), MakeRest("B"), MakeRest("C")}};
    // Descending, so position 0 is C and position 2 is A. Position 3 equals the count and is the
    // first one outside.
    auto view = table.FindRangeByID("A", "C", false);
    EXPECT_EQ(view.Count(), 3u);
    EXPECT_EQ(view.First()->ID(), "C");
    EXPECT_EQ(view.Last()->ID(), "A");
    EXPECT_EQ(view[1]->ID(), "B");
    EXPECT_EQ(Ids(view.Reverse()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_THROW(view[3], Engine::ArgumentOutOfRangeError);
    auto empty = table.FindRangeByID("X", "Y");
    EXPECT_FALSE(empty.Any());
    EXPECT_EQ(empty.Count(), 0u);
    // An empty view has no row to return, so First and Last throw where the lookups of unique keys
    // would give null. Check Any or Count beforehand.
    EXPECT_THROW(empty.First(), Engine::ArgumentOutOfRangeError);
    EXPECT_THROW(empty.Last(), Engine::ArgumentOutOfRangeError);
}

TEST(KeyKinds, EmptyTableFindsNothing) {
    MapTable table{{}};
    // No row means null for unique keys and an empty range for the others, also for the closest
    // searches, which have no neighbour to offer.
    EXPECT_EQ(table.FindByOrder(1), nullptr);
    EXPECT_EQ(table.FindClosestByOrder(1, true), nullptr);
    EXPECT_EQ(table.FindClosestByOrder(1, false), nullptr);
    EXPECT_EQ(table.FindByMapID("m"), nullptr);
    EXPECT_FALSE(table.All().Any());
    EXPECT_FALSE(table.SortByMapID().Any());
    TutorialPageTable pages{{}};
    EXPECT_FALSE(pages.FindByTutorialID("T").Any());
    EXPECT_FALSE(pages.FindClosestByTutorialID("T").Any());
}

TEST(KeyKinds, IntegerPrimaryWithUniqueTextSecondary) {
    auto map = [](const char* id, int order) { return std::make_shared<const Map>(Map::Fields{id, order}); };
    // The ids run z, a, m while the orders rise, so a search by MapID can only work through its
    // own sorted index and not through the primary order.
    MapTable table{{map("z", -5), map("a", 1), map("m", 10)}};
    EXPECT_EQ(table.FindByOrder(1)->MapID(), "a");
    EXPECT_EQ(table.FindByOrder(2), nullptr);
    EXPECT_EQ(table.FindClosestByOrder(2, true)->MapID(), "a");
    EXPECT_EQ(table.FindClosestByOrder(2, false)->MapID(), "m");
    EXPECT_EQ(table.FindByMapID("z")->Order(), -5);
    std::vector<std::string> byId;
    for (const auto& m : table.SortByMapID()) byId.push_back(m->MapID().Str());
    EXPECT_EQ(byId, (std::vector<std::string>{"a", "m", "z"}));
    std::vector<int> range;
    // From -10 to 5 takes in -5 and 1 and stops before 10. Negative keys sort as signed numbers.
    for (const auto& m : table.FindRangeByOrder(-10, 5)) range.push_back(m->Order());
    EXPECT_EQ(range, (std::vector<int>{-5, 1}));
}

TEST(KeyKinds, EnumerationPrimaryKeyIsNumeric) {
    auto info = [](DifficultyType d, const char* charm) {
        return std::make_shared<const DifficultyInfo>(DifficultyInfo::Fields{d, charm});
    };
    DifficultyInfoTable table{{info(DifficultyType::Default, "c0"), info(DifficultyType::Easy, "c2"),
                               info(DifficultyType::VeryEasy, "c3")}};
    EXPECT_EQ(table.FindByDifficulty(DifficultyType::Easy)->CharmID(), "c2");
    EXPECT_EQ(table.FindByDifficulty(DifficultyType::Normal), nullptr);
    // Normal has no row but its number lies between Default and Easy, so the search upwards
    // reaches Easy. For the same reason the range from Normal to VeryEasy counts two rows.
    EXPECT_EQ(table.FindClosestByDifficulty(DifficultyType::Normal, false)->CharmID(), "c2");
    EXPECT_EQ(table.FindRangeByDifficulty(DifficultyType::Normal, DifficultyType::VeryEasy).Count(), 2u);
}

TEST(KeyKinds, CompositeUniqueKeyMatchesBothParts) {
    auto g = [](const char* id, const char* master, const char* lang) {
        return std::make_shared<const Glossary>(Glossary::Fields{id, master, lang, "n", "t", {}});
    };
    // Rows 1 and 2 share the first part and rows 1 and 3 the second, so neither part alone
    // identifies a row.
    GlossaryTable table{{g("1", "card", "ja"), g("2", "card", "en_US"), g("3", "map", "ja")}};
    EXPECT_EQ(table.FindByMasterIDAndLaungage({"card", "en_US"})->ID(), "2");
    EXPECT_EQ(table.FindByMasterIDAndLaungage({"card", "zh_CN"}), nullptr);
    // A difference of letter case in one part is enough for a miss, even though the other part
    // matches.
    EXPECT_EQ(table.FindByMasterIDAndLaungage({"Card", "ja"}), nullptr);
    std::vector<std::string> sorted;
    for (const auto& r : table.SortByMasterIDAndLaungage()) sorted.push_back(r->ID().Str());
    EXPECT_EQ(sorted, (std::vector<std::string>{"2", "1", "3"}));  // ("card","en_US") < ("card","ja")
}

TEST(KeyKinds, NonUniqueKeysGiveRanges) {
    auto page = [](const char* id, int n, const char* lang) {
        return std::make_shared<const TutorialPage>(TutorialPage::Fields{id, n, lang, {}, {}, {}});
    };
    // Rows are sorted by tutorial and then by page, which keeps the rows of one tutorial next to
    // each other, so a lookup can return them as one range.
    TutorialPageTable table{{page("A", 0, "ja"), page("B", 0, "en_US"), page("B", 1, "ja"),
                             page("B", 2, "ja"), page("D", 0, "ja")}};
    EXPECT_EQ(table.FindByTutorialID("B").Count(), 3u);
    EXPECT_FALSE(table.FindByTutorialID("C").Any());
    EXPECT_EQ(table.FindByTutorialIDAndLaungage({"B", "ja"}).Count(), 2u);
    // The closest key's whole group.
    auto lower = table.FindClosestByTutorialID("C", true);
    EXPECT_EQ(lower.Count(), 3u);
    EXPECT_EQ(lower.First()->TutorialID(), "B");
    auto upper = table.FindClosestByTutorialID("C", false);
    ASSERT_EQ(upper.Count(), 1u);
    EXPECT_EQ(upper.First()->TutorialID(), "D");
    // No key lies above E, and the miss is an empty range, not the last group.
    EXPECT_FALSE(table.FindClosestByTutorialID("E", false).Any());
    EXPECT_EQ(table.FindRangeByTutorialID("A", "B").Count(), 4u);
}

TEST(KeyKinds, RangesOfEveryLengthEndAtTheirLastRow) {
    // Runs around the steps of a doubling search (1, 2, 4, 8, 16) and a table end right after the longest.
    const int lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17};
    std::vector<std::shared_ptr<const TutorialPage>> pages;
    for (int length : lengths) {
        // Adding 100 keeps the numbers at three digits, so text order equals numeric order, K101
        // up to K117. Without it K10 would sort before K2 and the rows would be out of key order.
        const std::string id = "K" + std::to_string(100 + length);
        for (int n = 0; n < length; ++n)
            pages.push_back(std::make_shared<const TutorialPage>(TutorialPage::Fields{id, n, "ja", {}, {}, {}}));
    }
    TutorialPageTable table{std::move(pages)};
    for (int length : lengths) {
        const auto range = table.FindByTutorialID(MstString("K" + std::to_string(100 + length)));
        ASSERT_EQ(range.Count(), static_cast<std::size_t>(length)) << length;
        EXPECT_EQ(range.First()->Page(), 0) << length;
        // Pages count from 0 within each run, so a range that ran one row too far would end on
        // page 0 of the next key. The run of 17 has no next key and must stop at the end of the
        // table.
        EXPECT_EQ(range.Last()->Page(), length - 1) << length;
    }
    // Keys between, before and after the runs find nothing.
    for (const char* absent : {"K", "K1000", "K1065", "K999"}) EXPECT_FALSE(table.FindByTutorialID(absent).Any()) << absent;
}

TEST(KeyKinds, NonUniqueSecondaryKeyOfTutorials) {
    auto t = [](int no, const char* id, const char* key, const char* scene) {
        return std::make_shared<const Tutorial>(Tutorial::Fields{no, id, key, scene, {}, {}});
    };
    // "Map" occurs both as a key and as a scene, so a lookup in the wrong index would give a
    // different count. The Battle rows are first and third, apart in the primary order, and the
    // third has no scene at all.
    TutorialTable table{{t(1, "t1", "Battle", "Map"), t(2, "t2", "Map", "Map"), t(3, "t3", "Battle", {})}};
    EXPECT_EQ(table.FindByKey("Battle").Count(), 2u);
    EXPECT_FALSE(table.FindByKey("battle").Any());
    EXPECT_EQ(table.FindByScene("Map").Count(), 2u);
    EXPECT_EQ(table.FindByTutorialID("t3")->No(), 3);
    EXPECT_EQ(table.FindByNo(2)->TutorialID(), "t2");
}

// Text keys are found by hash; the answer must stay the search's: the first of equal keys, exact
// bytes, absent text apart from the empty one.
TEST(KeyKinds, TextKeyLookupsGiveTheFirstOfEqualKeysAndOnlyExactOnes) {
    const std::string wide = "\xEE\x80\x80x";      // U+E000: orders after four-byte characters
    const std::string astral = "\xF0\x9F\x98\x80";  // U+1F600
    // U+1F600 comes before U+E000 although its first byte 0xF0 is above 0xEE. This is the order of
    // UTF-16 units, where the four-byte character starts with the surrogate 0xD83D, below 0xE000.
    RestTable table{{std::make_shared<const Rest>(Rest::Fields{MstString(), 0, 1, 0}), MakeRest("", 2),
                     MakeRest("A", 3), MakeRest("B", 4), MakeRest("B", 5), MakeRest("C", 6),
                     MakeRest(astral.c_str(), 7), MakeRest(wide.c_str(), 8)}};
    struct Case {
        MstString key;
        int cure;  // FreeRestCureRate of the row found; 0 for none
    };
    // The cure numbers serve as row labels. 5 is never expected, since it belongs to the second B
    // and the first of equal keys must win.
    const Case cases[] = {{MstString(), 1}, {MstString(""), 2}, {"A", 3}, {"B", 4},   {"C", 6},
                          {astral, 7},      {wide, 8},          {"a", 0}, {"B ", 0}, {"AB", 0},
                          {"\xEE\x80\x80", 0}};
    for (const auto& c : cases) {
        const auto& row = table.FindByID(c.key);
        EXPECT_EQ(row ? row->FreeRestCureRate() : 0, c.cure) << PrintableText(c.key.View());
        std::shared_ptr<const Rest> out;
        EXPECT_EQ(table.TryFindByID(c.key, out), c.cure != 0);
        // Both lookups must return the same record object, or null together.
        EXPECT_EQ(out, row);
    }
    // A table given out of order is searched as before, not looked up by hash.
    RestTable unsorted{{MakeRest("B"), MakeRest("A"), MakeRest("B")}};
    // A is in the array and still not found, because the search relies on sorted rows. Whoever
    // builds a table has to sort it first.
    EXPECT_EQ(unsorted.FindByID("A"), nullptr);
}

TEST(KeyKinds, TablesKeepTheGivenArrayUnsortedAndUnchecked) {
    RestTable table{{MakeRest("B"), MakeRest("A"), MakeRest("B")}};
    // The constructor neither reorders rows nor drops the repeated B.
    EXPECT_EQ(Ids(table.All()), (std::vector<std::string>{"B", "A", "B"}));
    EXPECT_EQ(table.Count(), 3u);
}

}  // namespace
}  // namespace Zelt::App::Mst
