#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "engine/scene/Find.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"

namespace Zelt::App::Battle::View {
namespace {

// A hand of strikes against two crabs: which card is played, and where, shows which presses arrived.
constexpr const char* k_deck[] = {"card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
                                  "card_lantern_strike", "card_lantern_strike"};

// Steps with the pointer: one card under it, then clicks; what was played shows which pointer
// events reached the battle input.
struct PointerCase {
    const char* name;
    int hoveredCard;
    int clicksOnHovered;  // clicks on the hovered card
    int thenClickCard;    // -1: none; else a click on that card in the target choice
    bool played;
};

// The battle scene with its real views and the pointer: no scripted player, no key and no UI message
// from a test.
class PointerPlayTest : public Testing::ScenePlayTest {
protected:
    void OpenBattleToFirstTurn() {
        ScenePlayTest::OpenBattleToFirstTurn({std::begin(k_deck), std::end(k_deck)});
        if (HasFatalFailure()) return;
        // The drawn cards are released to the turn at once and still fly in: wait until the fan is laid.
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        std::vector<Engine::Vector3> last;
        int still = 0;
        const bool laid = app->StepUntil(
            [&] {
                std::vector<Engine::Vector3> now;
                for (int i = 0; i < hand->Root()->ChildCount(); ++i) now.push_back(hand->Root()->GetChild(i).Position());
                still = now == last ? still + 1 : 0;
                last = std::move(now);
                return still >= 10;
            },
            600);
        ASSERT_TRUE(laid) << "the hand's cards come to rest";
    }

    // The pointer over the middle of a hand card's rectangle as it stands now.
    void PointAt(int childIndex) {
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        ASSERT_LT(childIndex, hand->Root()->ChildCount());
        auto& card = hand->Root()->GetChild(childIndex);
        Engine::Ui::PointerInput::Instance().MoveTo(
            Engine::Ui::RectMath::ScreenRect(*card.GetNode().GetRectTransform()).Center());
        app->StepFrames(40);
    }
    void Click() {
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.Press(Engine::Ui::PointerButton::Left);
        app->StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app->StepFrames(40);
    }
};

TEST_F(PointerPlayTest, ThePointerFocusesAndPlaysACardAtTheFocusedEnemy) {
    const std::vector<PointerCase> cases = {
        {"hovering focuses; a click arms, the next plays, a click on it chooses the target", 2, 2, 2, true},
        {"hovering and one click only arm the card", 1, 1, -1, false},
        {"a click on another card in the target choice leaves it", 2, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OpenBattleToFirstTurn();
        ASSERT_NE(context, nullptr);
        auto* hand = Engine::FindFirst<CardHandView>();
        ASSERT_TRUE(hand);
        std::vector<std::string> guids;
        for (int i = 0; i < context->Hand().Count(); ++i) guids.push_back(context->Hand()[i]->Guid());
        ASSERT_GE(guids.size(), 3u);
        PointAt(c.hoveredCard);
        EXPECT_EQ(hand->FocusIndex(), c.hoveredCard) << "the pointer's entry focuses the card";
        for (int i = 0; i < c.clicksOnHovered; ++i) Click();
        if (c.thenClickCard >= 0) {
            PointAt(c.thenClickCard);
            Click();
        }
        app->StepFrames(120);
        auto& enemies = context->FieldEnemies();
        ASSERT_GE(enemies.Count(), 2);
        if (!c.played) {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max());
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0], guids[static_cast<std::size_t>(c.hoveredCard)]);
        EXPECT_EQ(enemies[0]->Health().CurrentValue(), enemies[0]->Health().Max() - 6);
        EXPECT_EQ(enemies[1]->Health().CurrentValue(), enemies[1]->Health().Max());
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
