#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "books/records/PlayRecordView.h"
#include "books/records/PlayRecordWindow.h"
#include "ui/common/FocusHighlight.h"
#include "core/input/InputSystemManager.h"
#include "engine/assets/Stowage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "save/store/UserData.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/faces/FaceTestSupport.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::PlayRecord::Record {
namespace {

using Save::Parameter::CharmData;
using Save::Parameter::SpecialCardData;
using TabType = PlayRecordView::TabType;
using NT = Save::Parameter::MapParameter::NodeType;

class PlayRecordViewTest : public UI::Testing::FaceFixture {
protected:
    PlayRecordViewTest() {
        world.cards = {{"card_a", Mst::Class::Card::CardCategory::Attack, 1, {UI::Testing::LevelSpec(1, "", "A", "")}}};
        world.charms = {"charm_a", "charm_b", "charm_c"};
        world.specials = {{"sp_moth", "蛾"}};
        Publish();
        auto& holder = Engine::SceneNode::CreateUi("Detail", canvas);
        view = &BuildPlayRecordView(holder, {1080, 760});
    }

    PlayRecordView::SetupArgs Args(int cards, int nodes, int specials) {
        PlayRecordView::SetupArgs args;
        for (int i = 0; i < cards; ++i) args.m_cards.emplace_back("card_a", 1);
        for (int i = 0; i < nodes; ++i) args.m_nodes.push_back(i + 1 == nodes ? NT::Failed : NT::Battle);
        for (int i = 0; i < specials; ++i) args.m_SpecialCards.push_back(std::make_shared<SpecialCardData>("sp_moth"));
        for (const auto& [id, equipped] : {std::pair{"charm_a", false}, std::pair{"charm_b", true}, std::pair{"charm_c", true}}) {
            args.m_charms.push_back(std::make_shared<CharmData>(id, false));
            args.m_charms.back()->SetEquipped(equipped);
        }
        args.m_commissions = {{"Win twice", 10}};
        return args;
    }
    // How many faces or icons each row of a tab shows.
    template <class Row>
    std::vector<int> Shown(TabType tab, int (Row::*count)() const) {
        std::vector<int> shown;
        for (auto* row : view->Rows(tab)) shown.push_back((row->GetComponent<Row>()->*count)());
        return shown;
    }

