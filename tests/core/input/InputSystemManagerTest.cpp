/*
 * Drives the manager that decides which action map of the player input is live, and the scopes
 * that switch or disable maps for a while. A scope looks the manager up by itself and remembers
 * what to go back to, so the order of Dispose calls decides the final map. The tests read the
 * result from the current map's name, from the maps' enabled state and from handlers reached by
 * scripted taps. The last tests follow which device was used last and the controller kind it
 * stands for.
 */
#include <gtest/gtest.h>

#include "CoreInputFixture.h"
#include "core/input/InputActionCancelCommand.h"
#include "engine/scene/Lifecycle.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

namespace Ext = InputActionExtensions;
using Scope = InputSystemManager::SwitchActionMapScope;

class InputSystemManagerTest : public CoreInputFixture {
protected:
    // The fixture's members are built before this one, so the app, the input set-up and the loaded
    // actions are there when MakeManager needs them.
    InputSystemManager& manager = MakeManager("Home");
};

TEST_F(InputSystemManagerTest, UnknownMapChangesNothing) {
    std::optional<InputActionGroup> home;
    ASSERT_TRUE(manager.TrySwitchCurrentActionMap("Home", home));
    int submits = 0;
    // The handler goes on Home before the failing switch. The tap afterwards must still reach it,
    // which shows that Home was not disabled on the way.
    auto handle = Ext::OnStarted(*home->Submit(), [&] { ++submits; });
    std::optional<InputActionGroup> group;
    EXPECT_FALSE(manager.TrySwitchCurrentActionMap("Nowhere", group));
    EXPECT_FALSE(group.has_value());
    EXPECT_EQ(manager.CurrentActionMapName(), "Home");
    input.Tap("Keyboard/Enter");
    app.StepFrames(2);
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
}

TEST_F(InputSystemManagerTest, WindowScopeSilencesTheScreenUntilDisposed) {
    InputActionGroup home = manager.SwitchCurrentActionMap("Home");
    int screen = 0, dialog = 0;
    auto screenHandle = Ext::OnStarted(*home.Submit(), [&] { ++screen; });
    // The same button submits in both maps. The handlers hang on different groups, so one tap with
    // the dialog open and one after it closes must give one call each.
    Scope scope("Dialog");
    auto dialogHandle = Ext::OnStarted(*scope.ActionGroup().Submit(), [&] { ++dialog; });
    EXPECT_EQ(manager.CurrentActionMapName(), "Dialog");
    input.Tap("Gamepad/South");
    app.StepFrames(2);
    dialogHandle->Dispose();
    scope.Dispose();
    EXPECT_EQ(manager.CurrentActionMapName(), "Home");
    input.Tap("Gamepad/South");
    app.StepFrames(2);
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(screen, 1);
}

TEST_F(InputSystemManagerTest, NestedScopesRestoreByTheRememberedName) {
    {
        Scope settings("SettingMenu");
        Scope dialog("Dialog");
        dialog.Dispose();
        EXPECT_EQ(manager.CurrentActionMapName(), "SettingMenu");
        settings.Dispose();
        EXPECT_EQ(manager.CurrentActionMapName(), "Home");
    }
    {
        // Closed in the wrong order: settings goes back to Home, then dialog goes back to the name
        // it remembered, SettingMenu, although that scope has already ended. Scopes therefore have
        // to be disposed innermost first. The explicit switch puts Home back for the next part.
        Scope settings("SettingMenu");
        Scope dialog("Dialog");
        settings.Dispose();
        EXPECT_EQ(manager.CurrentActionMapName(), "Home");
        dialog.Dispose();
        EXPECT_EQ(manager.CurrentActionMapName(), "SettingMenu");
        manager.SwitchCurrentActionMap("Home");
    }
    // A switch scope goes back on every call; the destructor only stands in for a missing Dispose.
    Scope window("DeckUI");
    // The window remembered Home. The second Dispose comes after a switch to Battle and still
    // pulls the manager back to Home.
    window.Dispose();
    manager.SwitchCurrentActionMap("Battle");
    window.Dispose();
    EXPECT_EQ(manager.CurrentActionMapName(), "Home");
    { Scope forgotten("Tutorial"); }
    EXPECT_EQ(manager.CurrentActionMapName(), "Home");
}

TEST_F(InputSystemManagerTest, EmptyScopeRestoresOnce) {
    // Unlike a switch scope, this one restores a single time: after the move to Map its second
    // Dispose leaves Map in place.
    InputSystemManager::EmptyActionMapScope empty;
    EXPECT_EQ(manager.CurrentActionMapName(), "Empty");
    empty.Dispose();
    EXPECT_EQ(manager.CurrentActionMapName(), "Home");
    manager.SwitchCurrentActionMap("Map");
    empty.Dispose();
    EXPECT_EQ(manager.CurrentActionMapName(), "Map");
}

TEST_F(InputSystemManagerTest, DeactivationScopes) {
    ActionMap& home = *actions->FindMap("Home");
    {
        // Input is turned off by disabling the map, not by switching, so the current name stays
        // Home.
        InputSystemManager::DeactivateInputScope off;
        EXPECT_FALSE(home.Enabled());
        EXPECT_EQ(manager.CurrentActionMapName(), "Home");
        off.Dispose();
        EXPECT_TRUE(home.Enabled());
    }
    {
        // The settings menu deactivates input while a sub-window with its own map is open.
        Scope settings("SettingMenu");
        InputSystemManager::DeactivateInputScope off;
        EXPECT_FALSE(actions->FindMap("SettingMenu")->Enabled());
        {
            // No Dispose is called on sub, so its destructor goes back to SettingMenu at the
            // closing brace, while off is still active. Disposing off afterwards must leave
            // SettingMenu enabled.
            Scope sub("BGMChange");
            EXPECT_TRUE(actions->FindMap("BGMChange")->Enabled());
        }
        off.Dispose();
        EXPECT_TRUE(actions->FindMap("SettingMenu")->Enabled());
        settings.Dispose();
        EXPECT_TRUE(home.Enabled());
    }
    {
        InputSystemManager::DeactivateCurrentInputScope off;
        EXPECT_FALSE(home.Enabled());
        off.Dispose();
        EXPECT_TRUE(home.Enabled());
        EXPECT_EQ(manager.CurrentActionMapName(), "Home");
    }
}

