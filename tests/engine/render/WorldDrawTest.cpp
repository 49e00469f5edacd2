#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedRenderer.h"
#include "engine/render/SpriteView.h"
#include "engine/render/Texture.h"
#include "engine/render/Trail.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Lifecycle.h"

namespace Zelt::Engine::Test {
namespace {

// The 200 × 100 screen of RenderTest. A camera at (x, y, -10) with the default half height 5 shows
// 20 × 10 world units: 10 pixels a unit, its position at the screen's centre (100, 50).
class WorldDrawTest : public RenderTest {
protected:
    WorldDrawTest() {
        // The cameras' aspect follows the screen; make it the layout's so the world is not stretched.
        Screen::SetResolution(200, 100, false);
        RenderSettings::Reset();
        RenderAssets::EnsureRegistered();
        Solid("Test/White", 0xFFFFFFFF);
        Solid("Test/Red", 0xFF0000FF);
        Solid("Test/Green", 0x00FF00FF);
        // Left half red, right half blue: shows flips.
        Stowage::RegisterBuilder<Sprite>("Test/Halves", [] {
            std::vector<std::uint32_t> pixels;
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) pixels.push_back(x < 2 ? 0xFF0000FF : 0x0000FFFF);
            }
            return Sprite::FromPixels(4, 4, pixels);
        });
    }
    ~WorldDrawTest() override { RenderSettings::Reset(); }

    static void Solid(const std::string& key, std::uint32_t rgba) {
        Stowage::RegisterBuilder<Sprite>(key, [rgba] {
            std::vector<std::uint32_t> pixels(16, rgba);
            return Sprite::FromPixels(4, 4, pixels);
        });
    }

    // A band along y = 50 of the last drawing, red near x = 155 (newest), blue near x = 45 (oldest), still
    // inside 8 pixels off its line.
    void ExpectRedToBlueBand() const {
        const Color newest = At(155, 50), oldest = At(45, 50);
        EXPECT_GT(newest.r, 0.8f);
        EXPECT_LT(newest.b, 0.2f);
        EXPECT_GT(oldest.b, 0.8f);
        EXPECT_LT(oldest.r, 0.2f);
        EXPECT_GT(At(100, 58).r + At(100, 58).b, 0.9f);
    }

    static Camera& MakeCamera(const std::string& name, Vector3 position = {0, 0, -10}) {
        SceneNode& node = SceneNode::Create(name);
        node.GetTransform().SetLocalPosition(position);
        return node.AddComponent<Camera>();
    }

    // A 4 × 4 picture at `ppu` pixels a unit: 2 × 2 units (20 × 20 screen pixels) at the default 2.
    static SpriteView& MakeSprite(const std::string& name, const std::string& key, Vector3 position, float ppu = 2.0f) {
        SceneNode& node = SceneNode::Create(name);
        node.GetTransform().SetLocalPosition(position);
        auto& view = node.AddComponent<SpriteView>();
        view.SetSprite(key);
        view.SetPixelsPerUnit(ppu);
        return view;
    }

    // Draws once to start the loads, lets them finish, draws again.
    SoftwareRenderer& DrawLoaded() {
        Draw();
        app.StepFrames(2);
        return Draw();
    }
};

TEST_F(WorldDrawTest, SpritesDrawCentredOnTheirNodeThroughAnOffsetCamera) {
    MakeCamera("Main", {3, 1, -10});
    MakeSprite("AtCamera", "Test/White", {3, 1, 0});
    MakeSprite("AtOrigin", "Test/Red", {0, 0, 0});
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(100, 50), kWhite));
    EXPECT_TRUE(SameColor(At(91, 41), kWhite));    // inside the 20 × 20 square
    EXPECT_TRUE(SameColor(At(112, 50), kBlack));   // beyond its right edge
    EXPECT_TRUE(SameColor(At(70, 40), kRed));      // (-3, -1) from the camera: 30 px left, 10 px down
    EXPECT_TRUE(SameColor(At(70, 53), kBlack));
    EXPECT_TRUE(SameColor(At(58, 40), kBlack));
}

