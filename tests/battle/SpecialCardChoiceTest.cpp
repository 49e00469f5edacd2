// The special-card row: the cursor over the run's special cards, a use, the refusal of a card in
// effect, the ways back; the panel and hand menus that open it; and the tutorial command that uses a
// special card by itself.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "../app/TutorialServiceFake.h"
#include "ResultTestSupport.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/input/BattleInputData.h"
#include "battle/input/BattleTutorialCommand.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerMenuStates.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/input/UIInputMessage.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::App::Battle::Testing {
namespace {

using S = InputResultStatus;
using Turn = PlayerThinkingHandAction;

// Puts the special-card row and the hand turn into one context and records what they publish.
// Tests call the input methods as a player would, step frames, and compare the recorded focus
// events, pauses, layer and card states.
class SpecialCardChoiceTest : public ResultFlowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadSampleMaster());
        MakeContext();
        AddEnemy(0);
        Register();
        CompleteHandlesAtOnce();
        focus = std::make_shared<PlayerFocusSpecialCardAction>(*context);
        // The row and the turn are given the same input object, so one call on input reaches
        // whichever of them has its layer open.
        choice = std::make_shared<PlayerThinkingSpecialCardAction>(*context, input);
        scroll = std::make_shared<CardScrollAction>(*context);
        turn = std::make_shared<PlayerThinkingHandAction>(*context, input);
        context->RegisterRange({focus, choice, scroll, std::make_shared<PlayerFocusHandCardAction>(*context), turn});
        // Focus and lost-focus events go into one list, which keeps their order relative to each
        // other. The index is the second element of the event tuple.
        views->Add(focus->OnFocusAsObservable().Subscribe([this](const auto& e) { focusEvents.push_back(std::get<1>(e)); }));
        views->Add(focus->OnLostFocusAsObservable().Subscribe([this](const Engine::Unit&) { focusEvents.push_back(-1); }));
        // The default broker is not tied to this fixture, so the subscription is handed to views
        // along with the others rather than left without an owner.
        views->Add(Engine::MessageBroker::Default().Receive<MenuPause>().Subscribe(
            [this](const MenuPause& pause) { pauses.push_back(pause.Value); }));
    }
    void TearDown() override { LeaveBattle(); }

    // Steps at most 10 frames until the input gate opens; input sent earlier could be dropped. A
    // failed ASSERT leaves just this helper, so the test itself runs on with the failure recorded.
    void WaitForInput() { ASSERT_TRUE(app.StepUntil([&] { return input.PassesGate(); }, 10)); }
    std::string Layer() const {
        // With no layer open there is no type to dereference, so this check has to come first.
        if (!input.CurrentLayerType()) return "none";
        if (*input.CurrentLayerType() == typeid(PlayerThinkingSpecialCardAction)) return "row";
        if (*input.CurrentLayerType() == typeid(PlayerThinkingHandAction)) return "hand layer";
        return "other";
    }
    std::string Menu() {
        auto& m = turn->Menus();
        if (m.IsCurrentState<Turn::HandMenuState>()) return "hand";
        if (m.IsCurrentState<Turn::SpecialCardPanelMenuState>()) return "special panel";
        return "other";
    }
    // The flags follow the order of the list passed in, which lets a test compare them with the
    // order in which it added its cards.
    static std::vector<bool> Active(const std::vector<SpecialCardPtr>& cards) {
        std::vector<bool> active;
        for (const auto& c : cards) active.push_back(c->IsActive());
        return active;
    }

    BattleInputData input;
    std::shared_ptr<PlayerFocusSpecialCardAction> focus;
    std::shared_ptr<PlayerThinkingSpecialCardAction> choice;
    std::shared_ptr<CardScrollAction> scroll;
    std::shared_ptr<PlayerThinkingHandAction> turn;
    std::vector<int> focusEvents;  // focus indices; -1: the focus was cleared
    std::vector<MenuPause::State> pauses;
};

