#include <cmath>
#include <gtest/gtest.h>

#include "engine/testkit/Doubles.h"

#include "../../RunTestSupport.h"
#include "../../menu/PauseTraceSupport.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/CancellationToken.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"
#include "engine/runtime/Random.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/EventSystem.h"
#include "master/records/SpecialCard.h"
#include "engine/scene/RectTransform.h"
#include "ui/common/FocusHighlight.h"
#include "ui/common/TemplateLayout.h"
#include "master/records/Glossary.h"
#include "run/menu/DungeonMenu.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "run/reward/panel/RewardSelectPanel.h"

namespace Zelt::App::Run::Testing {
namespace {

using RT = Mst::Class::Reward::RewardType;
using Save::Parameter::DrawnRewardPackData;

DrawnRewardPackData::DrawnReward PanelDrawn(std::string primary, std::vector<std::string> subs = {}) {
    DrawnRewardPackData::DrawnReward d;
    d.SetDrawRewardPrimaryID(primary);
    d.SetDrawRewardMasterID(primary);
    d.SetSubRewardPrimaryIDs(std::move(subs));
    return d;
}

class RewardGetPanelTest : public RunRulesTest {
protected:
    void SetUp() override {
        RunRulesTest::SetUp();
        map.SetMaxHP(50);
        map.SetMoney(10);
        Put<Mst::Tables::CardTable>(slots, "Card", std::vector<Card::Fields>{CardRow("c1"), CardRow("c2"), CardRow("c3")});
        auto forced = RewardRow("r_force", "g", RT::Card, "c1");
        forced.ForceGet = true;
        Put<Mst::Tables::RewardTable>(slots, "Reward",
                                      std::vector<Mst::Class::Reward::Fields>{RewardRow("r_sel", "g", RT::CardSelect, "cands"),
                                                                  RewardRow("k1", "cands", RT::Card, "c2"),
                                                                  RewardRow("k2", "cands", RT::Card, "c3"), forced});
        Publish();
        canvas = &Engine::SceneNode::CreateUi("Canvas");
        canvas->AddComponent<Engine::Ui::Canvas>();
    }
    App::Reward::RewardGetPanel& Panel(int money, std::vector<DrawnRewardPackData::DrawnReward> rewards,
                                       Engine::SceneNode* parent = nullptr) {
        DrawnRewardPackData pack;
        pack.SetDropMoney(money);
        pack.SetDrawnRewards(std::move(rewards));
        auto& panel = App::Reward::RewardGetPanel::Build(Engine::SceneNode::CreateUi("Panel", parent ? parent : canvas), run);
        panel.SetTitle("Common").AppendReward(pack);
        return panel;
    }
    // Opens the panel and starts its wait for the next button, as a scene does.
    auto OpenAndWait(App::Reward::RewardGetPanel& panel) {
        auto open = panel.OpenTask();
        app.StepUntil([&] { return open.IsDone(); }, 10);
        auto wait = panel.WaitNextButtonSubmitTask();
        app.StepFrames(2);
        return wait;
    }
    App::Reward::BaseRewardSelectPanel* Picker() {
        auto* picker = Engine::FindFirst<App::Reward::BaseRewardSelectPanel>();
        return picker && picker->IsWaiting() ? picker : nullptr;
    }
    std::vector<std::string> Deck() {
        std::vector<std::string> ids;
        for (const auto& card : deck.CardDataList()) ids.push_back(card->CardID());
        return ids;
    }

