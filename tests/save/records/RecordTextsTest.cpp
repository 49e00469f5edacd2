/*
 * Checks the texts, power values and commentary lists that cards, charms and special cards build
 * from the master tables. A record finds its row, the row names abilities, and those lead to
 * values, glossary texts and further IDs. The fixture holds one small row for each way such a
 * lookup can go, and the tests step through the fallbacks when a link is empty or absent. Error
 * logs count as part of the result.
 */
#include <gtest/gtest.h>

#include "save/SaveTestSupport.h"

namespace Zelt::App::Save::Test {
namespace {

using Engine::LogLevel;

// The ID "ghost" is deliberately in none of the tables. The name of a special card is found under
// its own ID, as with sp1, while a level row names a separate key.
class RecordTextsTest : public SaveTest {
protected:
    RecordTextsTest() {
        auto& m = Master();
        m.cards = {{"atk", 0, 1, -1, "react_card"}, {"spl", 1, 1, -1, ""}, {"self", 0, 1, -1, ""}};
        m.cardLevels = {{"atk", 1, 1, "dmg8", "atk_l1", "", "", ""},
                        {"atk", 2, 1, "dmg12", "atk_l2", "txt", "btxt", "react_l2"},
                        {"spl", 1, 1, "dmg8", "spl_l1", "", "", ""},
                        {"self", 1, 1, "dmgSelf,dmg8", "self_l1", "", "", ""},
                        {"odd", 1, 1, "dmgNaN", "odd_l1", "", "", ""},
                        {"two", 1, 1, "dmg8,make", "two_l1", "", "", ""},
                        {"keys", 1, 1, "poison,make,poison2,make", "keys_l1", "", "", ""}};
        // "odd" needs a card row of the same category as "atk"; otherwise its power of 0 would not
        // show that the value "x" was refused.
        m.cards.push_back({"odd", 0, 1, -1, ""});
        m.cardAbilities = {{"dmg8", 9, 0, 1, "8", "", ""},       {"dmg12", 9, 0, 1, "12", "", ""},
                           {"dmgSelf", 9, 0, 0, "30", "", ""},   {"dmgNaN", 9, 0, 1, "x", "", ""},
                           {"make", 10, 0, 1, "cA,cB,cA", "", ""}, {"poison", 1, 0, 1, "", "g1,g2", "Poison"},
                           {"poison2", 1, 0, 1, "", "g2,,g1", "Poison"}};
        m.glossaryNames = {{"atk_l1", "Strike"}, {"atk_l2", "Strike+"}, {"sp1", "Golem"}};
        m.glossaryTexts = {{"txt", "Deal {0}"}, {"dmg8", "Deal 8"}, {"sum", "Summon"}, {"pas", "Guard"},
                           {"hp", "Max HP up"}};
        m.specialCards = {{"sp1", "poison,dmg8", "bg_forest", "sum", "pas", 3}};
        m.charms = {{"charm", "hp,missing", "", -1}, {"empty", "", "", -1}};
        m.charmAbilities = {{"hp", 3, "5", 0, 0, "", "", ""},
                            {"buff", 1, "", 0, 1, "c9", "k1", "Protection"},
                            {"cards", 2, "", 0, 1, "c1,c2,c1", "", ""},
                            {"cardsOwn", 2, "", 0, 1, "c3", "k2", ""}};
    }
};

// "spl" has the same ability as "atk" but another category, so its power is 0. "self" passes over
// dmgSelf, whose target column is 0, and takes 8 from the next ability instead of 30. A value that
// is no number gives 0, as does a card without rows.
TEST_F(RecordTextsTest, PowerComesFromTheFirstDamageAbilityOfAnAttackCard) {
    struct Case { const char* card; int level; int power; };
    for (Case c : {Case{"atk", 1, 8}, Case{"atk", 2, 12}, Case{"spl", 1, 0}, Case{"self", 1, 8},
                   Case{"odd", 1, 0}, Case{"ghost", 1, 0}}) {
        CardData card(c.card, c.level);
        EXPECT_EQ(card.GetPower(), c.power) << c.card;
    }
    // The base power is read from the level 1 row even though the card is at level 2.
    EXPECT_EQ(CardData("atk", 2).GetBaseLevelPower(), 8);
}

TEST_F(RecordTextsTest, TextsFallBackFromGlossaryToTheSingleAbilityToAVisibleError) {
    // The placeholder {0} is returned as it stands; GetText does not fill it in.
    EXPECT_EQ(CardData("atk", 2).GetText(), "Deal {0}");
    EXPECT_EQ(CardData("atk", 2).GetName(), "Strike+");
    // The level 1 row has no text key, so its one ability, dmg8, supplies the text. This fallback
    // logs nothing, which the next check relies on.
    EXPECT_EQ(CardData("atk", 1).GetText(), "Deal 8");
    EXPECT_TRUE(m_app.Log().Lines(LogLevel::Error).empty());
    // Two abilities: the whole list names no ability, so the error text shows even though both have texts.
    EXPECT_EQ(CardData("two").GetText(), "two:選択中の言語のテキストが登録されていません");
    EXPECT_EQ(m_app.Log().Lines(LogLevel::Error),
              std::vector<std::string>{"two:選択中の言語のテキストが登録されていません"});
    // A card without a level row gives an empty text, not the visible error.
    EXPECT_EQ(CardData("ghost").GetText(), "");
}

// The card row is used when the level row leaves the group empty, and without either row the
// result is empty.
TEST_F(RecordTextsTest, ReactionGroupPrefersTheLevelRow) {
    EXPECT_EQ(CardData("atk", 2).GetTargetReactionGroupID(), "react_l2");
    EXPECT_EQ(CardData("atk", 1).GetTargetReactionGroupID(), "react_card");
    EXPECT_EQ(CardData("ghost").GetTargetReactionGroupID(), "");
}

// The abilities overlap on purpose: g1, g2, Poison and the made cards each come up more than once.
// The list is ordered by kind, not by ability, and made cards carry the prefix "CM=".
TEST_F(RecordTextsTest, CardCommentaryListsGlossaryThenBuffsThenMadeCardsOnce) {
    EXPECT_EQ(CardData("keys").GetCommentaryGlossaryIDs(),
              (std::vector<std::string>{"g1", "g2", "Poison", "CM=cA", "CM=cB"}));
}

TEST_F(RecordTextsTest, CharmTextsAndCommentary) {
    CharmData charm("charm", false);
    // "missing" has no row and leaves no trace in the text.
    EXPECT_EQ(charm.GetCharmAbilityText(), "Max HP up");
    CharmData empty("empty", false);
    // A charm without abilities shows a message that begins with its ID.
    EXPECT_EQ(empty.GetCharmAbilityText(), "emptyのアビリティが空です。");

    auto subs = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"buff", "cards", "cardsOwn"});
    CharmData withSubs("charm", subs);
    // A sub ability with a glossary key is listed by that key and not by its cards, so c9 and c3
    // stay out. "cards" has no key and lists c1 and c2, the repeated c1 once.
    EXPECT_EQ(withSubs.GetCommentaryGlossaryIDs(),
              (std::vector<std::string>{"k1", "k2", "Protection", "CM=c1", "CM=c2"}));
}

TEST_F(RecordTextsTest, SpecialCardAnswersFromItsMasterRow) {
    SpecialCardData card("sp1");
    EXPECT_EQ(card.GetName(), "Golem");
    EXPECT_EQ(card.GetBackgroundName(), "bg_forest");
    EXPECT_EQ(card.GetSummonText(), "Summon");
    EXPECT_EQ(card.GetPassiveText(), "Guard");
    EXPECT_EQ(card.GetAbilityIDs(), (std::vector<std::string>{"poison", "dmg8"}));
    // Only the buff name is listed here; the glossary IDs g1 and g2 of the same ability are not,
    // unlike on a card.
    EXPECT_EQ(card.GetCommentaryGlossaryIDs(), std::vector<std::string>{"Poison"});

    SpecialCardData missing("sp9");
    EXPECT_EQ(missing.GetName(), "");
    EXPECT_TRUE(missing.GetAbilityIDs().empty());
    // A row added later is found by a record that already failed to find it, so a miss is not
    // remembered.
    Master().specialCards.push_back({"sp9", "", "bg_late", "", "", 1});
    EXPECT_EQ(missing.GetBackgroundName(), "bg_late");  // looked up again while missing
}

}  // namespace
}  // namespace Zelt::App::Save::Test
