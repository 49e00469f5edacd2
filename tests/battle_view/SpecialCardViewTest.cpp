/*
 * Drives a battle's special cards through their real views: the draw that shows an unused card
 * large before it joins the hand, the pointer and submit paths of a card in the hand, the confirm
 * mark and icon panel, and the black bands that follow the HUD. Cards enter through the save's
 * SpecialCardList. Draws and fades only advance while a test steps frames, so checks wait with
 * StepUntil or StepFrames. HUD changes are sent, and clicks and selections observed, through the
 * default MessageBroker. The fixtures share the scene, hand and views of CardEffectViewFixture,
 * and each test first asserts that they are loaded.
 */
#include <gtest/gtest.h>

#include "ScreenRectTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "CardEffectTestSupport.h"
#include "battle/flow/BattleResultAction.h"
#include "battle_view/BattleMenuViews.h"
#include "engine/scene/Find.h"
#include "engine/scene/Find.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::View {
namespace {

using Testing::CountNodes;
using Testing::TaskHandlerPool;

// Works from both ends of a draw: the save's card list that feeds it and the views it leaves in
// the hand. A card's id serves as the key on both sides.
class SpecialCardViewTest : public Testing::CardEffectViewFixture {
protected:
    // Adds the card to the run's deck data only; no view exists until a draw makes one. With
    // turnsLeft at 0 the card is unused and will be drawn, while one with turns left, such as 2,
    // counts as in use and is passed over.
    SpecialCardPtr Hold(const std::string& id, int turnsLeft = 0) {
        auto card = std::make_shared<Save::Parameter::SpecialCardData>(id);
        card->TurnsLeft().SetValue(turnsLeft);
        Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(card);
        return card;
    }
    // Null both when the hand has no card under this id and when the card found there is not a
    // special card, so a caller must check before using the result.
    SpecialCardView* ViewOf(const std::string& id) const {
        ICardView* view = nullptr;
        return hand->TryGetCard(id, view) ? dynamic_cast<SpecialCardView*>(view) : nullptr;
    }
    // Inactive views are counted too. A used card that has left the hand but is still parked
    // therefore shows up here, which the hand's own count cannot tell.
    static int LiveSpecialViews() {
        return static_cast<int>(Engine::FindAll<SpecialCardView>(Engine::IncludeInactive::Yes).size());
    }
};

// One frame at 60 per second, about 0.0167 s. Moments are read between steps and can be late by a
// frame or so, hence tolerances in frames: 3 of them are 0.05 s.
constexpr double k_frame = 1.0 / 60.0;

// Runs one DrawTask over three held cards and times each join. The first card should reach the
// hand about 0.5 s after the start and the second about 0.75 s later, so near 1.25 s in all.
TEST_F(SpecialCardViewTest, EachUnusedSpecialCardIsShownLargeThenJoinsTheHandOneAfterAnother) {
    ASSERT_TRUE(loaded);
    Hold("sp_moth");
    Hold("sp_owl");
    Hold("sp_fox", 2);  // in use: not drawn
    // Taken before the task starts, so the measured half second also holds the frames needed to
    // make the first view.
    const double start = Engine::Time::Time();
    auto draw = specialDraw->DrawTask(scene.Token());
    ASSERT_TRUE(app.StepUntil([&] { return LiveSpecialViews() == 1; }, 10));
    auto* first = Engine::FindFirst<SpecialCardView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().x, SpecialCardDrawActionView::k_drawScale);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(first->Guid(), "sp_moth");
    EXPECT_EQ(first->GlossaryIDs(), std::vector<std::string>{"sp_commentary"});

    // Shown large for half a second, then into the hand.
    ASSERT_TRUE(app.StepUntil([&] { return hand->CardCount() == 1; }, 60));
    // The first join is the zero point for timing the second card, which keeps any lateness of the
    // first out of that measurement.
    const double joined = Engine::Time::Time();
    EXPECT_NEAR(joined - start, 0.5, 3 * k_frame);
    EXPECT_EQ(ViewOf("sp_moth"), first);
    EXPECT_EQ(LiveSpecialViews(), 1) << "the next card waits for the model's pause";

