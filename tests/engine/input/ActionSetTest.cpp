#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/PlayerInput.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"

namespace Zelt::Engine::InputTest {
namespace {

TEST(ActionSetTest, MalformedAssetsAreLoadErrors) {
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

TEST(ActionSetTest, MapsAndActionsKeepFileOrder) {
    auto set = ActionSet::FromJson(R"({"maps":[{"name":"B","actions":[{"name":"Y","kind":"Vector2"},
        {"name":"X","kind":"Axis","bindings":[{"path":"Gamepad/LeftTrigger"}]}]},{"name":"A","actions":[]}]})");
    ASSERT_EQ(set->Maps().size(), 2u);
    EXPECT_EQ(set->Maps()[0]->Name(), "B");
    EXPECT_EQ(set->Maps()[0]->Actions()[1]->Name(), "X");
    EXPECT_EQ(set->FindMap("B")->FindAction("Y")->Kind(), InputActionKind::Vector2);
    EXPECT_EQ(set->FindMap("C"), nullptr);
}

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
    EXPECT_FALSE(player.SwitchMap("Nowhere"));
    EXPECT_EQ(player.CurrentMap()->Name(), "Dialog");
    EXPECT_TRUE(set->FindMap("Dialog")->Enabled());
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{"PlayerInput: no action map named 'Nowhere'."}));
}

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
    player.SwitchMap("Home");
    EXPECT_TRUE(set->FindMap("Home")->Enabled());
    EXPECT_FALSE(set->FindMap("Dialog")->Enabled());
}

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
    app.StepFrames(1);
    EXPECT_FALSE(set->FindMap("Home")->Enabled());
}

}  // namespace
}  // namespace Zelt::Engine::InputTest