TEST_F(SpecialCardChoiceTest, AScriptedRowOfInputsMovesRefusesAndUses) {
    // The second argument puts the owl in effect with 2 turns left; the moth and the fox are free
    // to use.
    const std::vector<SpecialCardPtr> cards{AddSpecialCard("sp_moth"), AddSpecialCard("sp_owl", 2),
                                            AddSpecialCard("sp_fox")};
    std::vector<CardScrollAction::ScrollEvent> scrolled;
    views->Add(scroll->OnScrollVerticalAsObservable().Subscribe(
        [&](const CardScrollAction::ScrollEvent& e) { scrolled.push_back(e); }));

    // One input and the state expected right after it. events holds what this step alone caused,
    // because the list is cleared before act runs.
    struct Step {
        const char* input;
        std::function<void()> act;
        std::vector<int> events;  // the focus events the input caused
        const char* layer;
        std::vector<bool> active;
    };
    // The state in which nothing has been used yet: the owl is active from the start, so this is
    // not all false.
    const std::vector<bool> none{false, true, false};
    // The steps build on each other and cannot be reordered. The cursor starts at 0, goes right to
    // 1 (the owl, refused on submit), follows the pointer to 2, wraps right to 0 and left to 2,
    // and cancel clears it. Up, down and scroll leave it where it is.
    const std::vector<Step> steps{
        {"right", [&] { input.OnSideSelect(1.0f); }, {1}, "row", none},
        {"submit on the card in effect: refused, the row stays open", [&] { input.OnTriggerSubmitAsync(); }, {},
         "row", none},
        {"up", [&] { input.OnUpDownSelect(1.0f); }, {}, "row", none},
        {"down", [&] { input.OnUpDownSelect(-1.0f); }, {}, "row", none},
        {"the pointer over the focused icon", [] { UIInputMessage::SpecialCardIcon::Select::Publish(1, true); }, {},
         "row", none},
        {"the pointer over another icon", [] { UIInputMessage::SpecialCardIcon::Select::Publish(2, true); }, {2},
         "row", none},
        {"right wraps to the first", [&] { input.OnSideSelect(1.0f); }, {0}, "row", none},
        {"left wraps to the last", [&] { input.OnSideSelect(-1.0f); }, {2}, "row", none},
        {"scroll", [&] { input.OnScrollVertical(0.5f); }, {}, "row", none},
        {"cancel", [&] { input.OnTriggerCancelAsync(); }, {-1}, "none", none},
    };
    auto run = choice->ExecuteAsync(-1);
    WaitForInput();
    EXPECT_EQ(focusEvents, std::vector<int>{0}) << "a negative index starts on the first card";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.input);
        focusEvents.clear();
        step.act();
        // Submit and cancel are asynchronous, so they get two frames to take effect before the
        // checks.
        app.StepFrames(2);
        EXPECT_EQ(focusEvents, step.events);
        EXPECT_EQ(Layer(), step.layer);
        EXPECT_EQ(Active(cards), step.active);
    }
    ASSERT_TRUE(run.IsDone());
    EXPECT_EQ(run.Result(), S::Canceled);
    EXPECT_TRUE(app.Log().Contains("PlayerThinkingSpecialCardAction > このカードは使用中です"));
    // Scrolling is passed on as an event instead of moving the cursor. The event carries the type
    // of the layer that was open, so a listener can tell where the scroll came from.
    ASSERT_EQ(scrolled.size(), 1u);
    EXPECT_EQ(scrolled[0].first, std::type_index(typeid(PlayerThinkingSpecialCardAction)));
    EXPECT_FLOAT_EQ(scrolled[0].second, 0.5f);

    // Started on the card that already has the focus: the views still hear of it. The icon row's
    // submit uses it.
    focusEvents.clear();
    // The cursor stood on index 2 when the row was cancelled, so this starts on the same card
    // again.
    auto use = choice->ExecuteAsync(2);
    WaitForInput();
    EXPECT_EQ(focusEvents, std::vector<int>{2});
    UIInputMessage::SpecialCardIcon::Submit::Publish();
    StepUntilDone(use);
    ASSERT_TRUE(use.IsDone());
    EXPECT_EQ(use.Result(), S::Completed);
    // The fox at index 2 is now in effect beside the owl, which the use leaves alone.
    EXPECT_EQ(Active(cards), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(focusEvents.back(), -1) << "the icon cursor is cleared";

    // The panel's cancel button backs out.
    auto back = choice->ExecuteAsync(0);
    WaitForInput();
    // Has the same outcome as the cancel input: the row ends as Canceled and the card states stay
    // as the previous use left them.
    UIInputMessage::SpecialCardIcon::Unfocus::Publish();
    app.StepFrames(2);
    ASSERT_TRUE(back.IsDone());
    EXPECT_EQ(back.Result(), S::Canceled);
    EXPECT_EQ(Active(cards), (std::vector<bool>{false, true, true}));
}