TEST_F(WorldDrawTest, PixelsPerUnitScaleAndFlipsMirror) {
    MakeCamera("Main");
    MakeSprite("Big", "Test/Halves", {-5, 0, 0}, 1.0f);  // 4 units = 40 px wide, red on the left
    MakeSprite("Flipped", "Test/Halves", {5, 0, 0}, 1.0f).SetFlipX(true);
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(35, 50), kRed));
    EXPECT_TRUE(SameColor(At(65, 50), kBlue));
    EXPECT_TRUE(SameColor(At(82, 50), kBlack));
    EXPECT_TRUE(SameColor(At(135, 50), kBlue));
    EXPECT_TRUE(SameColor(At(165, 50), kRed));
}

TEST_F(WorldDrawTest, AnOverlayCameraDrawsItsLayersIntoItsViewportOnly) {
    Camera& base = MakeCamera("Base");
    base.SetBackgroundColor(kGreen);
    base.SetCullingMask(~(1 << 3));
    Camera& overlay = MakeCamera("Overlay");
    overlay.SetRenderType(CameraRenderType::Overlay);
    overlay.SetClearFlags(CameraClearFlags::Nothing);
    overlay.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});  // the right half, 100 × 100: 10 × 10 units
    overlay.SetCullingMask(1 << 3);
    base.AddToStack(overlay);
    MakeSprite("Centre", "Test/White", {0, 0, 0}).GetNode().SetLayer(3);
    MakeSprite("Edge", "Test/Red", {-5, 2, 0}).GetNode().SetLayer(3);  // straddles the viewport's left edge
    MakeSprite("World", "Test/Red", {-6, -3, 0});                       // layer 0: the base camera's
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(150, 50), kWhite));  // the overlay's centre
    EXPECT_TRUE(SameColor(At(100, 50), kGreen));  // the base camera does not draw layer 3
    EXPECT_TRUE(SameColor(At(105, 70), kRed));
    EXPECT_TRUE(SameColor(At(95, 70), kGreen));   // clipped to the overlay's viewport
    EXPECT_TRUE(SameColor(At(40, 20), kRed));     // the base camera's own sprite
}

TEST_F(WorldDrawTest, HiddenRenderersDoNotDraw) {
    Camera& camera = MakeCamera("Main");
    camera.SetCullingMask(~(1 << 5));
    MakeSprite("Culled", "Test/White", {-6, 0, 0}).GetNode().SetLayer(5);
    MakeSprite("Disabled", "Test/White", {-2, 0, 0}).SetEnabled(false);
    MakeSprite("Inactive", "Test/White", {2, 0, 0}).GetNode().SetActive(false);
    MakeSprite("Behind", "Test/White", {6, 0, -20});
    MakeSprite("Shown", "Test/White", {0, 3, 0});
    DrawLoaded();
    for (float x : {40.0f, 80.0f, 120.0f, 160.0f}) EXPECT_TRUE(SameColor(At(x, 50), kBlack)) << x;
    EXPECT_TRUE(SameColor(At(100, 80), kWhite));
    // Outside the view: not in the list at all.
    MakeSprite("FarAway", "Test/White", {40, 0, 0});
    int world = 0;
    for (const DrawCommand& cmd : BuildDrawList(*sprites, {200, 100})) {
        if (cmd.kind == DrawKind::Image && cmd.node && cmd.node->Name() == "FarAway") ++world;
    }
    EXPECT_EQ(world, 0);
}

