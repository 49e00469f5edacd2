#pragma once
// A headless app with the game's input (the shipped action maps on a player input and the input
// manager), the UI steps, and the UI's sound cues recorded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/TestContent.h"
#include "core/input/CoreInputFixture.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "ui/common/UiSound.h"

namespace Zelt::App::UI::Testing {

using namespace Zelt::Engine;

// The game's input set-up is the core input tests' own.
using App::Testing::ContentPath;
using InputManagement::Testing::GameInputSetUp;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        UiSound::SetSink([this](const std::string& cue) { cues.push_back(cue); });
    }
    ~UiFixture() override { UiSound::SetSink({}); }

    InputManagement::InputSystemManager& MakeInputManager(const std::string& map = "Title") {
        SceneNode& node = SceneNode::Create("InputSystem");
        node.AddComponent<PlayerInput>(actions, map);
        return node.AddComponent<InputManagement::InputSystemManager>();
    }

    // One frame with the pointer over the centre of a rectangle, pressing, then one releasing.
    void Click(const RectTransform& rect) {
        Rect screen = Ui::RectMath::ScreenRect(rect);
        Ui::PointerInput& pointer = Ui::PointerInput::Instance();
        pointer.MoveTo(screen.Center());
        pointer.Press(Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Ui::PointerButton::Left);
        app.StepFrames(1);
    }

    void Tap(const std::string& path) {
        input.Press(path);
        app.StepFrames(1);
        input.Release(path);
        app.StepFrames(1);
    }

    int Count(const std::string& cue) const {
        int n = 0;
        for (const auto& c : cues) n += c == cue;
        return n;
    }

    Zelt::Engine::Test::TestApp app{{.seed = 7}};
    GameInputSetUp setUp;
    ScriptedInput input;
    std::shared_ptr<ActionSet> actions = ActionSet::LoadFile(ContentPath("content/input/actions.json"));
    std::vector<std::string> cues;
};

}  // namespace Zelt::App::UI::Testing
