#include <gtest/gtest.h>

#include "battle_view/direction/FlatCameraRig.h"
#include "battle_view/direction/FocusCameras.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::Direction {
namespace {

// The field pans and zooms so that the live camera's point of the field is at the screen's centre.
TEST(FlatCameraRigTest, TheFieldFollowsTheLiveCameraAndNeverItsOwnMovement) {
    Engine::Test::TestApp app;
    auto& canvas = Engine::SceneNode::CreateUi("Canvas");
    canvas.AddComponent<Engine::Ui::Canvas>();
    auto& field = Engine::SceneNode::CreateUi("FieldView", &canvas);
    auto& enemy = Engine::SceneNode::CreateUi("Enemy", &field);
    enemy.GetTransform().SetLocalPosition({300.0f, 100.0f, 0.0f});
    auto& rig = FlatCameraRig::Build(canvas, field);
    app.StepFrames(3);
    EXPECT_NEAR(rig.Zoom(), 1.0f, 1e-4f) << "the wide shot shows the field as laid out";
    EXPECT_NEAR(rig.Pan().x, 0.0f, 1e-3f);

    BattleTargetFocusCamera focus;
    focus.SetCamera(rig.GetParts().focus);
    focus.Begin();
    focus.Focus(enemy.GetTransform());
    app.StepFrames(60);
    const float zoom = FlatCameraRig::k_homeSize / rig.GetParts().focus->Lens().orthographicSize;
    EXPECT_GT(zoom, 1.01f) << "the focus pushes in";
    EXPECT_NEAR(rig.Zoom(), zoom, 1e-3f);
    // The aimed-at enemy stands where the wide shot had it, however long the camera holds: its panel,
    // fixed on the screen, stays under it.
    for (int i = 0; i < 2; ++i) {
        const Engine::Vector3 shown = field.GetTransform().TransformPoint({300.0f, 100.0f, 0.0f});
        const Engine::Vector3 home = canvas.GetTransform().TransformPoint({300.0f, 100.0f, 0.0f});
        EXPECT_NEAR(shown.x, home.x, 1.0f);
        EXPECT_NEAR(shown.y, home.y, 1.0f);
        app.StepFrames(30);
    }
    focus.End();
    app.StepFrames(60);
    EXPECT_NEAR(rig.Zoom(), 1.0f, 1e-3f) << "back to the wide shot";
    EXPECT_NEAR(rig.Pan().x, 0.0f, 0.5f);
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