    Engine::Test::TestApp app;
    Engine::SceneNode* canvas = nullptr;
};

TEST_F(RewardGetPanelTest, TakesRewardsIntoTheRunAndEndsWhenEverythingIsTaken) {
    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"}), PanelDrawn("r_force")});
    auto wait = OpenAndWait(panel);
    // The forced card holds the next button: pressing it does nothing.
    EXPECT_FALSE(panel.NextButton()->Interactable());
    panel.NextButton()->Submit();
    app.StepFrames(2);
    EXPECT_FALSE(wait.IsDone());

    panel.Button(0)->Submit();
    app.StepFrames(2);
    EXPECT_EQ(map.Money(), 35);
    EXPECT_FALSE(panel.Button(0)->GetNode().ActiveSelf());

    // A skipped pick-one keeps its reward; opened again it offers the same choices.
    panel.Button(1)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    Picker()->SkipButton()->Submit();
    app.StepFrames(3);
    EXPECT_FALSE(panel.Model().Rewards()[1].IsGet());
    EXPECT_TRUE(panel.Button(1)->GetNode().ActiveSelf());
    EXPECT_TRUE(Deck().empty());

    panel.Button(1)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    ASSERT_NE(Picker()->Choice(1), nullptr);
    // The focus moves to the second choice: its first submission only restarts the wait.
    Picker()->Group()->Selected(1);
    Picker()->Choice(1)->Submit();
    app.StepFrames(2);
    ASSERT_NE(Picker(), nullptr);
    Picker()->Choice(1)->Submit();
    app.StepFrames(3);
    EXPECT_EQ(Deck(), std::vector<std::string>{"c3"});
    EXPECT_EQ(Picker(), nullptr);

    panel.Button(2)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return wait.IsDone(); }, 10));
    EXPECT_EQ(Deck(), (std::vector<std::string>{"c3", "c1"}));
}

// Only the control with the focus wears the focus colour or one close to it: the Next button stood in an
// orange that read as a second focus beside the first row's.
TEST_F(RewardGetPanelTest, OnlyTheFocusedControlLooksFocused) {
    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    const auto nearFocus = [](Engine::Color c) {
        const Engine::Color f = UI::k_focusFrameColor;
        return std::abs(c.r - f.r) + std::abs(c.g - f.g) + std::abs(c.b - f.b) < 0.4f && c.a > 0.5f;
    };
    for (int focused : {0, 1, -1}) {
        SCOPED_TRACE(focused);
        Engine::SceneNode* target = focused >= 0 ? &panel.Button(focused)->GetNode() : &panel.NextButton()->GetNode();
        Engine::Ui::EventSystem::Instance().SetSelected(target);
        app.StepFrames(1);
        for (auto* image : panel.GetNode().GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::No)) {
            const bool onTarget = &image->GetNode() == target || image->GetNode().Parent() == target;
            if (!onTarget) {
                EXPECT_FALSE(nearFocus(image->DrawColor())) << image->GetNode().Name() << " looks focused";
            }
        }
    }
    (void)wait;
}

