/*
 * Checks how owned cards, charms and special cards answer from master rows, and what of them
 * survives being written as JSON. The fixtures fill the master tables first, and each test then
 * builds records from an ID and compares their answers. The charm tests add weighted groups to
 * draw from and a live map that has a style. Cards, by contrast, need just their ID and a level.
 */
#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/Doubles.h"
#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::Json::FromJson;
using Engine::Json::ToJson;
using Engine::LogLevel;

// The level rows of c3 differ on purpose: level 1 costs 1, level 2 has cost -1 and an empty part
// in its ability list, level 3 has no abilities.
class OwnedRecordsTest : public SaveTest {
protected:
    OwnedRecordsTest() {
        Master().cardLevels = {{"c3", 1, 1, "a1", "", "", "", ""}, {"c3", 2, -1, "a1,,a2", "", "", "", ""}, {"c3", 3, 2, "", "", "", "", ""}};
        Master().cards = {{"c3", 0, 4, -1, ""}};
    }
};

// A level is held between 1 and the number of rows the card has, both when made and when set. For
// c3 with three rows, made at 7 gives 3 and set to 99 gives 3, while 0 and -5 give 1. A card
// without rows stays at 1 whatever is asked.
TEST_F(OwnedRecordsTest, CardLevelStaysWithinItsRows) {
    struct Case { const char* card; int made; int start; int set; int level; };
    for (Case c : {Case{"c3", 0, 1, 99, 3}, Case{"c3", -5, 1, 2, 2}, Case{"c3", 2, 2, 0, 1},
                   Case{"c3", 7, 3, 3, 3}, Case{"none", 4, 1, 99, 1}}) {
        SCOPED_TRACE(std::string(c.card) + " " + std::to_string(c.made));
        CardData card(c.card, c.made);
        EXPECT_EQ(card.Level(), c.start);
        card.SetLevel(c.set);
        EXPECT_EQ(card.Level(), c.level);
    }
}

// A default-made card has no GUID; one made from an ID gets its own 36-character text, so two
// copies of the same card can be told apart.
TEST_F(OwnedRecordsTest, CardsMadeFromAnIDHaveTheirOwnGuid) {
    CardData empty;
    EXPECT_EQ(empty.Level(), 1);
    EXPECT_TRUE(empty.Guid().empty());
    CardData a("c3"), b("c3");
    EXPECT_EQ(a.Guid().size(), 36u);
    EXPECT_NE(a.Guid(), b.Guid());
}

TEST_F(OwnedRecordsTest, CostAbilitiesAndMasterFieldsComeFromTheLevelRow) {
    CardData card("c3", 2);
    // Cost -1 in the level 2 row is what marks the card unplayable.
    EXPECT_TRUE(card.IsUnplayable());
    // The empty part of "a1,,a2" is dropped, and the base list still comes from the level 1 row.
    EXPECT_EQ(card.GetAbilityIDs(), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(card.GetBaseLevelAbilityIDs(), std::vector<std::string>{"a1"});
    EXPECT_EQ(card.GetCardCategory(), 0);
    EXPECT_EQ(card.GetRarity(), 4);
    CardData missing("zz");
    // Without rows the cost is 0, not -1, so an unknown card does not count as unplayable; its
    // category is -1, which differs from the valid category 0.
    EXPECT_FALSE(missing.IsUnplayable());
    EXPECT_EQ(missing.GetCost(), 0);
    EXPECT_EQ(missing.GetCardCategory(), -1);
    EXPECT_EQ(missing.GetRarity(), 0);
}

// The second argument is the number shown, and it is coloured only when greater than the first. A
// power below the base, as in 12 and 8, is plain text.
TEST_F(OwnedRecordsTest, PowerTextShowsEnhancementOnlyAboveTheBase) {
    EXPECT_EQ(CardData::BuildPowerText(8, 8), "8");
    EXPECT_EQ(CardData::BuildPowerText(8, 12), "<color=#4DFFA6>12</color>");
    EXPECT_EQ(CardData::BuildPowerText(12, 8), "8");
}

TEST_F(OwnedRecordsTest, UsageCountersAreSharedPerTypeAndConditionAndWritten) {
    CardData card("c3");
    EXPECT_EQ(card.GetAbilityUsedCount(9, 1), 0);
    card.IncrementAbilityUsedCount(9, 1);
    card.IncrementAbilityUsedCount(9, 1);
    card.IncrementAbilityUsedCount(10, 1);
    EXPECT_EQ(card.GetAbilityUsedCount(9, 1), 2);
    CardData preview("c3", 2);
    // The preview shares the counters of the card instead of copying them, so its increment takes
    // the card from 2 to 3.
    preview.SetAbilityUsedData(card);
    preview.IncrementAbilityUsedCount(9, 1);
    EXPECT_EQ(card.GetAbilityUsedCount(9, 1), 3);
    auto json = *Engine::Json::Parse(ToJson(card));
    // One entry is written per pair of type and condition, in the order first used. The field
    // names are part of the stored format.
    EXPECT_EQ(json["m_abilityUsedDataList"],
              nlohmann::json::parse("[{\"m_type\":9,\"m_condition\":1,\"m_count\":3},"
                                    "{\"m_type\":10,\"m_condition\":1,\"m_count\":1}]"));
    auto read = FromJson<CardData>(json.dump());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Guid(), card.Guid());
    EXPECT_EQ(read->GetAbilityUsedCount(9, 1), 3);
}