TEST_F(WorldDrawTest, SortingOrderFirstThenFartherFirstThenCreationOrder) {
    MakeCamera("Main");
    struct Case {
        int orderA, orderB;
        float zA, zB;
        Color top;
    };
    // A is red and made first; B is green.
    const Case cases[] = {
        {0, 0, 0, 0, kGreen},  // a tie: the later one on top
        {0, 0, -2, 3, kRed},   // A is nearer
        {0, 0, 3, -2, kGreen},
        {1, 0, 5, -5, kRed},   // the higher order wins over depth
        {0, 1, -5, 5, kGreen},
    };
    auto& a = MakeSprite("A", "Test/Red", {0, 0, 0});
    auto& b = MakeSprite("B", "Test/Green", {0, 0, 0});
    for (const Case& c : cases) {
        a.SetSortingOrder(c.orderA);
        b.SetSortingOrder(c.orderB);
        a.GetNode().GetTransform().SetLocalPosition({0, 0, c.zA});
        b.GetNode().GetTransform().SetLocalPosition({0, 0, c.zB});
        DrawLoaded();
        EXPECT_TRUE(SameColor(At(100, 50), c.top)) << c.orderA << " " << c.orderB << " " << c.zA << " " << c.zB;
    }
}

TEST_F(WorldDrawTest, MaterialBlockAndViewColoursMultiply) {
    MakeCamera("Main");
    auto material = std::make_shared<Material>(Shader::Find(Shader::kSpritesDefault), "Tint");
    material->SetColor("_Color", Color(1, 0.5f, 1, 1));
    auto& view = MakeSprite("Tinted", "Test/White", {-5, 0, 0});
    view.SetSharedMaterial(material);
    view.SetColor(Color(0.5f, 1, 1, 1));
    auto& blocked = MakeSprite("Blocked", "Test/White", {5, 0, 0});
    blocked.SetSharedMaterial(material);
    PropertyBlock block;
    block.SetColor("_Color", Color(1, 1, 0.5f, 1));
    blocked.SetPropertyBlock(block);
    DrawLoaded();
    const Color tinted = At(50, 50);
    EXPECT_NEAR(tinted.r, 0.5f, 2.0f / 255.0f);
    EXPECT_NEAR(tinted.g, 0.5f, 2.0f / 255.0f);
    EXPECT_NEAR(tinted.b, 1.0f, 2.0f / 255.0f);
    const Color both = At(150, 50);
    EXPECT_NEAR(both.g, 0.5f, 2.0f / 255.0f);
    EXPECT_NEAR(both.b, 0.5f, 2.0f / 255.0f);
    // The renderer's own copy changes only this renderer.
    view.Material()->SetColor("_Color", kWhite);
    Draw();
    EXPECT_TRUE(SameColor(At(50, 50), Color(0.5f, 1, 1, 1)));
    EXPECT_NEAR(At(150, 50).g, 0.5f, 2.0f / 255.0f);
}

TEST_F(WorldDrawTest, PictureComesFromTheBlockThenTheMaterialThenTheSprite) {
    MakeCamera("Main");
    auto keyed = std::make_shared<Material>(Shader::Find(Shader::kSpritesDefault), "Keyed");
    keyed->SetTextureKey("_MainTex", "Test/Green");
    auto& byMaterial = MakeSprite("ByMaterial", "Test/White", {-6, 0, 0});
    byMaterial.SetSharedMaterial(keyed);
    auto& byBlock = MakeSprite("ByBlock", "Test/White", {0, 0, 0});
    byBlock.SetSharedMaterial(keyed);
    PropertyBlock block;
    const std::uint32_t blue[16] = {0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF,
                                    0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF,
                                    0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF};
    block.SetTexture("_MainTex", Texture::FromPixels(4, 4, blue));
    byBlock.SetPropertyBlock(block);
    MakeSprite("BySprite", "Test/Red", {6, 0, 0});
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(40, 50), kGreen));
    EXPECT_TRUE(SameColor(At(100, 50), kBlue));
    EXPECT_TRUE(SameColor(At(160, 50), kRed));
}