TEST_F(SpecialCardChoiceTest, ThePanelAndTheHandOpenTheRowAndFollowItsOutcome) {
    const std::vector<SpecialCardPtr> cards{AddSpecialCard("sp_moth"), AddSpecialCard("sp_fox")};
    auto& m = turn->Menus();
    auto& panel = m.GetState<Turn::SpecialCardPanelMenuState>();
    // Starts from the hand menu, so that finding "special panel" after the cancel proves a real
    // change of menu.
    m.ImmediateSwapState<Turn::HandMenuState>(false);

    // Opened from the hand by the special-card button and backed out: the cursor stays on the panel.
    pauses.clear();
    auto canceled = panel.ShowSpecialCardAsync(m, -1);
    WaitForInput();
    EXPECT_EQ(Layer(), "row");
    // Opening the row sends one Stop and closing it one Start. A Start that went missing after a
    // cancel would leave listeners paused.
    EXPECT_EQ(pauses, std::vector<MenuPause::State>{MenuPause::State::Stop});
    input.OnTriggerCancelAsync();
    StepUntilDone(canceled);
    ASSERT_TRUE(canceled.IsDone());
    // The panel translates the row's outcome for the turn: Canceled becomes Skip, while a
    // completed use becomes Retry.
    EXPECT_EQ(canceled.Result(), S::Skip);
    EXPECT_EQ(Menu(), "special panel");
    EXPECT_EQ(pauses, (std::vector<MenuPause::State>{MenuPause::State::Stop, MenuPause::State::Start}));

    // A use completed from the panel: the cursor goes to the hand and the turn thinks again.
    auto used = panel.ShowSpecialCardAsync(m, -1);
    WaitForInput();
    // No card was named and the cursor was not moved, so the submit uses the first card, the moth.
    input.OnTriggerSubmitAsync();
    StepUntilDone(used);
    ASSERT_TRUE(used.IsDone());
    EXPECT_EQ(used.Result(), S::Retry);
    EXPECT_EQ(Menu(), "hand");
    EXPECT_EQ(Active(cards), (std::vector<bool>{true, false}));

    // A special entry of the hand opens the row on that card.
    auto* handFocus = context->GetAction<PlayerFocusHandCardAction>();
    handFocus->ForceFocus(0);  // the only inactive special card: the fox
    focusEvents.clear();
    auto fromHand = m.TriggerSubmitAsync();
    WaitForInput();
    // The two indices count different lists. The hand offers just the fox, at index 0, while the
    // row also shows the moth that is in effect, which puts the fox at index 1.
    EXPECT_EQ(focusEvents, std::vector<int>{1});
    input.OnTriggerSubmitAsync();
    StepUntilDone(fromHand);
    ASSERT_TRUE(fromHand.IsDone());
    EXPECT_EQ(fromHand.Result(), S::Retry);
    EXPECT_EQ(Active(cards), (std::vector<bool>{true, true}));
}

