/*
 * Pins how special cards and their combination groups resolve through one another. SetUp builds a
 * small in-memory database and installs it in the process-wide MstMemoryManager, because icons,
 * abilities and texts are looked up there and not in the record itself. The group table is also
 * kept by the fixture, so searches by card can be called on it directly. TearDown takes the
 * database out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {
namespace {

using namespace Class;
using namespace Tables;
using Strings = std::vector<std::string>;

std::shared_ptr<const SpecialCardGroup> Group(const char* id, const char* members, const char* ability = "") {
    return std::make_shared<const SpecialCardGroup>(SpecialCardGroup::Fields{id, members, ability});
}

std::shared_ptr<const SpecialCard> Card(const char* id, const char* icon) {
    SpecialCard::Fields f{};
    f.ID = id;
    f.IconAddress = icon;
    f.NotificationTextGlossaryID = "note";
    f.UnlockType = SpecialCard::SpecialCardUnlockType::Invalid;
    return std::make_shared<const SpecialCard>(f);
}

Strings IDs(const std::vector<SpecialCardGroupTable::Ptr>& groups) {
    Strings ids;
    for (const auto& g : groups) ids.push_back(g->ID().Str());
    return ids;
}

class BattleSpecialCards : public testing::Test {
protected:
    void SetUp() override {
        // Groups in ID order, as the file holds them.
        groups = std::make_shared<const SpecialCardGroupTable>(std::vector{
            Group("g_a", "moth,owl", "ab_pair"), Group("g_b", "owl,,moth_king,"), Group("g_c", " moth,owl"),
            Group("g_d", "moth")});
        // Tables left out of the slots stay empty, so a getter tested here may reach just the four
        // tables filled below.
        MemoryDatabase::Slots slots;
        slots[*TableSlot("SpecialCardGroup")] = groups;
        slots[*TableSlot("SpecialCard")] =
            std::make_shared<const SpecialCardTable>(std::vector{Card("moth", "Icons/moth"), Card("owl", "Icons/owl")});
        slots[*TableSlot("CardAbility")] = std::make_shared<const CardAbilityTable>(
            std::vector{std::make_shared<const CardAbility>(CardAbility::Fields{"ab_pair"})});
        // The text exists in "ja" alone, so the notification check further down relies on that
        // being the language in force.
        slots[*TableSlot("Glossary")] = std::make_shared<const GlossaryTable>(std::vector{
            std::make_shared<const Glossary>(Glossary::Fields{"g1", "note", "ja", "n", "通知", {}})});
        MstMemoryManager::Instance().SetDatabase(std::make_shared<const MemoryDatabase>(slots));
    }
    // The manager outlives the test, so a database left in place would leak into whichever test
    // runs next.
    void TearDown() override { MstMemoryManager::Instance().SetDatabase(nullptr); }

    std::shared_ptr<const SpecialCardGroupTable> groups;
};

TEST_F(BattleSpecialCards, GroupsOfACardMatchWholeEntriesInIDOrderOnEveryCall) {
    // A card matches whole entries only: "moth" finds neither "moth_king" in g_b nor " moth" in
    // g_c, whose leading blank is part of the entry. The empty ID finds nothing, although g_b has
    // empty entries.
    struct Case {
        const char* card;
        Strings groups;
    } cases[] = {
        {"moth", {"g_a", "g_d"}},
        {"owl", {"g_a", "g_b", "g_c"}},
        {"moth_king", {"g_b"}},
        {" moth", {"g_c"}},
        {"mot", {}},
        {"", {}},
    };
    // The second pass asks for the same cards again, so answers taken from the cache must equal
    // the first ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases) EXPECT_EQ(IDs(groups->FindBySpecialCardID(c.card)), c.groups) << c.card;
    }
    // Cached results are the table's own records.
    EXPECT_EQ(groups->FindBySpecialCardID("owl")[0], groups->FindByID("g_a"));
    // A null ID is an error, unlike the empty one above, which gives an empty list.
    EXPECT_THROW(groups->FindBySpecialCardID(MstString()), Engine::ArgumentError);
}

TEST_F(BattleSpecialCards, GroupMembersIconsAndAbility) {
    const auto& a = groups->FindByID("g_a");
    EXPECT_EQ(a->GetCombinationTargetIDs(), (Strings{"moth", "owl"}));
    EXPECT_EQ(&a->GetCombinationTargetIDs(), &a->GetCombinationTargetIDs());
    EXPECT_EQ(a->CombinationIconAddress(), (std::vector<MstString>{"Icons/moth", "Icons/owl"}));
    EXPECT_EQ(a->GetCombinationAbility()->ID(), "ab_pair");
    EXPECT_EQ(groups->FindByID("g_b")->GetCombinationAbility(), nullptr);
    // The members of g_b come down to owl and moth_king once the empty entries are gone. No card
    // is called moth_king, so its place holds a null string and the list keeps its length.
    EXPECT_EQ(groups->FindByID("g_b")->CombinationIconAddress()[1], MstString());
    EXPECT_EQ(a->CommentaryLabel(), "");
}

TEST_F(BattleSpecialCards, CardListsAndTexts) {
    SpecialCard::Fields f{};
    f.ID = "moth";
    f.AbilityID = "x,,y";
    f.IsAvailableCharacters = "";
    f.NotificationTextGlossaryID = "note";
    SpecialCard card(f);
    EXPECT_EQ(card.GetAbilityIDs(), (Strings{"x", "y"}));
    EXPECT_TRUE(card.GetAvailableCharacters().empty());
    EXPECT_EQ(card.NotificationText(), "通知");
    EXPECT_EQ(card.Name(), "");
}

}  // namespace
}  // namespace Zelt::App::Mst
