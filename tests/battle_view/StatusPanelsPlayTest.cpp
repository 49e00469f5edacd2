#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScenePlayTestSupport.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "battle_view/BattleMenuViews.h"
#include "battle_view/NextEventViews.h"
#include "battle_view/StatusViews.h"
#include "engine/scene/Find.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "master/records/BattleRecordSupport.h"
#include "ui/faces/CommentaryPanel.h"

namespace Zelt::App::Battle::View {
namespace {

// The sample battle (two moss crabs of 18) with the real views, the "Battle" map and a scripted
// keyboard, stepped to the player's first turn with a hand of strikes (6 damage each).
class StatusPanelsPlayTest : public Testing::ScenePlayTest {
protected:
    void OpenBattleToFirstTurn() {
        ScenePlayTest::OpenBattleToFirstTurn(std::vector<std::string>(8, "card_lantern_strike"), 30);
    }

    EnemyStatusLayoutView& Layout() const { return *views->Status()->Layout(); }
    EnemyStatusView* Panel(int slot) const { return Layout().PanelAt(slot); }
    // Selected and drawn so: the frame's node is active and its rim has begun to fade in.
    static bool Framed(StatusViewBase* panel) {
        auto* selector = panel ? panel->GetStatusSelectorView() : nullptr;
        if (!selector || !selector->IsFrameShown()) return false;
        auto* frame = panel->GetNode().GetComponentInChildren<SelectBorderView>(Engine::IncludeInactive::Yes);
        auto* group = frame ? frame->GetNode().GetComponent<Engine::Ui::CanvasGroup>() : nullptr;
        return frame && frame->GetNode().ActiveInHierarchy() && group && group->Alpha() > 0.0f;
    }
    static bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }
    // The gauge's health text: the health after any preview leads it.
    static std::string HealthText(StatusViewBase* panel) {
        auto* gauge = panel ? panel->GetHealthGaugeView() : nullptr;
        auto* text = gauge ? gauge->Text() : nullptr;
        return text ? text->GetText() : std::string();
    }
    TokenViewBase* ViewOf(int slot) const {
        TokenViewBase* view = nullptr;
        Layout().TryGetView(context->FieldEnemies()[slot]->Guid(), view);
        return view;
    }

};

TEST_F(StatusPanelsPlayTest, ThePanelsShowTheCombatantsAndFollowTheTargetCursor) {
    OpenBattleToFirstTurn();
    ASSERT_NE(views, nullptr);
    // Both crabs have their shown panel at their slot's anchor, linked to their view; the partner's is shown.
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        auto* panel = Panel(slot);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->NameText(), "Moss Crab");
        EXPECT_TRUE(panel->IsShow());
        EXPECT_TRUE(StartsWith(HealthText(panel), "18")) << HealthText(panel);
        ASSERT_NE(ViewOf(slot), nullptr);
        EXPECT_EQ(StatusViewOf(*ViewOf(slot)), panel);
        EXPECT_TRUE(panel->GetStatusSelectorView()->Interactable()) << "the hand layer is current";
        // Each crab announced its first action on its panel.
        auto icons = panel->GetStatusDecoratorRootView()->NextEventIconRoot()->GetNode().GetComponentsInChildren<NextEventView>();
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(icons[0]->IsAssetLoaded());
    }
    EXPECT_EQ(Panel(2), nullptr);
    auto* partner = views->Status()->Partner();
    EXPECT_TRUE(partner->IsShow());
    EXPECT_EQ(partner->NameText(), "Tirwen");
    EXPECT_TRUE(StartsWith(HealthText(partner), "100")) << HealthText(partner);

    // The first strike goes to the target choice: the first crab is framed and previews the hit.
    Press("Enter");
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());
    EXPECT_TRUE(Framed(Panel(0)));
    EXPECT_FALSE(Framed(Panel(1)));
    EXPECT_TRUE(StartsWith(HealthText(Panel(0)), "12<size=25>(-6)</size>")) << HealthText(Panel(0));
    EXPECT_FLOAT_EQ(Panel(0)->GetHealthGaugeView()->GaugeImage()->FillAmount(), 12.0f / 18.0f);
    EXPECT_FLOAT_EQ(Panel(0)->GetHealthGaugeView()->PreviewGauge()->FillAmount(), 1.0f);
    EXPECT_TRUE(StartsWith(HealthText(Panel(1)), "18")) << HealthText(Panel(1));
    EXPECT_TRUE(Layout().FocusCamera().IsActive());
    ASSERT_NE(Layout().CurrentEffect(), nullptr);
    EXPECT_EQ(Layout().CurrentTokenView(), ViewOf(0));
    Engine::Handle<Engine::SceneNode> firstMarker(Layout().CurrentEffect()->Marker());
    EXPECT_TRUE(firstMarker);
    // The partner cannot be a target: its panel is not selectable here.
    EXPECT_FALSE(partner->GetStatusSelectorView()->Interactable());

    // The cursor moves to the second crab: frame, preview and marker follow.
    Press("RightArrow");
    EXPECT_FALSE(Framed(Panel(0)));
    EXPECT_TRUE(Framed(Panel(1)));
    EXPECT_TRUE(StartsWith(HealthText(Panel(0)), "18")) << HealthText(Panel(0));
    EXPECT_TRUE(StartsWith(HealthText(Panel(1)), "12<size=25>(-6)</size>")) << HealthText(Panel(1));
    EXPECT_EQ(Layout().CurrentTokenView(), ViewOf(1));
    app->StepFrames(2);
    EXPECT_FALSE(firstMarker) << "the first marker went";
    ASSERT_NE(Layout().CurrentEffect(), nullptr);
    EXPECT_EQ(Layout().CurrentEffect()->Marker()->Parent(), &ViewOf(1)->GetNode());

    // Escape leaves the choice: no preview, no camera, no marker.
    Press("Escape");
    EXPECT_TRUE(StartsWith(HealthText(Panel(1)), "18")) << HealthText(Panel(1));
    EXPECT_FALSE(Layout().FocusCamera().IsActive());
    EXPECT_EQ(Layout().CurrentEffect(), nullptr);
    EXPECT_EQ(Layout().SelectedCard(), nullptr);
}