TEST_F(SpecialCardChoiceTest, TheScriptedPlayerUsesASpecialCardThroughTheRow) {
    const std::vector<SpecialCardPtr> cards{AddSpecialCard("sp_moth", 2), AddSpecialCard("sp_fox")};
    // With nothing in the hand the cursor then waits on the turn-end button rather than ending the turn.
    auto& setting = Save::UserData::Instance().Setting();
    // The settings object is replaced before it is changed, so the test starts from default
    // settings and not from what the save held before.
    setting.SetData(std::make_shared<Save::Parameter::SettingParameter>());
    setting.Data()->SetAutoTurnEnd(Save::Parameter::SettingParameter::AutoTurnEndType::Off);
    std::vector<bool> turnEnds;
    // The flag tells an automatic turn end (true) from one the player asked for (false).
    views->Add(turn->OnTurnEndAsObservable().Subscribe([&](bool automatic) { turnEnds.push_back(automatic); }));
    // Both moves name the fox. The first puts it in effect, which makes the second one fail.
    auto player = std::make_shared<ScriptedPlayer>(
        *context, std::vector<ScriptedMove>{{ScriptedMove::Kind::UseSpecial, "sp_fox", std::nullopt, {}},
                                            {ScriptedMove::Kind::UseSpecial, "sp_fox", std::nullopt, {}}});
    // Installed before the turn starts, so the scripted player is in place when the turn first
    // asks for a decision.
    ScriptedPlayer::Install(player);
    auto run = turn->ExecuteAsync();
    StepUntilDone(run);
    ASSERT_TRUE(run.IsDone());
    EXPECT_EQ(Active(cards), (std::vector<bool>{true, true}));
    // The failed move is not counted as a decision. The failed index counts from 0, so 1 means the
    // second move.
    EXPECT_EQ(player->Decisions(), 1);
    EXPECT_EQ(player->FailedIndex(), 1);
    EXPECT_EQ(player->FailureReason(), "special card \"sp_fox\" is still in effect");
    EXPECT_EQ(turnEnds, std::vector<bool>{false}) << "after the failed move the player ends the turn";
}