TEST_F(RewardGetPanelTest, TheFocusedRewardShowsWhatItGivesAndPickOnesShowTheirCandidates) {
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("ch_a", "main_a")});
    Put<Mst::Tables::CharmAbilityTable>(slots, "CharmAbility",
                                        std::vector<CharmAbility::Fields>{AbilityRow("main_a", CharmAbility::AbilityType::AddMoney, "5"),
                                                                          AbilityRow("sub_a", CharmAbility::AbilityType::AddMoney, "1")});
    Put<Mst::Tables::GlossaryTable>(slots, "Glossary",
                                    std::vector<Mst::Class::Glossary::Fields>{{"g1", "sub_a", "ja", "Sub", "Drawn sub ability", {}}});
    Publish();
    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"}), PanelDrawn("r_force")});
    auto drawn = std::make_shared<Save::Parameter::CharmData>("ch_a", std::make_shared<std::vector<std::string>>(
                                                                          std::vector<std::string>{"sub_a"}));
    panel.AppendReward(std::vector<std::shared_ptr<Save::Parameter::CharmData>>{drawn});
    auto wait = OpenAndWait(panel);

    struct Shown {
        bool card, special, charm, selectCard, selectCharm;
    };
    auto shown = [&] {
        return Shown{panel.CardPreview()->GetNode().ActiveSelf(), panel.SpecialCardPreview()->GetNode().ActiveSelf(),
                     panel.CharmPreview()->GetNode().ActiveSelf(), panel.SelectCardImage()->ActiveSelf(),
                     panel.SelectCharmImage()->ActiveSelf()};
    };
    const struct {
        int button;  // -1: the next button
        Shown expected;
        const char* icon;
    } cases[] = {
        {0, {false, false, false, false, false}, "RewardIcon/Icon_Money.png"},
        {1, {false, false, false, true, false}, "RewardIcon/Icon_Card.png"},
        {2, {true, false, false, false, false}, "RewardIcon/Icon_Card.png"},
        {3, {false, false, true, false, false}, "RewardIcon/Icon_Charm.png"},
        {-1, {false, false, false, false, false}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.button >= 0) {
            EXPECT_EQ(panel.Button(static_cast<std::size_t>(c.button))->IconAddress(), c.icon);
            panel.Button(static_cast<std::size_t>(c.button))->Selected(false);
        } else {
            panel.NextButton()->Selected(false);
        }
        app.StepFrames(1);
        const Shown now = shown();
        EXPECT_EQ(now.card, c.expected.card);
        EXPECT_EQ(now.special, c.expected.special);
        EXPECT_EQ(now.charm, c.expected.charm);
        EXPECT_EQ(now.selectCard, c.expected.selectCard);
        EXPECT_EQ(now.selectCharm, c.expected.selectCharm);
    }
    panel.Button(2)->Selected(false);
    app.StepFrames(1);
    EXPECT_EQ(panel.CardPreview()->CardData()->CardID(), "c1");
    // The charm window shows the sub-ability drawn for this reward.
    panel.Button(3)->Selected(false);
    app.StepFrames(1);
    EXPECT_NE(panel.CharmPreview()->SubText().find("Drawn sub ability"), std::string::npos);

    // The pick-one shows each candidate's card face.
    panel.Button(1)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    for (std::size_t i = 0; i < 2; ++i) {
        auto* face = Picker()->Choice(i)->CardFace();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->CardData()->CardID(), i == 0 ? "c2" : "c3");
        EXPECT_EQ(face->Level(), 1);
    }
    Picker()->SkipButton()->Submit();
    app.StepFrames(3);
    EXPECT_EQ(Picker(), nullptr);
}

// With the mouse the preview follows the row under the pointer: a special card's row shows its own
// face, not the card of the row the pointer came from.
TEST_F(RewardGetPanelTest, ThePreviewFollowsTheRowUnderThePointer) {
    SpecialCard::Fields special{};
    special.ID = "sp1";
    Put<Mst::Tables::SpecialCardTable>(slots, "SpecialCard", std::vector<SpecialCard::Fields>{special});
    Put<Mst::Tables::RewardTable>(slots, "Reward",
                                  std::vector<Mst::Class::Reward::Fields>{RewardRow("r_card", "g", RT::Card, "c1"),
                                                                          RewardRow("r_sp", "g", RT::SpecialCard, "sp1")});
    Publish();
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto& panel = Panel(0, {PanelDrawn("r_card"), PanelDrawn("r_sp")});
    auto wait = OpenAndWait(panel);
    ASSERT_EQ(panel.Model().Rewards().size(), 2u);
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    auto hover = [&](std::size_t row) {
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*panel.Button(row)->GetNode().GetRectTransform()).Center());
        app.StepFrames(3);
    };
    hover(0);
    EXPECT_TRUE(panel.CardPreview()->GetNode().ActiveSelf());
    EXPECT_FALSE(panel.SpecialCardPreview()->GetNode().ActiveSelf());
    hover(1);
    EXPECT_FALSE(panel.CardPreview()->GetNode().ActiveSelf()) << "the card row's face stayed";
    EXPECT_TRUE(panel.SpecialCardPreview()->GetNode().ActiveSelf());
    hover(0);
    EXPECT_TRUE(panel.CardPreview()->GetNode().ActiveSelf());
    EXPECT_FALSE(panel.SpecialCardPreview()->GetNode().ActiveSelf());
    // A click takes the card; the special card's row comes up under the pointer with its own face.
    pointer.Press(Engine::Ui::PointerButton::Left);
    app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app.StepFrames(5);
    ASSERT_TRUE(panel.Model().Rewards()[0].IsGet());
    EXPECT_FALSE(panel.Model().Rewards()[1].IsGet()) << "one click took two rewards";
    EXPECT_FALSE(panel.CardPreview()->GetNode().ActiveSelf()) << "the taken card's face stayed";
    EXPECT_TRUE(panel.SpecialCardPreview()->GetNode().ActiveSelf());
}

