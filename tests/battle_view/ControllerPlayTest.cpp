#include <gtest/gtest.h>

#include "ScreenRectTestSupport.h"

#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "battle_view/BattleButtonViews.h"
#include "battle_view/BattleMenuViews.h"
#include "battle_view/CardHandView.h"
#include "engine/scene/Find.h"
#include "battle_view/EnemySelectorView.h"
#include "battle_view/SpecialCardViews.h"
#include "battle_view/StatusViews.h"
#include "battle_view/TokenViews.h"
#include "engine/ui/RectMath.h"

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

// The operation guide names the buttons of the current layer in the words of the device last used.
TEST_F(ControllerPlayTest, TheOperationGuideShowsTheCurrentLayersButtonsForTheDeviceInUse) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* guide = Engine::FindFirst<OperationGuideRootView>();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->Text(), nullptr);
    auto shown = [&] { return guide->Text()->GetText(); };
    auto has = [&](const std::string& part) { return shown().find(part) != std::string::npos; };
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Hand);
    EXPECT_TRUE(has("[Enter] Play the card\n")) << shown();
    // C only takes the cursor to the turn-end button, so its line must not promise the turn's end.
    EXPECT_TRUE(has("[C] Go to End Turn\n")) << shown();
    EXPECT_FALSE(has("[C] End Turn")) << shown();
    EXPECT_TRUE(has("[Tab] Menu")) << shown();
    Press("C");
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::TurnEndButton);
    EXPECT_TRUE(has("[Enter] End Turn\n")) << shown();
    Press("C");
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::TurnEndButton) << "a second C stays put";
    EXPECT_TRUE(played.empty());
    Press("Escape");
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Hand);

    Press("Enter");  // the strike waits for its target
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Target);
    // The keyboard's words serve the mouse too: they also say that a click on an enemy plays the card.
    EXPECT_TRUE(has("[Enter] Use, or click an enemy\n")) << shown();
    EXPECT_TRUE(has("[Esc] Back")) << shown();
    EXPECT_FALSE(has("End Turn")) << "only the layer's own buttons";

    // A pad's button: the same layer in the pad's words.
    script->Tap("Gamepad/Dpad/Right", 2);
    app->StepFrames(40);
    EXPECT_NE(guide->CurrentDevice(), InputManagement::KeyDevice::Keyboard);
    EXPECT_FALSE(has("Enter")) << shown();
    EXPECT_TRUE(has("Use on this enemy")) << shown();
    script->Tap("Gamepad/East", 2);
    app->StepFrames(40);
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Hand);
    EXPECT_TRUE(has("End Turn")) << shown();
    EXPECT_FALSE(has("Tab")) << shown();

    // Back on the keyboard.
    Press("RightArrow");
    EXPECT_EQ(guide->CurrentDevice(), InputManagement::KeyDevice::Keyboard);
    EXPECT_TRUE(has("[Tab] Menu")) << shown();

    // Right past the last card puts the cursor on the turn-end button: Enter there ends the turn, and
    // the guide says so instead of offering to play a card.
    for (int i = 0; i < context->Hand().Count(); ++i) Press("RightArrow");
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::TurnEndButton);
    EXPECT_TRUE(has("[Enter] End Turn\n")) << shown();
    EXPECT_FALSE(has("Play the card")) << shown();
    Press("Escape");
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Hand);
    EXPECT_TRUE(has("[Enter] Play the card\n")) << shown();
}