// While the focus camera leans in on the aimed-at crab, the panels stay where they are on the screen (the
// pointer aims on them) and the aimed-at crab stays over its panel; back out, the field is as it was.
TEST_F(StatusPanelsPlayTest, TheAimedAtEnemyStaysOverItsFixedPanelWhileTheCameraLeansIn) {
    OpenBattleToFirstTurn();
    ASSERT_NE(views, nullptr);
    auto centre = [](const Engine::SceneNode& node) {
        return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center();
    };
    std::vector<Engine::Vector2> panels, crabs;
    for (int slot = 0; slot < 2; ++slot) {
        panels.push_back(centre(Panel(slot)->GetNode()));
        crabs.push_back(centre(ViewOf(slot)->GetNode()));
    }
    Press("Enter");
    for (int aimed : {0, 1}) {
        SCOPED_TRACE(aimed);
        if (aimed == 1) Press("RightArrow");
        ASSERT_TRUE(Layout().FocusCamera().IsActive());
        app->StepFrames(60);  // the lean has ended
        ASSERT_GT(views->Field()->GetNode().GetTransform().LocalScale().x, 1.01f) << "the camera leans in";
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_NEAR(centre(Panel(slot)->GetNode()).x, panels[static_cast<std::size_t>(slot)].x, 0.5f);
            EXPECT_NEAR(centre(Panel(slot)->GetNode()).y, panels[static_cast<std::size_t>(slot)].y, 0.5f);
        }
        const Engine::Vector2 crab = centre(ViewOf(aimed)->GetNode());
        EXPECT_NEAR(crab.x, crabs[static_cast<std::size_t>(aimed)].x, 2.0f);
        EXPECT_NEAR(crab.y, crabs[static_cast<std::size_t>(aimed)].y, 2.0f);
    }
    Press("Escape");
    app->StepFrames(60);
    for (int slot = 0; slot < 2; ++slot) EXPECT_NEAR(centre(ViewOf(slot)->GetNode()).x, crabs[static_cast<std::size_t>(slot)].x, 1.0f);
}

