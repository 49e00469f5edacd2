#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "../AbilityTestSupport.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/CardChoiceAction.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerMenuStates.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/rx/MessageBroker.h"
#include "engine/task/FrameScheduler.h"

namespace Zelt::App::Battle::Testing {
namespace {

using P = MenuPause::State;

// What the player turn and its target choice answer only while they run: the in-run menu's pause
// around a pile list and a submit, and the enemy focus.
class TurnReactionsTest : public AbilityBattleTest {
protected:
    TurnReactionsTest() {
        Add(std::make_shared<PlayerFocusHandCardAction>(*context));
        Add(std::make_shared<CardChoiceAction>(*context));
        Add(std::make_shared<BaseTimelineExecuteAction>(""));
        Add(std::make_shared<HUDChangeAction>(*context));
        Add(std::make_shared<CardDeckMenuAction>(*context));
        Add(std::make_shared<PlayerConfirmFieldAffectAction>(*context, input));
        Add(std::make_shared<PlayerThinkingFieldAffectAction>(*context, input));
        turn = Add(std::make_shared<PlayerThinkingHandAction>(*context, input));
        views.Setup(*context);
        subscriptions.Add(Engine::MessageBroker::Default().Receive<MenuPause>().Subscribe(
            [this](const MenuPause& pause) { pauses.push_back(pause.Value); }));
    }
    ~TurnReactionsTest() override {
        subscriptions.Dispose();
        LeaveBattle();
    }