    // The second comes after the model's 0.25 s pause, and the third is in use.
    ASSERT_TRUE(app.StepUntil([&] { return hand->CardCount() == 2; }, 90));
    // The pause of 0.25 s and the large showing of 0.5 s add up to 0.75 s, or 45 frames, well
    // inside the limit of 90.
    EXPECT_NEAR(Engine::Time::Time() - joined, 0.25 + 0.5, 4 * k_frame);
    // A full hand does not yet mean a finished task, so its end is awaited before Result is read.
    // The result counts the drawn cards: 2 of the 3 held.
    ASSERT_TRUE(app.StepUntil([&] { return draw.IsDone(); }, 60));
    EXPECT_EQ(draw.Result(), 2);
    EXPECT_EQ(ViewOf("sp_fox"), nullptr);
    EXPECT_EQ(views->SpecialDraw()->LiveViewCount(), 2);
}

// Calls OnDrawCard directly with a handler of its own, because the draw has two ends to tell
// apart: the handler completes when the card joins the hand, and the returned task is done when
// the shrinking is over.
TEST_F(SpecialCardViewTest, ADrawnCardShrinksIntoTheHandInAQuarterSecondAfterJoiningIt) {
    ASSERT_TRUE(loaded);
    auto& handler = TaskHandlerPool::Rent();
    auto card = Hold("sp_owl");
    auto drawn = views->SpecialDraw()->OnDrawCard(card, &handler);
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 60));
    auto* view = ViewOf("sp_owl");
    ASSERT_NE(view, nullptr) << "the handler is completed once the card is in the hand";
    const double joined = Engine::Time::Time();
    EXPECT_GT(view->GetTransform().LocalScale().x, 2.0f) << "still large as it joins";
    ASSERT_TRUE(app.StepUntil([&] { return drawn.IsDone(); }, 60));
    EXPECT_NEAR(Engine::Time::Time() - joined, 0.25, 2 * k_frame);
    EXPECT_NEAR(view->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    // Given back only after the draw task has ended, since that task was handed the handler's
    // address.
    Release(&handler);
}

// Follows a used view through its stages: shown in the hand, parked inactive, then destroyed with
// the battle. The other card stays in the hand until the end, so both ways out are covered.
TEST_F(SpecialCardViewTest, AUsedCardLeavesTheHandAtOnceAndEveryDrawnViewGoesWithTheBattle) {
    ASSERT_TRUE(loaded);
    auto moth = Hold("sp_moth");
    Hold("sp_owl");
    app.StepFrames(5);  // the in-run menu's panel loads its icons
    // The baseline for the last check. It is counted after the panel's icons have loaded, because
    // nodes added by that loading would otherwise look like leftovers of the draw.
    const int nodes = CountNodes(*canvas);
    auto draw = specialDraw->DrawTask(scene.Token());
    ASSERT_TRUE(app.StepUntil([&] { return draw.IsDone(); }, 200));
    ASSERT_EQ(hand->CardCount(), 2);

    auto* used = ViewOf("sp_moth");
    ASSERT_NE(used, nullptr);
    // The use is reported straight to the draw view, without playing the card. The next checks run
    // with no frame stepped, so the removal from the hand has to happen inside this call.
    views->SpecialDraw()->OnUseCard(moth);
    EXPECT_EQ(ViewOf("sp_moth"), nullptr) << "the view leaves the hand as soon as the use starts";
    EXPECT_EQ(hand->CardCount(), 1);
    EXPECT_EQ(LiveSpecialViews(), 2) << "the used one is parked under the hand";
    EXPECT_FALSE(used->GetNode().ActiveInHierarchy()) << "the parked view is no longer drawn";
    // Gives the hand time to rearrange its remaining card; a pass that still knew the parked view
    // could switch it on again here.
    app.StepFrames(40);
    EXPECT_FALSE(used->GetNode().ActiveInHierarchy()) << "nothing in the hand shows it again";
    EXPECT_TRUE(ViewOf("sp_owl")->GetNode().ActiveInHierarchy());

    // The battle ends: the parked view and the one still in the hand go, and the hand forgets it.
    context->BattleEndDisposables().Dispose();
    // One frame is stepped so that destroyed views are really gone before views and nodes are
    // counted.
    app.StepFrames(1);
    EXPECT_EQ(LiveSpecialViews(), 0);
    EXPECT_EQ(hand->CardCount(), 0);
    EXPECT_EQ(views->SpecialDraw()->LiveViewCount(), 0);
    EXPECT_EQ(CountNodes(*canvas), nodes);
}