// Gives "ch" three groups to draw from, with an empty part among them. The weight is the third
// column of a pack row and the style the fourth; the map runs style s1, so the row of g3 does not
// apply.
class CharmDrawTest : public OwnedRecordsTest {
protected:
    CharmDrawTest() {
        Master().charms = {{"ch", "m1", "g1,,g2,g3", -1}, {"plain", "m1,missing", "", -1}};
        Master().charmAbilities = {{"m1", 3, "10", 0, 0, "", "", ""}, {"s_a", 27, "", 1, 0, "", "", ""},
                                   {"s_b", 1, "", 1, 0, "", "", ""}, {"s_c", 1, "", 1, 0, "", "", ""}};
        Master().packs = {{"g1", "s_a", 0, ""}, {"g1", "s_b", 0, ""}, {"g1", "s_c", 5, ""},
                          {"g2", "s_b", 0, ""}, {"g2", "s_c", 0, ""},
                          {"g3", "s_a", 1, "other_style"}};
        User().Initialize();
        User().Map().Data()->SetStyleID("s1");
    }
};

TEST_F(CharmDrawTest, DrawPicksByWeightAndSkipsEmptyAndForeignGroups) {
    CharmData charm("ch", true);
    // g1: weights 0,0,5 always give the third; g2: all zero gives the last; g3: only another style.
    EXPECT_EQ(charm.SubCharmAbilityIDList(), (std::vector<std::string>{"s_c", "s_c"}));
    // "plain" names no groups, so asking for a draw yields nothing.
    CharmData none("plain", true);
    EXPECT_FALSE(none.AnySubAbility());
}

TEST_F(CharmDrawTest, CopiedSubAbilitiesSurviveARedrawOfTheSource) {
    auto ids = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"s_a"});
    CharmData source("ch", ids);
    // Made with false, the copy draws nothing itself; its list comes from the source.
    CharmData copy("ch", false);
    copy.CopySubAbility(source);
    // The redraw goes by the weights and gives the source s_c twice. The copy keeps s_a, whose row
    // has type 27, and that is why the two differ in the last checks.
    source.SubCharmAbilitiesRedraw();
    EXPECT_EQ(copy.SubCharmAbilityIDList(), std::vector<std::string>{"s_a"});
    EXPECT_TRUE(copy.HasIgnoreCharmLostAbility());
    EXPECT_FALSE(source.HasIgnoreCharmLostAbility());
}

TEST_F(CharmDrawTest, AbilityLookupsSkipMissingRowsAndLogAMissingCharm) {
    CharmData plain("plain", false);
    // "m1,missing" yields one ability, since the ID without a row is left out.
    EXPECT_EQ(plain.FindMainCharmAbilities().size(), 1u);
    CharmData ghost("ghost", false);
    EXPECT_TRUE(ghost.FindAllCharmAbilities().empty());
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error), std::vector<std::string>{"チャームが見つかりません: ghost"});
}

TEST_F(CharmDrawTest, TriggerCounterReturnsToZeroOneScaledSecondLater) {
    CharmData charm("plain", false);
    std::vector<int> shown;
    // Subscribing delivers the current value at once, hence the leading 0 in the expected list.
    auto sub = charm.AbilityExecuteTriggerCountRP().Subscribe([&](int v) { shown.push_back(v); });
    for (int i = 0; i < 3; ++i) charm.UpdateAbilityExecuteTriggerCount(3);
    // Frames 59 and 61 lie on either side of one second at 60 frames per second: the count still
    // stands at 3, then drops to 0 in a single step.
    m_app.StepFrames(59);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    m_app.StepFrames(2);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(CharmDrawTest, ReadCharmsStartInactiveAndSpecialCardsWithoutTurns) {
    auto charm = ReadShared<CharmData>("{\"m_charmID\":\"ch\",\"m_subCharmAbilityIDList\":[\"s_b\"],\"m_equipped\":true}");
    ASSERT_TRUE(charm);
    EXPECT_TRUE(charm->Equipped());
    EXPECT_EQ(charm->AbilityExecuteTriggerCountRP().Value(), 0);
    auto special = ReadShared<SpecialCardData>("{\"m_specialCardID\":\"sp\"}");
    ASSERT_TRUE(special);
    EXPECT_FALSE(special->IsActive());
    // The turns left are not written, which is why a special card that was read starts inactive.
    EXPECT_EQ(ToJson(*special), "{\"m_specialCardID\":\"sp\"}");
}

}  // namespace
}  // namespace Zelt::App::Save::Test
