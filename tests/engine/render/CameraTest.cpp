/*
 * Checks how cameras choose what is drawn, convert points between world, viewport and screen, and
 * follow the static screen state. Make builds a camera on its own new node, and the tests then
 * arrange stacks, tags, depths or viewport rectangles and compare the results with values worked
 * out by hand. Screen state is static and shared by the whole process, so the fixture resets it on
 * both sides of a test. The last test puts a fake display behind Screen to show that the size
 * granted, not the size asked for, is what the screen reports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::Engine::Test {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // Runs after the app member is built, and the matching reset in the destructor runs before the
    // app is torn down. Without the pair, a resolution set in one test would change the pixel
    // results of the next.
    CameraTest() { Screen::Reset(); }
    ~CameraTest() override { Screen::Reset(); }

    static Camera& Make(const std::string& name, CameraRenderType type = CameraRenderType::Base, float depth = 0) {
        auto& camera = SceneNode::Create(name).AddComponent<Camera>();
        camera.SetRenderType(type);
        camera.SetDepth(depth);
        return camera;
    }

    TestApp app;
};

TEST_F(CameraTest, StackKeepsOrderAndRefusesItselfAndDuplicates) {
    Camera& base = Make("Base");
    Camera& a = Make("A", CameraRenderType::Overlay);
    Camera& b = Make("B", CameraRenderType::Overlay);
    // The second add of b neither moves it nor repeats it, so the order stays that of the first
    // adds: b, then a.
    base.AddToStack(b);
    base.AddToStack(a);
    base.AddToStack(b);
    EXPECT_EQ(base.Stack(), (std::vector<Camera*>{&b, &a}));
    EXPECT_THROW(base.AddToStack(base), ArgumentError);
    EXPECT_TRUE(base.RemoveFromStack(b));
    EXPECT_FALSE(base.RemoveFromStack(b));
    EXPECT_EQ(base.Stack(), (std::vector<Camera*>{&a}));
    Destroy(a.GetNode());
    // Destroy does not free the node at once. The stack is read only after a frame has passed,
    // when the overlay is really gone.
    app.StepFrames(1);
    EXPECT_TRUE(base.Stack().empty());  // destroyed overlays drop out
}

TEST_F(CameraTest, DrawOrderIsBasesByDepthEachWithItsActiveOverlays) {
    Camera& late = Make("Late", CameraRenderType::Base, 2);
    Camera& early = Make("Early", CameraRenderType::Base, -1);
    Camera& tie = Make("Tie", CameraRenderType::Base, 2);
    Camera& ui = Make("Ui", CameraRenderType::Overlay);
    Camera& wipe = Make("Wipe", CameraRenderType::Overlay);
    Camera& hidden = Make("Hidden", CameraRenderType::Overlay);
    Make("Loose", CameraRenderType::Overlay);  // in no stack: not drawn
    late.AddToStack(wipe);
    late.AddToStack(ui);
    late.AddToStack(hidden);
    late.AddToStack(early);  // a base camera inside a stack draws only as a base
    hidden.GetNode().SetActive(false);
    // Bases sort by depth: early at -1, then late and tie at 2. The equal depths keep their
    // creation order, so late comes before tie. The overlays of late follow it directly in stack
    // order, wipe before ui, ahead of the next base.
    EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{&early, &late, &wipe, &ui, &tie}));
    // Turning an overlay back into a base (the undo before a load) takes it out of the drawing stack.
    wipe.SetRenderType(CameraRenderType::Base);
    // As a base, wipe sorts by its own depth of 0, between -1 and 2. It is still listed in the
    // stack of late but is not drawn a second time from there.
    EXPECT_EQ(Camera::DrawOrder(), (std::vector<Camera*>{&early, &wipe, &late, &ui, &tie}));
    early.SetEnabled(false);
    // With early disabled, the lowest depth left is the 0 of wipe.
    EXPECT_EQ(Camera::DrawOrder().front(), &wipe);
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // This camera is tagged and created first, yet disabled, so the search has to pass over it and
    // over the untagged one to reach the third.
    Camera& off = Make("Off");
    off.GetNode().SetTag(Camera::kMainCameraTag);
    off.SetEnabled(false);
    Make("Untagged");
    Camera& main = Make("Main");
    main.GetNode().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), &main);
}

TEST_F(CameraTest, ConvertsBetweenWorldViewportAndScreen) {
    Screen::SetResolution(1600, 900, false);
    Camera& camera = Make("Camera");
    camera.GetNode().GetTransform().SetPosition({10, 20, -10});
    camera.SetOrthographicSize(5);  // 10 units high, 16 / 9 × 10 wide
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // The orthographic size is half the height, so half the width is 5 × 16/9, about 8.89 units. A
    // point 5 above the centre is therefore the top edge, viewport y = 1. A point half of
    // halfWidth to the right gives 0.5 + 0.25 = 0.75. The viewport z is the distance from the
    // camera plane: world z 5 with the camera at -10 gives 15.
    const float halfWidth = 5.0f * (1600.0f / 900.0f);
    const Case cases[] = {
        {{10, 20, 0}, {0.5f, 0.5f, 10}},
        {{10, 25, 0}, {0.5f, 1.0f, 10}},
        {{10 - halfWidth, 15, 0}, {0.0f, 0.0f, 10}},
        {{10 + halfWidth / 2, 20, 5}, {0.75f, 0.5f, 15}},
    };
    for (const Case& c : cases) {
        const Vector3 v = camera.WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-5f);
        // Feeding the computed point back, depth included, must return the world point. The
        // tolerance is wider here because two conversions add up their rounding.
        const Vector3 back = camera.ViewportToWorldPoint(v);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        EXPECT_NEAR(back.z, c.world.z, 1e-4f);
    }
    // A viewport of the right half: screen points land there, and its aspect narrows the view.
    camera.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
    // Half of 1600 pixels starts at x = 800 and is 800 wide. The camera centre then lands at 800 +
    // 400 = 1200 on the screen.
    const Rect pixels = camera.PixelRect();
    EXPECT_EQ(pixels, (Rect{800, 0, 800, 900}));
    const Vector3 centre = camera.WorldToScreenPoint({10, 20, 0});
    EXPECT_FLOAT_EQ(centre.x, 1200.0f);
    EXPECT_FLOAT_EQ(centre.y, 450.0f);
    // The aspect is now 800/900, so half the width is about 4.44 units. A point that far right of
    // the centre sits on the right edge, at 800 + 800 = 1600.
    const Vector3 edge = camera.WorldToScreenPoint({10 + 5.0f * (800.0f / 900.0f), 20, 0});
    EXPECT_NEAR(edge.x, 1600.0f, 1e-3f);
    // Screen y 900 is the top, 5 units above the camera's 20, hence 25. The z passed in is a
    // depth, so 10 in front of a camera at -10 is world z 0.
    const Vector3 world = camera.ScreenToWorldPoint({1200, 900, 10});
    EXPECT_NEAR(world.y, 25.0f, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);
    EXPECT_THROW(camera.SetOrthographicSize(0), ArgumentOutOfRangeError);
}

TEST_F(CameraTest, ViewportsOutsideTheScreenAreClamped) {
    Screen::SetResolution(1000, 500, false);
    Camera& camera = Make("Camera");
    camera.SetViewportRect({-0.5f, 0.75f, 1.0f, 1.0f});
    // The rectangle spans x from -0.5 to 0.5 and y from 0.75 to 1.75. Cut to the screen, that
    // leaves 0 to 0.5 of 1000 pixels, which is 500, and 0.75 to 1 of 500, which is 375 to 500.
    EXPECT_EQ(camera.PixelRect(), (Rect{0, 375, 500, 125}));
    camera.SetViewportRect({2.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(camera.PixelRect().width, 0.0f);
    // Wholly off screen the width is 0, and the aspect then falls back to 1 instead of following
    // the empty rectangle.
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);
}

// Stands in for a display with a size limit. It records the request before capping it, so a test
// can compare what was asked with what was granted.
class FakeScreenBackend : public IScreenBackend {
public:
    Resolution Apply(Resolution size, FullScreenMode mode) override {
        applied.push_back({size, mode});
        return {std::min(size.width, 2560), std::min(size.height, 1440)};  // the largest the display takes
    }
    std::vector<Resolution> DisplayModes() const override { return {{800, 600}, {2560, 1440}}; }
    std::vector<std::pair<Resolution, FullScreenMode>> applied;
};

TEST_F(CameraTest, ScreenKeepsOrAppliesResolutionAndMode) {
    int changes = 0;
    auto connection = Screen::Changed().Connect([&] { ++changes; });
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);
    EXPECT_EQ(Screen::Resolutions(), Screen::Presets());
    Screen::SetResolution(1280, 720, true);
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Mode(), FullScreenMode::FullScreen);
    Screen::SetResolution(1280, 720, true);
    EXPECT_EQ(changes, 1);  // the same request again changes nothing
    EXPECT_THROW(Screen::SetResolution(0, 720, false), ArgumentOutOfRangeError);
    // The refused size is rejected before anything is stored, so the previous width stands.
    EXPECT_EQ(Screen::Width(), 1280);

    FakeScreenBackend backend;
    Screen::SetBackend(&backend);
    Screen::SetResolution(3840, 2160, FullScreenMode::Borderless);
    // Just one entry: installing the backend did not replay the earlier 1280 × 720 request to it.
    ASSERT_EQ(backend.applied.size(), 1u);
    EXPECT_EQ(backend.applied[0].second, FullScreenMode::Borderless);
    EXPECT_EQ(Screen::Width(), 2560);  // what the window really got
    EXPECT_EQ(Screen::Height(), 1440);
    EXPECT_EQ(Screen::Resolutions(), (std::vector<Resolution>{{800, 600}, {2560, 1440}}));
    Screen::NotifySize(1000, 700);  // the user resized the window
    EXPECT_EQ(Screen::Width(), 1000);
    EXPECT_EQ(Screen::Mode(), FullScreenMode::Borderless);
    // The three changes are the first 1280 × 720, the capped 3840 × 2160 and the resize reported
    // by the window. The repeat, the refused size and the backend swap added none.
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace Zelt::Engine::Test
