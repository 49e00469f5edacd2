#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"

namespace Zelt::App::Battle::View {
namespace {

// A hand of strikes against two crabs: which card is played, and where, shows which presses arrived.
constexpr const char* k_deck[] = {"card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike"};

struct KeyCase {
    const char* name;
    std::vector<std::string> keys;
    int playedHandIndex;  // -1: nothing played
    int targetSlot;
};

// The battle scene with its real views, the real "Battle" map and a scripted keyboard: no scripted
// player and no UI message from a test, only presses.
class ControllerPlayTest : public Testing::ScenePlayTest {
protected:
    void OpenBattleToFirstTurn() { ScenePlayTest::OpenBattleToFirstTurn({std::begin(k_deck), std::end(k_deck)}); }
};

TEST_F(ControllerPlayTest, KeyPressesPlayTheFocusedCardAtTheChosenEnemy) {
    const std::vector<KeyCase> cases = {
        {"submit twice: the first card at the first enemy", {"Enter", "Enter"}, 0, 0},
        {"right in the hand and in the target choice", {"RightArrow", "Enter", "RightArrow", "Enter"}, 1, 1},
        {"escape leaves the target choice; the cursor moves on",
         {"Enter", "Escape", "RightArrow", "RightArrow", "Enter", "Enter"}, 2, 0},
        {"escape alone plays nothing", {"Enter", "Escape"}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenBattleToFirstTurn();
        ASSERT_NE(context, nullptr);
        std::vector<std::string> hand;
        for (int i = 0; i < context->Hand().Count(); ++i) hand.push_back(context->Hand()[i]->Guid());
        ASSERT_GE(hand.size(), 3u);
        for (const auto& key : c.keys) Press(key);
        app->StepFrames(120);

        auto& enemies = context->FieldEnemies();
        ASSERT_GE(enemies.Count(), 2);
        if (c.playedHandIndex < 0) {
            EXPECT_TRUE(played.empty());
            for (int slot = 0; slot < 2; ++slot)
                EXPECT_EQ(enemies[slot]->Health().CurrentValue(), enemies[slot]->Health().Max()) << slot;
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0], hand[static_cast<std::size_t>(c.playedHandIndex)]);
        for (int slot = 0; slot < 2; ++slot) {
            const auto& health = enemies[slot]->Health();
            if (slot == c.targetSlot) {
                EXPECT_EQ(health.CurrentValue(), health.Max() - 6) << slot;
            } else {
                EXPECT_EQ(health.CurrentValue(), health.Max()) << slot;
            }
        }
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
