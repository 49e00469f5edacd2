/*
 * Follows input from a queued event to the state of a control, and pins down the frame in which
 * each change shows. The scripted tests set controls through ScriptedInput, step the app and read
 * the result; hooks and signals let them watch the events on the way. The SDL tests feed raw SDL
 * events to an SdlInputSource, which brings devices of its own, and expect the same path from
 * there. Queued input has no effect until StepFrames runs, so the order is always queue, step,
 * read.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/SdlInputSource.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Time.h"
#include "engine/scene/RectTransform.h"

namespace Zelt::Engine::InputTest {
namespace {

class DeviceEventTest : public InputFixture {};

// Keeps the order of the controls, so the expected lists check the order as well as the names.
std::vector<std::string> Paths(const std::vector<InputControl*>& controls) {
    std::vector<std::string> paths;
    for (auto* c : controls) paths.push_back(c->Path());
    return paths;
}

TEST_F(DeviceEventTest, HookSeesEachEventBeforeItApplies) {
    std::vector<std::string> seen;
    auto hook = InputSystem::OnEvent([&](const InputEvent& event, InputDevice& device) {
        EXPECT_EQ(event.Device(), &device);
        // The hook reads the control before the event is applied, so this is the old state. A
        // keyboard has no "South" control, which is why the text event reports idle.
        const bool pressedNow = device.TryGetControl("South") && device.TryGetControl("South")->IsPressed();
        seen.push_back(std::string(event.TypeCode()) + (pressedNow ? " pressed" : " idle") + " " +
                       std::to_string(event.ChangedControls().size()));
    });
    input.Press("Gamepad/South");
    app.StepFrames(1);
    input.Press("Gamepad/South");    // the same state again changes nothing
    input.Release("Gamepad/South");  // back to the default value: not a change either
    input.TypeText("a");
    app.StepFrames(1);
    // The first press finds South idle and changes one control. In the second frame South is still
    // down, so both the repeated press and the release report "pressed", with no changed control.
    // The text event comes from another device and lists none either.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"DLTA idle 1", "DLTA pressed 0", "DLTA pressed 0", "TEXT idle 0"}));
    hook.Dispose();
    input.Press("Gamepad/South");
    app.StepFrames(1);
    // After Dispose the hook is no longer called, so the count stays at four although another
    // press went through.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(DeviceEventTest, ChangedControlsIncludeDerivedOnesAndSkipNoisyOnes) {
    auto made = std::make_unique<InputDevice>(DeviceLayout::Other, "Sensor");
    // Ownership moves to the input system below, but the device object stays where it is, so the
    // reference to its control remains good.
    InputControl& drift = made->AddControl("Gyro", ControlKind::Vector2, {.noisy = true});
    InputDevice& sensor = InputSystem::AddDevice(std::move(made));
    std::vector<std::vector<std::string>> changed;
    auto hook = InputSystem::OnEvent(
        [&](const InputEvent& event, InputDevice&) { changed.push_back(Paths(event.ChangedControls())); });
    input.SetVector("Gamepad/LeftStick", {0.0f, 0.8f});
    // An event names its device by id and the control by its index within that device.
    InputEvent noisy(InputEventType::Delta, sensor.Id());
    noisy.Add(drift.Index(), {0.01f, 0.0f});
    InputSystem::QueueEvent(std::move(noisy));
    app.StepFrames(1);
    ASSERT_EQ(changed.size(), 2u);
    // Events queued by hand come before the scripted ones of the step.
    EXPECT_TRUE(changed[0].empty());
    // Pushing the stick to (0, 0.8) also changes Up, which is derived from it. Right and Left stay
    // at zero and are not listed.
    EXPECT_EQ(changed[1], (std::vector<std::string>{"Gamepad/LeftStick", "Gamepad/LeftStick/Up"}));
    // A noisy control is only left out of the list of changes; its value is applied like any
    // other.
    EXPECT_EQ(drift.ReadVector2(), Vector2(0.01f, 0.0f));
}

TEST_F(DeviceEventTest, ControlsTrackPressFramesAndTimes) {
    InputControl& south = *input.GetGamepad().TryGetControl("South");
    EXPECT_EQ(south.LastPressTime(), InputControl::kNeverPressed);
    // A tap of two frames is pressed in the first step, held in the second and released in the
    // third, and the three steps below check one each.
    input.Tap("Gamepad/South", 2);
    app.StepFrames(1);
    EXPECT_TRUE(south.PressedThisFrame());
    // The press time is the unscaled time of the frame that applied the press.
    EXPECT_DOUBLE_EQ(south.LastPressTime(), Time::UnscaledTime());
    app.StepFrames(1);
    EXPECT_FALSE(south.PressedThisFrame());
    EXPECT_TRUE(south.IsPressed());
    app.StepFrames(1);
    EXPECT_TRUE(south.ReleasedThisFrame());
    EXPECT_FALSE(south.IsPressed());
}

// The D-pad and the sticks work in opposite directions. Pressing Dpad/Left fills in the parent's
// vector (-1, 0), while a stick takes a vector and derives its directions: (0.6, -0.2) gives Right
// 0.6 and Down 0.2, and the sides facing away read 0, not a negative number.
TEST_F(DeviceEventTest, DpadAndStickDirectionsFollowTheirSources) {
    Gamepad& pad = input.GetGamepad();
    input.Press("Gamepad/Dpad/Left");
    input.SetVector("Gamepad/RightStick", {0.6f, -0.2f});
    app.StepFrames(1);
    EXPECT_EQ(pad.TryGetControl("Dpad")->ReadVector2(), Vector2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(pad.TryGetControl("RightStick/Right")->ReadValue(), 0.6f);
    EXPECT_FLOAT_EQ(pad.TryGetControl("RightStick/Down")->ReadValue(), 0.2f);
    EXPECT_EQ(pad.TryGetControl("RightStick/Left")->ReadValue(), 0.0f);
    // A stick direction is derived, so it cannot be set by itself. That is a different error from
    // naming a control that does not exist.
    EXPECT_THROW(input.Press("Gamepad/RightStick/Up"), InvalidOperationError);
    EXPECT_THROW(input.Press("Gamepad/Paddle"), ArgumentError);
}

TEST_F(DeviceEventTest, MouseDeltaAndTouchTapLastOneFrame) {
    Mouse& mouse = input.GetMouse();
    input.PointerMove({100.0f, 50.0f});
    app.StepFrames(1);
    // The pointer started at the origin, so the first delta equals the new position. A frame
    // without motion brings the delta back to zero but leaves the position alone.
    EXPECT_EQ(mouse.TryGetControl("Delta")->ReadVector2(), Vector2(100.0f, 50.0f));
    app.StepFrames(1);
    EXPECT_EQ(mouse.TryGetControl("Delta")->ReadVector2(), Vector2::Zero());
    EXPECT_EQ(mouse.TryGetControl("Position")->ReadVector2(), Vector2(100.0f, 50.0f));

    Touchscreen& touch = input.GetTouchscreen();
    InputControl& tap = *touch.TryGetControl("Tap");
    input.SetVector("Touch/Position", {10.0f, 10.0f});
    input.Tap("Touch/Press", 3);
    // The press lasts three frames, so the release falls in the fourth, and only then is it known
    // to have been a tap. The tap control is pressed for that one frame.
    app.StepFrames(4);
    EXPECT_TRUE(tap.IsPressed());
    app.StepFrames(1);
    EXPECT_FALSE(tap.IsPressed());
    input.Tap("Touch/Press", 30);  // held too long for a tap
    // 31 steps end exactly on the frame of the release, the one in which a tap would show.
    app.StepFrames(31);
    EXPECT_FALSE(tap.IsPressed());
    EXPECT_FALSE(tap.PressedThisFrame());
}

TEST_F(DeviceEventTest, RemovingADeviceCancelsTheActionsItDrives) {
    auto set = ActionSet::FromJson(
        R"({"maps":[{"name":"M","actions":[{"name":"Submit","kind":"Button","bindings":[{"path":"Gamepad/South"}]}]}]})");
    set->FindMap("M")->Enable();
    InputAction& submit = *set->FindMap("M")->FindAction("Submit");
    PhaseLog log(submit);
    std::vector<std::string> changes;
    // Connected after the fixture added its devices, so only the removal and the new pad are
    // recorded.
    auto c = InputSystem::DeviceChanged().Connect([&](InputDevice& d, InputDeviceChange change) {
        changes.push_back(d.DisplayName() + " " + EnumName(change));
    });
    input.Press("Gamepad/South");
    app.StepFrames(1);
    InputSystem::RemoveDevice(input.GetGamepad());
    // No frame was stepped since the press, so the cancel carries the same number 1: RemoveDevice
    // cancels the action at once instead of waiting for the next step.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"S1", "P1", "C1"}));
    EXPECT_EQ(InputSystem::FindFirst<Gamepad>(), nullptr);
    Gamepad& second = InputSystem::AddDevice<Gamepad>(GamepadKind::PlayStation, "Pad 2");
    EXPECT_EQ(changes, (std::vector<std::string>{"Gamepad Removed", "Pad 2 Added"}));
    // The path names a kind of device and not one particular device, so both the script and the
    // action's binding now reach the second pad.
    input.Press("Gamepad/South");
    app.StepFrames(1);
    EXPECT_TRUE(submit.IsPressed());
    EXPECT_EQ(second.Kind(), GamepadKind::PlayStation);
}

TEST_F(DeviceEventTest, RumbleIsClampedAndReset) {
    Gamepad& pad = input.GetGamepad();
    std::vector<std::pair<float, float>> sent;
    pad.SetRumbleOutput([&](float low, float high) { sent.emplace_back(low, high); });
    // Speeds are clamped to the range 0 to 1 before they are stored and sent, so the output gets
    // (1, 0).
    pad.SetRumble(1.5f, -0.5f);
    EXPECT_EQ(pad.LowFrequency(), 1.0f);
    EXPECT_EQ(pad.HighFrequency(), 0.0f);
    InputSystem::ResetRumble();
    // The reset goes through the same output as a normal change: it sends a pair of zeros, so the
    // motors really stop.
    EXPECT_EQ(sent, (std::vector<std::pair<float, float>>{{1.0f, 0.0f}, {0.0f, 0.0f}}));
}

TEST_F(DeviceEventTest, ScriptedCallsWaitForTheirStep) {
    int ranAt = 0;
    // The callback runs in the third step, early enough that the press it makes is applied in that
    // same step.
    input.At(3, [&] {
        ranAt = Time::FrameCount();
        input.Press("Keyboard/Space");
    });
    app.StepFrames(2);
    EXPECT_EQ(ranAt, 0);
    app.StepFrames(1);
    EXPECT_EQ(ranAt, 3);
    EXPECT_TRUE(input.GetKeyboard().TryGetControl("Space")->IsPressed());
    // A tap must last at least one frame; zero is refused as out of range.
    EXPECT_THROW(input.Tap("Keyboard/Space", 0), ArgumentOutOfRangeError);
}

TEST_F(DeviceEventTest, SdlEventsBecomeDeviceEvents) {
    // Taken before the source exists, to show at the end that its destruction removes every device
    // it added.
    const std::size_t before = InputSystem::Devices().size();
    auto sdl = std::make_unique<SdlInputSource>();
    Keyboard* keyboard = nullptr;
    // The source's keyboard stands beside the scripted one, so it is found by type and by not
    // being the fixture's. The mouse and the touchscreen are picked the same way.
    for (InputDevice* d : InputSystem::Devices()) {
        if (auto* k = dynamic_cast<Keyboard*>(d); k && k != &input.GetKeyboard()) keyboard = k;
    }
    ASSERT_NE(keyboard, nullptr);
    std::string typed;
    auto c = keyboard->TextInput().Connect([&](const std::string& text) { typed += text; });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    sdl->Feed(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'z';
    sdl->Feed(text);
    // Feed only queues the event; the key stays up until the step applies it.
    EXPECT_FALSE(keyboard->TryGetControl("Enter")->IsPressed());
    app.StepFrames(1);
    EXPECT_TRUE(keyboard->TryGetControl("Enter")->IsPressed());
    EXPECT_EQ(typed, "z");
    // A held key repeats in SDL; the repeats change nothing.
    key.key.repeat = 1;
    sdl->Feed(key);
    SDL_Event up = key;
    up.type = SDL_KEYUP;
    up.key.repeat = 0;
    // The repeat and the release go into the same step. The repeat must not leave the key down
    // after it.
    sdl->Feed(up);
    app.StepFrames(1);
    EXPECT_FALSE(keyboard->TryGetControl("Enter")->IsPressed());
    // Several motions in one step add up to one delta.
    Mouse* mouse = nullptr;
    for (InputDevice* d : InputSystem::Devices()) {
        if (auto* m = dynamic_cast<Mouse*>(d); m && m != &input.GetMouse()) mouse = m;
    }
    ASSERT_NE(mouse, nullptr);
    for (int step : {3, 4}) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.xrel = step;
        motion.motion.yrel = 1;
        sdl->Feed(motion);
    }
    app.StepFrames(1);
    // The x motions 3 and 4 add up to 7. SDL counts y downwards and the engine upwards, so the two
    // motions of 1 become -2.
    EXPECT_EQ(mouse->TryGetControl("Delta")->ReadVector2(), Vector2(7.0f, -2.0f));
    sdl.reset();
    EXPECT_EQ(InputSystem::Devices().size(), before);
}

// SDL reports pointer places in the renderer's logical (layout) pixels, whatever size the window has:
// the mouse and touch positions must flip and scale by the layout screen, not by the window.
TEST_F(DeviceEventTest, SdlPointerPlacesAreLayoutPixelsGrowingUp) {
    struct Case {
        Vector2 layout;
        Vector2 mouseAt;  // SDL's logical coordinates, y down
        Vector2 fingerAt;  // normalised over the logical viewport
        Vector2 mouse;
        Vector2 touch;
    };
    // In the first case the mouse is 30 below the top of a screen 1080 high, so its y is 1080 - 30
    // = 1050; the finger is at 0.25 * 1920 = 480 and (1 - 0.5) * 1080 = 540. In the second, y 700
    // of 720 becomes 20, and a finger at the very top becomes 720.
    const Case cases[] = {
        {{1920.0f, 1080.0f}, {100.0f, 30.0f}, {0.25f, 0.5f}, {100.0f, 1050.0f}, {480.0f, 540.0f}},
        {{1280.0f, 720.0f}, {640.0f, 700.0f}, {0.5f, 0.0f}, {640.0f, 20.0f}, {640.0f, 720.0f}},
    };
    auto sdl = std::make_unique<SdlInputSource>();
    InputDevice* mouse = nullptr;
    InputDevice* touch = nullptr;
    for (InputDevice* d : InputSystem::Devices()) {
        if (auto* m = dynamic_cast<Mouse*>(d); m && m != &input.GetMouse()) mouse = m;
        if (auto* t = dynamic_cast<Touchscreen*>(d); t && t != &input.GetTouchscreen()) touch = t;
    }
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(touch, nullptr);
    for (const Case& c : cases) {
        // The size changes while the source is alive, so a size remembered from its construction
        // would fail the second case.
        RectTransform::SetScreenSize(c.layout.x, c.layout.y);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Sint32>(c.mouseAt.x);
        motion.motion.y = static_cast<Sint32>(c.mouseAt.y);
        sdl->Feed(motion);
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.x = c.fingerAt.x;
        finger.tfinger.y = c.fingerAt.y;
        sdl->Feed(finger);
        app.StepFrames(1);
        EXPECT_EQ(mouse->TryGetControl("Position")->ReadVector2(), c.mouse) << c.layout.x;
        EXPECT_EQ(touch->TryGetControl("Position")->ReadVector2(), c.touch) << c.layout.x;
    }
    // The screen size is static and outlives the test, so it is set back for the tests that
    // follow.
    RectTransform::SetScreenSize(1920.0f, 1080.0f);
}

// A type that SDL recognises is enough, even with both ids at zero. Only when SDL reports an
// unknown type do the ids decide, and ids that match nothing give Generic. KindOf is static, so no
// source or fixture is needed.
TEST(SdlInputSourceTest, ControllerFamiliesAsAPlayerNamesThem) {
    EXPECT_EQ(SdlInputSource::KindOf(SDL_CONTROLLER_TYPE_PS5, 0x054C, 0x0CE6), GamepadKind::PlayStation);
    EXPECT_EQ(SdlInputSource::KindOf(SDL_CONTROLLER_TYPE_PS4, 0, 0), GamepadKind::PlayStation);
    EXPECT_EQ(SdlInputSource::KindOf(SDL_CONTROLLER_TYPE_XBOXONE, 0, 0), GamepadKind::Xbox);
    EXPECT_EQ(SdlInputSource::KindOf(SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, 0, 0), GamepadKind::Switch);
    EXPECT_EQ(SdlInputSource::KindOf(SDL_CONTROLLER_TYPE_UNKNOWN, 0x28DE, 0x1205), GamepadKind::SteamDeck);
    EXPECT_EQ(SdlInputSource::KindOf(SDL_CONTROLLER_TYPE_UNKNOWN, 0, 0), GamepadKind::Generic);
}

}  // namespace
}  // namespace Zelt::Engine::InputTest
