/*
 * Checks the value tests that filter stick input and the streams that turn device presses into
 * single events. The predicates are called directly. For the streams, scripted presses are queued,
 * frames are stepped, and a counter raised by the subscription is compared, so nothing is counted
 * until the app steps.
 */
#include <gtest/gtest.h>

#include "CoreInputFixture.h"
#include "core/input/DeviceExtensions.h"
#include "core/input/InputPredicateUtility.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

TEST(InputPredicateUtilityTest, Predicates) {
    // Sideways size must exceed vertical size, sign aside: 0.6 against 0.5 passes, while the tie
    // of 1 and 1 fails.
    EXPECT_FALSE(InputPredicateUtility::CompareValue({1.0f, 1.0f}));
    EXPECT_TRUE(InputPredicateUtility::CompareValue({-0.6f, 0.5f}));
    EXPECT_FALSE(InputPredicateUtility::NotZeroValue(Vector2(0.0f, 0.0f)));
    EXPECT_TRUE(InputPredicateUtility::NotZeroValue(Vector2(0.0f, -0.2f)));
    EXPECT_TRUE(InputPredicateUtility::NotZeroValue(-0.1f));
    EXPECT_FALSE(InputPredicateUtility::NotZeroValue(0.0f));
    EXPECT_TRUE(InputPredicateUtility::NotZero<float>()(0.5f));
    EXPECT_FALSE(InputPredicateUtility::Compare()({0.0f, 1.0f}));
}

class DeviceStreamsTest : public CoreInputFixture {};

TEST_F(DeviceStreamsTest, GamepadControlsLeaveOutSticksAndParts) {
    std::vector<std::string> names;
    for (InputControl* c : GamepadExtensions::InputControls(input.GetGamepad())) names.push_back(c->Name());
    // The d-pad stands here as one control; its four directions are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"South", "East", "West", "North", "LeftShoulder",
                                               "RightShoulder", "LeftTrigger", "RightTrigger", "Start",
                                               "Select", "LeftStickPress", "RightStickPress", "Dpad"}));
}

TEST_F(DeviceStreamsTest, AnyGamepadControlFiresOncePerPress) {
    input.Press("Gamepad/North");  // held before subscribing: counts on the first frame
    app.StepFrames(1);
    int fired = 0;
    auto s =
        GamepadExtensions::OnAnyInputtedControls(input.GetGamepad()).Subscribe([&](const Unit&) { ++fired; });
    app.StepFrames(3);
    EXPECT_EQ(fired, 1);
    // North is still held here, so a new press counts even while another control is down.
    input.Press("Gamepad/Dpad/Up");
    input.SetVector("Gamepad/LeftStick", {1.0f, 0.0f});  // sticks do not count
    app.StepFrames(3);
    EXPECT_EQ(fired, 2);
    input.Release("Gamepad/Dpad/Up");
    app.StepFrames(1);
    input.Press("Gamepad/Dpad/Up");
    app.StepFrames(1);
    EXPECT_EQ(fired, 3);
    InputSystem::RemoveDevice(input.GetGamepad());
    // The subscription is still alive when its pad is gone, so later frames must cope with the
    // missing device.
    EXPECT_NO_THROW(app.StepFrames(2));
}

TEST_F(DeviceStreamsTest, MouseDownFiresOncePerButtonPress) {
    int fired = 0;
    auto s =
        MouseExtensions::OnMouseDownObservable(input.GetMouse()).Subscribe([&](const Unit&) { ++fired; });
    input.PointerDown(0);
    app.StepFrames(5);
    EXPECT_EQ(fired, 1);
    input.PointerDown(1);
    input.PointerDown(2);  // the middle button does not count
    app.StepFrames(1);
    EXPECT_EQ(fired, 2);
    input.PointerUp(0);
    input.PointerUp(1);
    app.StepFrames(1);
    input.PointerDown(0);
    input.PointerDown(1);
    app.StepFrames(1);
    // Two buttons going down in the same frame count separately: 2 before, 4 after.
    EXPECT_EQ(fired, 4);
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
