/*
 * Exercises loading an action set from JSON text or from a file, and switching a player component
 * between the maps of that set. The tests up to the fixture need no app: they check which texts
 * and paths end in AssetLoadError and that the parsed order is kept. The PlayerInputTest cases
 * hand a two-map set to a component on a scene node, with "Home" as the starting map. The fixture
 * and the component share that set, so the component's work is seen by reading Enabled() on the
 * same maps.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "InputTestSupport.h"
#include "engine/input/PlayerInput.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::InputTest {
namespace {

TEST(ActionSetTest, MalformedAssetsAreLoadErrors) {
    // Each text breaks one rule: no JSON at all, an array as root, "maps" as an object, a map
    // without a name, an unknown kind, two maps of one name, two actions of one name in a map, and
    // "bindings" as an object.
    const char* bad[] = {
        "not json",
        R"([])",
        R"({"maps":{}})",
        R"({"maps":[{"actions":[]}]})",
        R"({"maps":[{"name":"A","actions":[{"name":"X","kind":"Trigger"}]}]})",
        R"({"maps":[{"name":"A","actions":[]},{"name":"A","actions":[]}]})",
        R"({"maps":[{"name":"A","actions":[{"name":"X","kind":"Button"},{"name":"X","kind":"Axis"}]}]})",
        R"({"maps":[{"name":"A","actions":[{"name":"X","kind":"Button","bindings":{}}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ActionSet::FromJson(text), AssetLoadError);
    }
    EXPECT_THROW(ActionSet::LoadFile("/nonexistent/actions.json"), AssetLoadError);
}

// The actions file is read like an asset: a link or a path may not lead it out of the assets folder.
TEST(ActionSetTest, FileUnderTheAssetsMayNotLeadOutside) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folder.
    // Leftovers under the same name are removed first, because create_symlink throws when the link
    // already exists.
    const fs::path dir = fs::temp_directory_path() / ("zelt-actions-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "Input");
    fs::create_directories(dir / "outside");
    // The same valid text goes to both sides of the border, so a refusal below can come only from
    // the path and not from the content.
    const char* text = R"({"maps":[{"name":"UI","actions":[{"name":"Submit","kind":"Button"}]}]})";
    std::ofstream(dir / "outside" / "actions.json") << text;
    std::ofstream(dir / "assets" / "Input" / "real.json") << text;
    fs::create_symlink(dir / "outside" / "actions.json", dir / "assets" / "Input" / "actions.json");
    // With a linked folder the last part of "Linked/actions.json" is an ordinary file. Looking
    // only at whether the file itself is a link would let it through.
    fs::create_directory_symlink(dir / "outside", dir / "assets" / "Linked");
    fs::create_symlink(dir / "assets" / "Input" / "real.json", dir / "assets" / "Input" / "inside.json");
    const fs::path assets = dir / "assets";
    // The absolute path is a case of its own: joining it to the assets folder with the path
    // operator / drops the folder and leaves "/etc/passwd".
    for (const char* relative : {"Input/actions.json", "Linked/actions.json", "../outside/actions.json",
                                 "/etc/passwd", ""}) {
        SCOPED_TRACE(relative);
        EXPECT_THROW(ActionSet::LoadFileUnder(assets, relative), AssetLoadError);
    }
    EXPECT_NE(ActionSet::LoadFileUnder(assets, "Input/real.json")->FindMap("UI"), nullptr);
    // A link is not refused for being a link. This one ends at real.json inside the assets, so it
    // loads.
    EXPECT_NE(ActionSet::LoadFileUnder(assets, "Input/inside.json")->FindMap("UI"), nullptr);
    fs::remove_all(dir);
}

// B stands before A and Y before X, so a container that sorts by name would fail here. A name that
// is not found gives a null pointer, not an exception.
TEST(ActionSetTest, MapsAndActionsKeepFileOrder) {
    auto set = ActionSet::FromJson(R"({"maps":[{"name":"B","actions":[{"name":"Y","kind":"Vector2"},
        {"name":"X","kind":"Axis","bindings":[{"path":"Gamepad/LeftTrigger"}]}]},{"name":"A","actions":[]}]})");
    ASSERT_EQ(set->Maps().size(), 2u);
    EXPECT_EQ(set->Maps()[0]->Name(), "B");
    EXPECT_EQ(set->Maps()[0]->Actions()[1]->Name(), "X");
    EXPECT_EQ(set->FindMap("B")->FindAction("Y")->Kind(), InputActionKind::Vector2);
    EXPECT_EQ(set->FindMap("C"), nullptr);
}

// The set is declared before the player because the component's initializer uses it. Both come
// after the base fixture, whose app and input system must exist before a node is created.
class PlayerInputTest : public InputFixture {
protected:
    std::shared_ptr<ActionSet> set = ActionSet::FromJson(R"({"maps":[
        {"name":"Home","actions":[{"name":"Submit","kind":"Button","bindings":[{"path":"Keyboard/Enter"}]}]},
        {"name":"Dialog","actions":[{"name":"Submit","kind":"Button","bindings":[{"path":"Keyboard/Enter"}]}]}]})");
    PlayerInput& player = SceneNode::Create("Input").AddComponent<PlayerInput>(set, "Home");
};

TEST_F(PlayerInputTest, SwitchEnablesOnlyTheCurrentMap) {
    EXPECT_EQ(player.CurrentMap()->Name(), "Home");
    EXPECT_TRUE(set->FindMap("Home")->Enabled());
    EXPECT_TRUE(player.SwitchMap("Dialog"));
    EXPECT_FALSE(set->FindMap("Home")->Enabled());
    EXPECT_TRUE(set->FindMap("Dialog")->Enabled());
    // A failed switch returns false and leaves the current map as it was, still enabled. The whole
    // warning list is compared, so the successful switch before it must have logged nothing.
    EXPECT_FALSE(player.SwitchMap("Nowhere"));
    EXPECT_EQ(player.CurrentMap()->Name(), "Dialog");
    EXPECT_TRUE(set->FindMap("Dialog")->Enabled());
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{"PlayerInput: no action map named 'Nowhere'."}));
}

// Deactivate turns the map off but keeps it as the current one, which is how Activate, given no
// name, knows what to turn on again.
TEST_F(PlayerInputTest, DeactivateDisablesUntilActivateOrASwitch) {
    player.Deactivate();
    EXPECT_FALSE(set->FindMap("Home")->Enabled());
    EXPECT_EQ(player.CurrentMap()->Name(), "Home");
    player.Activate();
    EXPECT_TRUE(set->FindMap("Home")->Enabled());
    // A window opened from a deactivated menu still gets its map.
    player.Deactivate();
    player.SwitchMap("Dialog");
    EXPECT_TRUE(set->FindMap("Dialog")->Enabled());
    // No Activate came in between: the first switch already ended the deactivated state, so this
    // one moves the enabled flag as usual.
    player.SwitchMap("Home");
    EXPECT_TRUE(set->FindMap("Home")->Enabled());
    EXPECT_FALSE(set->FindMap("Dialog")->Enabled());
}

// A disabled component differs from a deactivated one: here SwitchMap only notes the new map and
// enables nothing. Enabling the component then turns on "Dialog", the map chosen meanwhile, not
// "Home".
TEST_F(PlayerInputTest, InactiveComponentEnablesNothing) {
    player.SetEnabled(false);
    EXPECT_FALSE(set->FindMap("Home")->Enabled());
    player.SwitchMap("Dialog");
    EXPECT_FALSE(set->FindMap("Dialog")->Enabled());
    player.SetEnabled(true);
    EXPECT_TRUE(set->FindMap("Dialog")->Enabled());
}

TEST_F(PlayerInputTest, DestroyingTheComponentDisablesItsMap) {
    Destroy(player.GetNode());
    // The flag is read after one frame, so the map need not be off as soon as Destroy returns. The
    // fixture's own share of the set keeps the map readable once the component is gone.
    app.StepFrames(1);
    EXPECT_FALSE(set->FindMap("Home")->Enabled());
}

}  // namespace
}  // namespace Zelt::Engine::InputTest
