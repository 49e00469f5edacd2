#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "../battle/BattleTestSupport.h"
#include "app/boot/TextLookups.h"
#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/flow/ReceiveEventMessages.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/input/UIInputMessage.h"
#include "battle/scene/BattleProc.h"
#include "battle_view/BattleViews.h"
#include "battle_view/HandSideViews.h"
#include "FakeRewardPanel.h"
#include "ScreenRectTestSupport.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battlescene/SampleWorld.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "engine/assets/Stowage.h"
#include "engine/scene/FrameLoop.h"
#include "engine/testkit/TestApp.h"
#include "battle_view/TokenViews.h"
#include "engine/anim/Tween.h"
#include "engine/locale/LocalizedString.h"
#include "engine/rx/MessageBroker.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "save/records/CardData.h"
#include "ui/faces/FaceTemplates.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Battle::View {
namespace {

using Battle::Helper::TaskHandler;
using Battle::Helper::TaskHandlerPool;

constexpr int k_fps = 60;

int Frames(double seconds) { return static_cast<int>(seconds * k_fps + 0.5); }

// The hand with its pool, and the views around it, on one canvas. The battle's actions that a test
// registers before SetupViews are played by the views; the rest are left to the test.
class HandSideViewsTest : public Battle::Testing::BattleTest {
protected:
    HandSideViewsTest() {
        loaded = LoadSampleMaster();
        InstallTextLookups();
        MakeContext();
        UI::FaceTemplates::Register();
        // The selection monitor lives on once a view first clears the selection: made up front, it is
        // no node a test leaves behind.
        UI::SelectedUIMonitor::Instance();
        nodesBefore = NodeCount();
        auto& canvasNode = Engine::SceneNode::CreateUi("Canvas");
        canvasNode.AddComponent<Engine::Ui::Canvas>();
        canvas = &canvasNode;
        auto& handNode = PlaceUi("Hand", canvasNode, {0.0f, 0.0f}, {1920.0f, 1080.0f});
        auto& root = PlaceUi("Root", handNode, {0.0f, -330.0f}, {1300.0f, 300.0f});
        spawner = &PlaceUi("Spawner", handNode, {0.0f, -900.0f}, {10.0f, 10.0f}).AddComponent<CardSpawner>();
        hand = &handNode.AddComponent<CardHandView>();
        hand->SetParts({root.GetRectTransform(), spawner});
        hand->Setup(*context);
        headless = std::make_unique<HeadlessViewSet>();
        views = AddHandSideViews(canvasNode, *hand, *headless);
    }

    static std::size_t NodeCount() { return Engine::FindAll<Engine::Transform>(Engine::IncludeInactive::Yes).size(); }

    void SetupViews() { views->Setup(*context); }

    BattleCardPtr Card(const std::string& id = "card_lantern_strike") {
        auto data = std::make_shared<Save::Parameter::CardData>(id, 1);
        std::shared_ptr<const Mst::Class::Card> mst;
        Battle::Helper::MstCardFinder::TryFindMst(id, mst);
        std::vector<Battle::Helper::MstPtr<Mst::Class::CardAbility>> abilities;
        const auto ids = data->GetAbilityIDs();
        Battle::Helper::MstCardAbilityFinder::TryFindMsts(ids, abilities);
        return std::make_shared<BattleCardData>(*context, mst, data, abilities, context->Partner());
    }

    static void Release(TaskHandler& handler) {
        handler.ResetTaskCondtition();
        handler.DoComplete();
    }

    static std::string TextOf(CardMovePointViewBase* pile) { return pile->Counter().Text()->GetText(); }