class BattleTutorialCommandTest : public SpecialCardChoiceTest {
protected:
    using Command = Tutorial::BattleTutorialCommand;
    // Adds the command component to a new node and steps one frame so that its start-up can run.
    // The reference must not be used once the node has been destroyed.
    Command& MakeCommand(const char* name) {
        auto& node = Engine::SceneNode::Create(name);
        auto& command = node.AddComponent<Command>();
        app.StepFrames(1);
        return command;
    }
    // The first word is the command's name and the rest are its arguments. The task must also end
    // as Succeeded, so a command that throws fails here.
    void Call(std::vector<std::string> words) {
        auto task = tutorials.fake->Call(std::move(words));
        StepUntilDone(task);
        ASSERT_EQ(task.Status(), Engine::TaskStatus::Succeeded);
    }
    // A turn that waits for the player: nothing in the hand ends it by itself.
    Engine::Task<InputResultStatus> WaitingTurn() {
        auto& setting = Save::UserData::Instance().Setting();
        setting.SetData(std::make_shared<Save::Parameter::SettingParameter>());
        setting.Data()->SetAutoTurnEnd(Save::Parameter::SettingParameter::AutoTurnEndType::Off);
        auto run = turn->ExecuteAsync();
        // The turn is returned still running, with its input gate open, so a command called next
        // finds a player's turn to act on. The caller has to bring the turn to an end.
        WaitForInput();
        return run;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the fake service
    // covers the whole life of a test's battle.
    App::Testing::ScopedTutorialServiceFake tutorials;
};

TEST_F(BattleTutorialCommandTest, UseSPCardPlaysTheFirstCardNotInEffectAsThePlayersMovesWould) {
    // The moth is already in effect, so the fox is the first card the command may use. The owl
    // shows that one call uses one card.
    const std::vector<SpecialCardPtr> cards{AddSpecialCard("sp_moth", 2), AddSpecialCard("sp_fox"),
                                            AddSpecialCard("sp_owl")};
    auto& command = MakeCommand("BattleTutorialCommand");
    command.Setup(*context);
    ASSERT_EQ(Command::TryInstance(), &command);
    EXPECT_TRUE(tutorials.fake->Contains("UseSPCard"));

    // The turn has to be waiting before the command is called; without one the command uses
    // nothing, as the next test shows.
    auto run = WaitingTurn();
    // Extra words are passed and ignored.
    Call({"UseSPCard", "now", "please"});
    EXPECT_EQ(Active(cards), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(run.IsDone()) << "the turn goes on and waits for the player again";
    // The row's layer has been closed again, leaving the hand layer on top as before the command.
    EXPECT_EQ(Layer(), "hand layer");

    // A second object of the kind is turned away and must not take the first one's command with it.
    auto& second = Engine::SceneNode::Create("Another");
    second.AddComponent<Command>();
    // Two frames give the second component time to start and be turned away. If its removal
    // unregistered the command by name alone, the first one's entry would be lost.
    app.StepFrames(2);
    EXPECT_EQ(Command::TryInstance(), &command);
    EXPECT_TRUE(tutorials.fake->Contains("UseSPCard"));

    // Leaving the battle scene unregisters the command.
    Engine::Destroy(command.GetNode());
    app.StepFrames(2);
    EXPECT_FALSE(tutorials.fake->Contains("UseSPCard"));
    Engine::Destroy(second);
    app.StepFrames(1);
    // The turn is still waiting, so the turn-end button finishes it; otherwise its task would
    // still be open when the test ends.
    UIInputMessage::TurnEnd::Submit::Publish();
    StepUntilDone(run);
}

TEST_F(BattleTutorialCommandTest, WithEveryCardInEffectOrNoTurnWaitingTheCommandEndsAtOnce) {
    std::vector<SpecialCardPtr> cards{AddSpecialCard("sp_moth", 2)};
    auto& command = MakeCommand("BattleTutorialCommand");
    command.Setup(*context);
    // Called directly on the fake and not through Call, which would step frames. IsDone right here
    // proves that the command did not wait for anything.
    auto use = tutorials.fake->Call({"UseSPCard"});
    EXPECT_TRUE(use.IsDone());
    EXPECT_EQ(Active(cards), std::vector<bool>{true});
    // No turn waits for the player: nothing is used, no layer is pushed.
    cards.push_back(AddSpecialCard("sp_fox"));
    Call({"UseSPCard"});
    // The fox is free this time, so what holds the command back is the lack of a waiting turn.
    EXPECT_EQ(Active(cards), (std::vector<bool>{true, false}));
    EXPECT_EQ(Layer(), "none");
    // Registering the name twice is a duplicate-key error.
    EXPECT_THROW(tutorials.fake->AddCommandTasks({{"UseSPCard", {}}}), Engine::DuplicateKeyError);
    // Destroying the node lets the command unregister itself while the fake service still exists.
    Engine::Destroy(command.GetNode());
    app.StepFrames(1);
}

TEST_F(BattleTutorialCommandTest, WithoutTutorialsTheBattleRegistersNothing) {
    // The fake object stays alive and can still be asked, but the battle no longer finds a
    // tutorial service through SceneShellServices.
    SceneManagement::SceneShellServices::SetTutorial(nullptr);
    auto& command = MakeCommand("BattleTutorialCommand");
    EXPECT_FALSE(tutorials.fake->Contains("UseSPCard"));
    // Tearing the command down has to work without a service as well, so the frame after the
    // destroy is part of the test.
    Engine::Destroy(command.GetNode());
    app.StepFrames(1);
}

}  // namespace
}  // namespace Zelt::App::Battle::Testing