// The intents ride over their crab's head while the camera leans in and moves the other crab aside,
// never above their row at rest (the target row along the top is over it), and come back to their
// places over the panels with the field.
TEST_F(StatusPanelsPlayTest, TheIntentsStayOverTheirEnemysHeadWhileTheCameraMovesTheField) {
    OpenBattleToFirstTurn();
    ASSERT_NE(views, nullptr);
    auto centre = [](const Engine::SceneNode& node) {
        return Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center();
    };
    auto intent = [this](int slot) -> Engine::SceneNode& {
        return Panel(slot)->GetStatusDecoratorRootView()->NextEventIconRoot()->GetNode();
    };
    std::vector<Engine::Vector2> homes, heights;
    for (int slot = 0; slot < 2; ++slot) {
        homes.push_back(centre(intent(slot)));
        heights.push_back(centre(intent(slot)) - centre(ViewOf(slot)->GetNode()));
    }
    Press("Enter");
    ASSERT_TRUE(Layout().FocusCamera().IsActive());
    app->StepFrames(60);
    const float zoom = views->Field()->GetNode().GetTransform().LocalScale().x;
    ASSERT_GT(zoom, 1.01f) << "the camera leans in";
    ASSERT_GT(std::abs(centre(ViewOf(1)->GetNode()).x + heights[1].x - homes[1].x), 5.0f) << "the other crab moved";
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        const Engine::Vector2 head = centre(intent(slot)) - centre(ViewOf(slot)->GetNode());
        EXPECT_NEAR(head.x, heights[static_cast<std::size_t>(slot)].x * zoom, 1.0f);
        EXPECT_GT(head.y, 0.0f) << "over the crab";
        EXPECT_LE(centre(intent(slot)).y, homes[static_cast<std::size_t>(slot)].y + 0.5f);
    }
    Press("Escape");
    app->StepFrames(60);
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_NEAR(centre(intent(slot)).x, homes[static_cast<std::size_t>(slot)].x, 0.5f);
        EXPECT_NEAR(centre(intent(slot)).y, homes[static_cast<std::size_t>(slot)].y, 0.5f);
    }
}

// The pointer's path: the selection framework calls the selector's own operations.
TEST_F(StatusPanelsPlayTest, PointingAtAPanelMovesTheTargetAndSubmittingItPlaysTheCardThere) {
    OpenBattleToFirstTurn();
    ASSERT_NE(views, nullptr);
    auto* partner = views->Status()->Partner()->GetStatusSelectorView();
    Press("Enter");
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());
    EXPECT_TRUE(Framed(Panel(0)));

    Panel(1)->GetStatusSelectorView()->Selected(true);
    app->StepFrames(5);
    EXPECT_TRUE(Framed(Panel(1)));
    EXPECT_FALSE(Framed(Panel(0)));
    EXPECT_EQ(Layout().CurrentTokenView(), ViewOf(1));
    // The partner is no target: pointing at or submitting its panel changes nothing.
    partner->Selected(true);
    partner->Submit();
    app->StepFrames(5);
    EXPECT_FALSE(Framed(views->Status()->Partner()));
    EXPECT_TRUE(Framed(Panel(1)));
    ASSERT_TRUE(context->GetAction<PlayerThinkingFieldAffectAction>()->IsCurrentInputLayer());

    const auto second = context->FieldEnemies()[1];
    Panel(1)->GetStatusSelectorView()->Submit();
    app->StepFrames(5);
    // While the card plays, pointing at panels changes nothing.
    EXPECT_FALSE(Panel(0)->GetStatusSelectorView()->Interactable());
    Panel(0)->GetStatusSelectorView()->Selected(true);
    EXPECT_FALSE(Framed(Panel(0)));
    app->StepFrames(200);
    EXPECT_EQ(second->Health().CurrentValue(), 12);
    EXPECT_EQ(context->FieldEnemies()[0]->Health().CurrentValue(), 18);
    EXPECT_TRUE(Panel(0)->GetStatusSelectorView()->Interactable()) << "the hand phase again";
}

TEST_F(StatusPanelsPlayTest, ADefeatedEnemysPanelGoesAndTheOthersStay) {
    OpenBattleToFirstTurn();
    ASSERT_NE(views, nullptr);
    ASSERT_NE(Panel(0), nullptr);
    const auto first = context->FieldEnemies()[0];
    // Three strikes at the first crab: 18 - 3 x 6.
    for (int strike = 0; strike < 3; ++strike) {
        Press("Enter");
        Press("Enter");
        app->StepFrames(120);
    }
    ASSERT_TRUE(first->IsDead());
    app->StepFrames(120);
    EXPECT_EQ(Panel(0), nullptr);
    ASSERT_NE(Panel(1), nullptr);
    EXPECT_TRUE(StartsWith(HealthText(Panel(1)), "18")) << HealthText(Panel(1));
    EXPECT_EQ(Engine::FindAll<EnemyStatusView>().size(), 1u);
}