    bool loaded = false;
    std::size_t nodesBefore = 0;
    Engine::SceneNode* canvas = nullptr;
    CardSpawner* spawner = nullptr;
    CardHandView* hand = nullptr;
    std::unique_ptr<HeadlessViewSet> headless;
    std::unique_ptr<HandSideViews> views;
};

TEST_F(HandSideViewsTest, ADrawnCardFliesFromTheDeckIntoTheHandAndSettlesOnItsSlot) {
    ASSERT_TRUE(loaded);
    SetupViews();
    const Engine::Vector3 deckPoint = views->Deck()->EntryCardPoint().Position();
    auto card = Card();
    auto& handler = TaskHandlerPool::Rent();
    auto draw = views->Draw()->OnDrawCard(card, &handler, CardDrawAction::DrawType::System);
    ASSERT_TRUE(app.StepUntil([&] { return handler.IsCompleted(); }, 5)) << "released once the card is in the hand";
    const double released = Engine::Time::Time();
    ICardView* view = nullptr;
    ASSERT_TRUE(hand->TryGetCard(card->Guid(), view));
    auto* cardView = static_cast<CardView*>(view);
    // It starts on the deck at half size, not yet playable.
    EXPECT_NEAR(view->transform().Position().x, deckPoint.x, 1.0f);
    EXPECT_NEAR(view->transform().Position().y, deckPoint.y, 1.0f);
    EXPECT_NEAR(view->transform().LocalScale().x, 0.5f, 1e-3f);
    EXPECT_FALSE(cardView->Interactable());
    Release(handler);

    // The flight takes a quarter second; the card becomes playable when it ends.
    ASSERT_TRUE(app.StepUntil([&] { return cardView->Interactable(); }, 60));
    EXPECT_NEAR(Engine::Time::Time() - released, views->Draw()->DrawToHandSec(), 1.5 / k_fps);
    // The arrangement lasts longer and ends with the card on the single slot of the fan.
    app.StepFrames(Frames(hand->ArrangeTime()) - Frames(views->Draw()->DrawToHandSec()) + 1);
    ASSERT_EQ(hand->Layout().CardPositions().size(), 1u);
    const Engine::Vector3 slot = hand->Layout().CardPositions()[0].Position;
    EXPECT_NEAR(view->transform().LocalPosition().x, slot.x, 0.5f);
    EXPECT_NEAR(view->transform().LocalPosition().y, slot.y, 0.5f);
    EXPECT_NEAR(view->transform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_TRUE(draw.IsDone());
}

TEST_F(HandSideViewsTest, TheNextDrawReArrangesTheHandAndEndsTheFlightInTheAir) {
    ASSERT_TRUE(loaded);
    SetupViews();
    auto first = Card();
    auto& h1 = TaskHandlerPool::Rent();
    auto d1 = views->Draw()->OnDrawCard(first, &h1, CardDrawAction::DrawType::System);
    ASSERT_TRUE(app.StepUntil([&] { return h1.IsCompleted(); }, 5));
    Release(h1);
    app.StepFrames(3);
    ICardView* view = nullptr;
    ASSERT_TRUE(hand->TryGetCard(first->Guid(), view));
    EXPECT_FALSE(static_cast<CardView*>(view)->Interactable()) << "still in the air";
    auto second = Card();  // the hand pile's part: the card outlives its view
    auto& h2 = TaskHandlerPool::Rent();
    auto d2 = views->Draw()->OnDrawCard(second, &h2, CardDrawAction::DrawType::System);
    ASSERT_TRUE(app.StepUntil([&] { return h2.IsCompleted(); }, 5));
    Release(h2);
    app.StepFrames(1);
    EXPECT_TRUE(static_cast<CardView*>(view)->Interactable()) << "the new arrangement stopped its flight";
    EXPECT_TRUE(d1.IsDone());
    app.StepFrames(40);
    EXPECT_EQ(hand->CardCount(), 2);
}

// A refill of n cards: the flights start 0.2 s apart and the step is released only after the last one
// has landed (and never before n gaps); every flown view goes back to the pool.
TEST_F(HandSideViewsTest, RefillFlightsStartAGapApartAndReleaseTheStepAfterTheLastLanding) {
    ASSERT_TRUE(loaded);
    context->Register(std::make_shared<CardReplenishAction>(*context));
    SetupViews();
    // The flights' trail pool fills when their effect view starts.
    app.StepUntil([&] { return views->TrailSpawner()->PooledCount() >= 10u; }, 60);
    auto* replenish = context->GetAction<CardReplenishAction>();
    auto* view = views->Replenish();
    const float gap = view->MoveDelaySec();
    spawner->Preload(5);
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        for (int i = 0; i < n; ++i) context->Cemetery().Add(Card());
        const std::size_t idle = spawner->IdleCount();
        const std::size_t nodes = NodeCount();
        const double start = Engine::Time::Time();
        auto refill = replenish->ExecuteAsync();
        // The piles show their new counts at once while the cards fly.
        EXPECT_EQ(TextOf(views->Deck()), std::to_string(n));
        EXPECT_EQ(TextOf(views->Cemetery()), "0");
        // A flight starts when a view leaves the pool; the first one at once.
        std::vector<double> starts;
        std::size_t lastIdle = idle;
        auto sample = [&] {
            const std::size_t now = spawner->IdleCount();
            for (std::size_t k = now; k < lastIdle; ++k) starts.push_back(Engine::Time::Time() - start);
            lastIdle = now;
        };
        sample();
        double landed = -1.0;
        ASSERT_TRUE(app.StepUntil(
            [&] {
                sample();
                if (landed < 0.0 && view->MoveCompletedTaskCount() == 0) landed = Engine::Time::Time();
                return refill.IsDone();
            },
            Frames(n * gap + 1.0)));
        const double released = Engine::Time::Time() - start;
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) EXPECT_NEAR(starts[static_cast<std::size_t>(i)], i * gap, 1.5 / k_fps) << i;
        EXPECT_GE(released, n * gap - 0.5 / k_fps);
        EXPECT_GE(released, (n - 1) * gap + CardEffectView::Settings{}.moveCompletedTime - 0.5 / k_fps);
        ASSERT_GE(landed, 0.0);
        EXPECT_LE(landed - start, released + 1e-9);
        EXPECT_EQ(spawner->IdleCount(), idle) << "every flown card view is back in the pool";
        EXPECT_EQ(NodeCount(), nodes);
        context->Deck().Clear();
    }
}

