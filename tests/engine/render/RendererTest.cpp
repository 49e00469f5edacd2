/*
 * Checks the software renderer by drawing small scenes and sampling points whose colour tells
 * which box, texel or glyph ended up there. Most tests use the RenderTest fixture; the radial
 * polygon and the colour parser are called directly. Sprites load over frames, so those tests draw
 * once to request them, step the app, and draw again. The last test runs the application itself
 * and reads its screenshots back from disk.
 */
#include <fstream>

#include "engine/assets/Stowage.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/render/RenderTestSupport.h"

namespace Zelt::Engine::Test {
namespace {

TEST_F(RenderTest, CanvasesDrawBySortingOrderAndTreesInPreOrder) {
    // Created first but sorted last: the top canvas wins where they overlap.
    SceneNode& top = MakeCanvas("Top", 5);
    // Covers x 50 to 100, the right half of Under, so x 75 shows which canvas was drawn last and x
    // 25 shows Under alone.
    ColorBox("TopBox", top, {50, 0, 50, 100}, kBlue);
    ColorBox("Under", *canvas, {0, 0, 100, 100}, kRed);
    // A later sibling covers an earlier one; a child covers its parent.
    auto& parent = ColorBox("Parent", *canvas, {120, 0, 60, 100}, kRed);
    // Child rectangles are relative to the parent: this one spans x 120 to 150 and y 0 to 50 on
    // the screen, leaving the parent's red visible at x 170.
    ColorBox("Child", parent.GetNode(), {0, 0, 30, 50}, kGreen);
    Draw();
    EXPECT_TRUE(SameColor(At(25, 50), kRed));
    EXPECT_TRUE(SameColor(At(75, 50), kBlue));
    EXPECT_TRUE(SameColor(At(130, 20), kGreen));
    EXPECT_TRUE(SameColor(At(170, 20), kRed));
    EXPECT_TRUE(SameColor(At(190, 50), kBlack));
}

TEST_F(RenderTest, NestedCanvasWithOwnSortingDrawsInItsOwnOrder) {
    SceneNode& nested = MakeCanvas("Nested", -1, canvas);
    nested.GetComponent<Ui::Canvas>()->SetOverrideSorting(true);
    ColorBox("Below", nested, {0, 0, 100, 100}, kGreen);
    ColorBox("Above", *canvas, {50, 0, 100, 100}, kRed);
    Draw();
    // Only the nested box reaches x 25, so this proves that it was drawn at all; the boxes overlap
    // from x 50 to 100, where the order decides.
    EXPECT_TRUE(SameColor(At(25, 50), kGreen));
    EXPECT_TRUE(SameColor(At(75, 50), kRed));  // order -1 goes under order 0 although it is a child
}

TEST_F(RenderTest, InactiveNodesAndDisabledGraphicsDoNotDraw) {
    ColorBox("Hidden", *canvas, {0, 0, 50, 100}, kRed).GetNode().SetActive(false);
    ColorBox("Off", *canvas, {50, 0, 50, 100}, kRed).SetEnabled(false);
    // Proves that drawing took place, so the two black points are not just the result of an empty
    // picture.
    ColorBox("Holder", *canvas, {100, 0, 50, 100}, kGreen);
    Draw();
    EXPECT_TRUE(SameColor(At(25, 50), kBlack));
    EXPECT_TRUE(SameColor(At(75, 50), kBlack));
    EXPECT_TRUE(SameColor(At(125, 50), kGreen));
}

TEST_F(RenderTest, MasksClipTheirSubtreeAndMayHideTheirGraphic) {
    auto& maskImage = ColorBox("Mask", *canvas, {20, 20, 40, 40}, kBlue);
    maskImage.GetNode().AddComponent<Ui::Mask>();
    // On the screen this spans x 0 to 200 and y 0 to 30. Clipped to the mask (20 to 60 both ways),
    // only y 20 to 30 of it remains, so y 25 is red and y 55 still shows the mask's blue.
    ColorBox("Inside", maskImage.GetNode(), {-20, -20, 200, 30}, kRed);  // spills past the mask
    auto& hidden = ColorBox("HiddenMask", *canvas, {120, 20, 40, 40}, kBlue);
    hidden.GetNode().AddComponent<Ui::Mask>().SetShowMaskGraphic(false);
    ColorBox("Shown", hidden.GetNode(), {0, 0, 20, 40}, kGreen);
    Draw();
    EXPECT_TRUE(SameColor(At(30, 25), kRed));
    EXPECT_TRUE(SameColor(At(30, 55), kBlue));
    EXPECT_TRUE(SameColor(At(10, 25), kBlack));   // left of the mask
    EXPECT_TRUE(SameColor(At(80, 25), kBlack));   // right of it
    EXPECT_TRUE(SameColor(At(130, 30), kGreen));
    EXPECT_TRUE(SameColor(At(150, 30), kBlack));  // the mask's own graphic is hidden
}

TEST_F(RenderTest, CanvasGroupAlphaFadesTheSubtree) {
    auto& group = canvas->AddComponent<Ui::CanvasGroup>();
    group.SetAlpha(0.5f);
    ColorBox("Faded", *canvas, {0, 0, 100, 100}, Color(1, 1, 1, 1));
    Draw();
    const Color c = At(50, 50);
    // White at half alpha over black gives 0.5, which has no exact 8-bit value, hence the
    // tolerance of two steps.
    EXPECT_NEAR(c.r, 0.5f, 2.0f / 255.0f);
    EXPECT_NEAR(c.g, 0.5f, 2.0f / 255.0f);
}

TEST_F(RenderTest, LinearFillsCoverTheirShare) {
    auto& horizontal = ColorBox("H", *canvas, {0, 0, 100, 50}, kRed);
    horizontal.SetType(Ui::ImageType::Filled);
    horizontal.SetFillMethod(Ui::FillMethod::Horizontal);
    horizontal.SetFillOrigin(1);  // from the right
    // A quarter of 100 from the right is x 75 to 100, so x 90 is filled and x 60 is not.
    horizontal.SetFillAmount(0.25f);
    auto& vertical = ColorBox("V", *canvas, {100, 0, 100, 100}, kGreen);
    vertical.SetType(Ui::ImageType::Filled);
    vertical.SetFillMethod(Ui::FillMethod::Vertical);
    // No origin is set here; the checks expect the fill to rise from the bottom, covering y 0 to
    // 50.
    vertical.SetFillAmount(0.5f);
    Draw();
    EXPECT_TRUE(SameColor(At(90, 25), kRed));
    EXPECT_TRUE(SameColor(At(60, 25), kBlack));
    EXPECT_TRUE(SameColor(At(150, 25), kGreen));
    EXPECT_TRUE(SameColor(At(150, 75), kBlack));
}

TEST(RadialFillPolygon, CoversTheSweptPartOfTheRectangle) {
    const Rect r{0, 0, 100, 100};
    struct Case {
        Ui::FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        Vector2 inside;
        Vector2 outside;
    };
    // Each case pairs a point in the swept part with one outside it, so a sweep in the wrong
    // direction or from the wrong edge fails.
    const Case cases[] = {
        // From the bottom, clockwise: half covers the left half.
        {Ui::FillMethod::Radial360, 0, 0.5f, true, {25, 50}, {75, 50}},
        {Ui::FillMethod::Radial360, 0, 0.5f, false, {75, 50}, {25, 50}},
        // From the top, clockwise, a quarter: the top-right quarter.
        {Ui::FillMethod::Radial360, 2, 0.25f, true, {75, 75}, {25, 75}},
        // Half of a half-circle from the bottom edge, clockwise: the left quarter wedge.
        {Ui::FillMethod::Radial180, 0, 0.5f, true, {10, 40}, {90, 40}},
        // Half of a quarter from the bottom-left corner, clockwise: above the diagonal.
        {Ui::FillMethod::Radial90, 0, 0.5f, true, {20, 80}, {80, 20}},
    };
    for (const Case& c : cases) {
        const auto polygon = RadialFillPolygon(r, c.method, c.origin, c.amount, c.clockwise);
        // A fan needs at least three points to hold one triangle; a failure here ends the test.
        ASSERT_GE(polygon.size(), 3u);
        // Splits the polygon into triangles that share point 0 and looks for one containing p. A
        // point is inside when the three cross products have the same sign; both signs are
        // accepted because the winding may run either way, and zero counts, so edges are inside.
        // For the triangle (50, 50), (0, 0), (0, 100) and the point (25, 50) they are -1250, -2500
        // and -1250: inside.
        const auto inFan = [&](Vector2 p) {
            for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
                const Vector2 a = polygon[0], b = polygon[i], d = polygon[i + 1];
                const auto cross = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
                const float c1 = cross(a, b, p), c2 = cross(b, d, p), c3 = cross(d, a, p);
                if ((c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0)) return true;
            }
            return false;
        };
        EXPECT_TRUE(inFan(c.inside)) << static_cast<int>(c.method) << " origin " << c.origin;
        EXPECT_FALSE(inFan(c.outside)) << static_cast<int>(c.method) << " origin " << c.origin;
    }
    EXPECT_TRUE(RadialFillPolygon(r, Ui::FillMethod::Radial360, 0, 0.0f, true).empty());
    // A full sweep reaches every corner.
    EXPECT_EQ(RadialFillPolygon(r, Ui::FillMethod::Radial360, 0, 1.0f, true).size(), 7u);
}

TEST_F(RenderTest, RadialFillDrawsTheSweep) {
    auto& ring = ColorBox("Ring", *canvas, {0, 0, 100, 100}, kRed);
    ring.SetType(Ui::ImageType::Filled);
    ring.SetFillMethod(Ui::FillMethod::Radial360);
    // Origin and direction keep their defaults, which must give the left half, as in the first
    // case of the polygon test.
    ring.SetFillAmount(0.5f);
    Draw();
    EXPECT_TRUE(SameColor(At(20, 50), kRed));
    EXPECT_TRUE(SameColor(At(80, 50), kBlack));
}

TEST_F(RenderTest, CameraBackgroundsFillTheirViewportsByDepth) {
    auto& back = SceneNode::Create("Back").AddComponent<Camera>();
    back.SetBackgroundColor(kBlue);
    back.SetDepth(1);
    auto& front = SceneNode::Create("Front").AddComponent<Camera>();
    front.SetBackgroundColor(kRed);
    front.SetDepth(0);  // drawn first, so the blue camera covers it
    auto& overlay = SceneNode::Create("Overlay").AddComponent<Camera>();
    overlay.SetRenderType(CameraRenderType::Overlay);
    // The viewport is a share of the screen: x 0.5 with width 0.5 is x 100 to 200, so the left
    // half keeps the blue of the camera that it is stacked on.
    overlay.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});
    overlay.SetBackgroundColor(kGreen);
    back.AddToStack(overlay);
    canvas->GetComponent<Ui::Canvas>()->SetEnabled(false);
    Draw();
    EXPECT_TRUE(SameColor(At(50, 50), kBlue));
    EXPECT_TRUE(SameColor(At(150, 50), kGreen));
}