// A pick-one that opens under a resting pointer keeps the focus on its first choice, so the first
// Enter takes it as when the pointer lies elsewhere; the pointer chooses once it moves.
TEST_F(RewardGetPanelTest, APickOneOpeningUnderARestingPointerLeavesTheKeysTheFirstChoice) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto& panel = Panel(0, {PanelDrawn("r_sel", {"k1", "k2"}), PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    auto openPicker = [&](std::size_t row) {
        panel.Button(row)->Submit();
        return app.StepUntil([&] { return Picker() != nullptr; }, 10);
    };
    auto focused = [&]() -> UI::SelectableUIBase* {
        UI::SelectableUIBase* current = nullptr;
        Picker()->Group()->TryGetCurrentUI(current);
        return current;
    };
    // Where the second choice lies, from a pick-one opened with the pointer away; the pointer then rests there.
    ASSERT_TRUE(openPicker(0));
    const Engine::Vector2 second = Engine::Ui::RectMath::ScreenRect(*Picker()->Choice(1)->GetNode().GetRectTransform()).Center();
    Picker()->SkipButton()->Submit();
    app.StepFrames(3);
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(second);
    app.StepFrames(3);

    ASSERT_TRUE(openPicker(0));
    app.StepFrames(3);
    EXPECT_EQ(focused(), Picker()->Choice(0)) << "the resting pointer took the focus";
    Picker()->Group()->Submit();
    app.StepFrames(3);
    EXPECT_EQ(Deck(), std::vector<std::string>{"c2"}) << "the first Enter did not take the focused choice";

    // The pointer moving on the second choice of the next pick-one takes the focus.
    ASSERT_TRUE(openPicker(1));
    app.StepFrames(3);
    EXPECT_EQ(focused(), Picker()->Choice(0));
    pointer.MoveTo(second + Engine::Vector2{3.0f, 0.0f});
    app.StepFrames(2);
    EXPECT_EQ(focused(), Picker()->Choice(1));
}

// A reward panel that opens (or comes out from under a tutorial) where the pointer rests leaves the focus
// on its first row, as a pick-one does: the row under the still pointer took it, and Enter took that row.
TEST_F(RewardGetPanelTest, APanelOpeningUnderARestingPointerLeavesTheKeysTheFirstRow) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto focused = [](App::Reward::RewardGetPanel& panel) -> UI::SelectableUIBase* {
        UI::SelectableUIBase* current = nullptr;
        panel.Group()->TryGetCurrentUI(current);
        return current;
    };
    // Where the second row lies, from a panel opened with the pointer away; the pointer then rests there.
    auto& first = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto firstWait = OpenAndWait(first);
    const Engine::Vector2 second = Engine::Ui::RectMath::ScreenRect(*first.Button(1)->GetNode().GetRectTransform()).Center();
    Engine::Destroy(first.GetNode());
    app.StepFrames(2);
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(second);
    app.StepFrames(3);

    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    app.StepFrames(3);
    EXPECT_EQ(focused(panel), panel.Button(0)) << "the resting pointer took the focus";
    // Moved on the second row, the pointer takes it.
    pointer.MoveTo(second + Engine::Vector2{3.0f, 0.0f});
    app.StepFrames(2);
    EXPECT_EQ(focused(panel), panel.Button(1));
    (void)firstWait;
}