// Which counter waits for the landing: the discard pile alone is paused while a card flies into it;
// the other moves add the card after their flight, the draw takes it off the deck before.
TEST_F(HandSideViewsTest, OnlyTheDiscardCounterWaitsWhileACardFliesIntoIt) {
    ASSERT_TRUE(loaded);
    auto token = scene.Token();
    context->Register(std::make_shared<CardToCemeteryAction>(*context, token));
    context->Register(std::make_shared<CardToExcludeAction>(*context, token));
    context->Register(std::make_shared<CardToAssignmentAction>(*context, token));
    context->Register(std::make_shared<CardToDeckAction>(*context, token));
    SetupViews();
    ITaskHandler* pending = nullptr;
    Engine::CompositeDisposable d;
    auto hold = [&pending](const CardHandOffEvent& e) { pending = std::get<1>(e); };
    d.Add(context->GetAction<CardToCemeteryAction>()->OnCardToCemeteryAsObservable().Subscribe(hold));
    d.Add(context->GetAction<CardToExcludeAction>()->OnCardToExcludeAsObservable().Subscribe(hold));
    d.Add(context->GetAction<CardToAssignmentAction>()->OnCardToAssignmentAsObservable().Subscribe(hold));
    d.Add(context->GetAction<CardToDeckAction>()->OnCardToDeckAsObservable().Subscribe(hold));

    struct Move {
        const char* name;
        std::function<Engine::Task<>(BattleCardPtr)> run;
        CardMovePointViewBase* pile;
    };
    const std::vector<Move> moves{
        {"cemetery",
         [&](BattleCardPtr c) -> Engine::Task<> {
             auto t = context->GetAction<CardToCemeteryAction>()->ExecuteAsync(std::move(c));
             co_await t;
         },
         views->Cemetery()},
        {"exclude", [&](BattleCardPtr c) { return context->GetAction<CardToExcludeAction>()->ExecuteAsync(c); },
         views->Exclude()},
        {"assignment",
         [&](BattleCardPtr c) { return context->GetAction<CardToAssignmentAction>()->ExecuteAsync(c); },
         views->Assignment()},
        {"deck",
         [&](BattleCardPtr c) {
             return context->GetAction<CardToDeckAction>()->ExecuteAsync(c, CardToDeckAction::CardPosition::Top);
         },
         views->Deck()},
    };
    context->Deck().Add(Card());  // keeps the exclusion's refill away
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const int before = std::stoi(TextOf(move.pile));
        auto card = Card();
        context->Hand().Add(card);
        pending = nullptr;
        auto task = move.run(card);
        ASSERT_NE(pending, nullptr);
        app.StepFrames(5);
        EXPECT_EQ(TextOf(move.pile), std::to_string(before)) << "unchanged while the card is in the air";
        pending->DoComplete();
        ASSERT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 5));
        app.StepFrames(2);
        EXPECT_EQ(TextOf(move.pile), std::to_string(before + 1)) << "counted once it has landed";
    }

    // A drawn card leaves the deck's count as its flight starts.
    context->Register(std::make_shared<CardDrawAction>(*context));
    views->Draw()->Setup(*context);
    const int deck = context->Deck().Count();
    auto draw = context->GetAction<CardDrawAction>()->DrawTask(CardDrawAction::DrawType::System, token);
    EXPECT_EQ(TextOf(views->Deck()), std::to_string(deck - 1));
    ASSERT_TRUE(app.StepUntil([&] { return draw.IsDone(); }, 10));
}