TEST_F(WorldDrawTest, LightsTintWorldSpritesButNotCanvases) {
    MakeCamera("Main");
    MakeSprite("Lit", "Test/White", {0, 0, 0});
    ColorBox("Ui", *canvas, {0, 0, 20, 20}, kWhite);
    auto& stage = SceneNode::Create("Stage").AddComponent<Light>();
    stage.SetColor(Color(1, 0.5f, 0.5f, 1));
    stage.SetIntensity(0.5f);
    auto& second = SceneNode::Create("Second").AddComponent<Light>();
    second.SetColor(Color(1, 1, 0.5f, 1));
    DrawLoaded();
    const Color lit = At(100, 50);
    EXPECT_NEAR(lit.r, 0.5f, 2.0f / 255.0f);
    EXPECT_NEAR(lit.g, 0.25f, 2.0f / 255.0f);
    EXPECT_NEAR(lit.b, 0.125f, 2.0f / 255.0f);
    EXPECT_TRUE(SameColor(At(10, 10), kWhite));
    second.SetEnabled(false);
    stage.SetIntensity(1.0f);
    Draw();
    EXPECT_TRUE(SameColor(At(100, 50), Color(1, 0.5f, 0.5f, 1)));
    Destroy(stage.GetNode());
    Destroy(second.GetNode());
    app.StepFrames(1);
    Draw();
    EXPECT_TRUE(SameColor(At(100, 50), kWhite));  // no light: untinted
}

TEST_F(WorldDrawTest, FogBlendsTowardItsColourByDistance) {
    MakeCamera("Main");
    MakeSprite("Near", "Test/White", {-5, 0, -10});  // at the camera's plane: distance 0
    MakeSprite("Mid", "Test/White", {0, 0, 0});      // distance 10
    MakeSprite("Far", "Test/White", {5, 0, 20});     // distance 30, past the end
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(kBlue);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogStartDistance(0.0f);
    RenderSettings::SetFogEndDistance(20.0f);
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(50, 50), kWhite));
    EXPECT_TRUE(SameColor(At(100, 50), Color(0.5f, 0.5f, 1, 1)));
    EXPECT_TRUE(SameColor(At(150, 50), kBlue));
    RenderSettings::SetFogMode(FogMode::Exponential);
    RenderSettings::SetFogDensity(std::log(2.0f) / 10.0f);  // half at distance 10
    Draw();
    EXPECT_TRUE(SameColor(At(100, 50), Color(0.5f, 0.5f, 1, 1)));
    RenderSettings::SetFog(false);
    Draw();
    EXPECT_TRUE(SameColor(At(150, 50), kWhite));
}

TEST_F(WorldDrawTest, SkinnedRenderersDrawTheirBakedQuad) {
    MakeCamera("Main");
    SceneNode& body = SceneNode::Create("Body");
    body.GetTransform().SetLocalPosition({-4, 0, 0});
    auto& skinned = body.AddComponent<SkinnedRenderer>();
    skinned.SetSprite("Test/Red");
    skinned.SetSize({4, 2});
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(60, 50), kRed));
    EXPECT_TRUE(SameColor(At(41, 59), kRed));
    EXPECT_TRUE(SameColor(At(60, 62), kBlack));
    EXPECT_TRUE(SameColor(At(38, 50), kBlack));
}

TEST_F(WorldDrawTest, MaterialMainColourTintsUiGraphics) {
    auto material = std::make_shared<Material>(Shader::Find(Shader::kUiDefault), "Flash");
    material->SetColor("_Color", Color(1, 0.5f, 0, 1));
    auto& image = ColorBox("Image", *canvas, {0, 0, 100, 100}, Color(0.5f, 1, 1, 1));
    image.SetMaterial(material);
    ColorBox("Plain", *canvas, {100, 0, 100, 100}, kWhite);
    Draw();
    EXPECT_TRUE(SameColor(At(50, 50), Color(0.5f, 0.5f, 0, 1)));
    EXPECT_TRUE(SameColor(At(150, 50), kWhite));
    // A view's own copy written every frame changes only the graphic holding it.
    auto copy = std::make_shared<Material>(*material);
    image.SetMaterial(copy);
    copy->SetFloat("_CircleMaskSize", 0.8f);
    copy->SetColor("_Color", kWhite);
    Draw();
    EXPECT_TRUE(SameColor(At(50, 50), Color(0.5f, 1, 1, 1)));
    EXPECT_EQ(material->GetColor("_Color"), Color(1, 0.5f, 0, 1));
}