// A click on the plate between two choices, or on its empty top, is no choice: the focused choice stays
// lit and the keys go on from it.
TEST_F(RewardGetPanelTest, AClickBetweenAPickOnesChoicesKeepsTheFocusedOne) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto& panel = Panel(0, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    panel.Button(0)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    auto* first = Picker()->Choice(0);
    auto* second = Picker()->Choice(1);
    ASSERT_TRUE(first && second);
    const Engine::Rect a = Engine::Ui::RectMath::ScreenRect(*first->GetNode().GetRectTransform());
    const Engine::Rect b = Engine::Ui::RectMath::ScreenRect(*second->GetNode().GetRectTransform());
    const Engine::Vector2 between{(a.x + a.width + b.x) / 2, a.Center().y};
    ASSERT_LT(a.x + a.width, between.x);
    ASSERT_LT(between.x, b.x);
    const Engine::Vector2 above{a.Center().x, a.y - 60.0f};
    auto& events = Engine::Ui::EventSystem::Instance();
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    for (const Engine::Vector2 at : {between, above}) {
        SCOPED_TRACE(at.y);
        Picker()->Group()->Selected(1);
        pointer.MoveTo(at);
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(2);
        ASSERT_FALSE(events.HitTestAll(at).empty()) << "the click fell through the plate";
        EXPECT_EQ(events.CurrentSelected(), &second->GetNode());
        EXPECT_EQ(second->GetNode().GetComponent<Engine::Ui::Image>()->GetColor(), UI::k_focusFrameColor);
        Picker()->Group()->OnInputSelected(-1, 0);
        EXPECT_EQ(events.CurrentSelected(), &first->GetNode());
    }
    Picker()->SkipButton()->Submit();
    app.StepFrames(3);
}

// What the scene shows beside the panels (the divination's portrait frame stood out at the reward
// panel's left edge) lies under a dark veil of the panel, not at full light round its plate.
TEST_F(RewardGetPanelTest, TheSceneBesideThePanelAndItsPickOneIsVeiled) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto& scenery = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("Portrait", canvas), {-880.0f, 100.0f}, {120.0f, 500.0f});
    scenery.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.4f, 0.3f, 0.6f, 1.0f));
    const Engine::Rect portrait = Engine::Ui::RectMath::ScreenRect(*scenery.GetRectTransform());
    auto veiled = [&](const Engine::SceneNode& panelNode) {
        for (auto* image : panelNode.GetComponentsInChildren<Engine::Ui::Image>()) {
            const Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform());
            const Engine::Color c = image->DrawColor();
            if (c.a >= 0.5f && c.r < 0.2f && c.g < 0.2f && c.b < 0.2f && r.x <= portrait.x && r.XMax() >= portrait.XMax() &&
                r.y <= portrait.y && r.YMax() >= portrait.YMax())
                return true;
        }
        return false;
    };
    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    EXPECT_TRUE(veiled(panel.GetNode())) << "the reward panel";
    panel.Button(1)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    app.StepFrames(1);
    EXPECT_TRUE(veiled(Picker()->GetNode())) << "the pick-one panel";
}

