/*
 * Moves a node frame by frame and compares the x positions its trail recorded. StepAt sets the
 * position before stepping, so the trail sees the new place in that frame, and Xs reads the points
 * back oldest first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Trail.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class TrailTest : public ::testing::Test {
protected:
    TrailTest() : trail(SceneNode::Create("Trail").AddComponent<Trail>()) {}

    // One frame with the node at x.
    void StepAt(float x) {
        trail.GetTransform().SetPosition(Vector3(x, 0.0f, 0.0f));
        app.StepFrames(1);
    }
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (int i = 0; i < trail.PositionCount(); ++i) xs.push_back(trail.GetPosition(i).x);
        return xs;
    }

    // Must stay declared before trail: members initialise in this order, and trail's initialiser
    // creates a node and a component.
    TestApp app;
    Trail& trail;
};

TEST_F(TrailTest, RecordsOnlyMovesOfTheMinDistance) {
    trail.SetMinVertexDistance(0.5f);
    // Distance counts from the last recorded point, not the last frame: 0.4 is too near 0, but 0.6
    // is far enough.
    for (float x : {0.0f, 0.2f, 0.4f, 0.6f, 0.6f, 2.0f}) StepAt(x);
    EXPECT_EQ(Xs(), (std::vector<float>{0.0f, 0.6f, 2.0f}));
    EXPECT_THROW(trail.GetPosition(3), ArgumentOutOfRangeError);
    EXPECT_THROW(trail.SetMinVertexDistance(-1.0f), ArgumentOutOfRangeError);
}

TEST_F(TrailTest, DropsPointsOlderThanItsTime) {
    trail.SetTime(0.06f);  // 3.6 frames
    for (int i = 0; i < 6; ++i) StepAt(static_cast<float>(i));
    EXPECT_EQ(Xs(), (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
    trail.SetEmitting(false);
    StepAt(6.0f);
    StepAt(7.0f);
    // Ageing goes on without emission: 4 is now three frames old and stays, 3 is four frames old
    // and goes, 6 and 7 were never recorded.
    EXPECT_EQ(Xs(), (std::vector<float>{4.0f, 5.0f}));
    app.StepFrames(4);
    EXPECT_EQ(trail.PositionCount(), 0);
}

TEST_F(TrailTest, ClearForgetsTheOldFlight) {
    StepAt(0.0f);
    StepAt(1.0f);
    trail.Clear();
    EXPECT_EQ(trail.PositionCount(), 0);
    StepAt(5.0f);
    EXPECT_EQ(Xs(), (std::vector<float>{5.0f}));
    trail.SetColors(Color(1.0f, 0.0f, 0.0f, 1.0f), Color(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(trail.ColorGradient().Evaluate(1.0f).a, 0.0f);
}

}  // namespace
}  // namespace Zelt::Engine::Test