// The hand's passes over all its cards take the special cards in it too.
TEST_F(SpecialCardViewTest, TheHandsSelectableAndOpenPassesTakeItsSpecialCards) {
    ASSERT_TRUE(loaded);
    Hold("sp_moth");
    auto draw = specialDraw->DrawTask(scene.Token());
    ASSERT_TRUE(app.StepUntil([&] { return draw.IsDone(); }, 200));
    auto* view = ViewOf("sp_moth");
    ASSERT_NE(view, nullptr);
    // The pass with false comes first, so that the later pass with true has a real change to make.
    hand->AllSelectableChange(*context, false);
    EXPECT_FALSE(view->Interactable());
    hand->AllSelectableChange(*context, true);
    EXPECT_TRUE(view->Interactable());
    // A drawn card arrives open, so it is closed first; otherwise AllOpen could do nothing and the
    // test would still pass.
    view->Close(true);
    ASSERT_FALSE(view->IsOpen());
    hand->AllOpen(*context);
    EXPECT_TRUE(view->IsOpen());
}

// The pointer on a special card in the hand: its entry focuses and arms the card, the click plays it; a
// card focused from the keys is armed by its first click. In a target choice its entry, not a click,
// reports.
TEST_F(SpecialCardViewTest, ASpecialCardInTheHandIsHoveredArmedAndPlayedWithThePointer) {
    ASSERT_TRUE(loaded);
    Hold("sp_moth");
    auto draw = specialDraw->DrawTask(scene.Token());
    ASSERT_TRUE(app.StepUntil([&] { return draw.IsDone(); }, 200));
    // Lets the hand settle, as the pointer is aimed at the card's place on the screen.
    app.StepFrames(40);
    auto* view = ViewOf("sp_moth");
    ASSERT_NE(view, nullptr);
    // Submit publishes nothing while a card is not interactable, so the clicks below depend on
    // this pass.
    hand->AllSelectableChange(*context, true);
    std::vector<int> focused;
    int submits = 0, armed = 0, attacks = 0;
    Engine::CompositeDisposable watch;
    auto& broker = Engine::MessageBroker::Default();
    watch.Add(broker.Receive<UIInputMessage::Card::Focus>().Subscribe([&](const UIInputMessage::Card::Focus& f) {
        // Focus messages from other sources are left out, so the list holds only what the pointer
        // caused.
        if (f.FromPointer) focused.push_back(f.Index);
    }));
    watch.Add(broker.Receive<UIInputMessage::Card::Submit>().Subscribe(
        [&](const UIInputMessage::Card::Submit&) { ++submits; }));
    // Arming is published as a bare CardPointerButton pointer, so the receiver is keyed on that
    // pointer type and not on a message struct.
    watch.Add(broker.Receive<CardPointerButton*>().Subscribe([&](CardPointerButton*) { ++armed; }));
    watch.Add(broker.Receive<UIInputMessage::TokenStatus::Attack>().Subscribe(
        [&](const UIInputMessage::TokenStatus::Attack&) { ++attacks; }));
    auto& pointer = Engine::Ui::PointerInput::Instance();
    // The centre is worked out anew on each call, because arranging the hand around a focused card
    // can move it.
    auto pointAtCard = [&] {
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*view->GetNode().GetRectTransform()).Center());
        app.StepFrames(2);
    };
    // Press and release each get a frame of their own, so that the event system sees two separate
    // changes.
    auto click = [&] {
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
    };
    pointAtCard();
    ASSERT_EQ(focused, std::vector<int>{0}) << "the pointer's entry focuses the card at its place in the hand";
    hand->ArrangeHand(0, true);  // the focus action's answer
    click();
    EXPECT_EQ(armed, 0);
    EXPECT_EQ(submits, 1) << "the card the pointer came onto is played on the first click";

    // With IsClickable false, the next click is spent on arming and only the one after plays.
    // Counted through: armed goes from 0 to 1 while submits stays at 1, then submits goes to 2.
    view->IsClickable = false;  // as after a focus from the keys
    click();
    EXPECT_EQ(armed, 1) << "a click on a card focused from the keys arms it";
    EXPECT_EQ(submits, 1);
    click();
    EXPECT_EQ(submits, 2) << "the armed card is played";

    // A target choice: the entry reports, a click does not.
    hand->OnChangedInputLayer(*context, false);
    // The pointer is still on the card from the last click, and only an entry reports. It must
    // leave for the corner first, or pointing at the card again would be no entry.
    pointer.MoveTo({1.0f, 1.0f});
    app.StepFrames(2);
    pointAtCard();
    EXPECT_EQ(attacks, 1);
    click();
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(submits, 2);
    // The receivers capture this test's locals by reference, so they are cut off before those go
    // out of scope.
    watch.Dispose();
}