    PlayRecordView* view = nullptr;
};

TEST_F(PlayRecordViewTest, TheTabsCutTheRecordIntoRowsAndTheEmptyMarkerStandsForNoSpecialCards) {
    Await(view->Setup(Args(9, 13, 6)), 120);
    EXPECT_EQ(Shown<PlayRecordCardsItem>(TabType::Cards, &PlayRecordCardsItem::ShownFaces), (std::vector<int>{4, 4, 1}));
    EXPECT_EQ(Shown<PlayRecordNodeListItem>(TabType::Nodes, &PlayRecordNodeListItem::ShownNodes), (std::vector<int>{6, 6, 1}));
    EXPECT_EQ(Shown<PlayRecordSPCardsItem>(TabType::SpecialCards, &PlayRecordSPCardsItem::ShownFaces), (std::vector<int>{5, 1}));
    EXPECT_FALSE(view->IsSpecialCardEmptyShown());
    EXPECT_EQ(view->Rows(TabType::Commissions).size(), 1u);
    // Equipped charms first, each group in stored order.
    std::vector<std::string> charms;
    std::vector<bool> equipped;
    for (auto* row : view->Rows(TabType::Charms)) {
        auto* item = row->GetComponent<PlayRecordCharmItem>();
        charms.push_back(item->Charm()->CharmID());
        equipped.push_back(item->IsEquipShown());
    }
    EXPECT_EQ(charms, (std::vector<std::string>{"charm_b", "charm_c", "charm_a"}));
    EXPECT_EQ(equipped, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(view->CurrentTab(), TabType::Cards);

    // The same view set up again for another record: rebuilt, the default tab current again.
    view->OnTabRight();
    ASSERT_EQ(view->CurrentTab(), TabType::Charms);
    Await(view->Setup(Args(0, 1, 0)), 120);
    app.StepFrames(1);
    EXPECT_TRUE(view->Rows(TabType::Cards).empty());
    EXPECT_TRUE(view->Rows(TabType::SpecialCards).empty());
    EXPECT_TRUE(view->IsSpecialCardEmptyShown());
    EXPECT_EQ(Shown<PlayRecordNodeListItem>(TabType::Nodes, &PlayRecordNodeListItem::ShownNodes), (std::vector<int>{1}));
    EXPECT_EQ(view->CurrentTab(), TabType::Cards);
    EXPECT_TRUE(view->Tab(TabType::Cards)->m_scrollRoot->ActiveSelf());
    EXPECT_FALSE(view->Tab(TabType::Charms)->m_scrollRoot->ActiveSelf());
}

// A charm's name and a commission's title stand at their row's middle, as the other lists' texts
// do: they hung from the top of their boxes, above the middle.
TEST_F(PlayRecordViewTest, TheCharmAndCommissionRowsCentreTheirTextsVertically) {
    Await(view->Setup(Args(1, 1, 0)), 120);
    const std::pair<TabType, const char*> cases[] = {{TabType::Charms, "Name"}, {TabType::Commissions, "Title"}};
    for (const auto& [tab, name] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(view->Rows(tab).empty());
        for (auto* row : view->Rows(tab)) {
            Engine::Ui::Text* text = nullptr;
            for (auto* t : row->GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
                if (t->GetNode().Name() == name) text = t;
            ASSERT_NE(text, nullptr);
            const Engine::Rect rowRect = Engine::Ui::RectMath::ScreenRect(*row->GetRectTransform());
            const Engine::Rect box = Engine::Ui::RectMath::ScreenRect(*text->GetNode().GetRectTransform());
            EXPECT_NEAR(box.y + box.height / 2, rowRect.y + rowRect.height / 2, 0.5f);
            const auto& layout = text->GetLayout();
            ASSERT_EQ(layout.lines.size(), 1u);
            const Engine::Rect local = text->GetNode().GetRectTransform()->Rect();
            const float lineMiddle = layout.lines[0].top - layout.lines[0].height / 2;
            EXPECT_NEAR(lineMiddle, local.y + local.height / 2, 1.0f) << "the line's middle against its box's";
        }
    }
}

TEST_F(PlayRecordViewTest, TabsMoveOneStepWithoutWrappingAndAClickOnTheCurrentTabDoesNothing) {
    Await(view->Setup(Args(1, 1, 0)), 120);
    view->OnTabLeft();
    EXPECT_EQ(view->TabIndex(), 0) << "no wrap at the first tab";
    for (int i = 0; i < 6; ++i) view->OnTabRight();
    EXPECT_EQ(view->TabIndex(), view->TabCount() - 1) << "no wrap at the last tab";
    view->OnClickTab(TabType::Charms);
    EXPECT_EQ(view->CurrentTab(), TabType::Charms);
    EXPECT_TRUE(view->Tab(TabType::Charms)->m_scrollRoot->ActiveSelf());
    EXPECT_FALSE(view->Tab(TabType::SpecialCards)->m_scrollRoot->ActiveSelf());
    view->OnClickTab(TabType::Charms);
    EXPECT_EQ(view->CurrentTab(), TabType::Charms);
}

// Two rows of cards fit the list; a third goes on below the fold, and the bar on the list's edge says
// so. The bar belongs to its tab: another tab's list, shown, has its own. The wheel scrolls the list
// from beside the cards too, where no row's picture is.
TEST_F(PlayRecordViewTest, ADeckPastTheFoldShowsTheCardsTabsBarAndTheWheelBesideTheCardsScrollsIt) {
    auto bar = [&](TabType tab) { return view->Tab(tab)->m_scrollRoot->GetComponentInChildren<UI::VerticalScrollBar>(Engine::IncludeInactive::Yes); };
    const struct {
        int cards;
        bool shown;
    } cases[] = {{8, false}, {9, true}, {40, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards");
        Await(view->Setup(Args(c.cards, 1, 0)), 240);
        app.StepFrames(2);
        ASSERT_NE(bar(TabType::Cards), nullptr);
        EXPECT_EQ(bar(TabType::Cards)->IsShown(), c.shown);
    }
    // The last case's charm list is short: shown, it has no bar to show.
    view->OnClickTab(TabType::Charms);
    app.StepFrames(2);
    EXPECT_FALSE(bar(TabType::Charms)->IsShown());

    Await(view->Setup(Args(20, 1, 0)), 240);
    app.StepFrames(2);
    Engine::Ui::ScrollRect* scroll = view->Tab(TabType::Cards)->m_scroll;
    ASSERT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    const Engine::Rect list = Engine::Ui::RectMath::ScreenRect(*view->Tab(TabType::Cards)->m_scrollRoot->GetRectTransform());
    Engine::Ui::PointerInput& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo({list.x + 40.0f, list.y + list.height / 2.0f});
    app.StepFrames(1);
    pointer.Scroll({0.0f, -1.0f});
    app.StepFrames(1);
    EXPECT_LT(scroll->VerticalNormalizedPosition(), 1.0f);
}

// At the size the result window gives the detail, the faces of the cards and special-cards tabs are
// read where they stand: every text of a face at least 15 px high on a 1080-line screen (10 px at
// 720), a special card's ability texts as large as a card's description beside them, a full row side
// by side inside the list and clear of its bar, two rows in view.
TEST_F(PlayRecordViewTest, TheWindowsDetailShowsItsFacesLargeEnoughToReadAndAFullRowInsideTheList) {
    auto& holder = Engine::SceneNode::CreateUi("WindowDetail", canvas);
    UI::TemplateLayout::Place(holder, Window::k_detailPosition, Window::k_detailSize);
    PlayRecordView& detail = BuildPlayRecordView(holder, Window::k_detailSize);
    Await(detail.Setup(Args(8, 1, 10)), 120);
    app.StepFrames(2);
    const float perDesignPixel = Engine::RectTransform::ScreenRect().height / 1080.0f;
    float description = 0.0f;  // a card's description as drawn; the cards' tab comes first
    for (const TabType tab : {TabType::Cards, TabType::SpecialCards}) {
        SCOPED_TRACE(static_cast<int>(tab));
        if (tab == TabType::SpecialCards) {
            ASSERT_GT(description, 0.0f) << "the cards' faces have a description";
        }
        detail.OnClickTab(tab);
        app.StepFrames(1);
        const auto rows = detail.Rows(tab);
        ASSERT_EQ(rows.size(), 2u);
        auto* bar = detail.Tab(tab)->m_scrollRoot->GetComponentInChildren<UI::VerticalScrollBar>(Engine::IncludeInactive::Yes);
        ASSERT_NE(bar, nullptr);
        const Engine::Rect list = Engine::Ui::RectMath::ScreenRect(*detail.Tab(tab)->m_scrollRoot->GetRectTransform());
        const float barLeft = Engine::Ui::RectMath::ScreenRect(*bar->Track()).x;
        float previousRight = list.x;
        for (auto* slot : rows.front()->GetTransform().Children()) {
            Engine::SceneNode& face = slot->Children().front()->GetNode();
            const Engine::Rect rect = Engine::Ui::RectMath::ScreenRect(*face.GetRectTransform());
            EXPECT_GE(rect.x, previousRight) << "faces side by side, inside the list";
            previousRight = rect.x + rect.width;
            const float scale = rect.width / UI::FaceTemplates::k_cardWidth;
            for (auto* text : face.GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes)) {
                const std::string& name = text->GetNode().Name();
                const float drawn = text->FontSize() * scale;
                EXPECT_GE(drawn, 15.0f * perDesignPixel) << name;
                if (name == "Description") description = drawn;
                if (name == "SummonText" || name == "PassiveText") {
                    EXPECT_GE(drawn, description) << name;
                }
            }
        }
        EXPECT_LE(previousRight, barLeft) << "clear of the bar";
        const Engine::Rect second = Engine::Ui::RectMath::ScreenRect(*rows.back()->GetRectTransform());
        EXPECT_GE(second.y, list.y) << "the second row in view";
    }
}

TEST(PlayRecordStepScroll, OneStepUpOrDownLandsOnARowAndStaysInRange) {
    const PlayRecordView::ItemSizeInfo rows{.ItemSize = 100, .Top = 0, .Bottom = 0, .Space = 0};
    struct Case {
        const char* name;
        float value;
        float y;
        std::optional<float> position;
    };
    for (const Case& c : {Case{"up from 300", 1.0f, 300.0f, 1.0f - 200.0f / 1500.0f},
                          Case{"down from 300", -1.0f, 300.0f, 1.0f - 400.0f / 1500.0f},
                          Case{"down near the end", -1.0f, 1450.0f, 0.0f},
                          Case{"up near the top", 1.0f, 50.0f, 1.0f},
                          Case{"no value", 0.0f, 300.0f, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        auto position = PlayRecordView::StepScrollPosition(c.value, c.y, 500.0f, 2000.0f, rows);
        ASSERT_EQ(position.has_value(), c.position.has_value());
        if (position) {
            EXPECT_FLOAT_EQ(*position, *c.position);
        }
    }
    // Padding and spacing take part in the step down.
    const PlayRecordView::ItemSizeInfo spaced{.ItemSize = 90, .Top = 10, .Bottom = 10, .Space = 10};
    // k = 10 + (500 - 10) - 10 = 490; target = 100 * floor((300 + 110 + 490) / 100) - 490 = 410.
    EXPECT_FLOAT_EQ(*PlayRecordView::StepScrollPosition(-1.0f, 300.0f, 500.0f, 2000.0f, spaced), 1.0f - 410.0f / 1500.0f);
    // A tab without rows to step by, or a list shorter than its viewport: no scroll.
    EXPECT_FALSE(PlayRecordView::StepScrollPosition(-1.0f, 0.0f, 500.0f, 2000.0f, {}));
    EXPECT_FALSE(PlayRecordView::StepScrollPosition(-1.0f, 0.0f, 500.0f, 400.0f, rows));
}

// ---- The result window ----

class PlayRecordWindowTest : public UI::Testing::FaceFixture {
protected:
    PlayRecordWindowTest() {
        world.charms = {"charm_a"};
        Publish();
        Save::UserData::SetSavingMarkStarter([] {});
        Save::UserData::Instance().Initialize();
        MakeInputManager();
        window = &Window::BuildPlayRecordWindow(Engine::SceneNode::CreateUi("Window", canvas));
        presenter = std::make_unique<Window::PlayRecordWindowPresenter>(window);
        ends = std::make_unique<Engine::Subscription>(presenter->OnEnd().Subscribe([this](const Engine::Unit&) { ++ended; }));
    }
    // A run record in the store, with one charm.
    void AddRecord(Save::Parameter::PlayRecordData::ReasonID reason, const std::string& charmID) {
        auto& user = Save::UserData::Instance();
        user.Map().Data()->TryAddCharm(std::make_shared<CharmData>(charmID, false));
        user.Map().Data()->AddPassedNodeType(NT::Battle);
        user.PlayRecord().Data()->AddRecord(reason, "");
    }
    // The name of the last node icon of a node row.
    static std::string LastNodeName(Engine::SceneNode& row) {
        std::string name;
        for (auto* anchor : row.GetTransform().Children())
            for (auto* icon : anchor->Children())
                if (icon->GetNode().ActiveSelf()) name = icon->GetNode().Name();
        return name;
    }
    void OpenAndWait() {
        presenter->OpenForResult();
        ASSERT_TRUE(app.StepUntil([&] { return window->IsInputActive() || ended > 0; }, 120));
    }

    Window::PlayRecordWindowView* window = nullptr;
    std::unique_ptr<Window::PlayRecordWindowPresenter> presenter;
    std::unique_ptr<Engine::Subscription> ends;
    int ended = 0;
};

// The run result's nodes show the map's badge of their kind where the build has it, not a letter.
TEST_F(PlayRecordWindowTest, TheResultNodeShowsTheMapsBadgeOfItsKind) {
    const std::uint32_t pixels[1] = {0xffffffffu};
    Engine::Stowage::RegisterBuilder<Engine::Sprite>("MapNode/Icon_Clear.png",
                                                     [&pixels] { return Engine::Sprite::FromPixels(1, 1, pixels); });
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::ClearChapter, "charm_a");
    OpenAndWait();
    const auto nodes = window->RecordView()->Rows(TabType::Nodes);
    ASSERT_EQ(nodes.size(), 1u);
    Engine::Ui::Image* badge = nullptr;
    for (auto* image : nodes.back()->GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes))
        if (image->GetNode().Name() == "Node_Clear" && image->GetNode().ActiveSelf()) badge = image;
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Sprite(), "MapNode/Icon_Clear.png");
    EXPECT_TRUE(badge->GetNode().GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes).empty())
        << "no letter over the badge";
}

// The run's money stands with the coin the run's status bar shows beside money: left of the figure,
// clear of it and of the HP gauge.
TEST_F(PlayRecordWindowTest, TheMoneyFigureStandsBesideTheCoin) {
    Save::UserData::Instance().Map().Data()->SetMoney(83);
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::ClearChapter, "charm_a");
    OpenAndWait();
    auto* status = window->GetNode().GetTransform().Find("PlayStatus");
    ASSERT_NE(status, nullptr);
    auto rectOf = [&](const char* name) -> std::optional<Engine::Rect> {
        auto* node = status->Find(name);
        if (!node || !node->GetNode().ActiveInHierarchy()) return std::nullopt;
        return Engine::Ui::RectMath::ScreenRect(*node->GetNode().GetRectTransform());
    };
    auto* money = status->Find("Money")->GetNode().GetComponent<Engine::Ui::Text>();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetText(), "83");
    const auto coin = rectOf("Coin"), figure = rectOf("Money"), gauge = rectOf("HpGauge");
    ASSERT_TRUE(coin && figure && gauge);
    EXPECT_LE(coin->x + coin->width, figure->x) << "left of the figure";
    EXPECT_GE(coin->x, gauge->x + gauge->width) << "right of the gauge";
    EXPECT_GT(coin->y + coin->height, figure->y + figure->height / 2.0f);
    EXPECT_LT(coin->y, figure->y + figure->height / 2.0f) << "on the figure's line";
}