// The energy counter's looks: "valid" when energy comes back from 0, "invalid" when it runs out,
// the "Update" pulse on every change it shows.
TEST_F(HandSideViewsTest, TheEnergyCounterPlaysItsLooksForTheChangesItShows) {
    auto& energy = context->Energy();
    energy.Initialize(3);
    energy.SetEnergy(0);
    SetupViews();
    auto* view = views->Energy();
    ASSERT_NE(view, nullptr);
    auto& broker = Engine::MessageBroker::Default();
    broker.Publish(HUDChangeData(HUDType::Energy, true));
    app.StepFrames(30);
    ASSERT_TRUE(view->IsShow());
    auto* text = view->CountText();
    auto* look = text->GetNode().GetComponent<Engine::ClipPlayer>();
    Engine::ClipPlayer* stateAnimator = nullptr;
    for (auto* player : view->GetNode().GetComponentsInChildren<Engine::ClipPlayer>())
        if (player->HasState(EnergyView::k_valid)) stateAnimator = player;
    ASSERT_NE(stateAnimator, nullptr);
    ASSERT_NE(look, nullptr);

    struct Case {
        int from, to;
        const char* state;  // nullptr: no state played
        const char* text;
    };
    const Case cases[] = {{0, 3, EnergyView::k_valid, "3/3"},
                          {3, 0, EnergyView::k_invalid, "0/3"},
                          {2, 1, nullptr, "1/3"},
                          {3, 2, nullptr, "2/3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        energy.SetEnergy(c.from);
        app.StepFrames(30);  // every look has ended
        energy.SetEnergy(c.to);
        EXPECT_EQ(text->GetText(), c.text);
        EXPECT_TRUE(look->IsPlaying(EnergyView::k_update));
        for (const char* name : {EnergyView::k_valid, EnergyView::k_invalid})
            EXPECT_EQ(stateAnimator->IsPlaying(name), c.state && std::string(c.state) == name) << name;
    }

    // Raising the per-turn energy rewrites the counter within a frame.
    energy.TakeDefaultEnergy(1);
    app.StepFrames(1);
    EXPECT_EQ(text->GetText(), "2/4");
}

// Changes while hidden only rewrite the text; after the next show the look follows the current
// energy. Energy that ran out while hidden shows "invalid" (it kept the "valid" look before).
TEST_F(HandSideViewsTest, AfterAShowTheEnergyLookFollowsTheCurrentEnergy) {
    auto& energy = context->Energy();
    energy.Initialize(3);
    energy.SetEnergy(3);
    SetupViews();
    auto* view = views->Energy();
    Engine::ClipPlayer* stateAnimator = nullptr;
    for (auto* player : view->GetNode().GetComponentsInChildren<Engine::ClipPlayer>())
        if (player->HasState(EnergyView::k_valid)) stateAnimator = player;
    ASSERT_NE(stateAnimator, nullptr);
    auto& broker = Engine::MessageBroker::Default();
    struct Case {
        int hiddenValue;
        const char* after;
    };
    for (const Case c : {Case{2, EnergyView::k_valid}, Case{0, EnergyView::k_invalid}, Case{3, EnergyView::k_valid}}) {
        SCOPED_TRACE(c.hiddenValue);
        broker.Publish(HUDChangeData(HUDType::Default, false));
        app.StepFrames(30);
        ASSERT_FALSE(view->IsShow());
        energy.SetEnergy(c.hiddenValue);
        EXPECT_EQ(view->CountText()->GetText(), std::to_string(c.hiddenValue) + "/3");
        EXPECT_FALSE(stateAnimator->IsPlaying()) << "not animated while hidden";
        broker.Publish(HUDChangeData(HUDType::Default, true));
        ASSERT_TRUE(app.StepUntil([&] { return stateAnimator->IsPlaying(); }, 30));
        EXPECT_TRUE(stateAnimator->IsPlaying(c.after));
        app.StepFrames(30);
    }
}

TEST_F(HandSideViewsTest, TheTurnEndButtonMirrorsItsFocusAndReappliesItAfterAShow) {
    SetupViews();
    auto* button = views->TurnEnd();
    auto* element = button->MenuElement();
    ASSERT_NE(element, nullptr);
    auto* player = button->LookPlayer();
    int sounds = 0;
    std::string lastSound;
    Engine::CompositeDisposable d;
    d.Add(Engine::MessageBroker::Default().Receive<SendSEData>().Subscribe([&](const SendSEData& se) {
        ++sounds;
        lastSound = se.SeID;
    }));
    button->OnFocus(true, true);
    EXPECT_TRUE(element->IsSelected());
    EXPECT_TRUE(element->IsSelectFromPointer());
    EXPECT_TRUE(player->IsPlaying(TurnEndButtonView::k_highlight));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(lastSound, "se_sys_Select");
    // The cursor on the button rings it, as a raised card shows it on the hand.
    auto* frame = button->GetNode().GetComponentInChildren<SelectBorderView>(Engine::IncludeInactive::Yes);
    ASSERT_NE(frame, nullptr) << "the turn-end button has a focus frame";
    auto* frameGroup = frame->GetNode().GetComponent<Engine::Ui::CanvasGroup>();
    app.StepFrames(20);
    EXPECT_TRUE(frame->GetNode().ActiveInHierarchy());
    EXPECT_GT(frameGroup->Alpha(), 0.9f) << "the frame is drawn while the button has the focus";
    button->OnFocus(false, false);
    EXPECT_FALSE(element->IsSelected());
    EXPECT_TRUE(player->IsPlaying(UI::AnimatableUI::k_showIdle));
    EXPECT_EQ(sounds, 1);
    app.StepFrames(20);
    EXPECT_EQ(frameGroup->Alpha(), 0.0f) << "the frame goes with the focus";
    auto* faceImage = element->GetNode().GetComponent<Engine::Ui::Image>();
    const Engine::Color idle = faceImage->GetColor();
    EXPECT_GT(idle.g, idle.r) << "the face is back to its idle tint";
    // The turn ended and the next one began: the face leaves the ended turn's grey for its idle tint.
    button->OnEnemyTurnStart();
    app.StepFrames(20);
    EXPECT_NE(faceImage->GetColor(), idle) << "the ended turn's look";
    button->OnFocus(false, false);
    app.StepFrames(20);
    EXPECT_EQ(faceImage->GetColor(), idle) << "a new turn does not keep the ended turn's grey";

    // A show request re-applies the focus one frame after the HUD's own show.
    button->OnFocus(true, false);
    button->OnEnemyTurnStart();
    EXPECT_TRUE(player->IsPlaying(TurnEndButtonView::k_invalid));
    Engine::MessageBroker::Default().Publish(HUDChangeData(HUDType::TurnEndButton, true));
    EXPECT_FALSE(player->IsPlaying(TurnEndButtonView::k_highlight));
    app.StepFrames(1);
    EXPECT_TRUE(player->IsPlaying(TurnEndButtonView::k_highlight));
    app.StepFrames(30);
    EXPECT_TRUE(button->IsShow());
    // The button face still wears the focus tint once the show has ended.
    const Engine::Color face = element->GetNode().GetComponent<Engine::Ui::Image>()->GetColor();
    EXPECT_GT(face.r, 0.8f) << "the end of the show kept the focus look";
}

// The battle button under the pointer: the first entry selects it (the menu element announces its
// focus), a second entry arms it and the next click submits it; a click while unarmed only announces
// the button. In target mode it reports to the battle input and disarms; an open in-run menu makes
// it unusable.
TEST_F(HandSideViewsTest, TheTurnEndButtonTurnsPointerEventsIntoBattleInput) {
    // The element acts while the hand layer is the current input layer.
    BattleInputData inputData;
    auto handAction = std::make_shared<PlayerThinkingHandAction>(*context, inputData);
    context->Register(handAction);
    SetupViews();
    InputLayer::InputLayerScope handScope(*handAction);
    inputData.PushInputLayer(std::type_index(typeid(PlayerThinkingHandAction)), handScope);
    MenuElementSelectorView* element = views->TurnEnd()->MenuElement();
    std::vector<std::string> messages;
    Engine::CompositeDisposable d;
    auto& broker = Engine::MessageBroker::Default();
    d.Add(broker.Receive<UIInputMessage::TurnEnd::Focus>().Subscribe([&](const auto&) { messages.push_back("focus"); }));
    d.Add(broker.Receive<UIInputMessage::TurnEnd::Unfocus>().Subscribe([&](const auto&) { messages.push_back("unfocus"); }));
    // The element's submit; the turn-end message itself follows the confirmation dialog.
    d.Add(element->OnSubmit().Subscribe([&](UI::SelectableUIBase*) { messages.push_back("submit"); }));
    d.Add(broker.Receive<UIInputMessage::TokenStatus::Attack>().Subscribe([&](const auto&) { messages.push_back("attack"); }));
    d.Add(broker.Receive<UIInputMessage::TokenStatus::Unfocus>().Subscribe(
        [&](const auto&) { messages.push_back("token-unfocus"); }));
    d.Add(broker.Receive<BattleSelectableButtonHover*>().Subscribe([&](BattleSelectableButtonHover* b) {
        messages.push_back(b == element ? "announce" : "announce-other");
    }));
    Engine::Ui::PointerEvent e;
    using Messages = std::vector<std::string>;

    element->OnPointerClick(e);
    EXPECT_EQ(messages, Messages{}) << "a click on a button that is not selected does nothing";
    element->OnPointerEnter(e);
    EXPECT_EQ(messages, Messages{"focus"});
    EXPECT_TRUE(element->IsClickable) << "the pointer's arrival arms the button";
    element->OnPointerClick(e);
    EXPECT_EQ(messages, (Messages{"focus", "submit"})) << "the first click acts";
    EXPECT_FALSE(element->IsClickable) << "a submit disarms";
    EXPECT_FALSE(element->IsSelected()) << "a submit leaves the element for its confirmation";

    // Focused from the keys or the pad: a click is only announced until the pointer comes onto it.
    messages.clear();
    element->Selected(false);
    EXPECT_FALSE(element->IsClickable);
    element->OnPointerClick(e);
    EXPECT_EQ(messages, (Messages{"focus", "announce"})) << "selected but not armed";
    element->OnPointerEnter(e);
    EXPECT_TRUE(element->IsClickable);
    element->OnPointerClick(e);
    EXPECT_EQ(messages, (Messages{"focus", "announce", "submit"}));

    // Target mode: the pointer entry reports to the battle input instead.
    element->OnPointerEnter(e);
    element->OnPointerEnter(e);
    ASSERT_TRUE(element->IsClickable);
    messages.clear();
    element->IsWaitHandAction = true;
    element->OnPointerEnter(e);
    EXPECT_EQ(messages, Messages{"attack"});
    EXPECT_FALSE(element->IsClickable);
    element->OnPointerClick(e);
    EXPECT_EQ(messages, Messages{"attack"});
    element->Deselected();
    messages.clear();
    element->OnPointerEnter(e);
    EXPECT_EQ(messages, Messages{"token-unfocus"});
    element->IsWaitHandAction = false;

    // The in-run menu opens: the button is deselected and takes no pointer until it closes.
    bool menuOpen = false;
    BattleSelectableButtonHover::SetMenuOpenedQuery([&menuOpen] { return menuOpen; });
    element->OnPointerEnter(e);
    ASSERT_TRUE(element->IsSelected());
    menuOpen = true;
    app.StepFrames(1);
    EXPECT_FALSE(element->Interactable());
    EXPECT_FALSE(element->IsSelected());
    messages.clear();
    element->OnPointerEnter(e);
    EXPECT_EQ(messages, Messages{});
    menuOpen = false;
    app.StepFrames(1);
    EXPECT_TRUE(element->Interactable());
    BattleSelectableButtonHover::SetMenuOpenedQuery(nullptr);
}

TEST_F(HandSideViewsTest, PilesShowAndHideForTheirOwnKindsAndAnEmptyPileShowsZero) {
    SetupViews();
    CardMovePointViewBase* piles[] = {views->Deck(), views->Cemetery(), views->Exclude(), views->Assignment()};
    for (auto* pile : piles) EXPECT_EQ(TextOf(pile), "0");
    auto& broker = Engine::MessageBroker::Default();
    // The battle's first request: every default kind; the exclusion pile waits for its first card.
    broker.Publish(HUDChangeData(static_cast<HUDType>(static_cast<std::int32_t>(HUDType::Default) &
                                                      ~static_cast<std::int32_t>(HUDType::CardExclude)),
                                 true));
    EXPECT_TRUE(views->Deck()->IsShow());
    EXPECT_TRUE(views->Cemetery()->IsShow());
    EXPECT_TRUE(views->Assignment()->IsShow());
    EXPECT_FALSE(views->Exclude()->IsShow());
    EXPECT_TRUE(views->Energy()->IsShow());
    EXPECT_TRUE(views->TurnEnd()->IsShow());
    EXPECT_TRUE(views->Guide()->IsShow());
    broker.Publish(HUDChangeData(HUDType::CardHand, false));
    EXPECT_TRUE(views->Deck()->IsShow()) << "a hand-only request leaves the piles alone";
    broker.Publish(HUDChangeData(HUDType::CardCemetery, false));
    EXPECT_FALSE(views->Cemetery()->IsShow());
    EXPECT_TRUE(views->Deck()->IsShow());
}

// The hand-card choice overlay: the cancel button comes back as it was, however often the overlay
// opens; the title follows the ability that opened it; a chosen card moves onto the overlay and back.
TEST_F(HandSideViewsTest, TheHandChoiceOverlayRestoresTheCancelButtonAndShowsTheChosenCard) {
    ASSERT_TRUE(loaded);
    SetupViews();
    HandSelectView* overlay = views->HandSelect();
    ASSERT_NE(overlay, nullptr);
    auto& cancel = Engine::SceneNode::CreateUi("Cancel", canvas);
    auto* binding = overlay->GetNode().GetComponentInChildren<Engine::LocalizedStringBinding>(Engine::IncludeInactive::Yes);
    auto* title = binding->GetNode().GetComponent<Engine::Ui::Text>();
    overlay->SetParts({overlay->BackUIRoot(), overlay->ShownCard(), binding, title, &cancel});
    for (bool wasActive : {true, false}) {
        SCOPED_TRACE(wasActive);
        cancel.SetActive(wasActive);
        for (int round = 0; round < 2; ++round) {
            overlay->ShowUI();
            EXPECT_TRUE(overlay->BackUIRoot()->GetNode().ActiveSelf());
            EXPECT_FALSE(cancel.ActiveSelf()) << "hidden while the overlay is open";
            overlay->HideUI();
            EXPECT_EQ(cancel.ActiveSelf(), wasActive);
        }
    }

    using Type = Mst::Class::CardAbility::CardAbilityType;
    overlay->ShowUI();
    struct TitleCase {
        Type type;
        const char* shown;
    };
    for (const TitleCase c : {TitleCase{Type::Discard, "Battle_HandSelect_Discard"},
                              TitleCase{Type::Damage, "Battle_HandSelect_Discard"},
                              TitleCase{Type::SelectExclude, "Battle_HandSelect_Exclude"},
                              TitleCase{Type::SetCost, "Battle_HandSelect_CostChange"},
                              TitleCase{Type::MoveDeckTop, "Battle_HandSelect_DeckTop"},
                              TitleCase{Type::CopyCard, "Battle_HandSelect_Copy"}}) {
        overlay->UpdateTitle(c.type);
        EXPECT_EQ(title->GetText(), c.shown) << static_cast<int>(c.type);
    }
    overlay->SetTitles({});
    overlay->UpdateTitle(Type::Discard);
    EXPECT_EQ(title->GetText(), "Battle_HandSelect_Copy") << "an unset title leaves the previous one";

    auto card = Card();
    auto& h = TaskHandlerPool::Rent();
    auto draw = views->Draw()->OnDrawCard(card, &h, CardDrawAction::DrawType::System);
    ASSERT_TRUE(app.StepUntil([&] { return h.IsCompleted(); }, 5));
    Release(h);
    ICardView* candidate = nullptr;
    ASSERT_TRUE(hand->TryGetCard(card->Guid(), candidate));
    auto* candidateView = static_cast<CardView*>(candidate);
    overlay->ShowCard(*candidate, *card);
    EXPECT_FALSE(candidateView->GetNode().ActiveSelf());
    ASSERT_TRUE(overlay->ShownCard()->GetNode().ActiveSelf());
    EXPECT_TRUE(overlay->ShownCard()->IsOpen());
    app.StepFrames(2);
    EXPECT_EQ(overlay->ShownCard()->Guid(), card->Guid()) << "the overlay shows the candidate's card";
    overlay->HideCard(*card, *candidate);
    EXPECT_FALSE(overlay->ShownCard()->GetNode().ActiveSelf());
    EXPECT_TRUE(candidateView->GetNode().ActiveSelf());
    EXPECT_TRUE(candidateView->IsOpen());
    overlay->ShowCard(*candidate, *card);
    overlay->SubmitDiscard();
    EXPECT_FALSE(overlay->ShownCard()->GetNode().ActiveSelf());
    overlay->HideUI();
}

// The overlay's title stays in sight while the player walks the hand: no raised card stands in front of it.
TEST_F(HandSideViewsTest, TheHandChoiceTitleIsNotCoveredByTheRaisedCard) {
    ASSERT_TRUE(loaded);
    SetupViews();
    HandSelectView* overlay = views->HandSelect();
    ASSERT_NE(overlay, nullptr);
    auto* binding = overlay->GetNode().GetComponentInChildren<Engine::LocalizedStringBinding>(Engine::IncludeInactive::Yes);
    ASSERT_NE(binding, nullptr);
    auto& title = binding->GetNode();
    std::vector<BattleCardPtr> cards;
    for (int i = 0; i < 5; ++i) {
        cards.push_back(Card());
        auto& h = TaskHandlerPool::Rent();
        auto draw = views->Draw()->OnDrawCard(cards.back(), &h, CardDrawAction::DrawType::System);
        ASSERT_TRUE(app.StepUntil([&] { return h.IsCompleted(); }, 5));
        Release(h);
    }
    overlay->ShowUI();
    for (int focus = 0; focus < static_cast<int>(cards.size()); ++focus) {
        SCOPED_TRACE(focus);
        hand->ArrangeHand(focus, false);
        app.StepFrames(90);
        ICardView* view = nullptr;
        ASSERT_TRUE(hand->TryGetCard(cards[static_cast<std::size_t>(focus)]->Guid(), view));
        auto& card = static_cast<CardView*>(view)->GetNode();
        EXPECT_FALSE(Testing::Overlaps(Testing::ScreenRectOf(title), Testing::ScreenRectOf(card)));
    }
    overlay->HideUI();
}

// The trail pool hands out the most recently returned trail again, active and without the points of
// its last flight.
TEST_F(HandSideViewsTest, TheTrailPoolReusesTheLastReturnedTrailWithoutItsOldPoints) {
    CardTrailSpawner* pool = views->TrailSpawner();
    ASSERT_NE(pool, nullptr);
    auto rent = [&] {
        auto task = pool->Spawn();
        EXPECT_TRUE(app.StepUntil([&] { return task.IsDone(); }, 10));
        return task.Result();
    };
    CardTrail* first = rent();
    CardTrail* second = rent();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    auto* renderer = first->GetNode().GetComponent<Engine::Trail>();
    ASSERT_NE(renderer, nullptr);
    for (float x : {0.0f, 200.0f, 400.0f}) {
        first->GetTransform().SetPosition({x, 0.0f, 0.0f});
        app.StepFrames(1);
    }
    EXPECT_GT(renderer->PositionCount(), 1);
    first->PlayArrivalAnimation();
    EXPECT_TRUE(first->ClipPlayer()->IsPlaying(CardTrail::k_arrival));
    pool->Return(*second);
    pool->Return(*first);
    EXPECT_FALSE(first->GetNode().ActiveSelf());
    EXPECT_EQ(rent(), first) << "the last returned comes first";
    EXPECT_TRUE(first->GetNode().ActiveSelf());
    EXPECT_EQ(renderer->PositionCount(), 0);
    EXPECT_EQ(pool->PooledCount(), 1u);
}

// Six cards: the second turn's draw empties the deck and refills it from the discard pile.
constexpr const char* k_refillScenario = R"({
  "battle": "battle_v1_a", "style": "s0001", "seed": 5,
  "deck": ["card_lantern_strike", "card_lantern_strike", "card_lantern_strike", "card_lantern_strike",
           "card_lantern_strike", "card_lantern_strike"],
  "moves": [
    {"play": "card_lantern_strike", "target": 0}, {"play": "card_lantern_strike", "target": 0},
    {"play": "card_lantern_strike", "target": 0}, {"endTurn": true},
    {"play": "card_lantern_strike", "target": 1}, {"play": "card_lantern_strike", "target": 1},
    {"play": "card_lantern_strike", "target": 1}, {"endTurn": true}
  ]
})";