// Builds a view outside the hand, so nothing has made it interactable yet. The first Submit must
// therefore stay silent, and the second publishes once input is allowed.
TEST_F(SpecialCardViewTest, OpenRefusesAnUnknownKindAndSubmitNeedsInput) {
    ASSERT_TRUE(loaded);
    auto& node = PlaceUi("Special", *canvas, {0.0f, 0.0f}, {225.0f, 315.0f});
    auto& view = SpecialCardView::Build(node);
    // The cast makes a value that Open has no case for; it has to throw and not fall through to
    // some default animation.
    EXPECT_THROW(view.Open(nullptr, static_cast<OpenCardAnimType>(3)), Engine::ArgumentOutOfRangeError);
    int submits = 0;
    auto sub = Engine::MessageBroker::Default().Receive<UIInputMessage::Card::Submit>().Subscribe(
        [&](const UIInputMessage::Card::Submit&) { ++submits; });
    view.Submit();
    EXPECT_EQ(submits, 0);
    view.SetInteractable(true);
    view.Submit();
    EXPECT_EQ(submits, 1);
}

}  // namespace
}  // namespace Zelt::App::Battle::View

namespace Zelt::App::Battle::View {
namespace {

// Switches input layers by hand, so the panel's icons can be watched as they gain and lose input
// without playing through a turn.
class SpecialCardPanelTest : public Testing::CardEffectViewFixture {
protected:
    // Only the hand-thinking layer is pushed with a scope made from handAction; any other layer
    // gets an empty one.
    void Enter(std::type_index layer) {
        if (layer == std::type_index(typeid(PlayerThinkingHandAction))) {
            handScope = InputLayer::InputLayerScope(*handAction);
            inputData.PushInputLayer(layer, handScope);
        } else {
            InputLayer::InputLayerScope none;
            inputData.PushInputLayer(layer, none);
        }
    }
    // Kept as a member so that the hand layer's scope lives on after Enter returns.
    InputLayer::InputLayerScope handScope;
};

// LastState goes from empty, through a card added while hidden (still empty), to Valid when one is
// added while shown, and to Invalid when the list is cleared. A change made while hidden leaves no
// trace in it.
TEST_F(SpecialCardPanelTest, TheConfirmMarkFollowsOnlyLaterChangesOfTheHeldCardsWhileShown) {
    ASSERT_TRUE(loaded);
    auto* confirm = views->SpecialCardConfirm();
    auto& cards = Save::UserData::Instance().Deck().Data()->SpecialCardList();
    EXPECT_EQ(confirm->LastState(), "") << "the number at the battle's start is not shown";
    cards.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp_moth"));
    EXPECT_EQ(confirm->LastState(), "") << "hidden: no change";
    Engine::MessageBroker::Default().Publish(HUDChangeData(HUDType::SpecialCardConfirm, true));
    app.StepFrames(2);
    cards.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp_owl"));
    EXPECT_EQ(confirm->LastState(), "Valid");
    cards.Clear();
    EXPECT_EQ(confirm->LastState(), "Invalid");
}

// Takes the panel through a battle: set-up for the held cards, icon input by layer, focus, and
// disconnection. The icon selectors belong to a single battle, while the panel's node stays.
TEST_F(SpecialCardPanelTest, ThePanelOpensOnTheSpecialCardFocusAndItsIconsPublishTheirSlot) {
    ASSERT_TRUE(loaded);
    auto* panel = views->SpecialCardPanel();
    // Set-up takes some frames. The first one is waited out before the cards are added, so the
    // second Setup does not overlap it.
    ASSERT_TRUE(app.StepUntil([&] { return panel->IsSetUp(); }, 30));
    auto& cards = Save::UserData::Instance().Deck().Data()->SpecialCardList();
    cards.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp_moth"));
    cards.Add(std::make_shared<Save::Parameter::SpecialCardData>("sp_owl"));
    // A new battle wires the panel for the run's two cards.
    views->Setup(*context);
    ASSERT_TRUE(app.StepUntil([&] { return panel->IsSetUp(); }, 30));
    auto* widget = panel->GetNode().GetComponent<UI::SpecialCardPanel>();
    ASSERT_NE(widget, nullptr);
    // Slots count from 0, so the two held cards take slots 0 and 1. Slot 1 is the last with a
    // selector, and it is the index its Submit publishes.
    auto* slot1 = widget->CardIconsPlaceHolders()[1]->GetNode().GetComponent<BattleSpecialCardIconSelectorView>();
    ASSERT_NE(slot1, nullptr);
    EXPECT_EQ(widget->CardIconsPlaceHolders()[2]->GetNode().GetComponent<BattleSpecialCardIconSelectorView>(), nullptr)
        << "only the held cards' slots take input";

    std::vector<int> selected;
    auto sub = Engine::MessageBroker::Default().Receive<UIInputMessage::SpecialCardIcon::Select>().Subscribe(
        [&](const UIInputMessage::SpecialCardIcon::Select& m) { selected.push_back(m.Index); });
    Enter(std::type_index(typeid(PlayerThinkingHandAction)));
    EXPECT_TRUE(slot1->Interactable());
    slot1->Submit();
    EXPECT_EQ(selected, std::vector<int>{1});
    Enter(std::type_index(typeid(PlayerThinkingHandSelectAction)));
    EXPECT_FALSE(slot1->Interactable()) << "another layer: the icons take no input";

    panel->OnFocus(1, true);
    EXPECT_TRUE(panel->IsFocus());
    panel->OnLostFocus();
    EXPECT_FALSE(panel->IsFocus());

    // After the battle the icon buttons go; the next battle adds them again.
    panel->DisconnectBattle();
    app.StepFrames(1);
    EXPECT_EQ(widget->CardIconsPlaceHolders()[1]->GetNode().GetComponent<BattleSpecialCardIconSelectorView>(), nullptr);

    // The panel button explains the run's special cards, in deck order.
    auto* button = views->SpecialCardPanelButton();
    // The panel is already disconnected here, yet the button still lists both cards: it keeps its
    // ids until its own DisconnectBattle.
    EXPECT_EQ(button->CommentableGlossaryIDs(), (std::vector<std::string>{"sp_moth", "sp_owl"}));
    button->DisconnectBattle();
    EXPECT_TRUE(button->CommentableGlossaryIDs().empty());
}

}  // namespace
}  // namespace Zelt::App::Battle::View

