#include <gtest/gtest.h>

#include "CoreInputFixture.h"
#include "core/input/KeyHints.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

class KeyHintsTest : public CoreInputFixture {
protected:
    // One press of East on a pad of the kind, as its driver would send it.
    void PressOn(Gamepad& pad) {
        InputEvent press(InputEventType::Delta, pad.Id());
        press.Add(pad.TryGetControl("East")->Index(), {1.0f, 0.0f});
        InputSystem::QueueEvent(std::move(press));
        app.StepFrames(1);
        InputEvent release(InputEventType::Delta, pad.Id());
        release.Add(pad.TryGetControl("East")->Index(), {0.0f, 0.0f});
        InputSystem::QueueEvent(std::move(release));
        app.StepFrames(1);
    }
};

// The follower hears the device at once and at every change of family; before any input the
// controller kind still reads as a PlayStation pad, but nothing was pressed: the keyboard's names.
TEST_F(KeyHintsTest, TheFollowerNamesTheFamilyOfTheDeviceUsedLast) {
    auto& manager = MakeManager();
    std::vector<KeyDevice> heard;
    auto follow = FollowKeyDevice([&](KeyDevice device) { heard.push_back(device); });
    EXPECT_EQ(heard, std::vector<KeyDevice>{KeyDevice::Keyboard});
    EXPECT_EQ(manager.OnLatestControllerTypeRp().Value(), InputSystemManager::ControllerType::DualShockController);

    struct Step {
        const char* what;
        std::function<void()> use;
        KeyDevice device;
    };
    Gamepad& ps = InputSystem::AddDevice<Gamepad>(GamepadKind::PlayStation, "DualSense");
    Gamepad& nx = InputSystem::AddDevice<Gamepad>(GamepadKind::Switch, "Pro Controller");
    Gamepad& deck = InputSystem::AddDevice<Gamepad>(GamepadKind::SteamDeck, "Steam Deck");
    const Step steps[] = {
        {"a key", [&] { input.Tap("Keyboard/Q"); app.StepFrames(3); }, KeyDevice::Keyboard},
        {"a generic pad", [&] { input.Tap("Gamepad/LeftShoulder"); app.StepFrames(3); }, KeyDevice::Xbox},
        {"a PlayStation pad", [&] { PressOn(ps); }, KeyDevice::PlayStation},
        {"a Switch pad", [&] { PressOn(nx); }, KeyDevice::Switch},
        {"a Steam Deck", [&] { PressOn(deck); }, KeyDevice::Xbox},
        {"a click", [&] { input.PointerDown(); app.StepFrames(1); input.PointerUp(); app.StepFrames(1); }, KeyDevice::Keyboard},
    };
    KeyDevice before = KeyDevice::Keyboard;
    for (const auto& step : steps) {
        heard.clear();
        step.use();
        // Told once of a change, and not of the family already told.
        const auto told = step.device == before ? std::vector<KeyDevice>{} : std::vector<KeyDevice>{step.device};
        EXPECT_EQ(heard, told) << step.what;
        EXPECT_EQ(KeyDeviceOf(manager), step.device) << step.what;
        before = step.device;
    }
}

// The kind reads as a PlayStation pad until the first input, so a PlayStation pad pressed first
// changes no kind: the follower still hears it, once.
TEST_F(KeyHintsTest, APlayStationPadPressedFirstIsHeard) {
    auto& manager = MakeManager();
    Gamepad& ps = InputSystem::AddDevice<Gamepad>(GamepadKind::PlayStation, "DualSense");
    std::vector<KeyDevice> heard;
    auto follow = FollowKeyDevice([&](KeyDevice device) { heard.push_back(device); });
    PressOn(ps);
    PressOn(ps);
    EXPECT_EQ(manager.LatestInputDevice(), &ps);
    EXPECT_EQ(heard, (std::vector<KeyDevice>{KeyDevice::Keyboard, KeyDevice::PlayStation}));
    // Released, it says nothing more.
    follow->Dispose();
    input.Tap("Keyboard/Q");
    app.StepFrames(3);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(KeyHintsTest, WithoutAManagerTheKeyboardIsHeardOnce) {
    std::vector<KeyDevice> heard;
    auto follow = FollowKeyDevice([&](KeyDevice device) { heard.push_back(device); });
    input.Tap("Gamepad/South");
    app.StepFrames(3);
    EXPECT_EQ(heard, std::vector<KeyDevice>{KeyDevice::Keyboard});
}

// A Switch pad's faces are lettered the other way round: its south button is B, its north one X.
TEST(KeyNameTest, EachFamilyNamesTheButtonItsPlayerSees) {
    struct Case {
        HintKey key;
        KeyDevice device;
        const char* hint;
    };
    const Case cases[] = {
        {HintKey::Submit, KeyDevice::Keyboard, "[Enter]"},   {HintKey::Submit, KeyDevice::Xbox, "[A]"},
        {HintKey::Submit, KeyDevice::PlayStation, "[\u00d7]"}, {HintKey::Submit, KeyDevice::Switch, "[B]"},
        {HintKey::North, KeyDevice::Keyboard, "[C]"},        {HintKey::North, KeyDevice::Switch, "[X]"},
        {HintKey::West, KeyDevice::Keyboard, "[X]"},         {HintKey::West, KeyDevice::Switch, "[Y]"},
        {HintKey::LeftShoulder, KeyDevice::Keyboard, "[Q]"}, {HintKey::RightShoulder, KeyDevice::PlayStation, "[R1]"},
        {HintKey::Cancel, KeyDevice::Keyboard, "[Esc]"},     {HintKey::Start, KeyDevice::Switch, "[+]"},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyHint(c.key, c.device), c.hint) << static_cast<int>(c.key) << "/" << static_cast<int>(c.device);
    EXPECT_EQ(KeyName(HintKey::Submit, KeyDevice::Keyboard), "Enter");
}

// A guide line names each entry's keys on the device, a pair as "[Q]/[E]", and takes the mouse's
// caption on the keyboard and mouse only.
TEST(KeyGuideLineTest, EachEntryNamesItsKeysOnTheDevice) {
    const KeyGuideEntry entries[] = {KeyGuide(HintKey::Submit, "wear"), KeyGuide(HintKey::LeftShoulder, HintKey::RightShoulder, "set"),
                                     KeyGuide(HintKey::Turn, "turn", "turn-or-drag"), KeyGuide(HintKey::Cancel, "back")};
    auto text = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    const std::pair<KeyDevice, const char*> cases[] = {
        {KeyDevice::Keyboard, "[Enter] <wear> | [Q]/[E] <set> | [Shift+A / D] <turn-or-drag> | [Esc] <back>"},
        {KeyDevice::Xbox, "[A] <wear> | [LB]/[RB] <set> | [RS \u2190 \u2192] <turn> | [B] <back>"},
        {KeyDevice::PlayStation, "[\u00d7] <wear> | [L1]/[R1] <set> | [RS \u2190 \u2192] <turn> | [\u25cb] <back>"},
        {KeyDevice::Switch, "[B] <wear> | [L]/[R] <set> | [RS \u2190 \u2192] <turn> | [A] <back>"},
    };
    for (const auto& [device, line] : cases) EXPECT_EQ(KeyGuideLine(entries, device, text, " | "), line) << static_cast<int>(device);
    EXPECT_EQ(KeyGuideLine({}, KeyDevice::Xbox, text, " | "), "");
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