TEST_F(WorldDrawTest, PassesBracketEachCameraAndTheUiInDrawOrder) {
    Camera& base = MakeCamera("Base");
    Camera& overlay = MakeCamera("Overlay");
    overlay.SetRenderType(CameraRenderType::Overlay);
    overlay.SetClearFlags(CameraClearFlags::Nothing);
    base.AddToStack(overlay);
    Camera& empty = MakeCamera("Empty");
    empty.SetDepth(5);
    empty.SetViewportRect({0, 0, 0, 0});  // draws nothing, runs no passes
    MakeSprite("Sprite", "Test/White", {0, 0, 0});
    ColorBox("Ui", *canvas, {0, 0, 10, 10}, kWhite);
    // A backdrop canvas sorts before the ordinary one, and the backdrop passes run between them.
    ColorBox("Backdrop", MakeCanvas("Backdrop", -1), {0, 0, 10, 10}, kWhite);
    DrawLoaded();
    struct Step {
        DrawKind kind;
        const Camera* camera;
        RenderPassEvent event;
    };
    std::vector<Step> steps;
    for (const DrawCommand& cmd : BuildDrawList(*sprites, {200, 100})) steps.push_back({cmd.kind, cmd.camera, cmd.passEvent});
    const std::vector<std::pair<DrawKind, const Camera*>> expected = {
        {DrawKind::Fill, nullptr},  {DrawKind::Pass, &base},    {DrawKind::Pass, &base},  {DrawKind::Image, nullptr},
        {DrawKind::Pass, &overlay}, {DrawKind::Pass, &overlay}, {DrawKind::Image, nullptr}, {DrawKind::Fill, nullptr},
        {DrawKind::Pass, &base},    {DrawKind::Pass, &overlay}, {DrawKind::Fill, nullptr}, {DrawKind::Pass, &base},
        {DrawKind::Pass, &overlay},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, expected[i].first) << i;
        EXPECT_EQ(steps[i].camera, expected[i].second) << i;
    }
    EXPECT_EQ(steps[1].event, RenderPassEvent::AfterSky);
    EXPECT_EQ(steps[2].event, RenderPassEvent::BeforeTransparents);
    EXPECT_EQ(steps[8].event, RenderPassEvent::AfterBackdrop);
    EXPECT_EQ(steps[9].event, RenderPassEvent::AfterBackdrop);
    EXPECT_EQ(steps[11].event, RenderPassEvent::AfterUi);
    EXPECT_EQ(steps[12].event, RenderPassEvent::AfterUi);
}

TEST_F(WorldDrawTest, ALargerTargetScalesWorldSpritesLikeCanvases) {
    MakeCamera("Main");
    MakeSprite("Sprite", "Test/White", {2, 1, 0});  // screen pixels 110..130 × 50..70 from the bottom
    DrawLoaded();
    for (const DrawCommand& cmd : BuildDrawList(*sprites, {400, 200})) {
        if (cmd.kind != DrawKind::Image) continue;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawVertex& v : cmd.vertices) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        EXPECT_NEAR(minX, 220.0f, 1e-3f);
        EXPECT_NEAR(maxX, 260.0f, 1e-3f);
        EXPECT_NEAR(minY, 60.0f, 1e-3f);  // y down: 200 - 2 × 70
        EXPECT_NEAR(maxY, 100.0f, 1e-3f);
        return;
    }
    ADD_FAILURE() << "no world sprite drawn";
}

TEST(Camera, RendererIndexDefaultsToThePipelineAndIsCopied) {
    TestApp app;
    auto& camera = SceneNode::Create("Cam").AddComponent<Camera>();
    EXPECT_EQ(camera.RendererIndex(), -1);
    camera.SetRendererIndex(1);
    EXPECT_EQ(camera.GetNode().Clone().GetComponent<Camera>()->RendererIndex(), 1);
}

