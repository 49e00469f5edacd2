/*
 * Drives the deck window from opening to closing and checks its focus links, card picking,
 * scrolling, preview windows, draw order and memory use. The fixture publishes a small card world
 * and builds one window per test, and Open fills that window with cards and waits until it stands
 * open. Tests that need the player start a pick or a browse as a task, step a few frames, send
 * submits, key taps or wheel notches, and then await the task's result. The preview tests compare
 * screen rectangles or positions in the draw list, so they step a frame after opening before they
 * measure.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>

#include "engine/render/DrawList.h"
#include "engine/render/SpriteCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMath.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/faces/FaceTestSupport.h"
#include "ui/panels/ImageExtensions.h"
#include "ui/scroll/ScrollAreaExtensions.h"
#include "ui/common/TemplateLayout.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::UI {
namespace {

using namespace Zelt::Engine;
using Testing::CardSpec;
using Type = Mst::Class::CardAbility::CardAbilityType;
using Life = Mst::Class::CardAbility::CardAbilityLife;
using Save::Parameter::CardData;

class DeckWindowTest : public Testing::FaceFixture {
protected:
    DeckWindowTest() {
        world.abilities = {{"dmg6", Type::Damage, Life::InValid, "6"}};
        // Both levels of the one card share an ability and differ in name only, by the plus sign,
        // which is how the preview test tells level 1 from level 2.
        world.cards = {CardSpec{"card_slash", Mst::Class::Card::CardCategory::Attack, 1,
                                {{1, "dmg6", "斬撃", "6ダメージ"}, {1, "dmg6", "斬撃+", "6ダメージ"}}}};
        Publish();
        MakeInputManager("Title");
        window = &Instantiate<DeckWindow>(DeckTemplates::k_deckWindowKey);
    }

    // Every entry is its own object with the same id, so tests must tell cards apart by pointer or
    // position and not by what is written on them.
    std::vector<std::shared_ptr<CardData>> Cards(int n, int level = 1) {
        std::vector<std::shared_ptr<CardData>> cards;
        for (int i = 0; i < n; ++i) cards.push_back(std::make_shared<CardData>("card_slash", level));
        return cards;
    }
    // The column count is set before the opening, since the links between the cards are checked
    // against it as soon as Open returns. The search includes inactive nodes, because the window
    // may be hidden when a test calls this.
    void Open(int n, int columns = DeckTemplates::k_columnCount, bool closeButton = true) {
        window->GetNode().GetComponentInChildren<Ui::GridLayoutGroup>(IncludeInactive::Yes)->SetColumnCount(columns);
        Await(window->OpenTask(DeckWindowTitleType::MenuDeck, Cards(n), closeButton));
    }
    // Takes the column first and the row second, both from zero.
    DeckCardUI* At(int x, int y) const { return window->FindCard(x, y); }
    SelectableButton* Close() const { return window->Selector()->GetCloseButton(); }

    // Set once in the constructor and shared by the helpers above; the tests reopen this same
    // window instead of building another.
    DeckWindow* window = nullptr;
};

TEST_F(DeckWindowTest, GridLinksWithAShortLastRow) {
    Open(10, 4);
    ASSERT_EQ(window->CardUIList().size(), 10u);
    // Ten cards in four columns make rows of 4, 4 and 2. Index 9 is therefore column 9 % 4 = 1 and
    // row 9 / 4 = 2.
    EXPECT_EQ(window->CardUIList()[9]->GetPositionIndex(), (PositionIndex{1, 2}));
    DeckCardUI* last = window->CardUIList()[9];
    // One card's cell and its expected neighbour in each direction; a null means that the focus
    // has nowhere to go that way.
    struct Link {
        int x, y;
        SelectableUIBase *up, *down, *left, *right;
    };
    // Left of column 0 lies the close button and right of column 3 nothing; row 0 has no card
    // above it and row 2 none below. The two rows with remarks cover the cells that are empty
    // because the last row is short.
    const std::vector<Link> links = {
        {0, 0, nullptr, At(0, 1), Close(), At(1, 0)},
        {3, 0, nullptr, At(3, 1), At(2, 0), nullptr},
        {2, 1, At(2, 0), last, At(1, 1), At(3, 1)},  // nothing below: the last card
        {3, 1, At(3, 0), last, At(2, 1), nullptr},
        {0, 2, At(0, 1), nullptr, Close(), At(1, 2)},
        {1, 2, At(1, 1), nullptr, At(0, 2), At(2, 1)},  // nothing right: up one row
    };
    for (const auto& l : links) {
        SCOPED_TRACE(std::to_string(l.x) + "," + std::to_string(l.y));
        DeckCardUI* card = At(l.x, l.y);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Up(), l.up);
        EXPECT_EQ(card->Down(), l.down);
        EXPECT_EQ(card->Left(), l.left);
        EXPECT_EQ(card->Right(), l.right);
    }
    EXPECT_EQ(Close()->Right(), At(0, 0));
    EXPECT_EQ(Count("se_sys_WindowOpen"), 1);
}

TEST_F(DeckWindowTest, AnEmptyListLeavesOnlyTheCloseButton) {
    // Three cards are shown first so that the empty opening has something to clear away; on a new
    // window an empty list would prove little.
    Open(3);
    Open(0);
    EXPECT_TRUE(window->CardUIList().empty());
    EXPECT_EQ(Close()->Right(), nullptr);
    SelectableUIBase* current = nullptr;
    // With no card to hold it, the focus must still rest on something, and that is the close
    // button.
    EXPECT_TRUE(window->Group()->TryGetCurrentUI(current));
    EXPECT_EQ(current, Close());
}

TEST_F(DeckWindowTest, PicksEndAtTheCountAndKeepTheTickOrder) {
    Open(6);
    auto cards = window->CardUIList();
    // The filter holds the local list by reference, so that list has to outlive the pick. It turns
    // away one card by identity.
    auto pick = window->WaitSelectCardUITask(2, [&](DeckCardUI* c) { return c != cards[1]; });
    // Two frames let the wait get going before the first submit reaches a card.
    app.StepFrames(2);
    cards[1]->Submit();  // refused by the filter
    cards[4]->Submit();
    cards[4]->Submit();  // unticked again
    cards[3]->Submit();
    EXPECT_FALSE(pick.IsDone());
    // Card 4 was ticked and unticked and card 3 ticked, so this is the second tick that stands and
    // it fills the pick. The result must be 3, then 0: the order of ticking, not of the grid.
    cards[0]->Submit();
    cards[5]->Submit();  // the list is full until the next check
    // The submit of card 5 came before any frame was stepped, so the pick was full but not yet
    // ended. The extra card is refused with this message and is missing from the result.
    EXPECT_TRUE(Logged("これ以上カードを追加出来ません"));
    auto result = Await(std::move(pick));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (std::vector<DeckCardUI*>{cards[3], cards[0]}));
    EXPECT_TRUE(cards[3]->CheckMark());
    EXPECT_FALSE(cards[4]->CheckMark());
    EXPECT_EQ(Count("se_sys_Decision01"), 1);

    // A pick of zero cards ends without any input and yields a list that is present but empty.
    // That differs from a closed window, which yields no value at all.
    auto none = window->WaitSelectCardUITask(0, {});
    auto empty = Await(std::move(none));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(cards[3]->CheckMark());  // each wait starts unticked
}

TEST_F(DeckWindowTest, TheCloseButtonEndsAPickWithNothing) {
    Open(3);
    auto pick = window->WaitSelectCardUITask(1, {});
    app.StepFrames(2);
    Close()->Submit();
    auto result = Await(std::move(pick));
    // No value means the player backed out; a caller can tell this from an empty list.
    EXPECT_FALSE(result.has_value());
}

TEST_F(DeckWindowTest, TheStartingDeckIsBrowsedByScriptedInput) {
    // The deck is put into the user data before the window opens, because the opening used here is
    // handed no cards and has to find its seven there.
    Save::UserData::Instance().Deck().SetData(std::make_shared<Save::Parameter::DeckParameter>());
    auto& deck = *Save::UserData::Instance().Deck().Data();
    for (auto& card : Cards(7)) deck.CardDataList().Add(card);
    Await(window->OpenTask(DeckWindowTitleType::MenuDeck, true));
    ASSERT_EQ(window->CardUIList().size(), 7u);
    EXPECT_TRUE(window->GetNode().ActiveSelf());
    // The window's backing hides the scene under it.
    for (auto* image : window->GetNode().GetComponentsInChildren<Ui::Image>())
        if (image->GetNode().Name() == "Root") {
            EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);
        }

    auto browse = window->WaitCloseTask();
    app.StepFrames(2);
    Tap("Keyboard/RightArrow");
    Tap("Keyboard/DownArrow");
    SelectableUIBase* current = nullptr;
    ASSERT_TRUE(window->Group()->TryGetCurrentUI(current));
    // The focus starts on the first card, so right and then down lead through (1, 0) to (1, 1).
    EXPECT_EQ(current, At(1, 1));
    Tap("Keyboard/Enter");  // a card: no tick while browsing
    EXPECT_FALSE(At(1, 1)->CheckMark());
    EXPECT_FALSE(browse.IsDone());
    // Escape only ends the browsing task. The window stays up until CloseTask hides it, which is
    // why the test awaits both.
    Tap("Keyboard/Escape");
    Await(std::move(browse));
    Await(window->CloseTask());
    EXPECT_FALSE(window->GetNode().ActiveSelf());
    EXPECT_EQ(Count("se_sys_WindowClose"), 1);
}

TEST_F(DeckWindowTest, AWindowOpenedAtAnOldScrollBringsItsFocusedCardIntoView) {
    Open(30);
    auto* scroller = window->GetNode().GetComponentInChildren<DeckWindowScroller>(IncludeInactive::Yes);
    ASSERT_NE(scroller, nullptr);
    Ui::ScrollRect* area = scroller->ScrollArea();
    ASSERT_NE(area, nullptr);
    app.StepFrames(2);
    // A normalized position of 0 is the bottom of the list and 1 the top. The focus stays on the
    // first card, so card and view are now as far apart as they can be.
    area->SetVerticalNormalizedPosition(0.0f);  // left at the bottom by an earlier look
    app.StepFrames(2);
    SelectableUIBase* current = nullptr;
    ASSERT_TRUE(window->Group()->TryGetCurrentUI(current));
    ASSERT_EQ(current, window->CardUIList().front());
    // Only the vertical edges are compared, as the list scrolls that way, with half a pixel of
    // slack for rounding. The card must lie in the viewport whole, so a partly visible one does
    // not pass.
    auto inView = [&] {
        const Rect view = ScrollAreaExtensions::ScreenRect(area->Viewport());
        const Rect card = ScrollAreaExtensions::ScreenRect(*current->GetNode().GetRectTransform());
        return card.y >= view.y - 0.5f && card.y + card.height <= view.y + view.height + 0.5f;
    };
    // Shows that the card really starts out of view; without this the later check could pass
    // though nothing had scrolled.
    EXPECT_FALSE(inView());
    auto browse = window->WaitCloseTask();
    // Starting to browse has to bring the card back without any key press. Forty frames leave time
    // for the scroll to run.
    app.StepFrames(40);
    EXPECT_TRUE(inView());
    Tap("Keyboard/Escape");
    Await(std::move(browse));
}

// The focus frame stands outside its card: for the first card at the grid's top-left corner, and for
// the cards the focus scrolls to, it shows whole inside the list's viewport.
TEST_F(DeckWindowTest, TheFocusedCardsFrameShowsWholeInsideTheList) {
    Open(30);
    Ui::ScrollRect* area = window->GetNode().GetComponentInChildren<DeckWindowScroller>(IncludeInactive::Yes)->ScrollArea();
    ASSERT_NE(area, nullptr);
    auto browse = window->WaitCloseTask();
    app.StepFrames(2);
    // An ASSERT inside a lambda leaves only the lambda, so a missing frame is reported and the
    // test goes on with the next card. The frame is looked up by name under the card, and its own
    // rectangle is measured because it reaches past the card's.
    auto frameInView = [&](int index) {
        SCOPED_TRACE("card " + std::to_string(index));
        SceneNode* card = &window->CardUIList()[static_cast<std::size_t>(index)]->GetNode();
        Transform* frame = card->GetTransform().Find("FocusFrame");
        ASSERT_NE(frame, nullptr);
        const Rect view = ScrollAreaExtensions::ScreenRect(area->Viewport());
        const Rect r = ScrollAreaExtensions::ScreenRect(*frame->GetNode().GetRectTransform());
        EXPECT_GE(r.x, view.x - 0.5f);
        EXPECT_LE(r.x + r.width, view.x + view.width + 0.5f);
        EXPECT_GE(r.y, view.y - 0.5f);
        EXPECT_LE(r.y + r.height, view.y + view.height + 0.5f);
    };
    frameInView(0);
    // With five cards to a row the focus goes 0, 5, 10, 15, 20, 25, which is the first card of the
    // last row of thirty. The way back up must then clear the top edge just as well.
    for (int i = 0; i < 5; ++i) Tap("Keyboard/DownArrow");
    app.StepFrames(40);
    frameInView(25);
    for (int i = 0; i < 5; ++i) Tap("Keyboard/UpArrow");
    app.StepFrames(40);
    frameInView(0);
    Tap("Keyboard/Escape");
    Await(std::move(browse));
}

// Two rows fit the window; a third goes on below the fold, and the bar beside the grid says so. The
// wheel scrolls the list wherever the pointer is over it, on the gap between two cards too.
TEST_F(DeckWindowTest, ADeckPastTheFoldShowsItsScrollBarAndTheWheelBetweenCardsScrollsIt) {
    auto* bar = window->GetNode().GetComponentInChildren<VerticalScrollBar>(IncludeInactive::Yes);
    ASSERT_NE(bar, nullptr);
    Ui::ScrollRect* area = window->GetNode().GetComponentInChildren<DeckWindowScroller>(IncludeInactive::Yes)->ScrollArea();
    ASSERT_NE(area, nullptr);
    // Ten cards are two full rows of five, and the eleventh begins a third. The last case goes
    // from thirty cards down to five, so the bar must also hide again after it has been shown.
    const struct {
        int cards;
        bool shown;
    } cases[] = {{10, false}, {11, true}, {30, true}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards");
        Open(c.cards);
        app.StepFrames(2);
        EXPECT_EQ(bar->IsShown(), c.shown);
    }

    // Fifteen cards give three rows, enough for the list to have somewhere to scroll, and it has
    // to start at the top for the last check to mean anything.
    Open(15);
    app.StepFrames(2);
    ASSERT_FLOAT_EQ(area->VerticalNormalizedPosition(), 1.0f);
    const Rect first = ScrollAreaExtensions::ScreenRect(*window->CardUIList()[0]->GetNode().GetRectTransform());
    const Rect second = ScrollAreaExtensions::ScreenRect(*window->CardUIList()[1]->GetNode().GetRectTransform());
    const float between = (first.x + first.width + second.x) / 2.0f;
    // The midpoint lies past the first card's right edge only if there is a gap. Were the cards to
    // touch, the pointer would be on a card and the test would miss its subject.
    ASSERT_LT(first.x + first.width, between);
    Ui::PointerInput& pointer = Ui::PointerInput::Instance();
    pointer.MoveTo({between, first.y + first.height / 2.0f});
    app.StepFrames(1);
    // The step is measured as a difference, so the test does not depend on where the content's
    // anchored position starts.
    const float before = area->Content()->AnchoredPosition().y;
    pointer.Scroll({0.0f, -1.0f});
    app.StepFrames(1);
    EXPECT_FLOAT_EQ(area->Content()->AnchoredPosition().y - before, TemplateLayout::k_wheelNotchStep);
    EXPECT_LT(area->VerticalNormalizedPosition(), 1.0f);
}

TEST_F(DeckWindowTest, CancelDoesNothingWhileTheCloseButtonIsHidden) {
    // The false hides the close button, which Escape would otherwise use to end the pick.
    Open(2, DeckTemplates::k_columnCount, false);
    auto pick = window->WaitSelectCardUITask(1, {});
    app.StepFrames(2);
    Tap("Keyboard/Escape");
    // The pick must still be open after Escape, and the submit that follows shows that it still
    // takes cards.
    EXPECT_FALSE(pick.IsDone());
    window->CardUIList()[1]->Submit();
    auto result = Await(std::move(pick));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->front()->Index(), 1);
}

TEST_F(DeckWindowTest, EnhancePreviewShowsBothLevelsAndRemovalOneFace) {
    Open(2);
    // The two preview windows take different input: the enhancement gets card data, while the
    // removal gets the card buttons of the grid.
    auto* enhance = window->CardEnhanceWindow();
    Await(enhance->OpenTask(Cards(2)));
    ASSERT_EQ(enhance->PreviewList().size(), 2u);
    // The cards are made at level 1, so the current face shows the first name in the fixture and
    // the next face the second, with the plus.
    EXPECT_EQ(enhance->PreviewList()[0]->CurrentLevelCard()->NameText(), "斬撃");
    EXPECT_EQ(enhance->PreviewList()[0]->NextLevelCard()->NameText(), "斬撃+");
    Await(enhance->CloseTask());
    // The previews are counted only after a frame has passed since the closing.
    app.StepFrames(1);
    EXPECT_TRUE(enhance->PreviewList().empty());

    auto* remove = window->CardRemoveWindow();
    Await(remove->OpenTask({window->CardUIList()[1]}));
    ASSERT_EQ(remove->PreviewList().size(), 1u);
    // The preview must hold the very data object of the picked button. A name would not do, as all
    // the cards here have the same one.
    EXPECT_EQ(remove->PreviewList()[0]->CardData(), window->CardUIList()[1]->CardData());
}

// The removal's confirmation asks in the small dialog at the centre: the cards it asks about stand
// beside it, over neither the dialog nor the window's close button.
TEST_F(DeckWindowTest, RemovalPreviewsStandClearOfTheDialogAndTheCloseButton) {
    // The dialogs have to be built before the lookup by name below, which searches the scene.
    Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", canvas));
    const SceneNode* mini = SceneNode::Find("MiniSystemDialog");
    ASSERT_NE(mini, nullptr);
    Open(4);
    auto* remove = window->CardRemoveWindow();
    const Rect screen = RectTransform::ScreenRect();
    // Runs from one card up to all four in the grid, since a row that fits for one preview may run
    // into the dialog or off the screen for four.
    for (std::size_t picked : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(picked);
        const auto list = window->CardUIList();
        const std::vector<DeckCardUI*> buttons(list.begin(), list.begin() + static_cast<long>(picked));
        Await(remove->OpenTask(buttons));
        app.StepFrames(1);
        ASSERT_EQ(remove->PreviewList().size(), picked);
        // The dialog's place is taken from the first child of its node and not from the node
        // itself.
        const Rect dialog = Ui::RectMath::ScreenRect(*mini->GetTransform().GetChild(0).GetNode().GetRectTransform());
        const Rect close = Ui::RectMath::ScreenRect(*Close()->GetNode().GetRectTransform());
        for (auto* face : remove->PreviewList()) {
            const Rect drawn = Ui::RectMath::ScreenRect(*face->GetNode().GetRectTransform());
            // An empty rectangle would overlap nothing and pass the checks below, so the face must
            // first have a width.
            EXPECT_GT(drawn.width, 0.0f);
            EXPECT_FALSE(drawn.Overlaps(dialog));
            EXPECT_FALSE(drawn.Overlaps(close));
            EXPECT_GE(drawn.x, screen.x - 0.5f) << "off the screen";
            EXPECT_LE(drawn.XMax(), screen.XMax() + 0.5f) << "off the screen";
        }
        Await(remove->CloseTask());
        app.StepFrames(1);
    }
}


// An enhancement asks in the same small dialog: both levels of each card stand beside it in the
// removals' column, and nothing between them draws as a white plate (the arrow was one).
TEST_F(DeckWindowTest, EnhancePreviewsStandClearOfTheDialogAndTheCloseButtonWithoutAWhitePlate) {
    Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", canvas));
    const SceneNode* mini = SceneNode::Find("MiniSystemDialog");
    ASSERT_NE(mini, nullptr);
    Open(4);
    auto* enhance = window->CardEnhanceWindow();
    const Rect screen = RectTransform::ScreenRect();
    // Five is more than the four cards in the grid. That works because the enhancement is given
    // its own card data and does not draw on the grid.
    for (int picked : {1, 2, 3, 5}) {
        SCOPED_TRACE(picked);
        Await(enhance->OpenTask(Cards(picked)));
        app.StepFrames(1);
        ASSERT_EQ(enhance->PreviewList().size(), static_cast<std::size_t>(picked));
        const Rect dialog = Ui::RectMath::ScreenRect(*mini->GetTransform().GetChild(0).GetNode().GetRectTransform());
        const Rect close = Ui::RectMath::ScreenRect(*Close()->GetNode().GetRectTransform());
        for (auto* preview : enhance->PreviewList()) {
            std::vector<Rect> faces;
            for (auto* face : {preview->CurrentLevelCard(), preview->NextLevelCard()}) {
                const Rect drawn = Ui::RectMath::ScreenRect(*face->GetNode().GetRectTransform());
                EXPECT_GT(drawn.width, 0.0f);
                EXPECT_FALSE(drawn.Overlaps(dialog));
                EXPECT_FALSE(drawn.Overlaps(close));
                // Three or more in one column ran past the screen's top and bottom.
                EXPECT_GE(drawn.y, screen.y - 0.5f) << "off the screen";
                EXPECT_LE(drawn.YMax(), screen.YMax() + 0.5f) << "off the screen";
                faces.push_back(drawn);
            }
            // The faces were pushed in the order current, next, so index 0 is the level the card
            // has now.
            EXPECT_FALSE(faces[0].Overlaps(faces[1])) << "the upgraded face hid the current one";
            EXPECT_LT(faces[0].x, faces[1].x) << "the current level on the left";
            for (auto* image : preview->GetNode().GetComponentsInChildren<Ui::Image>()) {
                // An image with a sprite may well be white, so only those that draw as a plain
                // area of colour are looked at, and of these only the ones now active.
                if (!image->IsActiveAndEnabled() || !image->Sprite().empty()) continue;
                const Color c = image->DrawColor();
                EXPECT_FALSE(c.a > 0.5f && c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) << image->GetNode().Name();
            }
        }
        Await(enhance->CloseTask());
        app.StepFrames(1);
    }
}

// The previews' column lies over the grid's right-hand cards: while a preview shows, the grid behind
// it is dimmed, so the card in question does not read as lying on the deck's own cards.
TEST_F(DeckWindowTest, APreviewDimsTheGridCardsItStandsOver) {
    // The window on a canvas of the whole screen, as in the game.
    canvas->GetRectTransform()->SetSizeDelta(RectTransform::ScreenRect().Size());
    // Ten cards fill two rows across the full width, so there are cards in the right-hand columns
    // for the previews to stand over.
    Open(10);
    // Wraps the steps that differ between removal and enhancement, so that one loop can put both
    // windows through the same checks.
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<std::vector<Rect>()> drawn;
        std::function<void()> close;
    };
    auto rectOf = [](const Component& c) { return Ui::RectMath::ScreenRect(*c.GetNode().GetRectTransform()); };
    auto* remove = window->CardRemoveWindow();
    auto* enhance = window->CardEnhanceWindow();
    const Case cases[] = {
        {"removal", [&] { Await(remove->OpenTask({window->CardUIList()[0]})); },
         [&] {
             std::vector<Rect> rects;
             for (auto* face : remove->PreviewList()) rects.push_back(rectOf(*face));
             return rects;
         },
         [&] { Await(remove->CloseTask()); }},
        {"enhancement", [&] { Await(enhance->OpenTask(Cards(1))); },
         [&] {
             std::vector<Rect> rects;
             for (auto* preview : enhance->PreviewList())
                 for (auto* face : {preview->CurrentLevelCard(), preview->NextLevelCard()}) rects.push_back(rectOf(*face));
             return rects;
         },
         [&] { Await(enhance->CloseTask()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        app.StepFrames(1);
        // Comparing with a std::string compares the text; two char pointers would be compared by
        // address.
        const SceneNode& previewWindow = c.what == std::string("removal") ? remove->GetNode() : enhance->GetNode();
        int covered = 0;
        for (const Rect& face : c.drawn()) {
            for (DeckCardUI* card : window->CardUIList()) {
                const Rect under = rectOf(*card);
                if (!under.Overlaps(face)) continue;
                ++covered;
                // A dark image of the preview's window, drawn before its previews, over the whole card.
                bool dimmed = false;
                for (auto* image : previewWindow.GetComponentsInChildren<Ui::Image>()) {
                    // Only direct children of the preview window count as its backing. Dark images
                    // inside a preview's own card are passed over.
                    if (image->GetNode().Parent() != &previewWindow) continue;
                    const Rect r = rectOf(*image);
                    const Color col = image->DrawColor();
                    // The dimming must be at least 0.6 opaque, nearly black and as large as the
                    // whole grid card. One such image is enough, so the results are joined with an
                    // or.
                    dimmed |= col.a >= 0.6f && col.r < 0.2f && col.g < 0.2f && col.b < 0.2f && r.x <= under.x &&
                              r.XMax() >= under.XMax() && r.y <= under.y && r.YMax() >= under.YMax();
                }
                EXPECT_TRUE(dimmed) << "a grid card shows at full light beside the preview";
            }
        }
        // Were no grid card under a preview, the loops above would have checked nothing and still
        // passed.
        EXPECT_GT(covered, 0) << "the fixture's grid should reach under the previews";
        c.close();
        app.StepFrames(1);
    }
}

// A confirmation veils the screen it asks over, the deck's grid with it; the cards it asks about are
// part of its question and draw after the veil, at full light (they were shaded with the grid).
TEST_F(DeckWindowTest, TheCardsAQuestionAsksAboutDrawAboveItsVeilAndTheGridUnderIt) {
    canvas->GetRectTransform()->SetSizeDelta(RectTransform::ScreenRect().Size());
    // The dialogs of a scene that brings none, as the in-run menu asks for them.
    Dialog::DialogTemplates::EnsureDialogManager(*canvas);
    Open(4);
    auto* remove = window->CardRemoveWindow();
    auto* enhance = window->CardEnhanceWindow();
    // The same idea as in the test above, but handing out nodes instead of rectangles, because
    // here the order of drawing is compared and not the place on the screen.
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<std::vector<const SceneNode*>()> faces;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"removal", [&] { Await(remove->OpenTask({window->CardUIList()[0], window->CardUIList()[1]})); },
         [&] {
             std::vector<const SceneNode*> nodes;
             for (auto* face : remove->PreviewList()) nodes.push_back(&face->GetNode());
             return nodes;
         },
         [&] { Await(remove->CloseTask()); }},
        {"enhancement", [&] { Await(enhance->OpenTask(Cards(2))); },
         [&] {
             std::vector<const SceneNode*> nodes;
             for (auto* preview : enhance->PreviewList())
                 for (auto* face : {preview->CurrentLevelCard(), preview->NextLevelCard()}) nodes.push_back(&face->GetNode());
             return nodes;
         },
         [&] { Await(enhance->CloseTask()); }},
    };
    // Climbs from the node to the top of the scene. A node counts as under itself, and a null node
    // is under nothing.
    auto under = [](const SceneNode* node, const SceneNode& root) {
        for (; node; node = node->Parent())
            if (node == &root) return true;
        return false;
    };
    SpriteCache sprites;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        Dialog::SystemDialog& dialog = Dialog::DialogManager::GetMiniSystemDialog();
        // The question must be up while the draw list is taken, or there would be no veil to
        // compare with. The task is held until the dialog is closed by force below.
        auto asking = dialog.WaitClickTask();
        app.StepFrames(2);
        const SceneNode* veil = nullptr;
        for (int i = 0; i < dialog.Root()->GetTransform().ChildCount(); ++i)
            if (SceneNode& child = dialog.Root()->GetTransform().GetChild(i).GetNode(); child.Name() == "Veil") veil = &child;
        ASSERT_NE(veil, nullptr);
        // The list is in drawing order, so a higher index lies over a lower one. If the grid ended
        // at 40 and the veil stood at 41, the cards asked about would have to begin at 42 or
        // later.
        const std::vector<DrawCommand> list = BuildDrawList(sprites, RectTransform::ScreenRect().Size());
        std::ptrdiff_t veilAt = -1;
        // The loop stops at the veil's first command, and -1 stays when it drew none.
        for (std::size_t i = 0; i < list.size() && veilAt < 0; ++i)
            if (list[i].node == veil) veilAt = static_cast<std::ptrdiff_t>(i);
        ASSERT_GE(veilAt, 0) << "the dialog drew no veil";
        const std::vector<const SceneNode*> faces = c.faces();
        ASSERT_FALSE(faces.empty());
        // The first and the last command drawn for anything under one of the roots; -1 for none.
        auto span = [&](const std::vector<const SceneNode*>& roots) {
            std::pair<std::ptrdiff_t, std::ptrdiff_t> found{-1, -1};
            for (std::size_t i = 0; i < list.size(); ++i) {
                for (const SceneNode* root : roots) {
                    if (!under(list[i].node, *root)) continue;
                    if (found.first < 0) found.first = static_cast<std::ptrdiff_t>(i);
                    found.second = static_cast<std::ptrdiff_t>(i);
                }
            }
            return found;
        };
        for (const SceneNode* face : faces) {
            // Each face is measured by itself, so one that drew nothing cannot hide behind the
            // others.
            const auto [first, last] = span({face});
            ASSERT_GE(first, 0) << "the card asked about drew nothing";
            EXPECT_GT(first, veilAt) << "a card asked about lies under the veil";
        }
        std::vector<const SceneNode*> grid;
        for (DeckCardUI* card : window->CardUIList()) grid.push_back(&card->GetNode());
        const auto [gridFirst, gridLast] = span(grid);
        ASSERT_GE(gridFirst, 0);
        EXPECT_LT(gridLast, veilAt) << "a grid card stands over the veil";
        // The dialog is closed before the previews, so the next case starts with neither a
        // question nor a veil left over.
        dialog.ForceClose();
        app.StepFrames(1);
        c.close();
        app.StepFrames(1);
    }
}

// Screens open their windows again and again: what an opening binds must go with the next one.
TEST_F(DeckWindowTest, OpeningAHundredTimesKeepsBindingsAndMemoryFlat) {
    auto* group = window->GetNode().GetComponentInChildren<SelectableUIGroup>(IncludeInactive::Yes);
    ASSERT_NE(group, nullptr);
    // Log and cues are cleared in every round because they grow with each opening and would
    // otherwise be counted as memory the window had kept.
    auto cycle = [&] {
        Open(4);
        Await(window->CloseTask());
        app.Log().Clear();
        ClearCues();
    };
    // Ten rounds go first so that whatever is filled on first use is there before the baseline is
    // taken.
    for (int i = 0; i < 10; ++i) cycle();
    const std::size_t subscriptions = group->PointerSubscriptionCount();
    const auto tables = ImageExtensions::Sizes();
    // The uordblks field is the number of bytes now handed out by malloc, so blocks freed in
    // between do not count.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 100; ++i) cycle();
    const std::size_t after = mallinfo2().uordblks;
    EXPECT_EQ(group->PointerSubscriptionCount(), subscriptions);
    const auto now = ImageExtensions::Sizes();
    EXPECT_EQ(now.spriteLoads, tables.spriteLoads);
    EXPECT_EQ(now.releases, tables.releases);
    EXPECT_EQ(now.watched, tables.watched);
    // The limit of 32768 bytes over a hundred rounds is about 327 bytes a round; a steady growth
    // of 328 or more per opening fails.
    EXPECT_LT(after, before + 32 * 1024) << "grew by " << (after - before) << " bytes";

    // The close button lives through every opening: one press on it selects it once.
    Open(4);
    // By now the window has been opened 111 times. A binding left over from any opening would
    // raise the count of selections or cues above one.
    int selections = 0;
    auto counter = Close()->OnSelected().Subscribe([&](SelectableUIBase* const&) { ++selections; });
    Click(*Close()->GetNode().GetRectTransform());
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(Count("se_sys_Select"), 1);
}

}  // namespace
}  // namespace Zelt::App::UI