// The target choice's own parts, its cancel button, its rows and its guide, are there while the
// player chooses, and go as the strike begins: the choice's layer stays current through the play,
// where nothing can be backed out of or chosen.
TEST_F(ControllerPlayTest, TheTargetChoicesPartsGoAsTheStrikeBeginsAndComeBackForTheNextChoice) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* hand = Engine::FindFirst<CardHandView>();
    auto* guide = Engine::FindFirst<OperationGuideRootView>();
    auto* use = context->GetAction<CardUsingAction>();
    ASSERT_TRUE(hand && hand->CancelButton() && guide && guide->Text() && use);
    auto shownRows = [] {
        int count = 0;
        for (auto* row : Engine::FindAll<EnemySelectorViewElement>()) count += row->CurrentEnemy() ? 1 : 0;
        return count;
    };
    auto expectChoosing = [&] {
        EXPECT_TRUE(hand->CancelButton()->ActiveInHierarchy());
        EXPECT_EQ(shownRows(), 2);
        EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Target);
        EXPECT_NE(guide->Text()->GetText().find("Use, or click an enemy"), std::string::npos);
    };

    Press("Enter");
    {
        SCOPED_TRACE("first choice");
        expectChoosing();
    }
    script->Tap("Keyboard/Enter", 2);
    ASSERT_TRUE(app->StepUntil([&] { return !played.empty(); }, 200)) << "the strike begins";
    for (int frame = 0; use->IsPlaying(); ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_LT(frame, 2000);
        EXPECT_FALSE(hand->CancelButton()->ActiveInHierarchy());
        EXPECT_EQ(shownRows(), 0);
        EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::None);
        EXPECT_EQ(guide->Text()->GetText().find("Use, or click an enemy"), std::string::npos);
        if (::testing::Test::HasFailure()) break;
        app->StepFrames(1);
    }
    ASSERT_TRUE(app->StepUntil([&] { return guide->CurrentLayer() == OperationGuideRootView::Layer::Hand; }, 600));
    EXPECT_FALSE(hand->CancelButton()->ActiveInHierarchy());

    app->StepFrames(120);
    Press("Enter");
    SCOPED_TRACE("the next choice");
    expectChoosing();
}

// A card that needs no target plays from the hand's layer, which stays current through the play while
// the hand takes no key: the guide names none of the hand's keys until the hand waits again.
TEST_F(ControllerPlayTest, TheHandsGuideGoesWhileACardWithoutATargetPlaysAndComesBackAfter) {
    const std::vector<std::string> guards(8, "card_warding_glow");
    ScenePlayTest::OpenBattleToFirstTurn(guards);
    ASSERT_NE(context, nullptr);
    auto* guide = Engine::FindFirst<OperationGuideRootView>();
    auto* use = context->GetAction<CardUsingAction>();
    auto* turn = context->GetAction<PlayerThinkingHandAction>();
    ASSERT_TRUE(guide && guide->Text() && use && turn);
    auto names = [&](const char* line) { return guide->Text()->GetText().find(line) != std::string::npos; };
    ASSERT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Hand);
    ASSERT_TRUE(names("[Enter] Play the card"));

    script->Tap("Keyboard/Enter", 2);
    ASSERT_TRUE(app->StepUntil([&] { return use->IsPlaying(); }, 200)) << "the guard is played";
    int frames = 0;
    for (; use->IsPlaying(); ++frames) {
        SCOPED_TRACE(frames);
        ASSERT_LT(frames, 2000);
        ASSERT_TRUE(turn->IsCurrentInputLayer()) << "the play runs from the hand's layer";
        EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::None);
        EXPECT_FALSE(names("Play the card")) << guide->Text()->GetText();
        EXPECT_FALSE(names("Menu")) << guide->Text()->GetText();
        if (::testing::Test::HasFailure()) break;
        app->StepFrames(1);
    }
    EXPECT_GT(frames, 10) << "the play took its frames";
    ASSERT_EQ(played.size(), 1u);
    ASSERT_TRUE(app->StepUntil([&] { return turn->IsInputAccepting(); }, 600)) << "the hand waits again";
    app->StepFrames(1);
    EXPECT_EQ(guide->CurrentLayer(), OperationGuideRootView::Layer::Hand);
    EXPECT_TRUE(names("[Enter] Play the card")) << guide->Text()->GetText();
}

// The battle shows the run's money, and follows it when it changes (an enemy's theft, a card's gain).
TEST_F(ControllerPlayTest, TheBattleShowsTheRunsMoneyAndFollowsItsChanges) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* money = Engine::FindFirst<BattleMoneyView>();
    ASSERT_NE(money, nullptr);
    ASSERT_NE(money->Text(), nullptr);
    EXPECT_EQ(money->Text()->GetText(), std::to_string(Save::UserData::Instance().Map().Data()->Money()))
        << "the run's money as the battle began";
    context->Partner()->Money().Set(137);
    EXPECT_EQ(money->Text()->GetText(), "137");
    context->Partner()->Money().Take(-30);
    EXPECT_EQ(money->Text()->GetText(), "107");

    // It stands clear of the buttons beside it, the target rows shown along the top and the partner.
    const auto area = Testing::ScreenRectOf(money->GetNode());
    std::vector<Engine::SceneNode*> others;
    for (auto* row : Engine::FindAll<EnemySelectorViewElement>(Engine::IncludeInactive::Yes)) others.push_back(&row->GetNode());
    ASSERT_FALSE(others.empty());
    others.push_back(&Engine::FindFirst<CharmTreeSelectorView>(Engine::IncludeInactive::Yes)->GetNode());
    others.push_back(&Engine::FindFirst<BattleSpecialCardPanelSelectorView>(Engine::IncludeInactive::Yes)->GetNode());
    others.push_back(&Engine::FindFirst<PartnerView>(Engine::IncludeInactive::Yes)->GetNode());
    for (auto* other : others) EXPECT_FALSE(Testing::Overlaps(area, Testing::ScreenRectOf(*other))) << other->Name();
}