// A battle hangs the panel under a small node of its own: the veil still covers the whole screen, and
// the plate under the rows is opaque, so the figures and the status panel do not show through it.
TEST_F(RewardGetPanelTest, UnderASmallParentThePanelStillVeilsTheScreenAndItsPlateHidesTheScene) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto& holder = UI::TemplateLayout::Place(Engine::SceneNode::CreateUi("RewardGetView", canvas), {0.0f, 0.0f}, {200.0f, 100.0f});
    const Engine::Rect screen = Engine::Ui::RectMath::ScreenRect(*canvas->GetRectTransform());
    auto check = [&](const Engine::SceneNode& panelNode, const char* what) {
        bool veiled = false;
        const Engine::Ui::Image* plate = nullptr;
        for (auto* image : panelNode.GetComponentsInChildren<Engine::Ui::Image>()) {
            const Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform());
            const Engine::Color c = image->DrawColor();
            if (c.a >= 0.5f && c.r < 0.2f && c.g < 0.2f && c.b < 0.2f && r.x <= screen.x && r.XMax() >= screen.XMax() &&
                r.y <= screen.y && r.YMax() >= screen.YMax())
                veiled = true;
            if (!plate && image->GetNode().Name() == "Root") plate = image;
        }
        EXPECT_TRUE(veiled) << what << ": the screen round the panel is not veiled";
        ASSERT_NE(plate, nullptr) << what;
        EXPECT_FLOAT_EQ(plate->DrawColor().a, 1.0f) << what << ": the scene shows through the plate";
    };
    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"})}, &holder);
    auto wait = OpenAndWait(panel);
    check(panel.GetNode(), "the reward panel");
    panel.Button(1)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    app.StepFrames(1);
    check(Picker()->GetNode(), "the pick-one panel");
}

// The pick-one opens over the reward panel: a plate shorter or narrower than the panel's left the
// panel's edges showing as bands round it.
TEST_F(RewardGetPanelTest, APickOnesPlateHidesTheRewardPanelsPlateWhole) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    auto plateOf = [](const Engine::SceneNode& panelNode) {
        for (auto* image : panelNode.GetComponentsInChildren<Engine::Ui::Image>())
            if (image->GetNode().Name() == "Root") return Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform());
        ADD_FAILURE() << panelNode.Name() << " has no plate";
        return Engine::Rect{};
    };
    auto& panel = Panel(25, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    const Engine::Rect under = plateOf(panel.GetNode());
    panel.Button(1)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    app.StepFrames(1);
    const Engine::Rect over = plateOf(Picker()->GetNode());
    EXPECT_LE(over.x, under.x);
    EXPECT_GE(over.XMax(), under.XMax());
    EXPECT_LE(over.y, under.y);
    EXPECT_GE(over.YMax(), under.YMax());
}

// However many candidates a pick offers, they close up inside the plate and keep clear of its frame, as
// its title and skip button do: at six cards the row ran to within a few pixels of the frame.
TEST_F(RewardGetPanelTest, APickOnesCandidatesKeepAMarginFromItsFrame) {
    canvas->GetRectTransform()->SetSizeDelta(Engine::RectTransform::ScreenRect().Size());
    std::vector<Card::Fields> cards;
    std::vector<Mst::Class::Reward::Fields> rows{RewardRow("r_sel", "g", RT::CardSelect, "cands")};
    std::vector<std::string> subs;
    for (int i = 1; i <= 6; ++i) {
        const std::string id = "c" + std::to_string(i);
        cards.push_back(CardRow(id));
        rows.push_back(RewardRow("k" + id, "cands", RT::Card, id));
        subs.push_back("k" + id);
    }
    Put<Mst::Tables::CardTable>(slots, "Card", cards);
    Put<Mst::Tables::RewardTable>(slots, "Reward", rows);
    Publish();
    constexpr float k_margin = 40.0f;
    for (std::size_t count : {1u, 3u, 4u, 6u}) {
        SCOPED_TRACE(count);
        auto& panel = Panel(0, {PanelDrawn("r_sel", std::vector<std::string>(subs.begin(), subs.begin() + static_cast<long>(count)))});
        auto wait = OpenAndWait(panel);
        panel.Button(0)->Submit();
        ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
        app.StepFrames(1);
        Engine::SceneNode& pick = Picker()->GetNode();
        Engine::Rect plate{};
        for (auto* image : pick.GetComponentsInChildren<Engine::Ui::Image>())
            if (image->GetNode().Name() == "Root") plate = Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform());
        std::vector<std::pair<std::string, Engine::Rect>> parts;
        for (std::size_t i = 0; i < count; ++i)
            parts.emplace_back("choice " + std::to_string(i), Engine::Ui::RectMath::ScreenRect(*Picker()->Choice(i)->GetNode().GetRectTransform()));
        parts.emplace_back("skip", Engine::Ui::RectMath::ScreenRect(*Picker()->SkipButton()->GetNode().GetRectTransform()));
        for (auto* text : pick.GetComponentsInChildren<Engine::Ui::Text>())
            if (text->GetNode().Name() == "Title") parts.emplace_back("title", Engine::Ui::RectMath::ScreenRect(*text->GetNode().GetRectTransform()));
        ASSERT_EQ(parts.size(), count + 2);
        for (const auto& [name, r] : parts) {
            EXPECT_GE(r.x - plate.x, k_margin) << name;
            EXPECT_GE(plate.XMax() - r.XMax(), k_margin) << name;
            EXPECT_GE(r.y - plate.y, k_margin) << name;
            EXPECT_GE(plate.YMax() - r.YMax(), k_margin) << name;
        }
        Picker()->SkipButton()->Submit();
        app.StepFrames(3);
        Engine::Destroy(panel.GetNode());
        app.StepFrames(1);
    }
}