TEST_F(PlayRecordWindowTest, SubmitEndsTheWindowOnTheNewestRecordWithItsResultNode) {
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::Retire, "charm_a");
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::ClearChapter, "charm_a");
    OpenAndWait();
    ASSERT_TRUE(window->IsInputActive());
    auto* record = window->RecordView();
    EXPECT_EQ(record->CurrentTab(), TabType::Cards);
    const auto nodes = record->Rows(TabType::Nodes);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(LastNodeName(*nodes.back()), "Node_Clear") << "a cleared run ends on a clear node";
    // The shoulders switch the detail's tabs while the window waits.
    Tap("Keyboard/E");
    EXPECT_EQ(record->CurrentTab(), TabType::Charms);
    Tap("Keyboard/Q");
    Tap("Keyboard/Q");
    EXPECT_EQ(record->CurrentTab(), TabType::Cards);
    EXPECT_EQ(ended, 0);
    // Enter takes the close button, so the button shows the focus.
    auto* look = window->CloseButton()->GetNode().GetComponent<Engine::Ui::Image>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->DrawColor(), UI::k_focusFrameColor);
    ClearCues();
    Tap("Keyboard/Enter");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window->CloseButton()->IsInteractable());
    EXPECT_EQ(Count("se_sys_Decision01"), 1);
}

