/*
 * Finishes the locale load before the input node is built and steps one frame after it, so a
 * derived fixture's constructor starts with texts and keys ready.
 */
#pragma once
// The shipped actions on the "Home" map and the English texts, for tests of the home's keyed screens.

#include <gtest/gtest.h>

#include <memory>

#include "core/input/CoreInputFixture.h"
#include "engine/locale/LocaleService.h"

namespace Zelt::App::Home::Testing {

class HomeKeysFixture : public ::testing::Test {
protected:
    HomeKeysFixture() {
        Engine::LocaleService::SetTablesRoot(ZELT_TEST_ASSETS_DIR "/Locale");
        auto change = Engine::LocaleService::SetLocaleAsync("en-US");
        EXPECT_TRUE(app.StepUntil([&] { return change.IsDone(); }, 10));
        Engine::SceneNode& node = Engine::SceneNode::Create("InputSystem");
        node.AddComponent<Engine::PlayerInput>(actions, "Home");
        node.AddComponent<InputManagement::InputSystemManager>();
        app.StepFrames(1);
    }
    // The locale service is reached through static calls, so its state would carry over into the
    // next test.
    ~HomeKeysFixture() override { Engine::LocaleService::Reset(); }

    // Declared first, so the app exists before the members below and is destroyed after them.
    Engine::Test::TestApp app{{.seed = 7}};
    InputManagement::Testing::GameInputSetUp setUp;
    Engine::ScriptedInput input;
    std::shared_ptr<Engine::ActionSet> actions = Engine::ActionSet::LoadFile(ZELT_TEST_ASSETS_DIR "/Input/actions.json");
};

}  // namespace Zelt::App::Home::Testing