TEST_F(InputSystemManagerTest, CancelCommandReachesOnlyTheCurrentMapsGroup) {
    InputActionGroup home = manager.SwitchCurrentActionMap("Home");
    std::vector<std::string> calls;
    auto screen = home.CancelOnStarted([&] { calls.push_back("home"); });
    Scope dialog("Dialog");
    auto window = dialog.ActionGroup().CancelOnStarted([&] { calls.push_back("dialog"); });
    // A click on this button and the Escape key are two routes to the same cancel handlers. With
    // the dialog open both end at the dialog's group, hence two "dialog" entries and no "home".
    auto& button = SceneNode::Create("CloseButton").AddComponent<Button::InputActionCancelCommandPublisher>();
    button.OnClick();
    input.Tap("Keyboard/Escape");
    app.StepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "dialog"}));
    window->Dispose();
    // Disposing the handle again must do no harm.
    window->Dispose();
    dialog.Dispose();
    std::vector<int> streamed;
    auto s = home.CancelOnStartedAsObservable().Subscribe(
        [&](const Unit&) { streamed.push_back(Time::FrameCount()); });
    // The home handler was never disposed, so it hears again once Home is current. The stream on
    // the same group gets the same click.
    button.OnClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "dialog", "home"}));
    EXPECT_EQ(streamed.size(), 1u);
}

TEST_F(InputSystemManagerTest, ScopeDisposedAfterTheManagerIsGoneOnlyWarns) {
    // Held by pointer so that the test can choose when the destructor runs, apart from Dispose.
    auto scope = std::make_unique<Scope>("Dialog");
    Destroy(manager.GetNode());
    app.StepFrames(1);
    // Cleared so that the warnings compared below come from the scope alone. Dispose and the
    // destructor together must leave a single one.
    app.Log().Clear();
    scope->Dispose();
    scope.reset();
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{
                  "SingletonActor:cannot find Zelt.App.InputManagement.InputSystemManager."}));
    // Ending a scope without a manager is tolerated, but opening one is an error.
    EXPECT_THROW(Scope("Home"), InvalidOperationError);
}

TEST_F(InputSystemManagerTest, ControllerKindFollowsTheLatestChangingDevice) {
    using CT = InputSystemManager::ControllerType;
    std::vector<CT> notices;
    // Subscribing delivers the current value at once, which explains the first notice,
    // DualShockController, before any device was used.
    auto s = manager.OnLatestControllerTypeRp().Subscribe([&](const CT& t) { notices.push_back(t); });
    input.TypeText("x");  // text changes no control
    app.StepFrames(1);
    EXPECT_EQ(manager.LatestInputDevice(), nullptr);
    input.Press("Keyboard/Space");
    app.StepFrames(1);
    EXPECT_EQ(manager.LatestInputDevice(), &input.GetKeyboard());
    input.PointerDown();
    app.StepFrames(1);
    EXPECT_EQ(manager.LatestInputDevice(), &input.GetMouse());
    // Space was never released, so this press changes no control and the keyboard must not take
    // over from the mouse.
    input.Press("Keyboard/Space");  // the same state again
    input.PointerUp();              // back to rest
    app.StepFrames(1);
    EXPECT_EQ(manager.LatestInputDevice(), &input.GetMouse());
    // This pad is added beside the scripted devices, so its press is queued as a raw event
    // carrying the pad's own id.
    Gamepad& pad = InputSystem::AddDevice<Gamepad>(GamepadKind::Switch, "Pro Controller");
    InputEvent press(InputEventType::Delta, pad.Id());
    press.Add(pad.TryGetControl("East")->Index(), {1.0f, 0.0f});
    InputSystem::QueueEvent(std::move(press));
    app.StepFrames(1);
    EXPECT_EQ(manager.LatestInputDevice(), &pad);
    // Going from keyboard to mouse changed the device but not the kind, so KeyboardAndMouse is
    // told once.
    EXPECT_EQ(notices,
              (std::vector<CT>{CT::DualShockController, CT::KeyboardAndMouse, CT::SwitchController}));
}

// The devices are built directly, with no app or manager. Generic pads share XInput with Xbox
// ones, and a touchscreen counts as keyboard and mouse.
TEST(ControllerTypeTest, DevicesMapToTheKindsAPlayerExpects) {
    using CT = InputSystemManager::ControllerType;
    const std::pair<GamepadKind, CT> pads[] = {{GamepadKind::PlayStation, CT::DualShockController},
                                               {GamepadKind::Xbox, CT::XInput},
                                               {GamepadKind::Generic, CT::XInput},
                                               {GamepadKind::Switch, CT::SwitchController},
                                               {GamepadKind::SteamDeck, CT::SteamDeck}};
    for (const auto& [kind, expected] : pads)
        EXPECT_EQ(InputSystemManager::GetControllerType(Gamepad(kind)), expected);
    EXPECT_EQ(InputSystemManager::GetControllerType(Keyboard()), CT::KeyboardAndMouse);
    EXPECT_EQ(InputSystemManager::GetControllerType(Mouse()), CT::KeyboardAndMouse);
    EXPECT_EQ(InputSystemManager::GetControllerType(Touchscreen()), CT::KeyboardAndMouse);
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