// Counts the battle's refills.
class RefillProbe final : public Helper::IViewInitializable {
public:
    RefillProbe(Engine::CompositeDisposable& d, int& refills) : m_d(&d), m_refills(&refills) {}
    void Setup(IManageableBattleAction& manageable) override {
        if (auto* replenish = manageable.GetAction<CardReplenishAction>())
            m_d->Add(replenish->OnMoveAsObservable().Subscribe(
                [count = m_refills](const CardReplenishAction::MoveEvent&) { ++*count; }));
    }

private:
    Engine::CompositeDisposable* m_d;
    int* m_refills;
};

// A whole sample battle with the real views, after one without them (which sets up the scene shell's
// own objects): afterwards the scene holds the same nodes, no card view and no HUD part of theirs, and
// no handler is left busy.
TEST(HandSideViewsBattleTest, ABattleLeavesNoNodeOrPooledObjectBehind) {
    auto app = std::make_unique<Engine::Test::TestApp>(
        Engine::Test::TestAppOptions{.seed = 7, .assetsRoot = ZELT_TEST_ASSETS_DIR});
    SampleWorld::UseMemorySaves();
    auto catalogue = Engine::Stowage::InitializeAsync();
    ASSERT_TRUE(app->StepUntil([&] { return catalogue.IsDone(); }, 100));
    ASSERT_TRUE(SampleWorld::LoadMaster());
    InstallTextLookups();
    const auto scenario = Tools::BattleSim::ParseScenario(k_refillScenario);
    Tools::BattleSim::RunOptions options;
    options.maxFrames = 20000;
    auto count = [] { return Engine::FindAll<Engine::Transform>(Engine::IncludeInactive::Yes).size(); };
    auto& pool = Battle::Helper::TaskHandlerPool::Instance();

    SampleWorld::ResetUserData();
    const auto headless = Tools::BattleSim::RunScenario(app->App(), scenario, options);
    ASSERT_EQ(headless.outcome, Tools::BattleSim::RunResult::Outcome::Finished) << headless.message;
    app->StepFrames(5);
    UI::SelectedUIMonitor::Instance();
    const std::size_t nodesBefore = count();
    const std::size_t busyBefore = pool.BusyCount();

    int refills = 0;
    Engine::CompositeDisposable d;
    BattleProc::SetViewFactory([&](BattleProc& proc) {
        return std::vector<std::shared_ptr<Helper::IViewInitializable>>{
            std::make_shared<BattleViewSet>(proc.GetNode().Parent()), std::make_shared<RefillProbe>(d, refills)};
    });
    SampleWorld::ResetUserData();
    // The player takes the win's rewards: the reward window waits for its next button.
    Testing::ScopedFakeRewardPanels rewards;
    Engine::Connection next =
        Engine::FrameLoop::AddHook(Engine::FrameStep::LateUpdate, [&rewards] { rewards.PressNext(); });
    const auto real = Tools::BattleSim::RunScenario(app->App(), scenario, options);
    next = {};
    d.Dispose();
    ASSERT_EQ(real.outcome, Tools::BattleSim::RunResult::Outcome::Finished) << real.message;
    EXPECT_EQ(real.report.result, headless.report.result);
    EXPECT_GT(refills, 0) << "the deck was refilled during the battle";
    app->StepFrames(5);
    EXPECT_TRUE(Engine::FindAll<CardView>(Engine::IncludeInactive::Yes).empty());
    EXPECT_TRUE(Engine::FindAll<HudLook>(Engine::IncludeInactive::Yes).empty());
    EXPECT_EQ(count(), nodesBefore);
    EXPECT_EQ(pool.BusyCount(), busyBefore);
    BattleProc::SetViewFactory(nullptr);
    app.reset();
    SampleWorld::Leave();
}