TEST_F(RenderTest, TextDrawsGlyphsInsideItsRectangleOnly) {
    auto& text = Box("Text", *canvas, {10, 10, 180, 80}).AddComponent<Ui::Text>();
    // The font is read from a fixed system path, so the result depends on the machine having it
    // there.
    text.SetFont(Ui::FontAsset::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    text.SetFontSize(40);
    text.SetColor(kGreen);
    text.SetAlignment(Ui::TextAnchor::MiddleCenter);
    text.SetText("HH");
    Draw();
    int lit = 0, outside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Scans the whole screen; the threshold ignores the faint pixels at the glyphs'
            // smoothed edges.
            const bool bright = At(static_cast<float>(x), static_cast<float>(y)).g > 0.5f;
            const bool inRect = x >= 10 && x < 190 && y >= 10 && y < 90;
            if (bright && inRect) ++lit;
            if (bright && !inRect) ++outside;
        }
    }
    // Also keeps the check for stray pixels below from passing on an empty picture.
    EXPECT_GT(lit, 200);  // two capital H strokes at 40 px
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(SameColor(At(100, 50), kBlack));  // the gap between the two letters
}

TEST_F(RenderTest, SpritesComeFromTheCatalogueAndShowOnceLoaded) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "zelt_render_catalogue";
    // Clears what an earlier run may have left, so that only the files written here are found.
    fs::remove_all(root);
    fs::create_directories(root / "Pictures");
    {
        // Pixels are 0xRRGGBBAA, top row first: red, green, then blue, white.
        const std::uint32_t pixels[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
        auto texture = Texture::FromPixels(2, 2, pixels);
        ASSERT_EQ(IMG_SavePNG(texture->Surface(), (root / "Pictures/quad.png").c_str()), 0);
        // The temporary stream closes at the end of its statement, so the file is complete before
        // the catalogue is read.
        std::ofstream(root / "Pictures/broken.png") << "not a png";
        std::ofstream(root / "catalogue.json")
            << R"({"entries":[{"key":"Pictures/quad.png","type":"Sprite"},{"key":"Pictures/broken.png","type":"Texture"}]})";
    }
    RenderAssets::EnsureRegistered();
    Stowage::SetRoot(root);
    auto init = Stowage::InitializeAsync();
    // Initialising finishes while the app steps frames, so the test has to keep stepping instead
    // of just waiting.
    ASSERT_TRUE(app.StepUntil([&] { return init.IsDone(); }, 5));
    ASSERT_EQ(init.Status(), TaskStatus::Succeeded);

    auto& image = ColorBox("Quad", *canvas, {0, 0, 100, 100}, Color::White());
    image.SetSprite("Pictures/quad.png");
    ColorBox("Broken", *canvas, {100, 0, 100, 100}, kRed).SetSprite("Pictures/broken.png");
    Draw();
    EXPECT_TRUE(SameColor(At(25, 75), kBlack));  // still loading: nothing drawn
    // The drawing above requested the sprites; these frames let the loads finish before the next
    // one.
    app.StepFrames(2);
    Draw();
    EXPECT_TRUE(SameColor(At(25, 75), kRed));  // top-left texel
    EXPECT_TRUE(SameColor(At(75, 75), kGreen));
    EXPECT_TRUE(SameColor(At(25, 25), kBlue));
    // The box is red, so black shows that a failed sprite does not fall back to a plain coloured
    // rectangle.
    EXPECT_TRUE(SameColor(At(150, 50), kBlack));  // an undecodable picture draws nothing
    int warnings = 0;
    // Counts only lines that name the broken key. The size check further down is stricter: no
    // other warning may have been logged either.
    for (const auto& line : app.Log().Lines(LogLevel::Warning)) {
        if (line.find("Pictures/broken.png") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1) << ::testing::PrintToString(app.Log().Lines(LogLevel::Warning));
    app.StepFrames(1);
    Draw();
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning).size(), 1u);  // logged once, not per frame
    // Tinting multiplies the texels.
    image.SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    Draw();
    // The green texel (0, 1, 0) times 0.5 gives 0.5; the new tint needs no further frames because
    // the sprite is already loaded.
    EXPECT_NEAR(At(75, 75).g, 0.5f, 2.0f / 255.0f);
}

