/*
 * Gives UI tests a common fixture: construction resets and installs the UI steps and then makes a
 * canvas, tests hang boxes under it, and pointer input is fed in one frame at a time.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace Zelt::Engine::Test {

// A headless app with the UI steps installed and a full-screen overlay canvas.
class UiTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the app already exists when the steps are
    // installed and the canvas is made.
    UiTest() {
        Ui::UiSystem::Reset();
        Ui::UiSystem::Install();
        canvas = &MakeCanvas("Canvas", 0);
    }
    ~UiTest() override { Ui::UiSystem::Reset(); }

    static SceneNode& MakeCanvas(const std::string& name, int sortingOrder, SceneNode* parent = nullptr) {
        // The full qualification is needed: an unqualified call would find this member again and
        // recurse.
        return Zelt::Engine::Test::MakeCanvas(name, sortingOrder, parent);
    }
    static SceneNode& Box(const std::string& name, SceneNode& parent, Rect r) { return Zelt::Engine::Test::Box(name, parent, r); }

    static SceneNode& ImageBox(const std::string& name, SceneNode& parent, Rect r) {
        SceneNode& node = Box(name, parent, r);
        node.AddComponent<Ui::Image>();
        return node;
    }

    // One frame with the pointer at `at`, pressing and/or releasing the left button.
    void Pointer(Vector2 at, bool press = false, bool release = false) {
        Ui::PointerInput& input = Ui::PointerInput::Instance();
        input.MoveTo(at);
        if (press) input.Press(Ui::PointerButton::Left);
        if (release) input.Release(Ui::PointerButton::Left);
        // With both flags set, press and release fall within the same frame.
        app.StepFrames(1);
    }

    TestApp app;
    SceneNode* canvas = nullptr;
};

}  // namespace Zelt::Engine::Test