// A run's result says which keys switch its tabs and go home, on the device in use; browsing a stored
// record, the play-record screen's own guide says it instead.
TEST_F(PlayRecordWindowTest, TheResultNamesItsKeysOnTheDeviceInUse) {
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::Default, "charm_a");
    OpenAndWait();
    Engine::SceneNode* guide = window->ResultGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->ActiveInHierarchy());
    auto shown = [&] { return guide->GetComponent<Engine::Ui::Text>()->GetText(); };
    const struct {
        const char* control;  // keeps the window open
        std::vector<std::string> keys;
        const char* absent;
    } steps[] = {
        {"Keyboard/E", {"[Q]/[E] ", "[Enter] "}, "[A]"},
        {"Gamepad/LeftShoulder", {"[LB]/[RB] ", "[A] "}, "[Enter]"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.control);
        Tap(step.control);
        for (const auto& key : step.keys) EXPECT_NE(shown().find(key), std::string::npos) << shown();
        EXPECT_EQ(shown().find(step.absent), std::string::npos) << shown();
    }
    EXPECT_EQ(ended, 0);

    const auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
    auto browse = presenter->OpenForPlayRecordTask(*records.back());
    ASSERT_TRUE(app.StepUntil([&] { return browse.IsDone(); }, 60));
    EXPECT_FALSE(guide->ActiveInHierarchy());
}

