#pragma once
// The game's input set-up on a headless app: composites registered, the shipped action asset on a
// player input with the manager beside it, and a scripted device set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::InputManagement::Testing {

using namespace Zelt::Engine;

// Found through the source tree the suite was built from, so the program runs from any folder.
inline std::string ContentPath(const std::string& relative) {
#ifdef ZELT_TEST_SOURCE_DIR
    return std::string(ZELT_TEST_SOURCE_DIR) + "/" + relative;
#else
    const char* root = std::getenv("ZELT_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + relative;
#endif
}

struct GameInputSetUp {
    GameInputSetUp() {
        InputSystem::Reset();
        InputSystem::Install();
        AxisWithOneModifier::Initialize();
        Vector2WithOneModifier::Initialize();
    }
    ~GameInputSetUp() { InputSystem::Reset(); }
};

class CoreInputFixture : public ::testing::Test {
protected:
    // The manager on a node with the player input, starting on `map`.
    InputSystemManager& MakeManager(const std::string& map = "Home") {
        SceneNode& node = SceneNode::Create("InputSystem");
        node.AddComponent<PlayerInput>(actions, map);
        return node.AddComponent<InputSystemManager>();
    }

    ::Zelt::Engine::Test::TestApp app{{.seed = 7}};
    GameInputSetUp setUp;
    ScriptedInput input;
    std::shared_ptr<ActionSet> actions = ActionSet::LoadFile(ContentPath("content/input/actions.json"));
};

// Values with the frame they came in, relative to a base frame.
template <class T>
struct Recorder {
    std::vector<int> frames;
    std::vector<T> values;
    int base = 0;
    bool completed = false;

    std::function<void(const T&)> OnNext() {
        return [this](const T& v) {
            frames.push_back(Time::FrameCount() - base);
            values.push_back(v);
        };
    }
};

}  // namespace Zelt::App::InputManagement::Testing
