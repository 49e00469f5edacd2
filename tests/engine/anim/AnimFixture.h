#pragma once
// Shared by the animation tests: a headless app with the animation step installed.

#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {

class AnimFixture : public ::testing::Test {
protected:
    AnimFixture() { Animation::Install(); }
    ~AnimFixture() override { Animation::Reset(); }

    // Frames of 1/60 s until `seconds` have passed (30 for 0.5 s).
    static int Frames(double seconds) { return static_cast<int>(seconds * 60.0 + 0.5); }

    TestApp app;
};

}  // namespace Zelt::Engine::Test