TEST_F(RenderTest, RotatedRectanglesAndAspectFittedSpritesDrawWhereTheyAre) {
    // 100 × 20 around (50, 50), turned a quarter: now 20 wide and 100 high.
    auto& bar = ColorBox("Bar", *canvas, {0, 40, 100, 20}, kRed);
    auto& rt = *bar.GetNode().GetRectTransform();
    // Rotation turns around the pivot, so it is moved to the middle and then placed at (50, 50);
    // the bar keeps its centre when turned.
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchoredPosition({50, 50});
    rt.SetLocalEulerAngles({0, 0, 90});
    // A 4 × 2 picture fitted into a 60 × 60 box keeps its 2:1 shape: 60 × 30, centred.
    RenderAssets::EnsureRegistered();
    // Registers a builder that makes the sprite in code, so no catalogue or file is needed. It
    // still loads through the cache, hence the two drawings with frames between them.
    Stowage::RegisterBuilder<Sprite>("Test/Wide", [] {
        std::vector<std::uint32_t> pixels(8, 0x0000FFFF);
        return Sprite::FromPixels(4, 2, pixels);
    });
    auto& wide = ColorBox("Wide", *canvas, {130, 20, 60, 60}, Color::White());
    wide.SetSprite("Test/Wide");
    wide.SetPreserveAspect(true);
    Draw();
    app.StepFrames(2);
    Draw();
    EXPECT_TRUE(SameColor(At(50, 5), kRed));
    EXPECT_TRUE(SameColor(At(50, 95), kRed));
    // x 10 and x 90 lay inside the bar before it was turned, so black here proves the rotation.
    EXPECT_TRUE(SameColor(At(10, 50), kBlack));
    EXPECT_TRUE(SameColor(At(90, 50), kBlack));
    // The box spans y 20 to 80 and the fitted picture y 35 to 65, so y 50 is inside while 70 and
    // 30 fall in the empty bands.
    EXPECT_TRUE(SameColor(At(160, 50), kBlue));
    EXPECT_TRUE(SameColor(At(160, 70), kBlack));  // above the fitted picture
    EXPECT_TRUE(SameColor(At(160, 30), kBlack));  // below it
}