// A trail swept from x = -6 to x = 6 draws a band 2 units (20 px) wide along its path, red at the newest
// point and blue at the oldest; a camera that culls its layer does not draw it.
TEST_F(WorldDrawTest, TrailsDrawABandAlongTheirPathColouredFromNewestToOldest) {
    Camera& camera = MakeCamera("Main");
    SceneNode& node = SceneNode::Create("Flight");
    node.GetTransform().SetLocalPosition({-6, 0, 0});
    auto& trail = node.AddComponent<Trail>();
    trail.SetWidths(2.0f, 2.0f);
    trail.SetColors(kRed, kBlue);
    for (float x = -6.0f; x <= 6.0f; x += 2.0f) {
        node.GetTransform().SetLocalPosition({x, 0, 0});
        app.StepFrames(1);
    }
    ASSERT_EQ(trail.PositionCount(), 7);
    Draw();
    ExpectRedToBlueBand();
    EXPECT_TRUE(SameColor(At(100, 62), kBlack));     // past it
    EXPECT_TRUE(SameColor(At(20, 50), kBlack));      // before the oldest point

    node.SetLayer(3);
    camera.SetCullingMask(~(1 << 3));
    Draw();
    EXPECT_TRUE(SameColor(At(100, 50), kBlack));
}

// Under an overlay canvas a trail's points are canvas positions: swept from x = 40 to 160 it draws a band
// 20 layout units wide in the canvas pass, over the panel it sits under and below the later sibling, once
// (the camera that sees its layer leaves it to the canvas).
TEST_F(WorldDrawTest, TrailsUnderAnOverlayCanvasDrawInItsPassInScreenSpace) {
    MakeCamera("Main");
    ColorBox("Panel", *canvas, {0, 0, 200, 100}, kGreen);
    SceneNode& node = SceneNode::Create("Flight", canvas);
    node.GetTransform().SetPosition({40, 50, 0});
    auto& trail = node.AddComponent<Trail>();
    trail.SetWidths(20.0f, 20.0f);
    trail.SetMinVertexDistance(1.0f);
    trail.SetColors(kRed, kBlue);
    ColorBox("Cover", *canvas, {170, 0, 30, 100}, kWhite);
    for (float x = 40.0f; x <= 160.0f; x += 20.0f) {
        node.GetTransform().SetPosition({x, 50, 0});
        app.StepFrames(1);
    }
    ASSERT_EQ(trail.PositionCount(), 7);
    ASSERT_FLOAT_EQ(trail.GetPosition(6).x, 160.0f);
    Draw();
    ExpectRedToBlueBand();
    EXPECT_TRUE(SameColor(At(100, 62), kGreen));     // past it: the panel
    EXPECT_TRUE(SameColor(At(20, 50), kGreen));      // before the oldest point
    EXPECT_TRUE(SameColor(At(175, 50), kWhite));     // the later sibling covers the band's end

    int drawn = 0;
    for (const DrawCommand& cmd : BuildDrawList(*sprites, {200, 100})) drawn += cmd.node == &node ? 1 : 0;
    EXPECT_EQ(drawn, 1);
}

// A camera clearing to the sky shows the render settings' sky material: its texture stretched and tinted,
// its colour without a texture, and the background colour while no sky is set.
TEST_F(WorldDrawTest, SkyboxCamerasShowTheSkyMaterial) {
    Camera& camera = MakeCamera("Main");
    camera.SetClearFlags(CameraClearFlags::Skybox);
    camera.SetBackgroundColor(kGreen);
    Draw();
    EXPECT_TRUE(SameColor(At(100, 50), kGreen));

    auto sky = std::make_shared<Material>(Shader::Find("Sprites/Default"), "Sky");
    sky->SetColor("_Color", kBlue);
    RenderSettings::SetSkybox(sky);
    Draw();
    EXPECT_TRUE(SameColor(At(100, 50), kBlue));

    // Left half red, right half blue, tinted to half brightness.
    sky->SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.0f));
    sky->SetTextureKey("_MainTex", "Test/Halves");
    DrawLoaded();
    EXPECT_TRUE(SameColor(At(20, 50), Color(0.5f, 0, 0, 1), 3.0f / 255.0f));
    EXPECT_TRUE(SameColor(At(180, 50), Color(0, 0, 0.5f, 1), 3.0f / 255.0f));
}

}  // namespace
}  // namespace Zelt::Engine::Test
