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
#include "engine/audio/SoundSetup.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "ui/common/UiSound.h"

namespace Zelt::App::UI::Testing {

using namespace Zelt::Engine;

// The game's input set-up is the core input tests' own.
using App::Testing::ContentPath;
using InputManagement::Testing::GameInputSetUp;

class UiFixture : public ::testing::Test {
protected:
    // The UI's cues and the tests' own as silent sound groups; what plays is recorded.
    UiFixture() {
        Engine::SoundSetup setup;
        setup.buses.push_back({"SE", "SE", 1.0f, {}});
        for (const char* cue : {"se_sys_Decision01", "se_sys_Cancel", "se_sys_Select", "se_sys_WindowOpen",
                                "se_sys_WindowClose", "se_sys_Notice", "se_sys_Negative", "se_neg", "se_two", "se_a", "se_b"})
            setup.groups.push_back({cue, "SE", 1.0f, 0, {{"v", "", 1.0f, 0.1f}}});
        Sound::SoundPlayer::InitializeWith(SceneNode::Create("Sound"), std::move(setup));
        Sound::SoundRecorder::Start();
    }
    ~UiFixture() override {
        Sound::SoundRecorder::Stop();
        Sound::SoundPlayer::OnDidReloads();
    }

    void ClearCues() { Sound::SoundRecorder::Clear(); }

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
        for (const auto& c : Sound::SoundRecorder::Names(Sound::SoundRecorder::Kind::SE)) n += c == cue;
        return n;
    }

    Zelt::Engine::Test::TestApp app{{.seed = 7}};
    GameInputSetUp setUp;
    ScriptedInput input;
    std::shared_ptr<ActionSet> actions = ActionSet::LoadFile(ContentPath("content/input/actions.json"));
};

}  // namespace Zelt::App::UI::Testing