// A texture made in code and freed can be followed by another at the same address; the renderer must draw
// the new picture, not the one it made for the old texture.
TEST_F(RenderTest, ATextureAtAReusedAddressDrawsItsOwnPicture) {
    // Both pictures must go through this one renderer, since what it remembers of the first
    // texture is being tested.
    SoftwareRenderer& target = Draw();
    const auto fullQuad = [](Texture* texture) {
        DrawCommand cmd;
        cmd.kind = DrawKind::Image;
        // The command holds a plain pointer, so the texture has to live until the drawing is done.
        cmd.texture = texture;
        const Vector2 p[4] = {{0, 100}, {0, 0}, {200, 0}, {200, 100}};
        const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        // Two triangles, 0-1-2 and 0-2-3, cover the screen. Positions and uv both start at the
        // bottom-left, so the picture stands upright.
        for (int i : {0, 1, 2, 0, 2, 3}) cmd.vertices.push_back(DrawVertex{p[i], Color::White(), uv[i]});
        return std::vector<DrawCommand>{cmd};
    };
    const std::vector<std::uint32_t> red(16, 0xFF0000FFu), blue(16, 0x0000FFFFu);  // 0xRRGGBBAA
    auto first = Texture::FromPixels(4, 4, red);
    // Kept only for comparison; it must not be dereferenced once the texture is freed.
    const Texture* address = first.get();
    target.Draw(fullQuad(first.get()));
    EXPECT_TRUE(SameColor(target.GetPixel(100, 50), kRed));
    first.reset();
    // Kept alive while searching, so each new texture takes a fresh chunk until one reuses the address.
    std::vector<std::shared_ptr<Texture>> made;
    std::shared_ptr<Texture> second;
    for (int i = 0; i < 256 && !second; ++i) {
        made.push_back(Texture::FromPixels(4, 4, blue));
        if (made.back().get() == address) second = made.back();
    }
    // Reuse depends on the allocator; without it the case cannot be set up, so the test is skipped
    // rather than failed.
    if (!second) GTEST_SKIP() << "the allocator did not reuse the address";
    target.Draw(fullQuad(second.get()));
    EXPECT_TRUE(SameColor(target.GetPixel(100, 50), kBlue));
}