namespace Zelt::App::Battle::View {
namespace {

// The black bands come back when the HUD hides for a special card's summon, but not for the battle's
// result: they would cover the reward panel and the buttons along the top edge.
class BlackBeltTest : public Testing::CardEffectViewFixture {};

TEST_F(BlackBeltTest, TheBandsComeBackWhenTheHudHidesButNotOnceTheResultHasBegun) {
    ASSERT_TRUE(loaded);
    auto result = std::make_shared<BattleResultAction>(*context);
    context->Register(result);
    // Setup runs again because the result action was registered only now; the views are wired with
    // it present in the context.
    views->Setup(*context);
    auto* belts = Engine::FindFirst<BlackBeltEffectView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(belts, nullptr);
    auto* group = belts->GetNode().GetComponent<Engine::Ui::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    auto& broker = Engine::MessageBroker::Default();
    broker.Publish(HUDChangeData(HUDType::All, true));
    app.StepFrames(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f) << "the bands leave with the HUD's show";
    broker.Publish(HUDChangeData(HUDType::All, false));
    app.StepFrames(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f) << "and come back with its hiding (a summon)";
    // The bands are sent away once more, so that an alpha of 0 at the end means the last hiding
    // was ignored. Left at 1 from the summon, they would fail the check for another reason.
    broker.Publish(HUDChangeData(HUDType::All, true));
    app.StepFrames(30);

    // The result only has to have begun before the HUD hides, so the task is held and not awaited.
    auto ending = result->ExecuteAsync(BattleResultStatus::GameClear);
    broker.Publish(HUDChangeData(HUDType::All, false));
    app.StepFrames(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f) << "the result's hiding leaves them away";
    LeaveBattle();
}

TEST_F(BlackBeltTest, TheBandsCoverNeitherTheCharmsNorTheSpecialCardsButton) {
    ASSERT_TRUE(loaded);
    auto* belts = Engine::FindFirst<BlackBeltEffectView>(Engine::IncludeInactive::Yes);
    auto* charms = Engine::FindFirst<CharmTreeSelectorView>(Engine::IncludeInactive::Yes);
    auto* special = views->SpecialCardPanelButton();
    ASSERT_TRUE(belts && charms && special);
    // Asserted so that the loop below cannot pass by finding no bands at all.
    ASSERT_EQ(belts->GetTransform().ChildCount(), 2);
    for (int i = 0; i < belts->GetTransform().ChildCount(); ++i) {
        const auto band = Testing::ScreenRectOf(belts->GetTransform().GetChild(i).GetNode());
        // Screen rectangles put nodes with different parents into one space. Edges that only touch
        // count as clear: a band ending at y 100 does not overlap a button starting at 100, since
        // 100 < 100 is false.
        EXPECT_FALSE(Testing::Overlaps(band, Testing::ScreenRectOf(charms->GetNode())));
        EXPECT_FALSE(Testing::Overlaps(band, Testing::ScreenRectOf(special->GetNode())));
    }
}

// The Charms and Special Cards buttons go with the battle's HUD: the result hides it all, and the
// reward flow shows only the partner's status and the special-card panel over it.
TEST_F(BlackBeltTest, TheTopLeftButtonsLeaveWithTheHudAndStayAwayOverTheRewardPanel) {
    ASSERT_TRUE(loaded);
    auto* charms = Engine::FindFirst<CharmTreeSelectorView>(Engine::IncludeInactive::Yes);
    auto* special = views->SpecialCardPanelButton();
    ASSERT_TRUE(charms && special);
    auto alphas = [&] {
        // EffectiveAlpha is asked for the node itself, so the test need not know which CanvasGroup
        // fades the button.
        return std::vector<float>{Engine::Ui::CanvasGroup::EffectiveAlpha(charms->GetNode()),
                                  Engine::Ui::CanvasGroup::EffectiveAlpha(special->GetNode())};
    };
    auto& broker = Engine::MessageBroker::Default();
    broker.Publish(HUDChangeData(HUDType::Default, true));
    app.StepFrames(30);
    EXPECT_EQ(alphas(), (std::vector<float>{1.0f, 1.0f})) << "shown with the battle's HUD";
    broker.Publish(HUDChangeData(HUDType::All, false));
    app.StepFrames(30);
    EXPECT_EQ(alphas(), (std::vector<float>{0.0f, 0.0f})) << "the result's hiding takes them";
    // Neither of these two HUD parts covers the buttons, so a show that is not for them must leave
    // both at 0.
    broker.Publish(HUDChangeData(HUDType::PartnerStatus | HUDType::SpecialCardPanel, true));
    app.StepFrames(30);
    EXPECT_EQ(alphas(), (std::vector<float>{0.0f, 0.0f})) << "the reward panel opens without them";
}

// A selected hand-menu button keeps its dark plate under its caption: the highlight is a rim.
TEST_F(BlackBeltTest, TheHighlightFrameLeavesTheCaptionOnItsPlate) {
    ASSERT_TRUE(loaded);
    auto* special = views->SpecialCardPanelButton();
    ASSERT_NE(special, nullptr);
    auto* frame = special->GetNode().GetComponentInChildren<SelectBorderView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(frame, nullptr);
    // The HUD has to be shown as well as the frame; images under a hidden HUD would be skipped
    // below as invisible.
    Engine::MessageBroker::Default().Publish(HUDChangeData(HUDType::Default, true));
    frame->Show();
    app.StepFrames(30);
    // The button's centre stands for its caption: a rim leaves that point free, while a filled
    // highlight would contain it.
    const auto centre = Testing::ScreenRectOf(special->GetNode()).Center();
    int lit = 0;
    for (auto* image : frame->GetNode().GetComponentsInChildren<Engine::Ui::Image>(Engine::IncludeInactive::No)) {
        if (Engine::Ui::CanvasGroup::EffectiveAlpha(image->GetNode()) <= 0.0f) continue;
        ++lit;
        EXPECT_FALSE(Engine::Ui::RectMath::ScreenRect(*image->GetNode().GetRectTransform()).Contains(centre))
            << "the frame covers the caption";
    }
    // Without this count the loop would also pass when no image of the frame is visible.
    EXPECT_GT(lit, 0) << "the frame shows";
}

}  // namespace
}  // namespace Zelt::App::Battle::View
