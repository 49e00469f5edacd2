/*
 * Publishes small hand-made tables as the loaded master database and checks what the save records
 * learn from it through SaveMaster. The fixture installs the adapter, fills the table slots it
 * needs and publishes them; tests then ask through Master() or through records such as CardData,
 * which end up at the same tables. Several tests go on to publish other tables, or set no database
 * at all, and ask again, because an answer kept from one set of tables must not outlive it. Row
 * pointers belong to the tables they came from, so they are fetched again after a publish.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "master/records/RecordTestSupport.h"
#include "save/records/BattleParameter.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"
#include "save/records/LockParameter.h"
#include "save/records/MstSaveMaster.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Save::Parameter {
namespace {

using namespace Mst::Class;
using namespace Mst::Tables;
using Mst::Testing::MakeTable;
using Strings = std::vector<std::string>;

// A small master published as the loaded database; the save records read it through the adapter.
class MstSaveMasterTest : public Mst::Testing::PublishedDatabaseTest {
protected:
    // The rows refer to one another by ID: card levels name abilities, the ability "poi" names a
    // buff, style levels name stories, a group names its special cards. Changing an ID or the
    // order of rows here changes the expected answers in several tests.
    void SetUp() override {
        // Puts the adapter in place of the default master for everything that asks SaveMaster,
        // until TearDown resets it.
        InstallMstSaveMaster();
        auto slots = Mst::Testing::EmptyTableSlots();
        // "x" is not a number, and MaxMoney has no row at all: two different reasons for
        // SettingInt to hand back the caller's default.
        slots[*Mst::TableSlot("Setting")] = MakeTable<SettingTable>({{"MaxDeckCard", "40"}, {"MaxHP", "x"}});
        // A key has one row per language. "atk_2" is the ID of a card level, not of a card, so a
        // card's name depends on its level; it is also the one key here with an English row.
        slots[*Mst::TableSlot("Glossary")] = MakeTable<GlossaryTable>({
            {"g1", "atk_2", "ja", "斬撃+", "", ""},
            {"g2", "atk_2", "en_US", "Slash+", "", ""},
            {"g3", "atk_text", "ja", "{0}ダメージ", "{0}ダメージ", ""},
            {"g4", "sp1", "ja", "狐", "", ""},
            {"g5", "sp2", "ja", "梟", "", ""},
            {"g6", "combo", "ja", "", "{0}と共に", ""},
        });
        // Abilities name this buff by its ID, "poison", while the records report its type,
        // "Poison". The different spelling shows which of the two an answer came from.
        slots[*Mst::TableSlot("Buff")] = MakeTable<BuffTable>({{"poison", Buff::BuffType::Poison, "3", "", {}}});
        {
            Card::Fields atk{};
            atk.ID = "atk";
            atk.Category = Card::CardCategory::Attack;
            atk.Rarity = 2;
            // A condition other than Invalid is what puts the card among the lockable ones.
            atk.UnlockCondition = Card::CardUnlockCondition::StyleUnlock;
            atk.TargetReactionGroupID = "react";
            slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>({atk});
        }
        // Level 2 names two abilities in one comma-separated field and has a text ID, while level
        // 1 has one ability and no text. Tests can thus tell from the answer which level was read.
        slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>({
            {"atk_1", "atk", 1, 1, "dmg", "", "", ""},
            {"atk_2", "atk", 2, 2, "dmg2,poi", "", "atk_text", ""},
        });
        // What EffectValue means depends on the type: for Damage it is the amount written as text,
        // for BuffDebuff it is the ID of a buff row.
        auto ability = [](const char* id, CardAbility::CardAbilityType type, const char* value,
                          const char* commentary) {
            CardAbility::Fields f{};
            f.ID = id;
            f.AbilityType = type;
            f.EffectValue = value;
            f.Condition = CardAbility::CardAbilityCondition::CardUsing;
            f.Target = CardAbility::CardAbilityTarget::SelectedEnemy;
            f.CommentaryGlossaryID = commentary;
            return f;
        };
        slots[*Mst::TableSlot("CardAbility")] = MakeTable<CardAbilityTable>({
            ability("dmg", CardAbility::CardAbilityType::Damage, "6", ""),
            ability("dmg2", CardAbility::CardAbilityType::Damage, "9", "kw_slash"),
            ability("poi", CardAbility::CardAbilityType::BuffDebuff, "poison", "kw_slash"),
        });
        {
            // Both characters are unlocked by default. chara_b stands first in the table although
            // its ID sorts after chara_a, so picking by ID would give the wrong one.
            Character::Fields a{}, b{};
            a.ID = "chara_b";
            a.Order = 3;
            a.UnlockType = Character::CharacterUnlockType::Default;
            b.ID = "chara_a";
            b.Order = 5;
            b.UnlockType = Character::CharacterUnlockType::Default;
            slots[*Mst::TableSlot("Character")] = MakeTable<CharacterTable>({a, b});
            Costume::Fields c{};
            c.ID = "cos1";
            c.CharacterID = "chara_a";
            c.UnlockType = Costume::CostumeUnlockType::DLC;
            slots[*Mst::TableSlot("Costume")] = MakeTable<CostumeTable>({c});
        }
        slots[*Mst::TableSlot("Style")] = MakeTable<StyleTable>({{"st", 70, 0, 0, "", ""}});
        // The condition of st_2, "story10", begins with that of st_1 and st_3, "story1". A
        // comparison by prefix would therefore open st_2 as well.
        slots[*Mst::TableSlot("StyleLevel")] = MakeTable<StyleLevelTable>(
            {{"st_1", "st", 1, 0, "hp5", "story1"}, {"st_2", "st", 2, 0, "hp5", "story10"}, {"st_3", "st", 3, 0, "hp5", "story1"}});
        slots[*Mst::TableSlot("StyleAbility")] =
            MakeTable<StyleAbilityTable>({{"hp5", false, StyleAbility::AbilityType::MaxHP, "5", ""}});
        {
            Charm::Fields charm{};
            charm.ID = "ring";
            charm.AbilityID = "c_poison";
            charm.SubAbilityLotteryID = "grp";
            // Invalid comes back from the adapter as -1 and keeps the charm out of the lockable
            // IDs.
            charm.UnlockCondition = Charm::CharmUnlockCondition::Invalid;
            slots[*Mst::TableSlot("Charm")] = MakeTable<CharmTable>({charm});
            CharmAbility::Fields ca{};
            ca.ID = "c_poison";
            ca.Type = CharmAbility::AbilityType::BuffDebuff;
            ca.TypeValue = "poison";
            ca.Timing = CharmAbility::AbilityTiming::Passive;
            ca.Target = CharmAbility::AbilityTarget::Player;
            ca.CommentaryGlossaryID = "kw_ring";
            slots[*Mst::TableSlot("CharmAbility")] = MakeTable<CharmAbilityTable>({ca});
            // p2 is placed before p1 on purpose of the order check: an answer sorted by ID would
            // swap the two packs.
            slots[*Mst::TableSlot("CharmAbilityPack")] = MakeTable<CharmAbilityPackTable>(
                {{"p2", "grp", "b", 1, "", false}, {"p1", "grp", "a", 3, "st", false}});
        }
        {
            SpecialCard::Fields sp1{}, sp2{};
            sp1.ID = "sp1";
            sp1.Turn = 3;
            sp1.Background = "forest";
            sp2.ID = "sp2";
            slots[*Mst::TableSlot("SpecialCard")] = MakeTable<SpecialCardTable>({sp1, sp2});
            // The group's text comes from the glossary key "combo", whose {0} is the place for the
            // name of the other card in the pair.
            slots[*Mst::TableSlot("SpecialCardGroup")] =
                MakeTable<SpecialCardGroupTable>({{"pair", "sp1,sp2", "", "combo", "", ""}});
        }
        {
            Story::Fields s{};
            s.ID = "story1";
            s.Address = "Scenario/s1";
            s.Character = "chara_a";
            s.Timing = Story::TimingType::DungeonStart;
            s.TimingValue = "m1";
            slots[*Mst::TableSlot("Story")] = MakeTable<StoryTable>({s});
        }
        slots[*Mst::TableSlot("Mission")] = MakeTable<MissionTable>({{"m1", "", "", "", "", "area_1"}});
        // Again against the order of ID and index, so that the answer shows whether table order
        // was kept.
        slots[*Mst::TableSlot("MissionLevel")] =
            MakeTable<MissionLevelTable>({{"ml2", "m1", 1, 2, "", ""}, {"ml1", "m1", 0, 1, "", ""}});
        {
            ShopProduct::Fields p{};
            p.ID = "prod1";
            p.Type = ShopProduct::ShopProductType::Card;
            p.MasterID = "atk";
            slots[*Mst::TableSlot("ShopProduct")] = MakeTable<ShopProductTable>({p});
        }
        // The tables built above answer nothing until they are published here; the slots are
        // handed over and not used again.
        Publish(std::move(slots));
    }
    // The default master is put back last, so that tests running later in the same program don't
    // start with the adapter installed.
    void TearDown() override {
        PublishedDatabaseTest::TearDown();
        SaveMaster::ResetToDefault();
    }

    const ISaveMaster& Master() const { return SaveMaster::Get(); }
};

// Enum values come back as plain integers, and the numbers here pin that mapping: Attack is 0,
// DungeonStart is 1, a DLC costume is 2, Invalid is -1. Reordering an enum in the master classes
// would show up as a failure in this test.
TEST_F(MstSaveMasterTest, AnswersTheRecordsQuestionsFromTheTables) {
    const ISaveMaster& m = Master();
    EXPECT_EQ(m.SettingInt("MaxDeckCard", 999), 40);
    EXPECT_EQ(m.SettingInt("MaxHP", 999), 999);
    EXPECT_EQ(m.SettingInt("MaxMoney", 9999), 9999);

    ASSERT_TRUE(m.FindCard("atk"));
    EXPECT_EQ(m.FindCard("atk")->category, 0);
    EXPECT_EQ(m.FindCard("atk")->unlockCondition, 0);
    EXPECT_EQ(m.FindCard("atk")->targetReactionGroupID, "react");
    EXPECT_FALSE(m.FindCard("nope"));
    const auto levels = m.CardLevels("atk");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].abilityID, "dmg2,poi");
    EXPECT_EQ(levels[1].textGlossaryID, "atk_text");
    EXPECT_EQ(m.MaxCardLevel("atk"), 2);
    EXPECT_FALSE(m.MaxCardLevel("nope"));
    // "poi" has the effect value "poison", which leads to the buff row and from there to its type
    // name. The "6" of "dmg" names no buff, so its name stays empty.
    EXPECT_EQ(m.FindCardAbility("poi")->buffTypeName, "Poison");
    EXPECT_EQ(m.FindCardAbility("dmg")->buffTypeName, "");
    EXPECT_EQ(m.FindCardAbility("dmg")->target, 1);

    EXPECT_EQ(m.DefaultCharacterID(), "chara_b");
    EXPECT_EQ(m.FirstDefaultCharacterID(), "chara_b") << "table order, not the order field";
    EXPECT_EQ(m.FindCostume("cos1")->unlockType, 2);
    EXPECT_EQ(m.StyleMaxHP("st"), 70);
    EXPECT_FALSE(m.StyleMaxHP("none"));
    EXPECT_EQ(m.FindStyleLevel("st_1")->condition, "story1");
    EXPECT_EQ(m.FindStyleAbility("hp5")->typeValue, "5");
    EXPECT_EQ(m.FindStyleAbility("hp5")->type, 0);

    EXPECT_EQ(m.FindCharm("ring")->unlockCondition, -1);
    EXPECT_EQ(m.FindCharmAbility("c_poison")->buffTypeName, "Poison");
    const auto packs = m.CharmAbilityPacks("grp");
    ASSERT_EQ(packs.size(), 2u);
    // In table order.
    EXPECT_EQ(packs[0].abilityID, "b");
    EXPECT_EQ(packs[1].styleID, "st");
    EXPECT_EQ(packs[1].weight, 3);

    const auto groups = m.SpecialCardGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].targetIDs, (Strings{"sp1", "sp2"}));
    EXPECT_EQ(groups[0].combinationAbilityText, "{0}と共に");

    // Character, timing and timing value must fit together. The second question differs in the
    // timing alone, 2 instead of 1, and finds nothing.
    const auto story = m.FindStory("chara_a", 1, "m1");
    ASSERT_TRUE(story);
    EXPECT_EQ(story->id, "story1");
    EXPECT_EQ(story->address, "Scenario/s1");
    EXPECT_FALSE(m.FindStory("chara_a", 2, "m1"));
    EXPECT_EQ(m.MissionAreaNameID("m1"), "area_1");
    const auto missionLevels = m.MissionLevels("m1");
    ASSERT_EQ(missionLevels.size(), 2u);
    EXPECT_EQ(missionLevels[1].id, "ml1");
    EXPECT_EQ(missionLevels[1].index, 0);
    EXPECT_EQ(missionLevels[0].level, 2);
}

TEST_F(MstSaveMasterTest, ACardLevelIsFoundInPlaceAndAReloadedTableIsReadAfresh) {
    // The pointer is valid for the tables published in SetUp. It is not touched after the publish
    // below, where the row is asked for again.
    const auto* row = Master().FindCardLevel("atk", 2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cost, 2);
    EXPECT_EQ(row->abilityID, "dmg2,poi");
    EXPECT_EQ(Master().FindCardLevel("atk", 3), nullptr);
    EXPECT_EQ(Master().FindCardLevel("nope", 1), nullptr);
    EXPECT_EQ(CardData("atk", 2).GetCost(), 2);

    // Another master: the rows read from the first one must not answer for it.
    auto slots = Mst::Testing::EmptyTableSlots();
    // Same card and level, but cost 5 instead of 2, so a row remembered by card and level alone
    // would give itself away. Level 1 is left out so that a leftover of it would answer where null
    // is expected.
    slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>({{"atk_2", "atk", 2, 5, "dmg", "", "", ""}});
    Publish(std::move(slots));
    ASSERT_NE(Master().FindCardLevel("atk", 2), nullptr);
    EXPECT_EQ(Master().FindCardLevel("atk", 2)->cost, 5);
    EXPECT_EQ(CardData("atk", 2).GetCost(), 5);
    EXPECT_EQ(Master().FindCardLevel("atk", 1), nullptr);
}

// The tables stay the same during the questions here. What is tested is that a row remembered from
// the previous question is not handed out for a different card, nor after a miss.
TEST_F(MstSaveMasterTest, QuestionsAboutCardsInTurnEachGetTheirOwnCardsRows) {
    auto slots = Mst::Testing::EmptyTableSlots();
    Card::Fields atk{}, guard{};
    atk.ID = "atk";
    atk.Category = Card::CardCategory::Attack;
    guard.ID = "guard";
    guard.Category = Card::CardCategory::Spell;
    slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>({atk, guard});
    slots[*Mst::TableSlot("CardLevel")] = MakeTable<CardLevelTable>({
        {"atk_1", "atk", 1, 1, "", "", "", ""},
        {"guard_1", "guard", 1, 3, "", "", "", ""},
    });
    Publish(std::move(slots));
    // The same card twice, a miss, the other card, back: each answer is the card asked about.
    const struct {
        const char* id;
        int category;  // -1: no card row
        int cost;      // -1: no level row
    } asks[] = {{"atk", 0, 1}, {"atk", 0, 1}, {"nope", -1, -1}, {"guard", 1, 3}, {"atk", 0, 1}, {"guard", 1, 3}};
    for (const auto& ask : asks) {
        SCOPED_TRACE(ask.id);
        const auto* card = Master().FindCard(ask.id);
        const auto* level = Master().FindCardLevel(ask.id, 1);
        // A null row is turned into -1, so hits and misses go through the same comparison with the
        // table of questions.
        EXPECT_EQ(card ? card->category : -1, ask.category);
        EXPECT_EQ(level ? level->cost : -1, ask.cost);
        if (card) {
            EXPECT_EQ(card->id, ask.id);
        }
        if (level) {
            EXPECT_EQ(level->cardID, ask.id);
        }
    }
}

// Goes through four states of the master: the fixture's tables, tables where nothing is lockable,
// tables where "spell" and "ring" are, and no database. One LockParameter lives from the first
// state on, the other is created in the second.
TEST_F(MstSaveMasterTest, CardRowsAndLockableIDsKeptFromOneTableNeverAnswerForTheNext) {
    LockParameter lock;  // filled while "atk" is the one lockable card
    ASSERT_NE(Master().FindCard("atk"), nullptr);
    EXPECT_EQ(Master().FindCard("atk")->category, 0);
    EXPECT_EQ(Master().LockableCardIDs(), (Strings{"atk"}));
    EXPECT_TRUE(Master().LockableCharmIDs().empty());
    EXPECT_TRUE(lock.IsCardLockStatus("atk"));
    // The fixture's ring has the condition Invalid, so the charm list of this record is still
    // empty after the check. That is what lets it pick up "ring" further down.
    EXPECT_FALSE(lock.IsCharmLockStatus("ring"));

    // A table where nothing is lockable, then one where other things are: a lock list still empty
    // is filled from whatever is loaded at the time of the check.
    auto publish = [&](Card::CardUnlockCondition cardCondition, Charm::CharmUnlockCondition charmCondition) {
        auto slots = Mst::Testing::EmptyTableSlots();
        Card::Fields atk{}, spell{};
        atk.ID = "atk";
        // The same ID as before with another category, 1 instead of 0, so that a card row kept
        // from the earlier table would be noticed.
        atk.Category = Card::CardCategory::Spell;
        atk.UnlockCondition = Card::CardUnlockCondition::Invalid;
        spell.ID = "spell";
        spell.UnlockCondition = cardCondition;
        slots[*Mst::TableSlot("Card")] = MakeTable<CardTable>({atk, spell});
        Charm::Fields ring{};
        ring.ID = "ring";
        ring.UnlockCondition = charmCondition;
        slots[*Mst::TableSlot("Charm")] = MakeTable<CharmTable>({ring});
        Publish(std::move(slots));
    };
    publish(Card::CardUnlockCondition::Invalid, Charm::CharmUnlockCondition::Invalid);
    ASSERT_NE(Master().FindCard("atk"), nullptr);
    EXPECT_EQ(Master().FindCard("atk")->category, 1);
    EXPECT_EQ(Master().FindCard("atk")->unlockCondition, -1);
    EXPECT_TRUE(Master().LockableCardIDs().empty());
    // With nothing lockable, its two lists are still empty after the checks below and remain open
    // to be filled from the next tables.
    LockParameter fresh;
    EXPECT_FALSE(fresh.IsCardLockStatus("spell"));
    EXPECT_FALSE(fresh.IsCharmLockStatus("ring"));
    EXPECT_TRUE(lock.IsCardLockStatus("atk"));  // a filled list stays as it was

    publish(Card::CardUnlockCondition::CommissionUnlock, Charm::CharmUnlockCondition::DLC);
    EXPECT_EQ(Master().LockableCardIDs(), (Strings{"spell"}));
    EXPECT_EQ(Master().LockableCharmIDs(), (Strings{"ring"}));
    EXPECT_TRUE(fresh.IsCardLockStatus("spell"));
    EXPECT_TRUE(fresh.IsCharmLockStatus("ring"));
    // The card list of this record was filled long ago and kept "atk", but its charm list was
    // empty until now and takes "ring" from the current table. The two lists are filled
    // independently of each other.
    EXPECT_TRUE(lock.IsCharmLockStatus("ring"));

    // A null database must also end the answers kept so far: the card comes back as null and the
    // lockable IDs as an empty list.
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    EXPECT_EQ(Master().FindCard("atk"), nullptr);
    EXPECT_TRUE(Master().LockableCardIDs().empty());
}

TEST_F(MstSaveMasterTest, AbilityAndGlossaryRowsKeptFromOneTableNeverAnswerForTheNext) {
    ASSERT_TRUE(Master().FindCardAbility("dmg"));
    EXPECT_EQ(Master().FindCardAbility("dmg")->effectValue, "6");
    EXPECT_FALSE(Master().FindCardAbility("heal"));  // a miss, asked twice
    EXPECT_FALSE(Master().FindCardAbility("heal"));
    EXPECT_EQ(Master().GlossaryName("atk_2"), "斬撃+");
    // A miss now, a hit after the publish. Remembered misses have to be forgotten along with the
    // old table just as remembered rows are, or the new row would never be found.
    EXPECT_FALSE(Master().GlossaryName("atk_3"));
    // Level 1 has the single ability "dmg", so the power is that ability's effect value, 6.
    EXPECT_EQ(CardData("atk", 1).GetPower(), 6);

    auto slots = Mst::Testing::EmptyTableSlots();
    slots[*Mst::TableSlot("Glossary")] = MakeTable<GlossaryTable>({
        {"g1", "atk_2", "ja", "大斬撃", "", ""},
        {"g2", "atk_3", "ja", "斬撃++", "", ""},
    });
    CardAbility::Fields dmg{};
    dmg.ID = "dmg";
    dmg.AbilityType = CardAbility::CardAbilityType::Damage;
    // The ID stays and the value changes from 6 to 4, so an answer of "6" after the publish could
    // only be the old row.
    dmg.EffectValue = "4";
    slots[*Mst::TableSlot("CardAbility")] = MakeTable<CardAbilityTable>({dmg});
    Publish(std::move(slots));
    EXPECT_EQ(Master().GlossaryName("atk_2"), "大斬撃");
    EXPECT_EQ(Master().GlossaryName("atk_3"), "斬撃++");
    ASSERT_TRUE(Master().FindCardAbility("dmg"));
    EXPECT_EQ(Master().FindCardAbility("dmg")->effectValue, "4");

    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    EXPECT_FALSE(Master().FindCardAbility("dmg"));
    EXPECT_FALSE(Master().GlossaryName("atk_2"));
}

TEST_F(MstSaveMasterTest, AbilityRowsAreTheFoundRowsAndGoWithTheirTable) {
    const ISaveMaster& m = Master();
    // One call gives a value and the other a pointer to the kept row, and their fields must agree.
    // "poi" is included because its buff name is not a column of its own row but is looked up
    // through the buff table.
    for (const char* id : {"dmg", "poi", "dmg2"}) {
        const auto copy = m.FindCardAbility(id);
        const auto* row = m.FindCardAbilityRow(id);
        ASSERT_TRUE(copy && row) << id;
        EXPECT_EQ(row->id, copy->id);
        EXPECT_EQ(row->abilityType, copy->abilityType);
        EXPECT_EQ(row->target, copy->target);
        EXPECT_EQ(row->effectValue, copy->effectValue);
        EXPECT_EQ(row->buffTypeName, copy->buffTypeName);
        // Asked again: the same kept row.
        EXPECT_EQ(m.FindCardAbilityRow(id), row);
    }
    // The second call covers a miss that has already been asked for once; it must still give null.
    EXPECT_EQ(m.FindCardAbilityRow("nope"), nullptr);
    EXPECT_EQ(m.FindCardAbilityRow("nope"), nullptr);

    // The row pointers taken in the loop are out of use by now. Without a database the lookup must
    // give null and not a row kept from before.
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    EXPECT_EQ(Master().FindCardAbilityRow("dmg"), nullptr);
}

TEST_F(MstSaveMasterTest, GlossaryAnswersFollowTheCurrentLanguage) {
    EXPECT_EQ(Master().GlossaryName("atk_2"), "斬撃+");
    // Nothing is published here, so a name remembered without its language would still be the
    // Japanese one.
    language = "en_US";
    EXPECT_EQ(Master().GlossaryName("atk_2"), "Slash+");
    // "atk_2" has no row in this language. The answer is then empty; there is no fallback to the
    // Japanese or English text.
    language = "zh_TW";
    EXPECT_FALSE(Master().GlossaryName("atk_2"));
}

// The groups are read once and kept, but always as the loaded tables and the language say now: a
// language switched back and forth, a reloaded glossary under the same groups, other groups, none.
TEST_F(MstSaveMasterTest, SpecialCardGroupsFollowTheLanguageAndTheLoadedTables) {
    auto publish = [this](std::vector<SpecialCardGroup::Fields> groups, std::vector<Glossary::Fields> glossary) {
        auto slots = Mst::Testing::EmptyTableSlots();
        slots[*Mst::TableSlot("SpecialCardGroup")] = MakeTable<SpecialCardGroupTable>(std::move(groups));
        slots[*Mst::TableSlot("Glossary")] = MakeTable<GlossaryTable>(std::move(glossary));
        Publish(std::move(slots));
    };
    // Flattens the groups to one string each, every member followed by a semicolon: the pair
    // becomes "pair sp1;sp2; " and then its text. Member order and text are thus compared
    // together.
    auto texts = [this] {
        std::vector<std::string> out;
        for (const auto& group : Master().SpecialCardGroups()) {
            std::string members;
            for (const auto& id : group.targetIDs) members += id + ";";
            out.push_back(group.id + " " + members + " " + group.combinationAbilityText);
        }
        return out;
    };
    const std::vector<Glossary::Fields> both{{"g1", "combo", "ja", "", "{0}と共に", ""},
                                             {"g2", "combo", "en_US", "", "with {0}", ""}};
    publish({{"pair", "sp1,sp2", "", "combo", "", ""}}, both);
    EXPECT_EQ(texts(), (Strings{"pair sp1;sp2; {0}と共に"}));
    language = "en_US";
    EXPECT_EQ(texts(), (Strings{"pair sp1;sp2; with {0}"}));
    // Back to Japanese, which checks the return switch and is also the language the expectations
    // further down are written in.
    language = "ja";
    EXPECT_EQ(texts(), (Strings{"pair sp1;sp2; {0}と共に"}));

    // The groups are the same as before and just the glossary text is shorter. Groups kept by
    // their own table alone would still show the old text.
    publish({{"pair", "sp1,sp2", "", "combo", "", ""}}, {{"g1", "combo", "ja", "", "{0}と", ""}});
    EXPECT_EQ(texts(), (Strings{"pair sp1;sp2; {0}と"})) << "a reloaded glossary";
    // "duo" points at the glossary key "none", which has no row. The group is still listed, with
    // an empty text, so its string ends in the separating space.
    publish({{"trio", "sp1,sp2,sp3", "", "combo", "", ""}, {"duo", "sp3", "", "none", "", ""}}, both);
    EXPECT_EQ(texts(), (Strings{"trio sp1;sp2;sp3; {0}と共に", "duo sp3; "})) << "other groups";

    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    EXPECT_TRUE(Master().SpecialCardGroups().empty());
}

TEST_F(MstSaveMasterTest, OwnedRecordsWorkAgainstTheMasterData) {
    // Level 5 is above atk's highest level, 2, and is brought down to it. The cost, name, text and
    // power that follow are therefore those of the row "atk_2".
    CardData card("atk", 5);
    EXPECT_EQ(card.Level(), 2);
    EXPECT_EQ(card.MaxLevel(), 2);
    EXPECT_EQ(card.GetCost(), 2);
    EXPECT_EQ(card.GetName(), "斬撃+");
    EXPECT_EQ(card.GetText(), "{0}ダメージ");
    // Level 2 has the abilities "dmg2" and "poi", and the power is the 9 of "dmg2". The base power
    // goes back to level 1, whose "dmg" gives 6.
    EXPECT_EQ(card.GetPower(), 9);
    EXPECT_EQ(card.GetBaseLevelPower(), 6);
    EXPECT_EQ(card.GetCardCategory(), 0);
    EXPECT_EQ(card.GetRarity(), 2);
    EXPECT_EQ(card.GetTargetReactionGroupID(), "react");
    // "dmg2" and "poi" both carry "kw_slash", yet it is listed once. The buff's type name comes
    // after it.
    EXPECT_EQ(card.GetCommentaryGlossaryIDs(), (Strings{"kw_slash", "Poison"}));

    CharmData charm("ring", false);
    EXPECT_EQ(charm.GetCommentaryGlossaryIDs(), (Strings{"kw_ring", "Poison"}));

    SpecialCardData special("sp1");
    EXPECT_EQ(special.GetBackgroundName(), "forest");
    EXPECT_EQ(special.GetName(), "狐");
    // For sp1 the {0} in the group's text is replaced by the glossary name of its partner sp2, so
    // "{0}と共に" becomes "梟と共に".
    EXPECT_EQ(special.GetAllText(), "\n\n梟と共に");

    DrawnShopData::DrawnProductData product;
    product.SetProductID("prod1");
    ASSERT_NE(product.GetShopProduct(), nullptr);
    EXPECT_EQ(product.GetShopProduct()->MasterID().View(), "atk");
    // The product was already found under the earlier ID. After the change it must be looked up
    // again, and an unknown ID gives null.
    product.SetProductID("missing");
    EXPECT_EQ(product.GetShopProduct(), nullptr);
}

// The first Default character is kept per table: a reloaded table, and no table, answer afresh.
TEST_F(MstSaveMasterTest, TheFirstDefaultCharacterFollowsTheLoadedTable) {
    ASSERT_EQ(Master().FirstDefaultCharacterID(), "chara_b");
    auto publish = [](std::vector<Character::Fields> rows) {
        auto slots = Mst::Testing::EmptyTableSlots();
        slots[*Mst::TableSlot("Character")] = MakeTable<CharacterTable>(std::move(rows));
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
    };
    Character::Fields locked{}, open{};
    locked.ID = "chara_c";
    locked.UnlockType = Character::CharacterUnlockType::DLC;
    open.ID = "chara_d";
    open.UnlockType = Character::CharacterUnlockType::Default;
    // The locked character is placed first, so taking simply the first row would give chara_c; the
    // search has to pass over it to chara_d.
    publish({locked, open});
    EXPECT_EQ(Master().FirstDefaultCharacterID(), "chara_d");
    // A table with rows, none of them unlocked by default, gives an empty ID, the same answer as
    // no database at all.
    publish({locked});
    EXPECT_EQ(Master().FirstDefaultCharacterID(), "");
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    EXPECT_EQ(Master().FirstDefaultCharacterID(), "");
}

// The levels a finished story opens: exactly that condition (not one it begins), in table order, after
// what the list held.
TEST_F(MstSaveMasterTest, AStoryUnlocksTheStyleLevelsOfExactlyItsCondition) {
    const struct {
        const char* condition;
        Strings expected;
    } cases[] = {
        {"story1", {"held", "st_1", "st_3"}},
        {"story10", {"held", "st_2"}},
        {"story", {"held"}},
        {"", {"held"}},
    };
    for (const auto& c : cases) {
        // The list starts with an entry of its own because the call appends: what the caller
        // already collected must stay in front and not be cleared.
        Strings ids{"held"};
        Master().AppendStyleLevelIDsUnlockedBy(c.condition, ids);
        EXPECT_EQ(ids, c.expected) << c.condition;
    }
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    Strings none;
    Master().AppendStyleLevelIDsUnlockedBy("story1", none);
    EXPECT_TRUE(none.empty());
}

// The fixture's tables were published in SetUp, so this also shows that nothing read from them is
// left once the database is null.
TEST_F(MstSaveMasterTest, WithoutADatabaseItAnswersLikeAnEmptyMaster) {
    Mst::MstMemoryManager::Instance().SetDatabase(nullptr);
    const ISaveMaster& m = Master();
    // Gives the caller's 999, not the 40 from the fixture's setting row.
    EXPECT_EQ(m.SettingInt("MaxDeckCard", 999), 999);
    EXPECT_TRUE(m.Cards().empty());
    EXPECT_TRUE(m.CardLevels("atk").empty());
    EXPECT_FALSE(m.MaxCardLevel("atk"));
    EXPECT_FALSE(m.FindCard("atk"));
    EXPECT_FALSE(m.GlossaryName("atk_2"));
    EXPECT_FALSE(m.FindStory("chara_a", 1, "m1"));
    EXPECT_EQ(m.DefaultCharacterID(), "");
    EXPECT_EQ(m.FirstDefaultCharacterID(), "");
    DrawnShopData::DrawnProductData product;
    product.SetProductID("prod1");
    EXPECT_EQ(product.GetShopProduct(), nullptr);
    // A card can still be created when its ID can't be looked up; its cost is then 0.
    EXPECT_EQ(CardData("atk").GetCost(), 0);
}

}  // namespace
}  // namespace Zelt::App::Save::Parameter