TEST(ColorAsset, ReadsHtmlAndChannelForms) {
    // Hex 80 is 128, so the alpha is 128/255.
    EXPECT_TRUE(SameColor(ColorAsset::FromJson(R"({"color":"#FF000080"})", "c")->Value(), Color(1, 0, 0, 128.0f / 255.0f)));
    // A missing g reads as 0 and a missing alpha as 1, and the 2 for b comes out as 1.
    EXPECT_TRUE(SameColor(ColorAsset::FromJson(R"({"r":0.5,"b":2})", "c")->Value(), Color(0.5f, 0, 1, 1)));
    EXPECT_THROW(ColorAsset::FromJson(R"({"color":"nope"})", "c"), AssetLoadError);
    EXPECT_THROW(ColorAsset::FromJson(R"([1,2])", "c"), AssetLoadError);
    EXPECT_THROW(ColorAsset::FromJson(R"({"g":"x"})", "c"), AssetLoadError);
}

TEST_F(RenderTest, ScreenshotsAreWrittenOrReportedAsErrors) {
    namespace fs = std::filesystem;
    ColorBox("Left", *canvas, {0, 0, 100, 100}, kRed);
    const fs::path dir = fs::path(::testing::TempDir()) / "zelt_render_shots";
    fs::remove_all(dir);
    auto& render = app.App().Render();
    // The whole directory was removed above, so taking this shot must also create the missing
    // folders. Two shots are set for frame 2 to show that one does not replace the other.
    render.ScheduleScreenshot(2, (dir / "a/two.png").string());
    render.ScheduleScreenshot(2, (dir / "also-two.png").string());
    render.ScheduleScreenshot(9, (dir / "never.png").string());
    // A frame of 0 and an empty path are refused at the call, before anything is scheduled.
    EXPECT_THROW(render.ScheduleScreenshot(0, "x.png"), ArgumentOutOfRangeError);
    EXPECT_THROW(render.ScheduleScreenshot(1, ""), ArgumentError);
    // Three frames reach frame 2 but not frame 9, whose shot must be reported as not taken.
    app.App().Run(3);
    PngImage two((dir / "a/two.png").string());
    ASSERT_TRUE(two.Loaded());
    EXPECT_EQ(two.Width(), 200);
    EXPECT_EQ(two.Height(), 100);
    EXPECT_TRUE(SameColor(two.AtScreen(50, 50), kRed));
    EXPECT_TRUE(SameColor(two.AtScreen(150, 50), kBlack));
    EXPECT_TRUE(fs::exists(dir / "also-two.png"));
    EXPECT_FALSE(fs::exists(dir / "never.png"));
    EXPECT_TRUE(app.Log().Contains("The screenshot '" + (dir / "never.png").string() +
                                   "' of frame 9 was not taken: the run ended at frame 3."));
    // A path that cannot be written is an error, not a success.
    std::ofstream(dir / "file") << "x";
    // The parent of this path is a regular file, so no folder can be made there.
    EXPECT_FALSE(app.App().Screenshot((dir / "file/under-a-file.png").string()));
    ASSERT_EQ(app.Log().Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(app.Log().Lines(LogLevel::Error)[0].find("Cannot write the screenshot"), std::string::npos);
    // Opening works but every write fails: still a failure, counted as an error.
    if (fs::exists("/dev/full")) {
        // The test compares the growth of the counter, as it may already hold earlier errors.
        std::size_t errorsBefore = Log::ErrorCount();
        EXPECT_FALSE(app.App().Screenshot("/dev/full"));
        EXPECT_FALSE(app.Log().Contains("Screenshot written: /dev/full"));
        ASSERT_EQ(app.Log().Lines(LogLevel::Error).size(), 2u);
        // Searching backwards from position 0 can only match at the start, so this tests the
        // beginning of the line.
        EXPECT_EQ(app.Log().Lines(LogLevel::Error)[1].rfind("Cannot write the screenshot '/dev/full': writing failed", 0), 0u)
            << app.Log().Lines(LogLevel::Error)[1];
        EXPECT_EQ(Log::ErrorCount(), errorsBefore + 1);
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