TEST_F(PlayRecordWindowTest, CancelEndsSilentlyAndAFailedRunEndsOnAFailedNode) {
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::Default, "charm_a");
    OpenAndWait();
    EXPECT_EQ(LastNodeName(*window->RecordView()->Rows(TabType::Nodes).back()), "Node_Failed");
    ClearCues();
    Tap("Keyboard/Escape");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Count("se_sys_Decision01"), 0);
    EXPECT_TRUE(window->CloseButton()->IsInteractable());
}

TEST_F(PlayRecordWindowTest, TheWindowEndsWhateverItsRecordHolds) {
    // No record at all: the window ends by itself rather than wait for ever.
    presenter->OpenForResult();
    EXPECT_TRUE(app.StepUntil([&] { return ended > 0; }, 5));
    EXPECT_FALSE(window->IsInputActive());

    // A charm the master data no longer has: its row completes and the window takes input.
    ended = 0;
    AddRecord(Save::Parameter::PlayRecordData::ReasonID::Retire, "charm_gone");
    OpenAndWait();
    ASSERT_TRUE(window->IsInputActive());
    const auto charms = window->RecordView()->Rows(TabType::Charms);
    ASSERT_EQ(charms.size(), 1u);
    EXPECT_TRUE(charms.front()->GetComponent<PlayRecordCharmItem>()->IsSetupCompleted());
    Tap("Keyboard/Enter");
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace Zelt::App::PlayRecord::Record
