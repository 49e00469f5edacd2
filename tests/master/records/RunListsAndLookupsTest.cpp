/*
 * Exercises the list splitting, keyed lookups, fallbacks and weighted draws of single tables and
 * records, built in memory without publishing a database. Draws go through a stub that answers
 * with a preset number and keeps the bounds it was asked for, so a test can check both the range
 * and the row chosen from it. The shared fixture captures the log, because several lookups return
 * null both for ordinary misses and for faulty data, and only the latter log an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Parts = std::vector<std::string>;

using Testing::MakeTable;

TEST(RunDungeonEventLists, SplitAtCommasAndLineFeedsWithoutTrimming) {
    struct Case {
        const char* text;
        Parts parts;
    };
    // Empty pieces are dropped, so "a,,b," gives two parts and a text of nothing but separators
    // gives none.
    const Case cases[] = {
        {"a,,b,", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a, b", {"a", " b"}},     // the space stays, so " b" matches no ID
        {"a\r\nb", {"a\r", "b"}},  // a carriage return stays with the part before
        {",\n,", {}},
        {"", {}},
        {"solo", {"solo"}},
    };
    for (const Case& c : cases) {
        // The same text goes into both list fields, which have to split alike.
        DungeonEvent event({"ev", "addr", c.text, c.text});
        EXPECT_EQ(event.CachedIgnoreCharacters(), c.parts) << c.text;
        EXPECT_EQ(event.CachedRewardIDs(), c.parts) << c.text;
    }
    // Fields without a value, as opposed to an empty text, also give an empty list.
    DungeonEvent absent({"ev", {}, {}, {}});
    EXPECT_TRUE(absent.CachedIgnoreCharacters().empty());
}

TEST(RunDungeonEventLists, ListsAreSplitOnceAndKept) {
    DungeonEvent event({"ev", "addr", "x", "r1,r2"});
    // Held by reference on purpose: the next line compares addresses, so a getter that split the
    // text again into a new vector would fail even with equal contents.
    const auto& first = event.CachedRewardIDs();
    EXPECT_EQ(&event.CachedRewardIDs(), &first);
    EXPECT_EQ(first, (Parts{"r1", "r2"}));
}

class RunLookups : public testing::Test {
protected:
    void SetUp() override { Engine::Log::AddSink(&sink); }
    void TearDown() override {
        Engine::Log::RemoveSink(&sink);
        // The stream may still point at a BoundsRandom local to the test body, which is gone by
        // now; clearing it keeps later draws from reaching a dead object.
        Engine::Random::SetStream(Engine::RandomStream::Cosmetics, nullptr);
    }
    Engine::CaptureSink sink;
};

TEST_F(RunLookups, RestFallsBackToTheFirstRowAndLogsOnAnEmptyTable) {
    auto rests = MakeTable<RestTable>({{"rest_a", 0, 30, 0}, {"rest_b", 0, 50, 0}});
    EXPECT_EQ(rests->FindByIDOrFirst("rest_b")->ID(), "rest_b");
    // An unknown ID is no error: the first row stands in for it and the log stays empty. Only a
    // table without rows gives null and logs.
    EXPECT_EQ(rests->FindByIDOrFirst("rest_zzz")->ID(), "rest_a");
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
    auto empty = MakeTable<RestTable>({});
    EXPECT_EQ(empty->FindByIDOrFirst("rest_a"), nullptr);
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), 1u);
}

// Records the bounds of each integer draw and answers with a fixed value.
class BoundsRandom final : public Engine::IGameRandom {
public:
    // The answer is returned without a check against the bounds, so a test has to preset one that
    // lies within the range it expects.
    int Range(int min, int max) override {
        bounds.emplace_back(min, max);
        return answer;
    }
    float Range(float min, float) override { return min; }
    float Value() override { return 0; }
    void Seed(int) override {}
    int answer = 0;
    std::vector<std::pair<int, int>> bounds;
};

TEST_F(RunLookups, HomeTimelineDrawsOneMoreOutcomeThanCandidatesForTheCompanion) {
    // A row is left out on the map named in either of its last two columns: mole on map_caves,
    // wren on map_forest. An empty column excludes nothing, not even when the current map is empty
    // too.
    auto configs = MakeTable<HomeTimelineConfigTable>({
        {"h1", "mole", "map_caves", ""},
        {"h2", "wren", "", "map_forest"},
        {"h3", "fox", "", ""},
    });
    struct Case {
        const char* currentMap;
        Parts candidates;
    };
    const Case cases[] = {
        {"", {"mole", "wren", "fox"}},
        {"map_forest", {"mole", "fox"}},
        {"map_caves", {"wren", "fox"}},
    };
    for (const Case& c : cases) {
        Parts ids;
        for (const auto& row : configs->Candidates(c.currentMap)) ids.push_back(row->CharacterID().Str());
        EXPECT_EQ(ids, c.candidates) << c.currentMap;
    }
    BoundsRandom random;
    Engine::Random::SetStream(Engine::RandomStream::Cosmetics, &random);
    // Three candidates make a draw from 0 up to but not including 4: 2 is the last candidate, fox,
    // and 3 lies one past it.
    random.answer = 2;
    EXPECT_EQ(configs->DrawLots("")->CharacterID(), "fox");
    random.answer = 3;
    EXPECT_EQ(configs->DrawLots(""), nullptr);  // the companion
    random.answer = 0;
    // With no candidates the draw still takes place, over the range 0 to 1, whose single outcome
    // is the companion.
    EXPECT_EQ(MakeTable<HomeTimelineConfigTable>({})->DrawLots(""), nullptr);
    EXPECT_EQ(random.bounds, (std::vector<std::pair<int, int>>{{0, 4}, {0, 4}, {0, 1}}));
}

TEST_F(RunLookups, SettingsGiveTheCallersDefaultUnlessTheRowParses) {
    auto settings = MakeTable<SettingTable>({{"CircuitMapNumber", "  "},
                                             {"MaxDeckCard", "40"},
                                             {"MaxHP", "lots"},
                                             {"MaxItem", nullptr},
                                             {"MaxMoney", "-3"}});
    struct Case {
        const char* key;
        std::int32_t defaultValue;
        std::int32_t expected;
    };
    // The default comes back for a missing key, a key in other case, a null or blank value and a
    // text that is no number. A negative number parses and is passed on as it is: "-3" gives -3,
    // not 9999.
    const Case cases[] = {
        {"MaxDeckCard", 999, 40},  {"MaxHP", 999, 999},    {"MaxItem", 6, 6},          {"MaxMoney", 9999, -3},
        {"maxdeckcard", 999, 999}, {"MaxMapNumber", 0, 0}, {"CircuitMapNumber", 0, 0}, {"DLCMapNumber", 7, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings->GetData<std::int32_t>(c.key, c.defaultValue), c.expected) << c.key;
}

TEST_F(RunLookups, GroupLookupsGatherTheirRowsWhateverThePrimaryOrder) {
    // The two "cards" rows are parted by a "charms" row in ID order, so a lookup that took a run
    // of neighbours in that order would miss one.
    auto products = MakeTable<ShopProductTable>({
        {"p1", "cards", 1, ShopProduct::ShopProductType::Card, "c1", 1, false, 0, 0},
        {"p2", "charms", 1, ShopProduct::ShopProductType::Charm, "h1", 0, true, 10, 20},
        {"p3", "cards", 1, ShopProduct::ShopProductType::Card, "c2", 1, false, 0, 0},
    });
    EXPECT_EQ(products->FindByProductID("cards").Count(), 2u);
    EXPECT_FALSE(products->FindByProductID("Cards").Any());
    auto buttons = MakeTable<DialogButtonTable>(
        {{"b_no", "yn", 2, 1, "se"}, {"b_ok", "ok", 1, 0, "se"}, {"b_yes", "yn", 1, 0, "se"}});
    EXPECT_EQ(buttons->FindByButtonID("yn").Count(), 2u);
    EXPECT_FALSE(buttons->FindByButtonID("none").Any());
    // By No the map tutorial comes first, by TutorialID "t_btl" does, so a search by TutorialID
    // cannot rely on the order of No.
    auto tutorials = MakeTable<TutorialTable>(
        {{1, "t_map", "Map", "Map", "", ""}, {2, "t_btl", "Battle", "Battle", "", ""}});
    EXPECT_EQ(tutorials->FindByKey("Map").Count(), 1u);
    EXPECT_FALSE(tutorials->FindByScene("map").Any());
    EXPECT_EQ(tutorials->FindByTutorialID("t_btl")->No(), 2);
}

TEST_F(RunLookups, ShopDiscountAllowanceDrawsFromOneToTheMaximum) {
    BoundsRandom random;
    random.answer = 1;
    // The upper bound is exclusive, so a maximum of 3 draws from {1, 4}, that is 1 to 3. Maxima
    // below 1 count as 1: 0 and -2 both draw from {1, 2}, and the draw is made even though its
    // outcome is certain.
    for (std::int32_t max : {3, 1, 0, -2}) {
        Shop shop({"shop", "rack", {}, 75, 25, max});
        EXPECT_EQ(shop.DrawDiscountAllowance(random), 1);
    }
    EXPECT_EQ(random.bounds, (std::vector<std::pair<int, int>>{{1, 4}, {1, 2}, {1, 2}, {1, 2}}));
}

TEST_F(RunLookups, ShopKeeperIsTheLowestPriorityOtherThanThePlayableCharacter) {
    // k_b and k_c tie at priority 1, and the tie goes to k_b. With mole as the playable character
    // k_b drops out and k_c is next, still ahead of k_a at priority 2.
    auto keepers = MakeTable<ShopCharaTable>({
        {"k_a", "broch", 2, 0.f, {}, {}, {}, {}, {}, {}, {}},
        {"k_b", "mole", 1, 0.f, {}, {}, {}, {}, {}, {}, {}},
        {"k_c", "wren", 1, 0.f, {}, {}, {}, {}, {}, {}, {}},
    });
    struct Case {
        const char* playable;
        const char* keeper;
    };
    const Case cases[] = {{"tirwen", "k_b"}, {"mole", "k_c"}, {"", "k_b"}};
    for (const Case& c : cases)
        EXPECT_EQ(keepers->SelectShopKeeper(c.playable)->ID(), c.keeper) << c.playable;
    // The only keeper is the playable character, so nobody is left and the result is null, not a
    // fallback to that row.
    auto alone = MakeTable<ShopCharaTable>({{"k_a", "broch", 2, 0.f, {}, {}, {}, {}, {}, {}, {}}});
    EXPECT_EQ(alone->SelectShopKeeper("broch"), nullptr);
}

// Groups of the reward lottery: a nested row, a select row, a cycle and a nothing row.
class RewardDraw : public RunLookups {
protected:
    void SetUp() override {
        // Without the base call the sink would never be registered, and the checks for an empty
        // error log would pass whatever happened.
        RunLookups::SetUp();
        using T = Reward::RewardType;
        rewards = MakeTable<RewardTable>({
            {"r_card_a", "cards", 1, T::Card, "card_a", 1, false},
            {"r_card_b", "cards", 3, T::Card, "card_b", 1, false},
            {"r_loop_a", "loop_a", 1, T::Reward, "loop_b", 0, false},
            {"r_loop_b", "loop_b", 1, T::Reward, "loop_a", 0, false},
            {"r_nest", "top", 1, T::Reward, "cards", 0, false},
            {"r_none", "nothing", 1, T::Invalid, "", 0, false},
            {"r_self", "self", 1, T::Reward, "self", 0, false},
        });
    }
    std::shared_ptr<const RewardTable> rewards;
    BoundsRandom random;
};

TEST_F(RewardDraw, DrawsByWeightAndFollowsNestedGroups) {
    random.answer = 1;  // weights 1 and 3: the second row
    EXPECT_EQ(rewards->DrawLots("cards", {}, random)->ID(), "r_card_b");
    // The drawn row r_nest is not returned itself; its MasterID names the group in which the draw
    // goes on.
    EXPECT_EQ(rewards->DrawLots("top", {}, random)->ID(), "r_card_b");
    // Three ordinary ways to get nothing: a drawn row of type Invalid, an empty group name and a
    // group without rows. None of them logs.
    EXPECT_EQ(rewards->DrawLots("nothing", {}, random), nullptr);
    EXPECT_EQ(rewards->DrawLots("", {}, random), nullptr);
    EXPECT_EQ(rewards->DrawLots("unknown", {}, random), nullptr);
    EXPECT_TRUE(sink.Lines(Engine::LogLevel::Error).empty());
}

TEST_F(RewardDraw, ExclusionsAndTheUsabilityTest) {
    random.answer = 0;
    RewardDrawFilter byID{{"r_card_a"}, {}, {}};
    EXPECT_EQ(rewards->DrawLots("cards", byID, random)->ID(), "r_card_b");
    // Unlike an ID exclusion, one by MasterID carries over into the nested group: from "top" the
    // draw reaches "cards" with only card_a left.
    RewardDrawFilter byMaster{{}, {"card_b"}, {}};
    EXPECT_EQ(rewards->DrawLots("top", byMaster, random)->ID(), "r_card_a");
    // ID exclusions hold for the named group only, not for the group a nested row leads to.
    RewardDrawFilter nestedID{{"r_card_a"}, {}, {}};
    EXPECT_EQ(rewards->DrawLots("top", nestedID, random)->ID(), "r_card_a");
    // The usability test is applied in the nested group too, where it turns down card_a.
    RewardDrawFilter locked{{}, {}, [](const Reward& r) { return r.MasterID() != "card_a"; }};
    EXPECT_EQ(rewards->DrawLots("top", locked, random)->ID(), "r_card_b");
    RewardDrawFilter none{{}, {}, [](const Reward&) { return false; }};
    EXPECT_EQ(rewards->DrawLots("cards", none, random), nullptr);
}

TEST_F(RewardDraw, CycleOfGroupsStopsWithAnError) {
    // loop_a leads to loop_b and back again, while "self" returns to itself after one step. Both
    // have to end in null with one error per call, not run on.
    EXPECT_EQ(rewards->DrawLots("loop_a", {}, random), nullptr);
    EXPECT_EQ(rewards->DrawLots("self", {}, random), nullptr);
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace Zelt::App::Mst