TEST_F(RewardGetPanelTest, APickOneOfCharmsShowsEachCandidatesOwnRecord) {
    Put<Mst::Tables::CharmTable>(slots, "Charm", std::vector<Charm::Fields>{CharmRow("ch_a"), CharmRow("ch_b")});
    Put<Mst::Tables::RewardTable>(slots, "Reward",
                                  std::vector<Mst::Class::Reward::Fields>{RewardRow("r_sel", "g", RT::CharmSelect, "cands"),
                                                                          RewardRow("k1", "cands", RT::Charm, "ch_a"),
                                                                          RewardRow("k2", "cands", RT::Charm, "ch_b")});
    Publish();
    auto& panel = Panel(0, {PanelDrawn("r_sel", {"k1", "k2"})});
    auto wait = OpenAndWait(panel);
    panel.Button(0)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return Picker() != nullptr; }, 10));
    for (std::size_t i = 0; i < 2; ++i) {
        auto* choice = Picker()->Choice(i);
        ASSERT_NE(choice->CharmWindow(), nullptr);
        // The very record the reward hands over when chosen.
        EXPECT_EQ(choice->Reward(), panel.Model().Rewards()[0].Rewards()[i]);
        EXPECT_TRUE(choice->CharmWindow()->GetNode().ActiveInHierarchy());
    }
    Picker()->Choice(0)->Submit();
    ASSERT_TRUE(app.StepUntil([&] { return wait.IsDone(); }, 10));
    ASSERT_EQ(map.EquippedCharms().size(), 1u);
    EXPECT_EQ(map.EquippedCharms()[0], panel.Model().Rewards()[0].Rewards()[0]->RewardCharmData());
}

TEST_F(RewardGetPanelTest, AnEmptyPanelEndsAtOnceAndNextEndsAFilledOne) {
    auto& empty = Panel(0, {});
    auto open = empty.OpenTask();
    app.StepFrames(1);
    auto wait = empty.WaitNextButtonSubmitTask();
    EXPECT_TRUE(app.StepUntil([&] { return wait.IsDone(); }, 2));

    auto& panel = Panel(5, {});
    auto open2 = panel.OpenTask();
    app.StepFrames(1);
    auto wait2 = panel.WaitNextButtonSubmitTask();
    app.StepFrames(2);
    EXPECT_TRUE(panel.NextButton()->Interactable());
    panel.NextButton()->Submit();
    EXPECT_TRUE(app.StepUntil([&] { return wait2.IsDone(); }, 5));
    EXPECT_EQ(map.Money(), 10);  // left untaken
}

