/*
 * Checks the texts that records look up in the glossary, together with costume set and story
 * lookups and the reading and writing of records. Text getters take the current language and the
 * tables from global state, so the fixture publishes a database and lets tests switch the language
 * through a member. Names and texts in the glossary differ on purpose, which shows the column or
 * row a getter used. The serialization tests at the end build records from bytes and need none of
 * the published rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/MsgPackReader.h"
#include "engine/data/MsgPackWriter.h"
#include "engine/runtime/Log.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;

using Testing::MakeTable;

// Glossary rows in two languages, a card with a level-1 row, a charm, costumes and costume sets.
class RecordTexts : public Testing::PublishedDatabaseTest {
protected:
    void SetUp() override {
        MemoryDatabase::Slots slots = Testing::EmptyTableSlots();
        std::vector<Glossary::Fields> glossary;
        auto add = [&](const char* key, const char* lang, const char* name, const char* text) {
            // Counting from 100 keeps the IDs at three digits, so their order as text is the order
            // in which they are added: g100, g101 and so on.
            glossary.push_back({"g" + std::to_string(100 + glossary.size()), key, lang, name, text, {}});
        };
        // The card's own entry is named differently from its level-1 entry below, so a test sees
        // which of the two was read.
        add("card_fire", "ja", "カード名(ID)", "");
        add("card_fire_1", "ja", "火球", "");
        add("card_fire_1", "en_US", "Fireball", "");
        add("card_fire_2", "ja", "大火球", "");
        // This card gets no level row below, which makes it the case for a missing level 1.
        add("card_plain", "ja", "素朴な札", "");
        add("charm_leaf", "ja", "葉のお守り", "");
        add("costume_star", "ja", "星の衣", "星の説明");
        add("Money", "ja", "お金", "");
        add("d_quit", "ja", "終了", "ゲームを終了しますか？");
        add("d_quit", "en_US", "Quit", "Quit the game?");
        // Name and text differ here and in req_text, to tell the two columns apart.
        add("btn_yes", "ja", "はい(名)", "はい");
        add("comm_a", "ja", "依頼A", "依頼Aの本文");
        add("elder", "ja", "長老", "");
        add("req_text", "ja", "名前の列", "本文の列");
        add("requestRevive", "ja", "（再）", "");
        add("ReputationPoint", "ja", "評判+{0}", "");
        add("Card", "ja", "カード「{0}」", "");
        add("Charm", "ja", "お守り「{0}」", "");
        add("Costume", "ja", "衣装「{0}」", "");
        // The placeholder stays in the result, since a line of type None is never formatted.
        add("None", "ja", "なし{0}", "");
        add("story_a", "ja", "はじまり", "");
        slots[*TableSlot("Glossary")] = MakeTable<GlossaryTable>(glossary);
        slots[*TableSlot("CardLevel")] =
            MakeTable<CardLevelTable>({{"card_fire_1", "card_fire", 1, 1, {}, {}, {}, {}},
                                       {"card_fire_2", "card_fire", 2, 1, {}, {}, {}, {}}});
        slots[*TableSlot("Charm")] = MakeTable<CharmTable>({{"charm_leaf", 1, {}, {}, {}, 10, {}, {}, {}}});
        using Unlock = Costume::CostumeUnlockType;
        slots[*TableSlot("Costume")] = MakeTable<CostumeTable>({
            {"costume_none", 1, Unlock::Default, {}, "tirwen", "", {}, {}, {}, {}, {}, {}},
            {"costume_star", 2, Unlock::DLC, "3", "tirwen", "set_star", {}, {}, {}, {}, {}, {}},
        });
        // cs_1 has an empty group, which a costume without a set would match if empty counted as a
        // key. cs_2 and cs_3 share both set and character, so the lookup has to choose between
        // them.
        slots[*TableSlot("CostumeSet")] = MakeTable<CostumeSetTable>({
            {"cs_1", "", "broch", "P_empty_group", {}, {}},
            {"cs_2", "set_star", "broch", "P_low", {}, {}},
            {"cs_3", "set_star", "broch", "P_high", {}, {}},
            {"cs_4", "set_star", "mole", "P_mole", {}, {}},
        });
        // Comes last because it hands the slots over; rows added after it would not reach the
        // published database.
        Publish(std::move(slots));
    }
};

TEST_F(RecordTexts, RewardNamesComeFromTheEntryOfTheirType) {
    using Type = Reward::RewardType;
    struct Case {
        Type type;
        const char* masterID;
        const char* name;
    };
    const Case cases[] = {
        {Type::Card, "card_fire", "火球"},       // the level-1 row, not the card's own entry
        {Type::Card, "card_plain", "素朴な札"},  // no level-1 row: the card ID itself
        {Type::Charm, "charm_leaf", "葉のお守り"},
        {Type::Costume, "costume_star", "星の衣"},
        {Type::Money, "Money", "お金"},
        {Type::CardSelect, "card_fire", "カード名(ID)"},  // only a card reward goes through the level row
        {Type::Charm, "charm_missing", ""},
    };
    for (const Case& c : cases) {
        // The record stands on its own and belongs to no table; the name is found through the
        // published database alone.
        Reward reward({"", "", 0, c.type, c.masterID, 1, false});
        EXPECT_EQ(reward.Name(), c.name) << c.masterID;
    }
    Reward fire({"r", "g", 1, Type::Card, "card_fire", 1, false});
    // The same record is read again after the switch, so a name kept from the first read would
    // show up here.
    language = "en_US";
    EXPECT_EQ(fire.Name(), "Fireball");
    // A language without an entry gives an empty name; there is no fallback to Japanese.
    language = "zh_CN";
    EXPECT_EQ(fire.Name(), "");
}

TEST_F(RecordTexts, DialogTextsFollowALanguageSwitchBetweenReads) {
    // Title and message are the two columns of the glossary entry whose key is the dialog's ID.
    Dialog quit({"d_quit", "yes_no"});
    EXPECT_EQ(quit.Title(), "終了");
    EXPECT_EQ(quit.Message(), "ゲームを終了しますか？");
    language = "en_US";
    EXPECT_EQ(quit.Title(), "Quit");
    EXPECT_EQ(quit.Message(), "Quit the game?");
    language = "zh_TW";
    EXPECT_EQ(quit.Title(), "");
    language = "ja";
    // The button shows the text column, so the result is はい and not はい(名).
    EXPECT_EQ(DialogButton({"btn_yes", "yes_no", 1, 0, "se"}).Text(), "はい");
    EXPECT_EQ(DialogButton({"btn_missing", "yes_no", 2, 1, "se"}).Text(), "");
}

TEST_F(RecordTexts, CommissionTextsReadTheNameColumn) {
    using RT = Commission::RequestType;
    using E1 = Commission::RequestElement1Type;
    // Requester, request and detail are given as glossary keys, while the title uses the
    // commission's own ID, comm_a.
    Commission full({"comm_a", 1, false, false, RT::Normal, false, false, "elder", "req_text", "req_text",
                     E1::DefeatEnemyID, "enemy", 3, "rw", ""});
    EXPECT_EQ(full.RequestName(), "依頼A");
    EXPECT_EQ(full.RequesterName(), "長老");
    // Both request texts use the name column, although the entry has a text of its own, 本文の列.
    EXPECT_EQ(full.RequestText(), "名前の列");
    EXPECT_EQ(full.RequestDetailText(), "名前の列");
    // Made of the title and the requestRevive entry: 依頼A followed by （再）.
    EXPECT_EQ(full.RequestReviveText(), "依頼A（再）");
    // Without a glossary entry for the ID the title part is empty, but the suffix is still added.
    Commission untitled(
        {"comm_missing", 1, false, false, RT::Normal, false, false, {}, {}, {}, E1::None, {}, 0, {}, {}});
    EXPECT_EQ(untitled.RequestReviveText(), "（再）");
    EXPECT_EQ(untitled.RequesterName(), "");
    language = "en_US";
    // Neither part has an English entry, so the joined text is empty too.
    EXPECT_EQ(full.RequestReviveText(), "");
}

TEST_F(RecordTexts, CommissionRewardLinesFillTheFormatOfTheirType) {
    using Type = CommissionReward::RewardType;
    struct Case {
        Type type;
        const char* value;
        const char* line;
        std::size_t errors;
    };
    // A name that cannot be found fills the format with nothing and logs one error, whereas a type
    // outside the enumeration gives an empty line and logs none. For card_plain there is no
    // fallback to the card's own entry, unlike in the reward names above.
    const Case cases[] = {
        {Type::ReputationPoint, "007", "評判+007", 0},   // the stored text, unparsed
        {Type::Card, "card_fire", "カード「火球」", 0},  // the level-1 name
        {Type::Charm, "charm_leaf", "お守り「葉のお守り」", 0},
        {Type::Costume, "costume_star", "衣装「星の衣」", 0},
        {Type::None, "x", "なし{0}", 0},  // no formatting step
        {static_cast<Type>(9), "x", "", 0},
        {Type::Costume, "costume_missing", "衣装「」", 1},
        {Type::Card, "card_plain", "カード「」", 1},  // no level-1 row
    };
    for (const Case& c : cases) {
        // Without this the errors of earlier cases would add to the count of the current one.
        sink.Clear();
        CommissionReward reward({"cr", 1, "rw", c.type, c.value});
        EXPECT_EQ(reward.Text(), c.line) << c.value;
        EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), c.errors) << c.value;
    }
}

TEST_F(RecordTexts, BrokenRewardFormatGivesTheFormatAndAnError) {
    // The copied slots keep every other table; the new glossary holds a single row whose
    // placeholder is never closed.
    MemoryDatabase::Slots slots = MstMemoryManager::Instance().DB()->Tables();
    slots[*TableSlot("Glossary")] =
        MakeTable<GlossaryTable>({{"g1", "ReputationPoint", "ja", "評判{0", {}, {}}});
    MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
    CommissionReward reward({"cr", 1, "rw", CommissionReward::RewardType::ReputationPoint, "5"});
    // The unfilled format is returned instead of an exception, so a bad text row costs one log
    // line and not the screen that shows it.
    EXPECT_EQ(reward.Text(), "評判{0");
    EXPECT_EQ(sink.Lines(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(RecordTexts, CostumeSetLookupNeedsTheSetAndTheCharacter) {
    auto costumes = MstMemoryManager::Costume();
    struct Case {
        const char* costume;
        const char* character;
        const char* prefab;  // null: no row
    };
    const Case cases[] = {
        {"costume_none", "broch", nullptr},  // no set, even though a row has an empty group
        {"costume_star", "broch", "P_low"},  // two rows: the lower ID
        {"costume_star", "mole", "P_mole"}, {"costume_star", "tirwen", nullptr},
        {"costume_star", "BROCH", nullptr},
    };
    for (const Case& c : cases) {
        // Both the costume's set and the character have to match a row, and the comparison
        // respects case: BROCH finds nothing.
        auto set = costumes->FindByID(c.costume)->TryFindCostumeSetData(c.character);
        if (c.prefab) {
            // Has to be an ASSERT, because the next line dereferences the pointer.
            ASSERT_NE(set, nullptr) << c.costume << " " << c.character;
            EXPECT_EQ(set->Prefab(), c.prefab);
        } else {
            EXPECT_EQ(set, nullptr) << c.costume << " " << c.character;
        }
    }
    // The stored unlock value "3" parses to 3. costume_none has no value, so the caller's default
    // of -1 comes back.
    EXPECT_EQ(costumes->FindByID("costume_star")->ParseUnlockValue<std::int32_t>(0), 3);
    EXPECT_EQ(costumes->FindByID("costume_none")->ParseUnlockValue<std::int32_t>(-1), -1);
    EXPECT_EQ(costumes->FindByID("costume_star")->Text(), "星の説明");
}

TEST_F(RecordTexts, StoriesAreFoundByCharacterTimingAndValue) {
    using Timing = Story::TimingType;
    auto stories = MakeTable<StoryTable>({
        {"story_a", "common/opening", false, "", Timing::Opening, "", 1, {}},
        {"story_b", "tirwen/start", false, "tirwen", Timing::Opening, "", 1, {}},
    });
    // The empty character is part of the key and not a wildcard: it finds story_a, whose character
    // is empty, and passes over tirwen's opening.
    auto opening = stories->FindByCharacterAndTimingAndTimingValue({"", Timing::Opening, ""});
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->ID(), "story_a");
    EXPECT_EQ(opening->Name(), "はじまり");
    // story_b has no glossary entry, so its name is empty.
    EXPECT_EQ(stories->FindByID("story_b")->Name(), "");
    EXPECT_EQ(stories->FindByCharacterAndTimingAndTimingValue({"tirwen", Timing::DungeonStart, ""}), nullptr);

    // Both rows share character, timing and value and differ in ID and the number after the value.
    // The table can be built all the same; the clash comes to light in ValidateUnique, as one
    // failure for the pair.
    auto twice = MakeTable<StoryTable>({{"s1", {}, false, "c", Timing::DungeonStart, "map", 1, {}},
                                        {"s2", {}, false, "c", Timing::DungeonStart, "map", 2, {}}});
    ValidationReport report;
    twice->ValidateUnique(report);
    ASSERT_EQ(report.Failures().size(), 1u);
    EXPECT_EQ(report.Failures()[0].message,
              "Unique failed: (Character, Timing, TimingValue), value = (c, DungeonStart, map)");
}

// A record map written by hand, in the given key order.
std::vector<std::uint8_t> MapOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The header has to announce exactly as many pairs as follow. Values are written as strings,
    // so this helper can fill string fields only; other fields are tested by leaving them out.
    std::vector<std::uint8_t> bytes;
    Engine::MsgPack::Writer writer(bytes);
    writer.WriteMapHeader(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        writer.WriteString(key);
        writer.WriteString(value);
    }
    return bytes;
}

template <class T>
std::shared_ptr<const T> Read(const std::vector<std::uint8_t>& bytes) {
    // Callers may pass a temporary that is gone after their statement, so the returned record has
    // to own its strings.
    Engine::MsgPack::Reader reader(bytes);
    return DeserializeRecord<T>(reader);
}

TEST_F(RecordTexts, CharacterBookActionGroupIsWrittenLastAndSetOnlyWhenPresent) {
    // These thirteen values leave ActionGroup unset; it is assigned by name below.
    CharaBook::Fields fields{"book_a",  2,       1.5f,   0.25f,  "cat",
                             "tag",     "model", "anim", "icon", CharaBook::ConditionType::StoryEnd,
                             "story_a", "cv",    "1/1"};
    fields.ActionGroup = "act_a";
    CharaBook book(fields);
    std::vector<std::uint8_t> bytes;
    Engine::MsgPack::Writer writer(bytes);
    SerializeRecord(writer, book);
    auto back = Read<CharaBook>(bytes);
    // Comparing the JSON forms covers all exported fields of the round trip at once.
    EXPECT_EQ(RecordToJson(*back), RecordToJson(book));
    // The last element is the last one written only if the JSON object keeps insertion order; one
    // sorted by key would not end with ActionGroup.
    EXPECT_EQ(RecordToJson(book).back(), "act_a");
    EXPECT_EQ(std::prev(RecordToJson(book).end()).key(), "ActionGroup");

    // ActionGroup stands before ID here, so reading has to go by key and cannot expect it at the
    // end.
    auto first = Read<CharaBook>(MapOf({{"ActionGroup", "act_b"}, {"ID", "book_b"}}));
    EXPECT_EQ(first->ActionGroup(), "act_b");
    EXPECT_EQ(first->ID(), "book_b");
    auto without = Read<CharaBook>(MapOf({{"ID", "book_c"}}));
    // A missing key leaves the field without a value, which is not the same as an empty text.
    EXPECT_FALSE(without->ActionGroup().HasValue());
    EXPECT_EQ(without->Condition(), CharaBook::ConditionType::EnemyDefeat);  // a missing enum reads as 0
    EXPECT_EQ(CharaBookTable::CreateMetaTable().properties.size(), 13u);
}

TEST_F(RecordTexts, MissingEnumerationKeysReadAsTheZeroMember) {
    // The maps hold nothing but an ID, so the enumeration keeps its zero value: a reward read this
    // way is of type Reward, and a shop product is a Card.
    EXPECT_EQ(Read<MissionNode>(MapOf({{"ID", "n"}}))->Type(), MissionNode::NodeType::First);
    EXPECT_EQ(Read<Reward>(MapOf({{"ID", "r"}}))->Type(), Reward::RewardType::Reward);
    EXPECT_EQ(Read<ShopProduct>(MapOf({{"ID", "p"}}))->Type(), ShopProduct::ShopProductType::Card);
    EXPECT_EQ(Read<Story>(MapOf({{"ID", "s"}}))->Timing(), Story::TimingType::Opening);
    EXPECT_EQ(Engine::EnumName(
                  Commission::RequestElement1Type::ClearWithOutEnteringSpecifiedSpaceSpecifiedNumberOfTime),
              "ClearWithOutEnteringSpecifiedSpaceSpecifiedNumberOfTime");
    // -1 is a member with a name of its own here, so it prints as Invalid.
    EXPECT_EQ(Engine::EnumName(static_cast<Voice::FormulaOperatorType>(-1)), "Invalid");
}

}  // namespace
}  // namespace Zelt::App::Mst
