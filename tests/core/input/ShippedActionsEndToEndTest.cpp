/*
 * Checks the shipped action file in two ways: by reading its maps directly, and by playing
 * keyboard, pad and pointer input through an InputSystemManager. The fixture tests start on the
 * Title map, switch to a screen's map, feed device events and step frames before they look at
 * values or counters. In the long scenario the subscriptions stay in one bag from screen to
 * screen, so each step builds on what the earlier ones left behind, and a counter that stays still
 * shows that a map has been silenced.
 */
#include <gtest/gtest.h>

#include "CoreInputFixture.h"
#include "core/input/InputPredicateUtility.h"

namespace Zelt::App::InputManagement::Testing {
namespace {

namespace Ext = InputActionExtensions;

TEST(ShippedActionsTest, EveryMapHasTheTwentyActionsOfAGroup) {
    ::Zelt::Engine::Test::TestApp app;
    GameInputSetUp setUp;
    auto set = ActionSet::LoadFile(ContentPath("content/input/actions.json"));
    // Read straight after loading, so a warning logged by the load fails the test even if all the
    // maps can still be found.
    EXPECT_TRUE(app.Log().Lines(LogLevel::Warning).empty());
    const char* maps[] = {"Title",
                          "Home",
                          "Map",
                          "MapClear",
                          "MapFailed",
                          "Battle",
                          "Event",
                          "Rest",
                          "Treasure",
                          "Divination",
                          "Commission",
                          "Style",
                          "Closet",
                          "Book",
                          "StoryGallery",
                          "PlayRecord",
                          "PlayStatusList",
                          "Dialog",
                          "SettingMenu",
                          "DeckUI",
                          "SpecialCardWindow",
                          "CharmWindow",
                          "RewardSelectCardPanel",
                          "RewardGetPanel",
                          "ChallengePreparation",
                          "HomeHistory",
                          "DifficultySelectWindow",
                          "Tutorial",
                          "ShopRackPanel",
                          "Ending",
                          "BGMChange",
                          "Empty"};
    for (const char* name : maps) {
        // Puts the map's name into failure messages, since most checks in the loop do not mention
        // it.
        SCOPED_TRACE(name);
        ActionMap* map = set->FindMap(name);
        ASSERT_NE(map, nullptr);
        InputActionGroup group(*map);
        for (InputAction* action : {group.Select(),
                                    group.SelectHorizontal(),
                                    group.SelectVertical(),
                                    group.Submit(),
                                    group.Cancel(),
                                    group.West(),
                                    group.North(),
                                    group.LeftShoulder(),
                                    group.RightShoulder(),
                                    group.LeftTrigger(),
                                    group.RightTrigger(),
                                    group.Start(),
                                    group.Back(),
                                    group.ScrollHorizontal(),
                                    group.ScrollVertical(),
                                    group.CharaOperation(),
                                    group.CharaOperationMouse(),
                                    group.MouseLeftButton(),
                                    group.Commentary(),
                                    group.Tap()}) {
            ASSERT_NE(action, nullptr);
            // The comparison works in both directions. For "Empty" the binding list has to be
            // empty, and for the other maps it must hold at least one binding. "Empty" therefore
            // still needs all its actions, only without bindings.
            EXPECT_EQ(action->Bindings().empty(), std::string(name) == "Empty") << action->Name();
        }
        EXPECT_EQ(group.Select()->Kind(), InputActionKind::Vector2);
        EXPECT_EQ(group.ScrollVertical()->Kind(), InputActionKind::Axis);
        EXPECT_EQ(group.Submit()->Kind(), InputActionKind::Button);
    }
}

class ShippedActionsEndToEndTest : public CoreInputFixture {
protected:
    // Initialised after the CoreInputFixture base is built and before a test body runs. Starting
    // on "Title" makes the switch to "Home" or "Map" a real change of map.
    InputSystemManager& manager = MakeManager("Title");
};

TEST_F(ShippedActionsEndToEndTest, ScreenWindowRepeatAndComposites) {
    // The screen switches to its map and moves focus with a held key.
    std::optional<InputActionGroup> home;
    // An assertion rather than an expectation, because the optional is dereferenced from here on
    // and must have been filled.
    ASSERT_TRUE(manager.TrySwitchCurrentActionMap("Home", home));
    CompositeDisposable bag;
    Recorder<Vector2> focus;
    bag.Add(Ext::OnRepeatReadValueAsObservable<Vector2>(*home->Select(),
                                                        InputPredicateUtility::NotZero<Vector2>())
                .Subscribe(focus.OnNext()));
    int homeSubmits = 0;
    bag.Add(Ext::OnStarted(*home->Submit(), [&] { ++homeSubmits; }));
    // Set to the number of the next frame, the first one that can see the key press, so the
    // recorded frames count from 0.
    focus.base = Time::FrameCount() + 1;
    input.Press("Keyboard/DownArrow");
    app.StepFrames(25);
    input.Release("Keyboard/DownArrow");
    app.StepFrames(5);
    // Frames 0 to 24 run with the key held and 25 to 29 after its release. The value comes at
    // once, again after 15 frames, and then after 7 more. A repeat that went on after the release
    // would add frame 29, which the five extra steps would reveal.
    EXPECT_EQ(focus.frames, (std::vector<int>{0, 15, 22}));
    EXPECT_EQ(focus.values.front(), Vector2(0.0f, -1.0f));

    // A dialog takes Submit and Cancel while it is open; the pad's east button cancels it.
    {
        InputSystemManager::SwitchActionMapScope dialog("Dialog");
        int dialogSubmits = 0;
        bool canceled = false;
        auto submit = Ext::OnStarted(*dialog.ActionGroup().Submit(), [&] { ++dialogSubmits; });
        auto cancel = dialog.ActionGroup().CancelOnStarted([&] { canceled = true; });
        input.Tap("Keyboard/Enter");
        app.StepFrames(2);
        input.Tap("Gamepad/East");
        app.StepFrames(2);
        EXPECT_EQ(dialogSubmits, 1);
        EXPECT_TRUE(canceled);
        // The listeners are dropped first and the scope last, so they are gone before the dialog
        // gives up its map.
        cancel->Dispose();
        submit->Dispose();
        dialog.Dispose();
    }
    input.Tap("Keyboard/Space");
    app.StepFrames(2);
    // Space alone makes this 1. Had Enter in the dialog also reached the home group, the count
    // would be 2; had the home map not come back after the dialog, it would be 0.
    EXPECT_EQ(homeSubmits, 1);

    // Shift turns the character with the movement keys; the mouse turns it while the left button is held.
    input.Press("Keyboard/LeftShift");
    // Shift gets a frame of its own, so it is already held when the movement key arrives.
    app.StepFrames(1);
    input.Press("Keyboard/D");
    app.StepFrames(1);
    EXPECT_EQ(home->CharaOperation()->ReadValue<Vector2>(), Vector2(1.0f, 0.0f));
    input.Release("Keyboard/LeftShift");
    app.StepFrames(1);
    EXPECT_EQ(home->CharaOperation()->ReadValue<Vector2>(), Vector2::Zero());
    // D is still down here. Without Shift the same key no longer turns the character but drives
    // the selection, so CharaOperation reads zero while Select reads (1, 0).
    EXPECT_EQ(home->Select()->ReadValue<Vector2>(), Vector2(1.0f, 0.0f));
    input.Release("Keyboard/D");
    std::vector<Vector2> turns;
    bag.Add(
        Ext::OnPerformedAsObservable(*home->CharaOperationMouse()).Subscribe([&](const ActionContext& ctx) {
            turns.push_back(ctx.ReadValue<Vector2>());
        }));
    // Moves the pointer to a known start while the button is up. This movement must not be
    // recorded as a turn.
    input.PointerMove({10.0f, 10.0f});
    app.StepFrames(1);
    input.PointerDown();
    app.StepFrames(1);
    input.PointerMove({16.0f, 8.0f});
    app.StepFrames(2);
    input.PointerUp();
    // The button goes up and the pointer moves with no frame between them, so the release has to
    // count before the movement does.
    input.PointerMove({30.0f, 8.0f});
    app.StepFrames(1);
    // The value is the distance moved, not the position: from (10, 10) to (16, 8) gives (6, -2).
    // There is exactly one entry, so the second frame stepped without movement adds no zero turn,
    // and the moves before the press and after the release add nothing.
    EXPECT_EQ(turns, (std::vector<Vector2>{{6.0f, -2.0f}}));

    // The next screen's map silences the home group.
    std::optional<InputActionGroup> battle;
    ASSERT_TRUE(manager.TrySwitchCurrentActionMap("Battle", battle));
    input.Tap("Keyboard/Enter");
    app.StepFrames(2);
    // The home listener is still in the bag, so an unchanged count shows that the map is off, not
    // that nobody was listening.
    EXPECT_EQ(homeSubmits, 1);
    EXPECT_FALSE(home->Submit()->Enabled());
    EXPECT_TRUE(battle->Submit()->Enabled());
}

TEST_F(ShippedActionsEndToEndTest, TheMapScrollsSidewaysWithTheArrowsItsGuideNames) {
    std::optional<InputActionGroup> map;
    ASSERT_TRUE(manager.TrySwitchCurrentActionMap("Map", map));
    const struct {
        const char* key;
        float value;
    } cases[] = {{"Keyboard/LeftArrow", -1.0f}, {"Keyboard/RightArrow", 1.0f}, {"Keyboard/J", -1.0f},
                 {"Keyboard/L", 1.0f},          {"Gamepad/Dpad/Left", -1.0f},  {"Gamepad/Dpad/Right", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        input.Press(c.key);
        app.StepFrames(1);
        EXPECT_EQ(map->ScrollHorizontal()->ReadValue<float>(), c.value);
        // The route choice stays on Up and Down.
        EXPECT_EQ(map->SelectVertical()->ReadValue<float>(), 0.0f);
        // The cases share one manager, so the key is released and a frame stepped before the next
        // case. Otherwise a held LeftArrow (-1) would still be acting when RightArrow (+1) is
        // tested.
        input.Release(c.key);
        app.StepFrames(1);
    }
}

}  // namespace
}  // namespace Zelt::App::InputManagement::Testing
