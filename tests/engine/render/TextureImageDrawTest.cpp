/*
 * Checks how a texture image maps part of a texture onto its rectangle, using four texels of
 * different colours so that each quarter of the box shows which texel was sampled. The texture is
 * built in code under a key and loads over frames: the first drawing requests it, the steps let it
 * finish, and a later drawing shows it. The last test uses a real but undecodable file instead and
 * checks the log.
 */
#include <fstream>

#include "engine/assets/Stowage.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Log.h"
#include "engine/ui/TextureImage.h"

namespace Zelt::Engine::Test {
namespace {

// A 2 × 2 texture: red top-left, green top-right, blue bottom-left, white bottom-right.
class TextureImageDrawTest : public RenderTest {
protected:
    // The base constructor has already set up the app and the canvas; the builder is registered
    // here so that the key is known before a test draws.
    TextureImageDrawTest() {
        RenderAssets::EnsureRegistered();
        Stowage::RegisterBuilder<Texture>("Test/Quad", [] {
            const std::uint32_t pixels[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
            return Texture::FromPixels(2, 2, pixels);
        });
    }

    // By default the uv rectangle covers the whole texture. Setting the key alone shows nothing
    // until drawings and frames have loaded it.
    Ui::TextureImage& Raw(const std::string& name, Rect r, Rect uv = {0, 0, 1, 1}) {
        auto& raw = Box(name, *canvas, r).AddComponent<Ui::TextureImage>();
        raw.SetTexture("Test/Quad");
        raw.SetUvRect(uv);
        return raw;
    }

    // Draws once to start the loads, lets them finish, draws again.
    void DrawLoaded() {
        Draw();
        app.StepFrames(2);
        Draw();
    }
};

TEST_F(TextureImageDrawTest, TheWholeTextureStretchesOverTheRectangleOnceLoaded) {
    auto& raw = Raw("Raw", {0, 0, 100, 100});
    Draw();
    EXPECT_TRUE(SameColor(At(25, 75), kBlack));  // still loading: nothing drawn
    app.StepFrames(2);
    Draw();
    EXPECT_TRUE(SameColor(At(25, 75), kRed));
    EXPECT_TRUE(SameColor(At(75, 75), kGreen));
    EXPECT_TRUE(SameColor(At(25, 25), kBlue));
    EXPECT_TRUE(SameColor(At(75, 25), kWhite));
    EXPECT_TRUE(SameColor(At(150, 50), kBlack));
    // The colour tints the texels; a cleared key draws nothing.
    raw.SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    Draw();
    // The texel is pure green, so tinting halves g and leaves r at 0.
    EXPECT_NEAR(At(75, 75).g, 0.5f, 2.0f / 255.0f);
    EXPECT_NEAR(At(75, 75).r, 0.0f, 2.0f / 255.0f);
    raw.SetTexture("");
    Draw();
    EXPECT_TRUE(SameColor(At(25, 75), kBlack));
}

TEST_F(TextureImageDrawTest, TheUvRectangleChoosesThePartShown) {
    struct Case {
        const char* what;
        Rect uv;
        Color topLeft, topRight, bottomLeft, bottomRight;  // the quarters' centres
    };
    // The uv origin is the bottom-left, so v 0.5 to 1 is the top row. A negative size runs
    // backwards: with u starting at 1 and a width of -1, the left edge samples the right column
    // and the colours swap sides.
    const Case cases[] = {
        {"top-right texel", {0.5f, 0.5f, 0.5f, 0.5f}, kGreen, kGreen, kGreen, kGreen},
        {"left column", {0.0f, 0.0f, 0.5f, 1.0f}, kRed, kRed, kBlue, kBlue},
        {"bottom row", {0.0f, 0.0f, 1.0f, 0.5f}, kBlue, kWhite, kBlue, kWhite},
        {"mirrored", {1.0f, 0.0f, -1.0f, 1.0f}, kGreen, kRed, kWhite, kBlue},
        {"upside down", {0.0f, 1.0f, 1.0f, -1.0f}, kBlue, kWhite, kRed, kGreen},
    };
    auto& raw = Raw("Raw", {0, 0, 100, 100});
    // The texture is loaded once before the loop; changing the uv rectangle afterwards needs just
    // one drawing per case.
    DrawLoaded();
    for (const Case& c : cases) {
        raw.SetUvRect(c.uv);
        Draw();
        EXPECT_TRUE(SameColor(At(25, 75), c.topLeft)) << c.what;
        EXPECT_TRUE(SameColor(At(75, 75), c.topRight)) << c.what;
        EXPECT_TRUE(SameColor(At(25, 25), c.bottomLeft)) << c.what;
        EXPECT_TRUE(SameColor(At(75, 25), c.bottomRight)) << c.what;
    }
}

TEST_F(TextureImageDrawTest, UvOutsideTheTextureDrawsNothingThere) {
    // Half the uv rectangle lies right of the texture: the left half shows the right column only.
    Raw("Raw", {0, 0, 100, 100}, {0.5f, 0.0f, 1.0f, 1.0f});
    // u runs from 2 to 3, wholly outside the texture, so this box must stay black.
    Raw("Away", {100, 0, 100, 100}, {2.0f, 0.0f, 1.0f, 1.0f});
    DrawLoaded();
    // u runs from 0.5 to 1.5 across the box: x 25 samples u 0.75, in the right column, while x 75
    // gives 1.25, past the edge, where the texture is not repeated.
    EXPECT_TRUE(SameColor(At(25, 75), kGreen));
    EXPECT_TRUE(SameColor(At(25, 25), kWhite));
    EXPECT_TRUE(SameColor(At(75, 75), kBlack));
    EXPECT_TRUE(SameColor(At(75, 25), kBlack));
    EXPECT_TRUE(SameColor(At(150, 50), kBlack));
}

TEST_F(TextureImageDrawTest, AFailingKeyIsLoggedOnceAndDrawsNothing) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "zelt_render_texture_image";
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "broken.png") << "not a png";
    std::ofstream(root / "catalogue.json") << R"({"entries":[{"key":"broken.png","type":"Texture"}]})";
    Stowage::SetRoot(root);
    auto init = Stowage::InitializeAsync();
    // The catalogue must be ready before the key is used, and it becomes ready only while frames
    // are stepped.
    ASSERT_TRUE(app.StepUntil([&] { return init.IsDone(); }, 5));
    ASSERT_EQ(init.Status(), TaskStatus::Succeeded);

    auto& broken = Box("Broken", *canvas, {0, 0, 100, 100}).AddComponent<Ui::TextureImage>();
    broken.SetTexture("broken.png");
    // Repeated drawings with frames between them let the load fail and then give the same failure
    // several chances to be logged again.
    for (int i = 0; i < 3; ++i) {
        Draw();
        app.StepFrames(1);
    }
    Draw();
    EXPECT_TRUE(SameColor(At(50, 50), kBlack));
    int warnings = 0;
    // Each comparison adds 1 when the line names the key and 0 when it does not.
    for (const auto& line : app.Log().Lines(LogLevel::Warning)) warnings += line.find("broken.png") != std::string::npos;
    EXPECT_EQ(warnings, 1) << ::testing::PrintToString(app.Log().Lines(LogLevel::Warning));
}

}  // namespace
}  // namespace Zelt::Engine::Test