// The parts beside the hand keep clear of each other, the exclusion pile included, which shows only
// once a card is excluded.
TEST_F(HandSideViewsTest, ThePartsBesideTheHandDoNotOverlap) {
    SetupViews();
    std::vector<std::pair<const char*, Engine::SceneNode*>> parts = {
        {"deck", &views->Deck()->GetNode()},         {"discard", &views->Cemetery()->GetNode()},
        {"exclusion", &views->Exclude()->GetNode()}, {"assignment", &views->Assignment()->GetNode()},
        {"energy", &views->Energy()->GetNode()},     {"turn end", &views->TurnEnd()->GetNode()},
        {"guide", &views->Guide()->GetNode()}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const auto a = Testing::ScreenRectOf(*parts[i].second);
            const auto b = Testing::ScreenRectOf(*parts[j].second);
            EXPECT_FALSE(Testing::Overlaps(a, b)) << parts[i].first << " and " << parts[j].first;
        }
    }
}

// The hand-card choice's frame runs between the parts beside the hand: none of its edges crosses a
// part or the caption beside it (the energy's, the piles').
TEST_F(HandSideViewsTest, TheHandChoiceFrameCrossesNoPartBesideTheHand) {
    SetupViews();
    HandSelectView* overlay = views->HandSelect();
    ASSERT_NE(overlay, nullptr);
    overlay->ShowUI();
    std::vector<std::pair<std::string, Engine::Rect>> parts;
    for (auto [name, node] : std::vector<std::pair<const char*, Engine::SceneNode*>>{
             {"deck", &views->Deck()->GetNode()},         {"discard", &views->Cemetery()->GetNode()},
             {"exclusion", &views->Exclude()->GetNode()}, {"assignment", &views->Assignment()->GetNode()},
             {"energy", &views->Energy()->GetNode()},     {"turn end", &views->TurnEnd()->GetNode()},
             {"guide", &views->Guide()->GetNode()}}) {
        parts.emplace_back(name, Testing::ScreenRectOf(*node));
        for (int i = 0; i < node->GetTransform().ChildCount(); ++i)
            if (auto& child = node->GetTransform().GetChild(i).GetNode(); child.Name() == "Caption")
                parts.emplace_back(std::string(name) + "'s caption", Testing::ScreenRectOf(child));
    }
    auto* back = overlay->GetNode().GetTransform().Find("BackUIRoot");
    ASSERT_NE(back, nullptr);
    for (const char* edge : {"Top", "Left", "Right"}) {
        auto* node = back->Find(edge);
        ASSERT_NE(node, nullptr) << edge;
        for (const auto& [name, rect] : parts)
            EXPECT_FALSE(Testing::Overlaps(Testing::ScreenRectOf(node->GetNode()), rect)) << edge << " and " << name;
    }
    overlay->HideUI();
}

}  // namespace
}  // namespace Zelt::App::Battle::View
