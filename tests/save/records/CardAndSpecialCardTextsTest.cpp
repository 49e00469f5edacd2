#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "save/SaveTestSupport.h"
#include "engine/rx/Subscription.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"

namespace Zelt::App::Save::Test {
namespace {

class UsedCountStreamTest : public SaveTest {};

TEST_F(UsedCountStreamTest, EmitsTheCountAndThenEachChangePolledPerFrame) {
    CardData card("c1");
    card.IncrementAbilityUsedCount(9, 1);
    std::vector<int> seen;
    auto subscription = card.AbilityUsedCountAsObservable(9, 1).Subscribe([&](int count) { seen.push_back(count); });
    EXPECT_EQ(seen, (std::vector<int>{1}));

    // Two increments within one frame show as one change; entries added later for other pairs (which
    // may move the list's storage) do not disturb the watch.
    card.IncrementAbilityUsedCount(9, 1);
    card.IncrementAbilityUsedCount(9, 1);
    for (int i = 0; i < 20; ++i) card.GetAbilityUsedCount(100 + i, 0);
    m_app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    m_app.StepFrames(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));

    // The preview card that shares the counters sees the same entry.
    CardData preview("c1", 2);
    preview.SetAbilityUsedData(card);
    std::vector<int> previewSeen;
    auto previewSubscription =
        preview.AbilityUsedCountAsObservable(9, 1).Subscribe([&](int count) { previewSeen.push_back(count); });
    card.IncrementAbilityUsedCount(9, 1);
    m_app.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(previewSeen, (std::vector<int>{3, 4}));

    subscription.Dispose();
    card.IncrementAbilityUsedCount(9, 1);
    m_app.StepFrames(1);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(previewSeen, (std::vector<int>{3, 4, 5}));
}

TEST_F(UsedCountStreamTest, AskingCreatesTheEntryAndTheStreamOutlivesTheCard) {
    std::vector<int> seen;
    std::optional<Engine::Subscription> subscription;
    {
        CardData card("c1");
        subscription.emplace(card.AbilityUsedCountAsObservable(10, 2).Subscribe([&](int count) { seen.push_back(count); }));
        ASSERT_EQ(card.AbilityUsedDataList().size(), 1u);
        EXPECT_EQ(card.AbilityUsedDataList()[0].Count(), 0);
    }
    m_app.StepFrames(2);
    EXPECT_EQ(seen, (std::vector<int>{0}));
    subscription->Dispose();
}

class SpecialCardTextsTest : public SaveTest {
protected:
    SpecialCardTextsTest() {
        Master().specialCards = {{"sp1", "", "bg", "sum1", "pas1", 3}, {"sp2", "", "", "", "", 2},
                                 {"sp3", "", "", "", "", 2}};
        Master().glossaryTexts = {{"sum1", "Summons a fox."}, {"pas1", "Guards."}};
        Master().glossaryNames = {{"sp1", "Fox"}, {"sp2", "Owl"}, {"sp3", "Cat"}};
        // Listed out of ID order; "solo" does not hold sp1.
        Master().groups = {{"trio", {"sp3", "sp1", "sp2"}, "With {0} and {1}: +2."},
                           {"duo", {"sp1", "sp2"}, "Beside {0}."},
                           {"solo", {"sp2"}, "Alone."}};
    }
};

TEST_F(SpecialCardTextsTest, TextsJoinSummonPassiveAndGroupCombinations) {
    SpecialCardData card("sp1");
    EXPECT_EQ(card.GetSummonEffectText(), "Summons a fox.\nGuards.\n");
    ASSERT_EQ(card.SpecialCardGroups().size(), 2u);
    EXPECT_EQ(card.SpecialCardGroups()[0].id, "duo");
    EXPECT_EQ(card.SpecialCardGroups()[1].id, "trio");
    // The other members' names in member order.
    EXPECT_EQ(card.GetAllText(), "Summons a fox.\nGuards.\nBeside Owl.With Cat and Owl: +2.");

    // Kept after the first lookup.
    Master().groups.clear();
    EXPECT_EQ(card.SpecialCardGroups().size(), 2u);
}

TEST_F(SpecialCardTextsTest, MissingRowsAndBrokenFormatsLoseNothing) {
    struct Case {
        const char* id;
        std::string effect;
        std::string all;
    };
    const std::vector<Case> cases = {
        {"none", "", "\n\n"},      // no master row: no effect text, no groups
        {"sp3", "\n\n", "\n\nWith Fox and Owl: +2."},
    };
    for (const Case& c : cases) {
        SpecialCardData card(c.id);
        EXPECT_EQ(card.GetSummonEffectText(), c.effect) << c.id;
        EXPECT_EQ(card.GetAllText(), c.all) << c.id;
    }

    // A combination text that asks for more names than the group has is shown as written.
    Master().groups = {{"duo", {"sp1", "sp2"}, "With {0} and {1}."}};
    SpecialCardData card("sp2");
    EXPECT_EQ(card.GetAllText(), "\n\nWith {0} and {1}.");
    EXPECT_EQ(m_app.Log().Lines(Engine::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Zelt::App::Save::Test
