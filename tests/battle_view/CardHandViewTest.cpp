/*
 * Drives the hand view as the battle model would and checks where its cards are, what they send
 * and when each step is released. Cards are dealt through OnDeckToHand, found again by GUID,
 * arranged on a fan, and then focused, used or flown to a pile along a trail. Input goes the other
 * way: pointer events on card views become messages on the default broker, or move a running hand
 * choice. Tweens and tasks advance only when a test steps frames, so the frame counts decide which
 * state is seen. Each rented handler is released by the test after its completion has been
 * checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "app/boot/TextLookups.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/input/BattleInputData.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/UIInputMessage.h"
#include "battle_view/CardEffectView.h"
#include "battle_view/CardHandView.h"
#include "battle_view/CardPileViews.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceTemplates.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Helper::TaskHandler;
using Battle::Helper::TaskHandlerPool;

// Builds one hand with a card spawner, a trail pool, a flight service and a cemetery to fly to.
// The node pointers refer to objects of the scene, which owns them; only the choice action is held
// by shared ownership.
class CardHandViewTest : public Battle::Testing::BattleTest {
protected:
    // The order matters: the sample master and text lookups come before any card is made, the face
    // templates before the spawner's node, and the hand gets its parts, its flights and the
    // registered choice action before Setup, so that all of them are in place when it connects to
    // the context.
    CardHandViewTest() {
        loaded = LoadSampleMaster();
        InstallTextLookups();
        MakeContext();
        UI::FaceTemplates::Register();
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto& handNode = PlaceUi("Hand", canvas, {0.0f, 0.0f}, {1920.0f, 1080.0f});
        root = &PlaceUi("Root", handNode, {0.0f, -330.0f}, {1300.0f, 300.0f});
        auto& spawnerNode = PlaceUi("Spawner", handNode, {0.0f, -900.0f}, {10.0f, 10.0f});
        spawner = &spawnerNode.AddComponent<CardSpawner>();
        cemetery = &PlaceUi("Cemetery", handNode, {880.0f, -480.0f}, {10.0f, 10.0f}).AddComponent<CardCemeteryView>();
        // The screen's flight service with its trail pool.
        CardTrailSpawner::RegisterTemplate();
        trails = &PlaceUi("Trails", handNode, {0.0f, -900.0f}, {10.0f, 10.0f}).AddComponent<CardTrailSpawner>();
        auto& tempHand = PlaceUi("TempHand", handNode, {0.0f, -60.0f}, {10.0f, 10.0f});
        effect = &handNode.AddComponent<CardEffectView>();
        effect->SetParts(trails, &tempHand.GetTransform());
        choice = std::make_shared<CardChoiceAction>(*context);
        context->Register(choice);
        hand = &handNode.AddComponent<CardHandView>();
        hand->SetParts({root->GetRectTransform(), spawner});
        hand->SetFlights({effect, cemetery});
        hand->Setup(*context);
    }

    // Trails out of the pool, flying or landed.
    int TrailsOut() const {
        // Pooled trails sit under the same node as those in use, so being active is what tells a
        // trail in use from one waiting in the pool.
        int n = 0;
        for (auto* trail : trails->GetNode().GetComponentsInChildren<CardTrail>())
            if (trail->GetNode().ActiveInHierarchy()) ++n;
        return n;
    }

    // Each call makes a new card with its own GUID, even for the same id, and the hand finds its
    // views by that GUID. The master lookups are not checked here, which is why tests that make
    // cards first assert `loaded`.
    BattleCardPtr Card(const std::string& id) {
        auto data = std::make_shared<Save::Parameter::CardData>(id, 1);
        std::shared_ptr<const Mst::Class::Card> mst;
        Battle::Helper::MstCardFinder::TryFindMst(id, mst);
        std::vector<Battle::Helper::MstPtr<Mst::Class::CardAbility>> abilities;
        const auto ids = data->GetAbilityIDs();
        Battle::Helper::MstCardAbilityFinder::TryFindMsts(ids, abilities);
        return std::make_shared<BattleCardData>(*context, mst, data, abilities, context->Partner());
    }

    // Deals count cards into the hand as a deck-to-hand move does, each step released.
    std::vector<BattleCardPtr> Deal(int count) {
        // The cards are returned to the caller because the views read them; a test must hold the
        // vector for as long as it uses the hand.
        std::vector<BattleCardPtr> cards;
        for (int i = 0; i < count; ++i) {
            cards.push_back(Card("card_lantern_strike"));
            auto& handler = TaskHandlerPool::Rent();
            auto move = hand->OnDeckToHand(cards.back(), &handler);
            // Each deal runs to its end before the next begins, so the order of the vector is also
            // the order of the cards on the fan, and tests can use the same index for both.
            EXPECT_TRUE(app.StepUntil([&] { return move.IsDone(); }, 30));
            EXPECT_TRUE(handler.IsCompleted());
            // The test stands in for the model here: having seen the view complete the handler, it
            // resets and completes it to end the step. The handler is rented, so it is not touched
            // after this pair.
            handler.ResetTaskCondtition();
            handler.DoComplete();
        }
        return cards;
    }

    bool loaded = false;
    Engine::SceneNode* root = nullptr;
    CardCemeteryView* cemetery = nullptr;
    CardTrailSpawner* trails = nullptr;
    CardEffectView* effect = nullptr;
    std::shared_ptr<CardChoiceAction> choice;
    CardSpawner* spawner = nullptr;
    CardHandView* hand = nullptr;
};

TEST_F(CardHandViewTest, CardsEnterAtTheEntryPointAndSettleOnTheFan) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(hand->CardEntryPoint(), root->GetTransform().Position()) << "an empty hand enters at its root";
    auto cards = Deal(5);
    EXPECT_EQ(hand->CardCount(), 5);
    // Forty frames are about 0.67 s, longer than the fan's 0.5 s arrange time, so the cards are at
    // rest when measured.
    app.StepFrames(40);
    const auto& angles = hand->Layout().CardAngles();
    ASSERT_EQ(angles.size(), 5u);
    ICardView* view = nullptr;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(hand->TryGetCard(cards[static_cast<std::size_t>(i)]->Guid(), view));
        const Engine::Vector3 at = view->transform().LocalPosition();
        // The fan is an arc of radius 1000 with its top at the root's origin. An angle of 0 gives
        // (0, 0), and 0.1 rad gives about x = 99.8 and y = -5.0, so outer cards sit lower than the
        // middle one.
        EXPECT_NEAR(at.x, 1000.0f * std::sin(angles[static_cast<std::size_t>(i)]), 0.5f) << i;
        EXPECT_NEAR(at.y, -1000.0f + 1000.0f * std::cos(angles[static_cast<std::size_t>(i)]), 0.5f) << i;
    }
}

TEST_F(CardHandViewTest, AFocusRisesInATenthOfASecondWhileTheFanTakesItsArrangeTime) {
    ASSERT_TRUE(loaded);
    auto cards = Deal(5);
    app.StepFrames(40);
    // Focuses the middle card of five. Its right-hand neighbour is used for comparison, because it
    // has to make room but moves at the slower pace of the fan.
    hand->ArrangeHand(2, true);
    ICardView* focused = nullptr;
    ICardView* neighbour = nullptr;
    ASSERT_TRUE(hand->TryGetCard(cards[2]->Guid(), focused));
    ASSERT_TRUE(hand->TryGetCard(cards[3]->Guid(), neighbour));
    EXPECT_EQ(hand->GetFocusedCardView(), focused);
    app.StepFrames(8);  // past 0.1 s, well before 0.5 s
    const auto& target = hand->Layout().CardPositions();
    EXPECT_NEAR(focused->transform().LocalScale().x, 1.3333f, 1e-3f);
    EXPECT_NEAR(focused->transform().LocalPosition().y, target[2].Position.y, 0.5f);
    // After 8 frames, about 0.13 s, the neighbour must still be on its way. This proves that the
    // two speeds differ; the later check, at 38 frames or 0.63 s, proves that it does arrive.
    EXPECT_GT(std::fabs(neighbour->transform().LocalPosition().x - target[3].Position.x), 1.0f);
    app.StepFrames(30);
    EXPECT_NEAR(neighbour->transform().LocalPosition().x, target[3].Position.x, 0.5f);
    EXPECT_TRUE(static_cast<CardView*>(focused)->IsFocused());
}

// Follows the three cards out by different ways: a normal flight, a flight started before the
// model asks for one, and a plain removal by GUID. The registry count falls from 3 to 2, 1 and 0.
TEST_F(CardHandViewTest, MovesOutOfTheHandFlyAlongTheSharedTrailAndReleaseTheirStepWhenItLands) {
    ASSERT_TRUE(loaded);
    auto cards = Deal(3);
    app.StepFrames(40);
    // Taken with all three cards dealt, so a view that returns from the flight must raise the idle
    // count by exactly one.
    const std::size_t idleBefore = spawner->IdleCount();
    const double start = Engine::Time::Time();
    auto& handler = TaskHandlerPool::Rent();
    auto move = hand->CardMoveAsync(cards[0], &handler, cemetery);
    EXPECT_EQ(hand->CardCount(), 2) << "the card leaves the registry when its flight starts";
    EXPECT_FALSE(handler.IsCompleted());
    // Completion also ends this wait, so a step released without a trail fails at the next check
    // at once and does not use up the frame limit.
    ASSERT_TRUE(app.StepUntil([&] { return TrailsOut() > 0 || handler.IsCompleted(); }, 60));
    EXPECT_FALSE(handler.IsCompleted()) << "a trail carries the card";
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 90));
    // The margin of 0.02 s is slightly more than one frame, since the flight can start and end
    // between two readings of the clock.
    EXPECT_GE(Engine::Time::Time() - start, CardEffectView::Settings{}.moveCompletedTime - 0.02);
    EXPECT_EQ(effect->PendingTrailReturns(), 1) << "the trail landed on the pile and waits for its return";
    // A landed trail stays active until its delayed return, and it is the only one out at this
    // point, so its position can still be read as the landing place.
    Engine::Vector3 landed = Engine::Vector3::Zero();
    for (auto* trail : trails->GetNode().GetComponentsInChildren<CardTrail>())
        if (trail->GetNode().ActiveInHierarchy()) landed = trail->GetTransform().Position();
    EXPECT_NEAR(landed.x, cemetery->EntryCardPoint().Position().x, 0.5f);
    EXPECT_NEAR(landed.y, cemetery->EntryCardPoint().Position().y, 0.5f);
    EXPECT_EQ(spawner->IdleCount(), idleBefore + 1) << "the view went back to the pool";
    EXPECT_EQ(hand->FocusIndex(), -1);
    handler.ResetTaskCondtition();
    handler.DoComplete();

    // Flown out before the play's hand choice: the model's later move finds no view.
    auto early = hand->OnBeforeCardUsingEffectAbility(cards[1]);
    // This early flight takes no handler, yet it removes the card from the registry at once, just
    // as CardMoveAsync does.
    EXPECT_EQ(hand->CardCount(), 1);
    auto& late = TaskHandlerPool::Rent();
    // With no view left for this card there is nothing to animate. The handler must still
    // complete, or the model would wait for a flight that does not take place.
    auto again = hand->CardMoveAsync(cards[1], &late, cemetery);
    EXPECT_TRUE(late.IsCompleted()) << "released at once";
    late.ResetTaskCondtition();
    late.DoComplete();
    // Gives the early flight half a second to run on before the removals below.
    app.StepFrames(30);

    hand->RemoveAndArrangeCard("no-such-guid");
    const auto warnings = app.Log().Lines(Engine::LogLevel::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "CardHandView.Remove:Guid[no-such-guid] not found.");
    EXPECT_EQ(hand->CardCount(), 1) << "an unknown GUID changes nothing";
    hand->RemoveAndArrangeCard(cards[2]->Guid());
    EXPECT_EQ(hand->CardCount(), 0);
}

// Covers both ways the loop ends: the choice is left, or the card is used. The second part starts
// the loop by hand, because the choice has already ended it by then.
TEST_F(CardHandViewTest, AChosenCardLoopsItsChoiceLookUntilItsChoiceEndsOrItsUseBegins) {
    ASSERT_TRUE(loaded);
    auto cards = Deal(2);
    ICardView* view = nullptr;
    ASSERT_TRUE(hand->TryGetCard(cards[0]->Guid(), view));
    auto* card = static_cast<CardView*>(view);
    context->Energy().SetEnergy(10);
    bool loopingWhileChosen = false;
    Engine::CompositeDisposable watch;
    // The state is sampled inside the notification, since the loop has stopped again by the time
    // ExecuteAsync is done. The callback refers to locals of this test, so it is disposed before
    // the test ends.
    watch.Add(choice->OnCardChoiceAsObservable().Subscribe(
        [&](const BattleCardPtr&) { loopingWhileChosen = card->IsSelectLoopPlaying(); }));
    // No confirmation layer here: the choice is left at once.
    auto chosen = choice->ExecuteAsync(cards[0]);
    ASSERT_TRUE(app.StepUntil([&] { return chosen.IsDone(); }, 10));
    EXPECT_TRUE(loopingWhileChosen);
    EXPECT_FALSE(card->IsSelectLoopPlaying()) << "a left choice ends the loop";
    card->PlayCardSelectLoopAnimation(true);
    auto& handler = TaskHandlerPool::Rent();
    auto play = hand->OnCardUsing(cards[0], &handler);
    // Read straight after the call with no frame stepped, so the loop has to stop as the use
    // begins and not when its animation ends.
    EXPECT_FALSE(card->IsSelectLoopPlaying()) << "the use ends the loop";
    handler.ResetTaskCondtition();
    handler.DoComplete();
    watch.Dispose();
    app.StepFrames(40);
}

TEST_F(CardHandViewTest, APlayReleasesItsStepAfterTheUseAndTheCardStaysRegistered) {
    ASSERT_TRUE(loaded);
    auto cards = Deal(2);
    auto& handler = TaskHandlerPool::Rent();
    auto play = hand->OnCardUsing(cards[0], &handler);
    EXPECT_FALSE(handler.IsCompleted());
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 40));
    // Using a card does not unregister it. The view has to remain findable, because a later move
    // to a pile looks it up by GUID.
    EXPECT_EQ(hand->CardCount(), 2);
    ICardView* used = nullptr;
    ASSERT_TRUE(hand->TryGetCard(cards[0]->Guid(), used));
    EXPECT_EQ(used->transform().Parent()->GetNode().Name(), "TempHand") << "the flight service parks the used card";
    handler.ResetTaskCondtition();
    handler.DoComplete();
    // It shares its id with the dealt cards but has another GUID, so the hand has no view for it
    // and completes the step at once.
    auto unknown = Card("card_lantern_strike");
    auto& none = TaskHandlerPool::Rent();
    auto nothing = hand->OnCardUsing(unknown, &none);
    EXPECT_TRUE(none.IsCompleted());
    none.ResetTaskCondtition();
    none.DoComplete();
}

// Needs no master data, as no card is dealt. The hand ignores EnemyStatus but reacts to CardHand
// and also to Default, which here hides it.
TEST_F(CardHandViewTest, TheHandShowsAndHidesOnlyForItsOwnKind) {
    auto& broker = Engine::MessageBroker::Default();
    EXPECT_FALSE(hand->IsShow());
    broker.Publish(HUDChangeData(HUDType::EnemyStatus, true));
    EXPECT_FALSE(hand->IsShow());
    broker.Publish(HUDChangeData(HUDType::CardHand, true));
    EXPECT_TRUE(hand->IsShow());
    broker.Publish(HUDChangeData(HUDType::Default, false));
    EXPECT_FALSE(hand->IsShow());
    // The hand is hidden when it is switched off, so if the request for All were stored and
    // applied on reactivation, IsShow would turn true.
    hand->GetNode().SetActive(false);
    broker.Publish(HUDChangeData(HUDType::All, true));
    hand->GetNode().SetActive(true);
    EXPECT_FALSE(hand->IsShow()) << "a request an inactive hand missed is not replayed";
}

// The messages the cards send to the battle input.
struct InputLog {
    // The callbacks capture this object's address, so a log has to stay where it was built, as the
    // local variable in the test does.
    InputLog() {
        auto& broker = Engine::MessageBroker::Default();
        d.Add(broker.Receive<UIInputMessage::Card::Focus>().Subscribe(
            [this](const UIInputMessage::Card::Focus& m) { focus.push_back(m.Index); }));
        d.Add(broker.Receive<UIInputMessage::Card::Submit>().Subscribe(
            [this](const UIInputMessage::Card::Submit&) { ++submits; }));
        d.Add(broker.Receive<UIInputMessage::TokenStatus::Attack>().Subscribe(
            [this](const UIInputMessage::TokenStatus::Attack&) { ++attacks; }));
        d.Add(broker.Receive<UIInputMessage::TokenStatus::Unfocus>().Subscribe(
            [this](const UIInputMessage::TokenStatus::Unfocus&) { ++unfocus; }));
    }
    // The default broker is shared and can outlive the log; ending the subscriptions here keeps
    // later messages from reaching a destroyed object.
    ~InputLog() { d.Dispose(); }
    std::vector<int> focus;
    int submits = 0, attacks = 0, unfocus = 0;
    Engine::CompositeDisposable d;
};

TEST_F(CardHandViewTest, CardsFollowThePointerInTheHandAndOnlyReportTheTargetChoiceElsewhere) {
    ASSERT_TRUE(loaded);
    auto cards = Deal(3);
    // Deal only calls the view, so the model's hand is filled here in the same order, keeping its
    // indices equal to those of the views.
    for (auto& card : cards) context->Hand().Add(card);
    std::vector<CardView*> views;
    for (auto& card : cards) {
        ICardView* view = nullptr;
        ASSERT_TRUE(hand->TryGetCard(card->Guid(), view));
        views.push_back(static_cast<CardView*>(view));
    }
    Engine::Ui::PointerEvent e;
    e.moved = true;
    InputLog log;
    // With true the hand itself takes the input: its cards accept the pointer and are not waiting.
    // With false, further down, clicks serve the target choice instead.
    hand->OnChangedInputLayer(*context, true);
    for (auto* view : views) {
        EXPECT_TRUE(view->Interactable());
        EXPECT_FALSE(view->IsWaitHandAction);
    }
    Engine::Ui::PointerEvent resting = e;
    resting.moved = false;
    views[1]->OnPointerEnter(resting);
    EXPECT_TRUE(log.focus.empty()) << "a card sliding under a resting pointer is not chosen";
    views[1]->OnPointerEnter(e);
    EXPECT_EQ(log.focus, std::vector<int>{1}) << "the first entry selects the card";
    EXPECT_TRUE(views[1]->IsClickable) << "and arms it";
    // No focus action is registered in this test, so the Focus message alone changes nothing and
    // the selection has to be made by hand.
    hand->ArrangeHand(1, true);  // as the focus action answers
    log.focus.clear();
    views[1]->OnPointerEnter(e);
    EXPECT_TRUE(views[1]->IsClickable) << "an entry into the selected card arms it";
    // A submission needs a card that is both selected and armed, and it uses up the arming. A
    // second click therefore only arms the card again, and a third would be needed to submit once
    // more.
    views[1]->OnPointerClick(e);
    EXPECT_EQ(log.submits, 1);
    EXPECT_FALSE(views[1]->IsClickable);
    // A click on the selected card that is not armed arms it and disarms the others.
    views[2]->IsClickable = true;
    views[1]->OnPointerClick(e);
    EXPECT_EQ(log.submits, 1);
    EXPECT_TRUE(views[1]->IsClickable);
    EXPECT_FALSE(views[2]->IsClickable);
    views[0]->OnPointerClick(e);
    EXPECT_EQ(log.submits, 1) << "a click on a card that is not selected submits nothing";

    // Another layer (the target choice): clicks choose the target or leave the choice.
    hand->OnChangedInputLayer(*context, false);
    for (auto* view : views) {
        EXPECT_TRUE(view->IsWaitHandAction);
        EXPECT_FALSE(view->IsClickable);
    }
    views[0]->OnPointerEnter(e);
    EXPECT_TRUE(log.focus.empty()) << "entries select nothing while waiting";
    // Card 1 is still the selected one, so its click reports Attack, while the click on card 0
    // reports Unfocus. Neither counts as a submission, which is why `submits` stays at 1.
    views[1]->OnPointerClick(e);
    views[0]->OnPointerClick(e);
    EXPECT_EQ(log.attacks, 1);
    EXPECT_EQ(log.unfocus, 1);
    EXPECT_EQ(log.submits, 1);

    // Back in the hand, a card that takes no input reports nothing.
    hand->OnChangedInputLayer(*context, true);
    // Set after the layer change, because regaining the layer makes the cards interactable again.
    views[2]->SetInteractable(false);
    views[2]->OnPointerEnter(e);
    views[2]->OnPointerClick(e);
    EXPECT_TRUE(log.focus.empty());
    hand->OnCancelButton();
    EXPECT_EQ(log.unfocus, 2) << "the cancel button leaves the target choice";
}

TEST_F(CardHandViewTest, TheFocusedCardPulsesWhileItsUseWaitsForConfirmationAndSettlesAfter) {
    ASSERT_TRUE(loaded);
    auto cards = Deal(3);  // the views read their cards: they stay alive
    hand->ArrangeHand(1, false);
    app.StepFrames(40);
    ICardView* focused = hand->GetFocusedCardView();
    ASSERT_TRUE(focused);
    const float m = hand->Layout().Settings().focusMagnitude;
    EXPECT_NEAR(focused->transform().LocalScale().x, m, 1e-3f);
    hand->OnConfirmToUseCard(true);
    // The smallest scale over 90 frames, or 1.5 s, is kept because the pulse swings back and a
    // single reading could miss its low point.
    float smallest = m;
    for (int i = 0; i < 90; ++i) {
        app.StepFrames(1);
        smallest = std::min(smallest, focused->transform().LocalScale().x);
    }
    EXPECT_LT(smallest, m - 0.03f) << "the pulse shrinks the card";
    // With a magnitude of 1.3333 the low point has to lie between about 1.237 and 1.303: a visible
    // shrink, but not far below 95 percent of the focused size.
    EXPECT_GT(smallest, m * 0.95f - 0.03f);
    hand->OnConfirmToUseCard(false);
    app.StepFrames(40);
    EXPECT_NEAR(focused->transform().LocalScale().x, m, 1e-3f) << "and it settles back";
    // A pulse that was still running could pass through the full size by chance at the first
    // reading; a second one a second later rules that out.
    app.StepFrames(60);
    EXPECT_NEAR(focused->transform().LocalScale().x, m, 1e-3f) << "the pulse is over";
}

// A hand choice of an ability, answered with the pointer: the fan follows the choice's cursor, the
// pointer picks a card, and the fan closes on the submission.
TEST_F(CardHandViewTest, AHandChoiceFollowsThePointerAndClosesTheFanOnItsSubmission) {
    ASSERT_TRUE(loaded);
    BattleInputData input;
    // The fixture's hand was set up before these actions were registered, so the test builds a
    // second hand and calls its Setup only after the registration.
    auto select = std::make_shared<PlayerThinkingHandSelectAction>(*context, input);
    context->RegisterRange({select, std::make_shared<PlayerFocusHandNormalCardAction>(*context)});
    // Two steps up from the fan's root lead past the first hand's node to the canvas, so the two
    // hands are siblings. They share one spawner.
    auto& node = PlaceUi("ChoiceHand", *root->Parent()->Parent(), {0.0f, 0.0f}, {1920.0f, 1080.0f});
    auto& choiceRoot = PlaceUi("Root", node, {0.0f, -330.0f}, {1300.0f, 300.0f});
    auto& choiceHand = node.AddComponent<CardHandView>();
    choiceHand.SetParts({choiceRoot.GetRectTransform(), spawner});
    choiceHand.Setup(*context);
    std::vector<CardView*> views;
    for (int i = 0; i < 3; ++i) {
        auto card = Card("card_lantern_strike");
        context->Hand().Add(card);
        auto& handler = TaskHandlerPool::Rent();
        auto move = choiceHand.OnDeckToHand(card, &handler);
        ASSERT_TRUE(app.StepUntil([&] { return move.IsDone(); }, 30));
        handler.ResetTaskCondtition();
        handler.DoComplete();
        ICardView* view = nullptr;
        ASSERT_TRUE(choiceHand.TryGetCard(card->Guid(), view));
        views.push_back(static_cast<CardView*>(view));
        // No input layer change is sent to this hand, so its cards are made interactable one by
        // one.
        view->SetInteractable(true);
    }
    // The task stays open across the following frames and ends only with the click, so the steps
    // between let the cursor and the fan answer each other.
    auto choice = select->ExecuteAsync(Mst::Class::CardAbility::CardAbilityType::InValid);
    app.StepFrames(2);
    EXPECT_EQ(choiceHand.FocusIndex(), 0) << "the choice's cursor starts on the first card";
    Engine::Ui::PointerEvent e;
    e.moved = true;
    views[2]->OnPointerEnter(e);
    app.StepFrames(1);
    EXPECT_EQ(choiceHand.FocusIndex(), 2) << "the pointer moved the choice's cursor";
    views[2]->OnPointerClick(e);  // the card the pointer came onto is chosen on the first click
    ASSERT_TRUE(app.StepUntil([&] { return choice.IsDone(); }, 10));
    EXPECT_EQ(choice.Result(), InputResultStatus::Completed);
    // Compares addresses, not ids: all three cards have the same id, and only identity shows that
    // the one under the pointer was chosen.
    EXPECT_EQ(select->LastSelectCard.get(), context->Hand()[2].get());
    EXPECT_EQ(choiceHand.FocusIndex(), -1) << "the fan closes on the submission";
    LeaveBattle();  // the input's subscriptions end before it does
}

}  // namespace
}  // namespace Zelt::App::Battle::View