// The explanation of an announced action shows the same picture as the action's badge on the panel:
// the lamp moth opens with a debuff, the crabs with a bite.
TEST_F(StatusPanelsPlayTest, TheIntentExplanationShowsTheBadgesPicture) {
    for (const char* battle : {"battle_v1_a", "battle_v1_b"}) {
        SCOPED_TRACE(battle);
        TearDown();
        SetUp();
        ScenePlayTest::OpenBattleToFirstTurn(std::vector<std::string>(8, "card_lantern_strike"), 30, battle);
        ASSERT_NE(views, nullptr);
        int compared = 0;
        for (int slot = 0; Panel(slot); ++slot) {
            auto* panel = Panel(slot);
            auto badges =
                panel->GetStatusDecoratorRootView()->NextEventIconRoot()->GetNode().GetComponentsInChildren<NextEventView>();
            ASSERT_EQ(badges.size(), 1u) << "slot " << slot;
            std::vector<std::string> icons;
            for (const auto& entry : panel->GetStatusSelectorView()->CommentableGlossaryIDs()->Items())
                if (StartsWith(entry.glossaryID, "pat_"))
                    icons.push_back(Mst::Detail::GlossaryIcon(Mst::MstString::Borrow(entry.glossaryID)).Str());
            ASSERT_EQ(icons.size(), 1u) << "slot " << slot << ": the announced action is explained";
            EXPECT_EQ(icons[0], badges[0]->IconAddress()) << "slot " << slot;
            ++compared;
        }
        EXPECT_GE(compared, 1);
    }
}

// The buffs an event's blessing queued for this battle show on the partner's panel as bare icons and
// numbers; the partner's panel, reached by the keys, the pad or the pointer, names and explains each in
// the language played.
TEST_F(StatusPanelsPlayTest, TheBuffsAnEventQueuedAreNamedAndExplainedOnThePartnersPanel) {
    struct Case {
        const char* language;
        std::vector<std::string> presses;  // none: the pointer rests on the partner's panel
    };
    const Case cases[] = {
        {"ja", {"Keyboard/UpArrow", "Keyboard/LeftArrow"}},
        {"en_US", {"Gamepad/Dpad/Up", "Gamepad/Dpad/Left"}},
        {"zh_TW", {}},
        {"zh_CN", {"Keyboard/UpArrow", "Keyboard/LeftArrow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) +
                     (c.presses.empty() ? " by the pointer" : " by " + c.presses.front()));
        TearDown();
        SetUp();
        auto change = Language::ChangeLanguage(c.language);
        ASSERT_TRUE(app->StepUntil([&] { return change.IsDone(); }, 100));
        nextBattleBuffs = {"buff_regene_3", "buff_protection_5"};
        OpenBattleToFirstTurn();
        auto* partner = views->Status()->Partner();
        ASSERT_NE(partner, nullptr);
        if (c.presses.empty()) {
            const auto panel = Engine::Ui::RectMath::ScreenRect(
                *partner->GetStatusSelectorView()->GetNode().GetRectTransform());
            Engine::Ui::PointerInput::Instance().MoveTo(panel.Center());
            app->StepFrames(40);
        }
        for (const auto& press : c.presses) {
            script->Tap(press, 2);
            app->StepFrames(40);
        }
        ASSERT_TRUE(partner->GetStatusSelectorView()->IsFrameShown()) << "the partner's panel is chosen";
        auto* commentary = Engine::FindFirst<UI::CommentaryPanel>();
        ASSERT_NE(commentary, nullptr);
        ASSERT_TRUE(app->StepUntil([&] { return commentary->RentedBanners().size() >= 2; }, 60));
        std::vector<std::pair<std::string, std::string>> shown;
        for (auto* banner : commentary->RentedBanners())
            shown.emplace_back(banner->NameText(), banner->DescriptionText());
        const auto& glossary = *Mst::MstMemoryManager::Glossary();
        const auto regene = glossary.FindByMasterID("Regene"),
                   protection = glossary.FindByMasterID("Protection");
        ASSERT_TRUE(regene && protection);
        EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                             {regene->Name().Str() + " x3", regene->Text().Str()},
                             {protection->Name().Str() + " x5", protection->Text().Str()}}));
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::View
