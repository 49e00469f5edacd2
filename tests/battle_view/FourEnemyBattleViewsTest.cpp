/*
 * Plays sample battles with the real views up to the player's first turn and checks what is on
 * screen there. The four-enemy tests run once for each battle named in the suite and look at
 * panels, intent icons and overlaps. The others use the two-crab battle and drive it with key
 * presses, follow health and defeat, and compare the target rows, cancel button and pile buttons
 * with the battle's state. HUD changes fade over several frames, so the tests step some before
 * reading visibility.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/tokens/Enemy.h"
#include "battle_view/BattleButtonViews.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/NextEventViews.h"
#include "battle_view/StatusViews.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::View {
namespace FourEnemyBattleViews {

// A four-enemy battle of the sample master with the real views, opened at the player's first turn.
class FourEnemyBattleTest : public Testing::ScenePlayTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Reaches through the views, which exist only once a battle has been opened; the tests assert
    // them first.
    EnemyStatusLayoutView& Layout() const { return *views->Status()->Layout(); }
};

TEST_P(FourEnemyBattleTest, EveryEnemyHasItsPanelAndIntentOnTheFirstTurn) {
    OpenBattleToFirstTurn(std::vector<std::string>(8, "card_lantern_strike"), 30, GetParam());
    ASSERT_NE(views, nullptr);
    // The panel's slot and the enemy's index in the field must agree, so each panel is compared
    // with the enemy by address.
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        const auto& enemy = context->FieldEnemies()[slot];
        ASSERT_NE(enemy, nullptr);
        auto* panel = Layout().PanelAt(slot);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Enemy(), enemy.get());
        EXPECT_TRUE(panel->IsShow());
        auto icons =
            panel->GetStatusDecoratorRootView()->NextEventIconRoot()->GetNode().GetComponentsInChildren<NextEventView>();
        // Exactly one icon is required before icons[0] is read.
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(icons[0]->IsAssetLoaded());
    }
}

// The target choice's cancel button covers neither an enemy's panel nor the turn-end button.
TEST_P(FourEnemyBattleTest, TheCancelButtonOfATargetChoiceLeavesThePanelsAndTheTurnEndButtonClear) {
    OpenBattleToFirstTurn(std::vector<std::string>(8, "card_lantern_strike"), 30, GetParam());
    ASSERT_NE(views, nullptr);
    Press("Enter");
    // The first press has to lead into the target choice, since the cancel button is examined in
    // that state.
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());
    auto* cancel = views->Hand()->CancelButton();
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->ActiveInHierarchy());
    struct Box {
        float left, bottom, right, top;
    };
    auto box = [](const Engine::SceneNode& node) {
        const auto corners = node.GetRectTransform()->WorldCorners();
        // Two opposite corners are enough for an upright rectangle: corner 0 is the lower left and
        // corner 2 the upper right.
        return Box{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    };
    auto overlaps = [](const Box& a, const Box& b) {
        // The comparisons are strict, so boxes that merely touch do not overlap: a right edge at
        // 10 beside a left edge at 10 is clear.
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    const Box x = box(*cancel);
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        auto* panel = Layout().PanelAt(slot);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(overlaps(x, box(panel->GetNode())));
    }
    auto* turnEnd = Engine::FindFirst<TurnEndButtonView>();
    ASSERT_NE(turnEnd, nullptr);
    EXPECT_FALSE(overlaps(x, box(turnEnd->GetNode())));
}

// Every battle listed here needs enemies in slots 0 to 3, because the tests require a panel for
// each.
INSTANTIATE_TEST_SUITE_P(Battles, FourEnemyBattleTest, ::testing::Values("battle_lab_quartet", "battle_lab_boss"));

// The sample battle (two moss crabs of 18) with a hand of strikes (6 damage each).
class TargetListAndPileButtonsTest : public Testing::ScenePlayTest {
protected:
    // When a fatal assertion fails in SetUp, gtest skips the test body, so the tests use the views
    // without checking them again.
    void SetUp() override {
        ScenePlayTest::SetUp();
        OpenBattleToFirstTurn(std::vector<std::string>(8, "card_lantern_strike"), 30);
        ASSERT_NE(views, nullptr);
    }

    // A row counts only if it and its parents are active, so closing the whole list brings the
    // number to 0 without touching the rows.
    int ShownRows() const {
        int shown = 0;
        for (const auto& row : views->Effects()->Selector()->Elements())
            if (row.Get() && row.Get()->GetNode().ActiveInHierarchy()) ++shown;
        return shown;
    }
    MenuElementSelectorView& Button(MenuElementSelectorView::MenuType type) const {
        return *views->CardEffects()->MenuButton(type);
    }
    static float Alpha(MenuElementSelectorView& button) { return Engine::Ui::CanvasGroup::EffectiveAlpha(button.GetNode()); }
    static bool Hit(MenuElementSelectorView& button) {
        return Engine::Ui::CanvasGroup::EffectiveBlocksRaycasts(button.GetNode());
    }
};

TEST_F(TargetListAndPileButtonsTest, ARowGoesWithItsEnemyAndTheLastKillLeavesNoRowBeforeTheReward) {
    // Holds its own pointers to both crabs, so their state can still be read once they are
    // defeated.
    auto crabs = std::vector{context->FieldEnemies()[0], context->FieldEnemies()[1]};
    // One strike each is enough.
    for (const auto& crab : crabs) crab->Health().ForceSetHealth(6, nullptr);
    bool decided = false;
    subscriptions->Add(context->GetAction<BattleResultAction>()->OnBeforeResultAsObservable().Subscribe(
        [&decided](const auto&) { decided = true; }));

    // The first strike: the list shows both crabs while the target is chosen.
    Press("Enter");
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());
    EXPECT_EQ(ShownRows(), 2);
    Press("Enter");
    app->StepUntil([&] { return crabs[0]->IsDead(); }, 300);
    // The wait above may also end by running out of frames, so the death is asserted separately.
    ASSERT_TRUE(crabs[0]->IsDead());
    app->StepFrames(120);
    EXPECT_EQ(ShownRows(), 0);

    // The second strike kills the last crab: its row goes with it, not with the end of the play.
    Press("Enter");
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());
    EXPECT_EQ(ShownRows(), 1);
    bool defeated = false;
    subscriptions->Add(crabs[1]->OnDefeatAsObservable().Subscribe(
        [&defeated](const TokenOperator::DefeatEvent&) { defeated = true; }));
    // The confirming key is only scripted here. The test steps the frames itself and can stop at
    // the moment of defeat, before the result is decided.
    script->Tap("Keyboard/Enter", 2);
    ASSERT_TRUE(app->StepUntil([&] { return defeated; }, 600));
    // Shows that the row's removal is checked before the result: the battle has not been decided
    // yet when the rows are counted.
    EXPECT_FALSE(decided);
    app->StepFrames(2);
    EXPECT_EQ(ShownRows(), 0);
    // The rows must have let go of their enemies too, not just be out of sight.
    for (const auto& row : views->Effects()->Selector()->Elements()) EXPECT_EQ(row.Get()->CurrentEnemy(), nullptr);
    ASSERT_TRUE(app->StepUntil([&] { return decided; }, 2000));
    EXPECT_EQ(ShownRows(), 0);
}

TEST_F(TargetListAndPileButtonsTest, TheCancelButtonOfATargetChoiceFadesWithTheHand) {
    Press("Enter");
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());
    auto* cancel = views->Hand()->CancelButton();
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->ActiveSelf());
    EXPECT_FLOAT_EQ(Engine::Ui::CanvasGroup::EffectiveAlpha(*cancel), 1.0f);
    // A battle decided during the choice hides the HUD while the choice still stands.
    auto* hud = context->GetAction<HUDChangeAction>();
    hud->Hide(HUDType::All);
    app->StepFrames(30);
    ASSERT_FALSE(views->Hand()->IsShow());
    EXPECT_TRUE(cancel->ActiveSelf());
    // The button stays active, since the choice still stands, and disappears through its alpha
    // alone. Showing the HUD again therefore brings it back without reopening the choice.
    EXPECT_FLOAT_EQ(Engine::Ui::CanvasGroup::EffectiveAlpha(*cancel), 0.0f);
    hud->Show(HUDType::Default);
    app->StepFrames(30);
    EXPECT_FLOAT_EQ(Engine::Ui::CanvasGroup::EffectiveAlpha(*cancel), 1.0f);
}

TEST_F(TargetListAndPileButtonsTest, EachPileButtonShowsHidesAndTakesThePointerWithItsPilesView) {
    using MenuType = MenuElementSelectorView::MenuType;
    auto* side = views->HandSide();
    ASSERT_NE(side, nullptr);
    struct Case {
        MenuType type;
        UI::AnimatableUI* pile;
    };
    // Pairs each button with the pile view it has to follow.
    const Case piles[] = {{MenuType::Deck, side->Deck()}, {MenuType::Cemetery, side->Cemetery()},
                          {MenuType::Exclude, side->Exclude()}};
    // Takes the pile's own state as the expected value: alpha 1 and pointer hits when shown, alpha
    // 0 and none when not. The piles are also checked directly before each call, as agreement
    // alone would not show which state is right.
    auto expectFollows = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& c : piles) {
            SCOPED_TRACE(static_cast<int>(c.type));
            auto& button = Button(c.type);
            EXPECT_FLOAT_EQ(Alpha(button), c.pile->IsShow() ? 1.0f : 0.0f);
            EXPECT_EQ(Hit(button), c.pile->IsShow());
        }
    };
    // No card has been exiled: the exclusion pile and its button stay away, the others are there.
    EXPECT_TRUE(side->Deck()->IsShow());
    EXPECT_TRUE(side->Cemetery()->IsShow());
    EXPECT_FALSE(side->Exclude()->IsShow());
    expectFollows("first turn");

    auto* hud = context->GetAction<HUDChangeAction>();
    hud->Hide(HUDType::All);
    app->StepFrames(30);
    EXPECT_FALSE(side->Deck()->IsShow());
    expectFollows("the HUD hidden");

    hud->Show(HUDType::Default);
    app->StepFrames(30);
    EXPECT_TRUE(side->Deck()->IsShow());
    // Showing the default HUD must not bring the exclusion pile along; it takes the separate
    // message published below.
    EXPECT_FALSE(side->Exclude()->IsShow());
    expectFollows("the HUD shown again without an exiled card");

    // Once a card is exiled the battle shows the exclusion pile, and its button comes with it.
    Engine::MessageBroker::Default().Publish(HUDChangeData{HUDType::CardExclude, true});
    app->StepFrames(30);
    EXPECT_TRUE(side->Exclude()->IsShow());
    expectFollows("a card exiled");
}

}  // namespace FourEnemyBattleViews
}  // namespace Zelt::App::Battle::View
