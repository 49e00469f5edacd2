/*
 * Checks the two components that drive a full-screen fade image: EventFadeWipe, which colours it
 * through its material, and FadeShaderParameterBridge, which copies range and scale into the
 * material each frame. The fixture builds the canvas and an image without a material, and each
 * test adds the component it needs. Results are read from the material and, for colours, also from
 * a pixel drawn in software.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/wipe/FadeWipe.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/testkit/UiNodes.h"
#include "engine/ui/Graphic.h"

namespace Zelt::App::Wipe {
namespace {

using namespace Engine;

using Engine::Test::SameColor;

// A full-screen white image on a canvas, as the fade templates have.
class FadeWipeTest : public ::testing::Test {
protected:
    FadeWipeTest() {
        SceneNode& canvas = Engine::Test::MakeCanvas("Canvas", 0);
        const Rect screen = RectTransform::ScreenRect();
        node = &Engine::Test::Box("Fade", canvas, {0, 0, screen.width, screen.height});
        image = &node->AddComponent<Ui::Image>();
    }

    // Draws into a small 64 by 36 target and reads its middle pixel, which a full-screen image
    // covers, so the colour is checked as drawn and not just as stored.
    Color DrawnCentre() {
        SoftwareRenderer renderer(nullptr, 64, 36);
        renderer.Draw();
        return renderer.GetPixel(32, 18);
    }

    // Members are built before the constructor body runs, so the app already exists when the nodes
    // are created.
    Engine::Test::TestApp app;
    SceneNode* node = nullptr;
    Ui::Image* image = nullptr;
};

TEST_F(FadeWipeTest, TheFadeColourGoesToAPrivateCopyOfTheImagesMaterial) {
    auto shared = std::make_shared<Material>(Shader::Find("UI/Default"), "Fade");
    shared->SetColor("_Color", Color::White());
    image->SetMaterial(shared);
    auto& wipe = node->AddComponent<EventFadeWipe>();
    wipe.SetImage(image);

    wipe.SetColor(Color(1, 0, 0, 1));
    const Material* copy = image->Material().get();
    EXPECT_NE(copy, shared.get());
    EXPECT_EQ(copy->Name(), "Fade (Instance)");
    EXPECT_TRUE(SameColor(shared->GetColor("_Color"), Color::White()));  // the shared one is untouched
    wipe.SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(image->Material().get(), copy);  // later uses reuse the copy
    EXPECT_TRUE(SameColor(wipe.Color(), Color(0, 0, 1, 1)));
    EXPECT_TRUE(SameColor(DrawnCentre(), Color(0, 0, 1, 1)));
}

TEST_F(FadeWipeTest, AnImageWithoutMaterialGetsOneAndAWipeWithoutImageDoesNothing) {
    auto& wipe = node->AddComponent<EventFadeWipe>();
    wipe.SetImage(image);
    EXPECT_TRUE(SameColor(wipe.Color(), Color::White()));
    // The image has a material before the first SetColor, and the wipe reads white until then.
    ASSERT_NE(image->Material(), nullptr);
    wipe.SetColor(Color(0, 1, 0, 1));
    EXPECT_TRUE(SameColor(DrawnCentre(), Color(0, 1, 0, 1)));

    auto& bare = SceneNode::Create("Bare").AddComponent<EventFadeWipe>();
    bare.SetColor(Color(1, 0, 0, 1));
    // With no image there is nowhere to keep the colour, so the getter still returns a default
    // Color after the set.
    EXPECT_TRUE(SameColor(bare.Color(), Color{}));
}

TEST_F(FadeWipeTest, TheBridgeWritesRangeAndScaleEveryFrame) {
    auto material = std::make_shared<Material>(Shader::Find("UI/Default"), "Dissolve");
    image->SetMaterial(material);
    // Adding the bridge to an inactive node delays its awake until the flag and scale are set; on
    // an active node it would awake before them.
    node->SetActive(false);
    auto& bridge = node->AddComponent<FadeShaderParameterBridge>();
    bridge.SetPlayOnAwakeRangeZero(true);
    bridge.SetScale(0.25f);
    node->SetActive(true);  // awakes here: the range starts at 0
    app.StepFrames(1);
    EXPECT_EQ(material->GetFloat("_Range"), 0.0f);
    EXPECT_EQ(material->GetFloat("_Scale"), 0.25f);
    bridge.SetRange(0.5f);  // as a template's animation would
    app.StepFrames(1);
    // The values land in the very material given to the image, not in a private copy as with
    // EventFadeWipe.
    EXPECT_EQ(material->GetFloat("_Range"), 0.5f);
}

TEST_F(FadeWipeTest, TheBridgeLeavesAnImageWithoutMaterialAlone) {
    node->AddComponent<FadeShaderParameterBridge>();
    app.StepFrames(2);
    EXPECT_EQ(image->Material(), nullptr);
    // Exceptions thrown during a frame are looked for in the log, since the test would not see
    // them otherwise.
    EXPECT_TRUE(app.Log().Lines(LogLevel::Exception).empty());
}

}  // namespace
}  // namespace Zelt::App::Wipe