    BattleInputData input;
    std::shared_ptr<PlayerThinkingHandAction> turn;
    View::HeadlessViewSet views;
    Engine::CompositeDisposable subscriptions;
    std::vector<P> pauses;
};

TEST_F(TurnReactionsTest, APileListPausesTheMenuOnlyWhileATurnIsOpen) {
    MakeCard("free", {MakeRecord({.id = "plain", .target = ATarget::Player})});
    auto run = turn->ExecuteAsync();
    app.StepUntil([&] { return run.IsDone() || input.PassesGate(); }, 600);
    ASSERT_TRUE(input.PassesGate());

    pauses.clear();
    UIInputMessage::DeckMenu::Submit::Publish();
    app.StepUntil([&] { return input.PassesGate() && pauses.size() >= 2; }, 600);
    EXPECT_EQ(pauses, (std::vector<P>{P::Stop, P::Start})) << "held while the list is open, released after";

    // The turn ends; a list opened afterwards leaves the menu alone.
    UIInputMessage::TurnEnd::Submit::Publish();
    app.StepUntil([&] { return run.IsDone(); }, 600);
    ASSERT_TRUE(run.IsDone());
    pauses.clear();
    auto list = turn->OnTriggerLeftTrigger();
    app.StepUntil([&] { return list.IsDone(); }, 600);
    EXPECT_TRUE(list.IsDone());
    EXPECT_EQ(pauses, std::vector<P>{});

    // A new turn holds it again.
    auto again = turn->ExecuteAsync();
    app.StepUntil([&] { return again.IsDone() || input.PassesGate(); }, 600);
    ASSERT_TRUE(input.PassesGate());
    pauses.clear();
    UIInputMessage::DeckMenu::Submit::Publish();
    app.StepUntil([&] { return input.PassesGate() && pauses.size() >= 2; }, 600);
    EXPECT_EQ(pauses, (std::vector<P>{P::Stop, P::Start}));
    UIInputMessage::TurnEnd::Submit::Publish();
    app.StepUntil([&] { return again.IsDone(); }, 600);
    EXPECT_TRUE(again.IsDone());
}

// A submitted hand card pauses the menu during the turn; a card chosen outside a turn does not.
TEST_F(TurnReactionsTest, ASubmittedCardPausesTheMenuInsideTheTurnOnly) {
    auto card = MakeCard("free", {MakeRecord({.id = "plain", .target = ATarget::Player})});
    auto* choice = context->GetAction<CardChoiceAction>();
    pauses.clear();
    auto outside = choice->ExecuteAsync(card);
    app.StepUntil([&] { return outside.IsDone(); }, 600);
    ASSERT_TRUE(outside.IsDone());
    EXPECT_EQ(pauses, std::vector<P>{}) << "no turn: the choice alone publishes nothing";

    auto other = MakeCard("free", {MakeRecord({.id = "plain", .target = ATarget::Player})});
    auto run = turn->ExecuteAsync();
    app.StepUntil([&] { return run.IsDone() || input.PassesGate(); }, 600);
    ASSERT_TRUE(input.PassesGate());
    pauses.clear();
    UIInputMessage::Card::Focus::Publish(0, false);
    UIInputMessage::Card::Submit::Publish();
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.front(), P::Stop) << "the submit pauses before the card is played";
    app.StepUntil([&] { return run.IsDone() || input.PassesGate(); }, 600);
    if (!run.IsDone()) UIInputMessage::TurnEnd::Submit::Publish();
    app.StepUntil([&] { return run.IsDone(); }, 600);
    EXPECT_TRUE(run.IsDone());
    EXPECT_FALSE(context->Hand().Contains(*other)) << "played";
}

// The target choice tells its enemy focus only while it runs; a focus moved between choices is not
// its own.
TEST_F(TurnReactionsTest, TheTargetChoicePassesOnTheEnemyFocusOnlyWhileItRuns) {
    for (int slot : {0, 1}) {
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy" + std::to_string(slot);
        context->FieldEnemies().Set(slot, std::make_shared<TokenOperator::Enemy>(
                                              30, 30, 0, context.get(), slot,
                                              std::make_shared<const Mst::Class::Enemy>(std::move(f)), 0, true, nullptr));
    }
    auto* target = context->GetAction<PlayerThinkingFieldAffectAction>();
    std::vector<const TokenOperator::Token*> selected;
    auto watch = target->OnSelectedEnemyAsObservable().Subscribe(
        [&](const PlayerThinkingFieldAffectAction::SelectedEnemyEvent& e) { selected.push_back(std::get<0>(e)); });
    MakeCard("free", {MakeRecord({.id = "aimed", .target = ATarget::SelectedEnemy})});
    MakeCard("free", {MakeRecord({.id = "aimed", .target = ATarget::SelectedEnemy})});
    auto run = turn->ExecuteAsync();
    auto settle = [&] { app.StepUntil([&] { return run.IsDone() || input.PassesGate(); }, 600); };
    settle();
    const struct {
        const char* step;
        bool choosing;
    } steps[] = {{"first choice", true}, {"between choices", false}, {"second choice", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.choosing) {
            UIInputMessage::Card::Focus::Publish(0, false);
            UIInputMessage::Card::Submit::Publish();
            settle();
            ASSERT_EQ(*input.CurrentLayerType(), std::type_index(typeid(PlayerThinkingFieldAffectAction)));
        }
        selected.clear();
        focus->Focus(1, false);
        focus->Focus(0, false);
        if (step.choosing) {
            EXPECT_EQ(selected, (std::vector<const TokenOperator::Token*>{context->FieldEnemies()[1].get(),
                                                                          context->FieldEnemies()[0].get()}));
            UIInputMessage::TokenStatus::Unfocus::Publish();  // backs out: nothing is played
            settle();
            ASSERT_EQ(*input.CurrentLayerType(), std::type_index(typeid(PlayerThinkingHandAction)));
        } else {
            EXPECT_TRUE(selected.empty());
        }
    }
    UIInputMessage::TurnEnd::Submit::Publish();
    app.StepUntil([&] { return run.IsDone(); }, 600);
    EXPECT_TRUE(run.IsDone());
}

// A confirmation whose card the card use refuses is tried again up to its bound: a use taken on a
// later try completes the play, one refused every time gives the play up.
TEST_F(TurnReactionsTest, ARefusedConfirmationIsTriedAgainUpToItsBound) {
    const int bound = PlayerConfirmFieldAffectAction::k_maxRetries;
    auto* confirm = context->GetAction<PlayerConfirmFieldAffectAction>();
    auto* handFocus = context->GetAction<PlayerFocusHandCardAction>();
    struct Case {
        const char* name;
        int takenAt;  // the try the use takes the card at; 0 for never
    };
    for (const Case& c : {Case{"first try", 1}, Case{"third try", 3}, Case{"last try", bound}, Case{"never", 0}}) {
        SCOPED_TRACE(c.name);
        context->Energy().SetEnergy(0);
        auto card = MakeCard("atk", {MakeRecord({.id = "plain", .target = ATarget::Player})});
        ASSERT_EQ(context->Hand().Count(), 1);
        handFocus->ForceFocus(0);
        int tries = 0;
        auto watch = cardUsing->OnReadyCardUsingAsObservable().Subscribe([&](const BattleCardPtr&) {
            if (++tries == c.takenAt) context->Energy().SetEnergy(card->Cost());
        });
        auto run = confirm->ExecuteAsync();
        app.StepUntil([&] { return run.IsDone(); }, 600);
        ASSERT_TRUE(run.IsDone());
        EXPECT_EQ(run.Result(), c.takenAt ? InputResultStatus::Completed : InputResultStatus::Canceled);
        EXPECT_EQ(tries, c.takenAt ? c.takenAt : bound);
        EXPECT_EQ(context->Hand().Contains(*card), c.takenAt == 0) << "played once taken, kept when given up";
        watch.Dispose();
    }
}

// The idle cue: due a while after the cursor leaves the panels, never when stopped first, and a
// restarted wait counts from its restart (the earlier one never plays).
TEST_F(TurnReactionsTest, TheIdleCuePlaysOnceItsWaitEndsUnlessStoppedOrRestarted) {
    auto* baseTimeline = context->GetAction<BaseTimelineExecuteAction>();
    int cues = 0;
    subscriptions.Add(baseTimeline->OnPlayTimelineCueAsObservable().Subscribe([&](const Engine::Unit&) { ++cues; }));
    TokenOperator::Token* partner = context->Partner();
    ASSERT_NE(partner, nullptr);
    enum class Act { None, Stop, Restart, SelectPanel };
    struct Case {
        const char* name;
        Act act;         // half a second into the 1.2 s wait
        int atFirstDue;  // cues at 1.25 s
        int later;       // cues once every wait has ended
    };
    for (const Case& c : {Case{"left alone", Act::None, 1, 1}, Case{"stopped", Act::Stop, 0, 0},
                          Case{"restarted", Act::Restart, 0, 1}, Case{"a panel selected", Act::SelectPanel, 0, 0}}) {
        SCOPED_TRACE(c.name);
        cues = 0;
        turn->StatusFocusBaseTimelineControl(nullptr);
        app.StepFrames(30);
        if (c.act == Act::Stop) turn->StopAutoPlayTimer(false);
        if (c.act == Act::Restart) turn->StatusFocusBaseTimelineControl(nullptr);
        if (c.act == Act::SelectPanel) turn->StatusFocusBaseTimelineControl(partner);
        app.StepFrames(45);
        EXPECT_EQ(cues, c.atFirstDue) << "at 1.25 s";
        app.StepFrames(120);
        EXPECT_EQ(cues, c.later) << "once every wait has ended";
    }
}

// The cue's listener outlives its waits: disarmed it leaves the coming frames as idle as they were
// before any wait, armed it keeps every frame; a cue that starts the next wait from its own notice
// plays once more, and a played cue does not repeat.
TEST_F(TurnReactionsTest, TheIdleCueHoldsFramesOnlyWhileArmedAndMayRestartFromItsOwnCue) {
    auto& scheduler = Engine::FrameScheduler::Instance();
    constexpr float k_delta = 1.0f / 60.0f;
    const int idleBefore = scheduler.IdleFrames(600, k_delta);
    turn->StatusFocusBaseTimelineControl(nullptr);
    EXPECT_EQ(scheduler.IdleFrames(600, k_delta), 0) << "an armed wait is checked every frame";
    turn->StopAutoPlayTimer(false);
    EXPECT_EQ(scheduler.IdleFrames(600, k_delta), idleBefore) << "a stopped wait holds no frame";

    auto* baseTimeline = context->GetAction<BaseTimelineExecuteAction>();
    int cues = 0;
    subscriptions.Add(baseTimeline->OnPlayTimelineCueAsObservable().Subscribe([&](const Engine::Unit&) {
        if (++cues == 1) turn->StatusFocusBaseTimelineControl(nullptr);
    }));
    turn->StatusFocusBaseTimelineControl(nullptr);
    app.StepFrames(200);
    EXPECT_EQ(cues, 2) << "the wait started from the first cue plays too";
    app.StepFrames(200);
    EXPECT_EQ(cues, 2) << "a played cue does not repeat";
    EXPECT_EQ(scheduler.IdleFrames(600, k_delta), idleBefore);
}

// The enemy focus with a follower that is not heard, and no subscriber, makes no item and tells no
// one, yet moves its index exactly as a heard one does; once heard, the follower is told of each move
// and each lost focus after the subscribers.
TEST_F(TurnReactionsTest, AnUnheardEnemyFocusMovesItsIndexAsAHeardOneDoes) {
    for (int slot : {0, 1, 2}) {
        Mst::Class::Enemy::Fields f{};
        f.ID = "enemy" + std::to_string(slot);
        context->FieldEnemies().Set(slot, std::make_shared<TokenOperator::Enemy>(
                                              30, 30, 0, context.get(), slot,
                                              std::make_shared<const Mst::Class::Enemy>(std::move(f)), 0, true, nullptr));
    }
    struct Follower final : PlayerFocusFieldEnemyAction::IFollower {
        bool heard = false;
        std::vector<int> told;  // the focused slot, -1 for a lost focus
        bool IsHeard() const override { return heard; }
        void OnFocus(const PlayerFocusFieldEnemyAction::FocusEvent& e) override { told.push_back(std::get<1>(e)); }
        void OnLostFocus() override { told.push_back(-1); }
    };
    auto follower = std::make_shared<Follower>();
    focus->SetFollower(follower);
    auto moves = [&] {
        std::vector<int> indexes;
        focus->ForceFocus(0);
        for (FocusType type : {FocusType::Last, FocusType::Prev, FocusType::NonSelect, FocusType::Next,
                               FocusType::First, FocusType::Prev, FocusType::ReSelection}) {
            focus->Focus(type, false);
            indexes.push_back(focus->FocusIndex);
        }
        focus->Focus(1, false);
        indexes.push_back(focus->FocusIndex);
        return indexes;
    };
    const auto unheard = moves();
    EXPECT_TRUE(follower->told.empty()) << "a follower that is not heard is told nothing";
    follower->heard = true;
    const auto heard = moves();
    EXPECT_EQ(unheard, heard);
    EXPECT_EQ(heard, (std::vector<int>{2, 1, 1, 2, 0, 2, 2, 1}));
    EXPECT_EQ(follower->told, (std::vector<int>{2, 1, -1, 2, 0, 2, 2, 1}));
    focus->SetFollower(nullptr);
}

// The hand swapped in again while it is current: heard, the focus is left and re-selected; unheard,
// nothing is told, yet a focus past the hand's end is still brought back onto it.
TEST_F(TurnReactionsTest, TheHandSwappedInAgainReselectsItsFocusUnlessThatChangesNothing) {
    MakeCard("free", {MakeRecord({.id = "plain", .target = ATarget::Player})});
    MakeCard("free", {MakeRecord({.id = "plain", .target = ATarget::Player})});
    auto* handFocus = context->GetAction<PlayerFocusHandCardAction>();
    auto& menus = turn->Menus();
    menus.ImmediateSwapState<PlayerThinkingHandAction::HandMenuState>(false);
    struct Case {
        const char* name;
        bool heard;
        int indexBefore;
        int indexAfter;
        std::vector<int> told;  // the focused index, -1 for a lost focus
    };
    for (const Case& c : {Case{"heard", true, 1, 1, {-1, 1}}, Case{"unheard, on the hand", false, 1, 1, {}},
                          Case{"unheard, past the hand", false, 5, 1, {}}}) {
        SCOPED_TRACE(c.name);
        std::vector<int> told;
        Engine::CompositeDisposable listening;
        if (c.heard) {
            listening.Add(handFocus->OnFocusAsObservable().Subscribe(
                [&](const PlayerFocusHandCardAction::FocusEvent& e) { told.push_back(std::get<1>(e)); }));
            listening.Add(handFocus->OnLostFocusAsObservable().Subscribe([&](const Engine::Unit&) { told.push_back(-1); }));
        }
        handFocus->ForceFocus(c.indexBefore);
        menus.ImmediateSwapState<PlayerThinkingHandAction::HandMenuState>(false);
        EXPECT_EQ(handFocus->FocusIndex, c.indexAfter);
        EXPECT_EQ(told, c.told);
        EXPECT_TRUE(menus.IsCurrentState<PlayerThinkingHandAction::HandMenuState>());
        listening.Dispose();
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