// The matron calls two crabs; the one between is defeated. While the camera leans in, the target rows
// stand over the living enemies' slots, on the screen and clear of the menu buttons.
TEST_F(ControllerPlayTest, TargetRowsStayOnScreenOverTheLivingEnemiesSlotsAfterAKill) {
    ScenePlayTest::OpenBattleToFirstTurn({std::begin(k_deck), std::end(k_deck)}, 10, "battle_v2_elite");
    ASSERT_NE(context, nullptr);
    Press("C");
    Press("Enter");
    ASSERT_TRUE(app->StepUntil([&] { return turns >= 2; }, 20000));
    auto& enemies = context->FieldEnemies();
    ASSERT_GE(enemies.Count(), 3);
    ASSERT_TRUE(enemies[1] && enemies[2]) << "the matron called two crabs";
    enemies[1]->Health().ForceSetHealth(1, nullptr);
    Press("Enter");
    Press("RightArrow");
    Press("Enter");  // the strike at the crab between
    app->StepFrames(600);
    ASSERT_FALSE(enemies[1] && !enemies[1]->IsDead()) << "the crab between is defeated";
    ASSERT_TRUE(enemies[2] && !enemies[2]->IsDead());

    Press("Enter");  // the next strike waits for its target
    std::vector<EnemySelectorViewElement*> shown;
    for (auto* row : Engine::FindAll<EnemySelectorViewElement>())
        if (row->CurrentEnemy()) shown.push_back(row);
    ASSERT_EQ(shown.size(), 2u);
    const Engine::Rect screen{0.0f, 0.0f, 1920.0f, 1080.0f};
    std::vector<Engine::SceneNode*> buttons;
    for (auto* button : Engine::FindAll<MenuElementSelectorView>()) buttons.push_back(&button->GetNode());
    ASSERT_FALSE(buttons.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const auto rect = Testing::ScreenRectOf(shown[i]->GetNode());
        EXPECT_GE(rect.x, screen.x);
        EXPECT_LE(rect.x + rect.width, screen.width);
        for (auto* button : buttons) EXPECT_FALSE(Testing::Overlaps(rect, Testing::ScreenRectOf(*button))) << button->Name();
        const int slot = i == 0 ? 0 : 2;
        EXPECT_EQ(shown[i]->CurrentEnemy(), enemies[slot].get());
        EXPECT_FLOAT_EQ(rect.x + rect.width / 2.0f, 960.0f + k_enemySlotX[slot]) << "over its enemy's slot";
    }
}

// The special-card panel opens clear of the button that opens it and of the partner, whose portrait
// and health its rows would hide.
TEST_F(ControllerPlayTest, TheSpecialCardPanelStandsClearOfItsButtonAndThePartner) {
    OpenBattleToFirstTurn();
    ASSERT_NE(context, nullptr);
    auto* panel = Engine::FindFirst<BattleSpecialCardPanelView>(Engine::IncludeInactive::Yes);
    auto* button = Engine::FindFirst<BattleSpecialCardPanelSelectorView>(Engine::IncludeInactive::Yes);
    auto* partnerPanel = Engine::FindFirst<PartnerStatusView>(Engine::IncludeInactive::Yes);
    auto* partner = Engine::FindFirst<PartnerView>(Engine::IncludeInactive::Yes);
    ASSERT_TRUE(panel && button && partnerPanel && partner);
    const auto area = Testing::ScreenRectOf(panel->GetNode());
    for (auto* other : {&button->GetNode(), &partnerPanel->GetNode(), &partner->GetNode()})
        EXPECT_FALSE(Testing::Overlaps(area, Testing::ScreenRectOf(*other))) << other->Name();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
