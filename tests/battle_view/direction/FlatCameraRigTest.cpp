#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle_view/direction/FlatCameraRig.h"
#include "battle_view/direction/FocusCameras.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"

namespace Zelt::App::Battle::Direction {
namespace {

// A canvas with the battle's field under it, which the rig is built over.
struct FieldStage {
    Engine::Test::TestApp app;
    Engine::SceneNode& canvas = Engine::SceneNode::CreateUi("Canvas");
    Engine::SceneNode& field = MakeField(canvas);

    static Engine::SceneNode& MakeField(Engine::SceneNode& canvas) {
        canvas.AddComponent<Engine::Ui::Canvas>();
        return Engine::SceneNode::CreateUi("FieldView", &canvas);
    }
};

// Figures on the field's row at xs, the first the partner, the rest enemies, each known to the rig.
std::vector<Engine::SceneNode*> PlaceFigures(FlatCameraRig& rig, Engine::SceneNode& field, const float* xs, int count) {
    std::vector<Engine::SceneNode*> figures;
    for (int i = 0; i < count; ++i) {
        auto& figure = Engine::SceneNode::CreateUi("Figure", &field);
        figure.GetTransform().SetLocalPosition({xs[i], 190.0f, 0.0f});
        auto& target = figure.AddComponent<TokenVircamTargetGroupView>();
        target.SetRadius(FlatCameraRig::k_figureRadius);
        rig.GetParts().groups->OnAddView({"guid" + std::to_string(i), i == 0 ? TargetKind::Partner : TargetKind::Enemy,
                                          Engine::Handle<TokenVircamTargetGroupView>(&target)});
        figures.push_back(&figure);
    }
    return figures;
}

// Makes the shot live on the framed figure, as its timeline's clip or the aim would.
Engine::VirtualCamera* StartShot(FlatCameraRig& rig, Engine::VirtualCamera* FlatCameraRig::Parts::*shot,
                                 Engine::SceneNode& framed) {
    auto* camera = rig.GetParts().*shot;
    rig.GetParts().targets->AddMember(framed.GetTransform(), 1.0f, FlatCameraRig::k_figureRadius);
    if (shot == &FlatCameraRig::Parts::target) camera->SetPriority(30);
    camera->GetTransform().SetPosition(framed.GetTransform().Position());
    if (shot == &FlatCameraRig::Parts::focus) {
        camera->SetFollow(&framed.GetTransform());
        camera->SetLookAt(&framed.GetTransform());
    }
    camera->GetNode().SetActive(true);
    return camera;
}

// The field pans and zooms so that the live camera's point of the field is at the screen's centre.
TEST(FlatCameraRigTest, TheFieldFollowsTheLiveCameraAndNeverItsOwnMovement) {
    FieldStage stage;
    auto& [app, canvas, field] = stage;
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

// The idle chain's lean toward the priority enemy keeps every figure's feet on the ground line where
// the wide shot has them, so no figure comes down over the status panels fixed below that line, and
// it pushes in only a little, so that each figure stays near its own panel.
TEST(FlatCameraRigTest, TheEnemyShotLeansInWithoutLoweringAnyFigure) {
    FieldStage stage;
    auto& [app, canvas, field] = stage;
    // Figures as the battle lays them out: the partner left, two enemies right, centres on one row;
    // the first enemy is the one of highest priority.
    std::vector<Engine::SceneNode*> figures;
    for (float x : {-600.0f, -150.0f, 140.0f}) {
        figures.push_back(&Engine::SceneNode::CreateUi("Figure", &field));
        figures.back()->GetTransform().SetLocalPosition({x, 190.0f, 0.0f});
    }
    auto& rig = FlatCameraRig::Build(canvas, field);
    rig.GetParts().priorityEnemy->AddMember(figures[1]->GetTransform(), 1.0f, FlatCameraRig::k_figureRadius);
    app.StepFrames(3);
    auto feet = [&](const Engine::SceneNode& figure) {
        return figure.GetTransform().TransformPoint({0.0f, -FlatCameraRig::k_figureRadius, 0.0f});
    };
    std::vector<Engine::Vector3> home;
    for (auto* figure : figures) home.push_back(feet(*figure));
    auto* enemy = rig.GetParts().enemy;
    enemy->SetPriority(30);
    enemy->GetNode().SetActive(true);
    app.StepFrames(60);
    EXPECT_GT(rig.Zoom(), 1.05f) << "the idle chain still leans in";
    EXPECT_LE(rig.Zoom(), 1.25f) << "a lean, not a close shot";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Engine::Vector3 shown = feet(*figures[i]);
        EXPECT_NEAR(shown.y, home[i].y, 0.5f) << "figure " << i << " keeps its feet where they stood";
        EXPECT_LT(std::abs(shown.x - home[i].x), 100.0f) << "figure " << i << " drifts far from its panel";
    }
    enemy->GetNode().SetActive(false);
    app.StepFrames(60);
    EXPECT_NEAR(rig.Zoom(), 1.0f, 1e-3f) << "back to the wide shot";
    EXPECT_NEAR(rig.Pan().y, 0.0f, 0.5f);
}

// The status cameras frame the figure whose panel the player points at: they push in on it where it
// stands, so that the panels under the pointer keep their figures above them.
TEST(FlatCameraRigTest, TheStatusAndReactionShotsPushInOnTheirFigureWhereItStands) {
    struct Case {
        const char* what;
        Engine::VirtualCamera* FlatCameraRig::Parts::*camera;
        Engine::Vector3 figure;
    };
    const Case cases[] = {{"an enemy's status", &FlatCameraRig::Parts::statusEnemy, {140.0f, 190.0f, 0.0f}},
                          {"the partner's status", &FlatCameraRig::Parts::statusPartner, {-600.0f, 190.0f, 0.0f}},
                          // A reaction shot on its actor: the partner's strike, a struck enemy.
                          {"the partner's reaction", &FlatCameraRig::Parts::target, {-600.0f, 190.0f, 0.0f}},
                          {"an enemy's reaction", &FlatCameraRig::Parts::target, {430.0f, 190.0f, 0.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldStage stage;
        auto& [app, canvas, field] = stage;
        auto& figure = Engine::SceneNode::CreateUi("Figure", &field);
        figure.GetTransform().SetLocalPosition(c.figure);
        auto& rig = FlatCameraRig::Build(canvas, field);
        app.StepFrames(3);
        const Engine::Vector3 home = figure.GetTransform().Position();
        auto* camera = rig.GetParts().*c.camera;
        // The reaction shot follows the group of its actors and goes live by its timeline's clip.
        rig.GetParts().targets->AddMember(figure.GetTransform(), 1.0f, 120.0f);
        if (c.camera == &FlatCameraRig::Parts::target) camera->SetPriority(30);
        camera->GetTransform().SetPosition(home);
        camera->GetNode().SetActive(true);
        app.StepFrames(60);
        EXPECT_GT(rig.Zoom(), 1.05f) << "the camera pushes in";
        const Engine::Vector3 shown = figure.GetTransform().Position();
        EXPECT_NEAR(shown.x, home.x, 1.0f) << "the figure stays over its panel";
        EXPECT_NEAR(shown.y, home.y, 1.0f);
    }
}

// With the combatants known, the shots that push in where they stand keep every figure on the screen
// and the partner from sliding left under the Charms and Special Cards buttons: they push in less
// where a full push would, and their figure stays where it stood.
TEST(FlatCameraRigTest, ThePushInKeepsEveryFigureOnTheScreenAndThePartnerClearOfTheButtons) {
    struct Case {
        const char* what;
        Engine::VirtualCamera* FlatCameraRig::Parts::*camera;
        int framed;  // the figure the shot is on: 0 the partner, then the enemies from the left
        int enemies;
    };
    const Case cases[] = {{"the partner's reaction among four enemies", &FlatCameraRig::Parts::target, 0, 4},
                          {"the partner's status among four enemies", &FlatCameraRig::Parts::statusPartner, 0, 4},
                          {"the rightmost enemy's status of four", &FlatCameraRig::Parts::statusEnemy, 4, 4},
                          {"the right enemy's status of two", &FlatCameraRig::Parts::statusEnemy, 2, 2},
                          {"the aim at the right enemy of two", &FlatCameraRig::Parts::focus, 2, 2}};
    constexpr float xs[] = {-600.0f, -150.0f, 140.0f, 430.0f, 720.0f};
    constexpr float r = FlatCameraRig::k_figureRadius;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldStage stage;
        auto& [app, canvas, field] = stage;
        auto& rig = FlatCameraRig::Build(canvas, field);
        const auto figures = PlaceFigures(rig, field, xs, c.enemies + 1);
        app.StepFrames(3);
        auto& framed = *figures[static_cast<std::size_t>(c.framed)];
        StartShot(rig, c.camera, framed);
        app.StepFrames(60);
        EXPECT_GT(rig.Zoom(), 1.02f) << "the camera still pushes in";
        const float zoom = rig.Zoom();
        auto shownX = [&](const Engine::SceneNode& figure) {
            return canvas.GetTransform().InverseTransformPoint(figure.GetTransform().Position()).x;
        };
        EXPECT_NEAR(shownX(framed), xs[c.framed], 1.0f) << "the framed figure stays over its panel";
        EXPECT_GE(shownX(*figures[0]) - r * zoom, FlatCameraRig::k_inPlaceLeftLimit - 1.0f)
            << "the partner slid left under the buttons";
        for (std::size_t i = 1; i < figures.size(); ++i)
            EXPECT_LE(shownX(*figures[i]) + r * zoom, 960.0f) << "enemy " << i << " off the right edge";
    }
}

// When a pushed-in shot ends, the ease back to the wide shot shrinks the push where it stands: mixing
// in a centred framing of the point on its way home slid the whole field right, the partner toward the
// middle and the rightmost enemy off the edge, for the third of a second the ease lasts.
TEST(FlatCameraRigTest, TheEaseBackToTheWideShotKeepsEveryFigureWhereItStood) {
    struct Case {
        const char* what;
        Engine::VirtualCamera* FlatCameraRig::Parts::*camera;
        int framed;
    };
    const Case cases[] = {{"the partner's reaction", &FlatCameraRig::Parts::target, 0},
                          {"the struck enemy's reaction", &FlatCameraRig::Parts::target, 1},
                          {"the aim at the rightmost enemy", &FlatCameraRig::Parts::focus, 4}};
    constexpr float xs[] = {-600.0f, -150.0f, 140.0f, 430.0f, 720.0f};
    constexpr float r = FlatCameraRig::k_figureRadius;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldStage stage;
        auto& [app, canvas, field] = stage;
        auto& rig = FlatCameraRig::Build(canvas, field);
        const auto figures = PlaceFigures(rig, field, xs, 5);
        app.StepFrames(3);
        auto& framed = *figures[static_cast<std::size_t>(c.framed)];
        auto* camera = StartShot(rig, c.camera, framed);
        app.StepFrames(60);
        ASSERT_GT(rig.Zoom(), 1.02f) << "the camera pushes in";
        auto shownX = [&](const Engine::SceneNode& figure) {
            return canvas.GetTransform().InverseTransformPoint(figure.GetTransform().Position()).x;
        };
        camera->GetNode().SetActive(false);
        bool eased = false;
        float framedDrift = 0.0f;    // the framed figure's farthest from its panel
        float partnerLeft = 1e9f;    // the partner's box's leftmost
        float enemiesRight = -1e9f;  // the enemies' boxes' rightmost
        for (int frame = 0; frame < 40; ++frame) {
            app.StepFrames(1);
            eased = eased || rig.GetParts().brain->IsBlending();
            const float zoom = rig.Zoom();
            framedDrift = std::max(framedDrift, std::abs(shownX(framed) - xs[c.framed]));
            partnerLeft = std::min(partnerLeft, shownX(*figures[0]) - r * zoom);
            for (std::size_t i = 1; i < figures.size(); ++i) enemiesRight = std::max(enemiesRight, shownX(*figures[i]) + r * zoom);
        }
        EXPECT_LT(framedDrift, 40.0f) << "the framed figure slid off its panel";
        EXPECT_GE(partnerLeft, FlatCameraRig::k_inPlaceLeftLimit - 1.0f) << "the partner slid left under the buttons";
        EXPECT_LE(enemiesRight, 960.0f) << "an enemy slid off the right edge";
        EXPECT_TRUE(eased) << "the shot eases back rather than cutting";
        EXPECT_NEAR(rig.Zoom(), 1.0f, 1e-3f) << "back to the wide shot";
        EXPECT_NEAR(rig.Pan().x, 0.0f, 0.5f);
    }
}

}  // namespace
}  // namespace Zelt::App::Battle::Direction