// A reward step's panel over the stored run (a won battle's, the divination's) draws its seed from
// the rewards stream whether it was sent a pack or none, and none opens it empty and done: the run
// session's panel after a battle draws the same (RunSessionTest).
TEST_F(RewardGetPanelTest, AStepsPanelDrawsItsSeedAndHoldsThePackItWasSentOrNone) {
    Save::UserData::Instance().Map().SetData(std::make_shared<Save::Parameter::MapParameter>());
    Save::UserData::Instance().Deck().SetData(std::make_shared<Save::Parameter::DeckParameter>());
    DrawnRewardPackData pack;
    pack.SetDropMoney(7);
    for (bool sent : {true, false}) {
        SCOPED_TRACE(sent ? "a pack" : "none");
        Engine::Test::CountingRandom rewards(11);
        Engine::Random::SetStream(Engine::RandomStream::Rewards, &rewards);
        auto& panel = App::Reward::RewardGetPanel::BuildForStoredRun(Engine::SceneNode::CreateUi("Panel", canvas), sent ? &pack : nullptr);
        Engine::Random::SetStream(Engine::RandomStream::Rewards, nullptr);
        EXPECT_EQ(rewards.Draws(), 1);
        EXPECT_EQ(panel.Model().Rewards().size(), sent ? 1u : 0u);
        EXPECT_EQ(panel.Node().Ended(), !sent);
    }
}

TEST_F(RewardGetPanelTest, ThePanelLendsOnePauseOfTheMenuWhileItWaits) {
    enum class End { Next, AllTaken, Cancelled };
    struct Case {
        const char* name;
        bool callerHoldsPause;  // a battle or a treasure keeps one pause while its own flow runs
        End end;
        const char* trace;  // after the scene start's "R0 +1" (and the caller's own give-back)
        int countAfter;
    };
    const Case cases[] = {
        {"next with the caller's pause", true, End::Next, "-0 +1", 1},
        {"all taken", true, End::AllTaken, "-0 +1 -0 +1", 1},
        // A caller without a pause is left holding one: the counter never goes below none.
        {"next without a pause", false, End::Next, "-0 +1", 1},
        // Cancelled from outside: nothing is taken back.
        {"cancelled", true, End::Cancelled, "-0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& node = Engine::SceneNode::Create("Menu");
        auto& menu = node.AddComponent<App::DungeonMenu::DungeonMenu>();
        menu.StartScene("Battle");
        if (!c.callerHoldsPause) App::DungeonMenu::DungeonMenu::InputStart();
        auto& panel = Panel(25, {});
        auto open = panel.OpenTask();
        ASSERT_TRUE(app.StepUntil([&] { return open.IsDone(); }, 10));
        Engine::CancellationTokenSource source;
        auto wait = panel.WaitNextButtonSubmitTask(source.Token());
        app.StepFrames(2);
        EXPECT_TRUE(menu.PauseCounter().Enabled()) << "the menu can be opened while the panel waits";
        if (c.end == End::Next) panel.NextButton()->Submit();
        else if (c.end == End::AllTaken) panel.Button(0)->Submit();
        else source.Cancel();
        ASSERT_TRUE(app.StepUntil([&] { return wait.IsDone(); }, 10));
        const std::string trace = App::DungeonMenu::Testing::PauseTraceLine(menu.PauseCounter());
        EXPECT_EQ(trace, std::string(c.callerHoldsPause ? "R0 +1 " : "R0 +1 -0 ") + c.trace);
        EXPECT_EQ(menu.PauseCounter().Count(), c.countAfter);
        Engine::Destroy(panel.GetNode());
        Engine::Destroy(node);
        app.StepFrames(1);
    }
}

}  // namespace
}  // namespace Zelt::App::Run::Testing
