#include <filesystem>

#include "engine/ui/EventSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "samplecanvas/SampleCanvas.h"
#include "engine/testkit/TempPaths.h"

namespace Zelt::Engine::Test {
namespace {

namespace Sample = Zelt::Tools::SampleCanvas;

// The sample canvas drawn headless for 60 frames (1 s) and read back from its PNG.
class SampleCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = UniqueTempPath("zelt_sample_canvas", ".png").string();
        std::filesystem::remove(path);
        nodes = Sample::Build();
        app.App().ScheduleScreenshot(60, path);
        app.StepFrames(60);
        png = std::make_unique<PngImage>(path);
        ASSERT_TRUE(png->Loaded()) << path;
    }

    // Pixels in the rectangle whose colour is far from the background.
    int Marked(Rect r) const {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                const Color c = png->AtScreen(static_cast<float>(x), static_cast<float>(y));
                const float d = std::fabs(c.r - Sample::kBackground.r) + std::fabs(c.g - Sample::kBackground.g) +
                                std::fabs(c.b - Sample::kBackground.b);
                if (d > 0.6f) ++count;
            }
        }
        return count;
    }

    Color At(float x, float y) const { return png->AtScreen(x, y); }

    TestApp app;
    Sample::Nodes nodes;
    std::string path;
    std::unique_ptr<PngImage> png;
};

TEST_F(SampleCanvasTest, TextsOfAllFourLanguagesLeaveInkInTheirLines) {
    EXPECT_EQ(png->Width(), 1920);
    EXPECT_EQ(png->Height(), 1080);
    for (const Rect& line : {Sample::kEnglishRect, Sample::kJapaneseRect, Sample::kTraditionalRect, Sample::kSimplifiedRect}) {
        const float area = line.width * line.height;
        // The first 600 pixels of each line hold its text: ink but no solid block.
        const int ink = Marked({line.x, line.y, 600.0f, line.height});
        EXPECT_GT(ink, static_cast<int>(area * 0.02f)) << "line at y " << line.y;
        EXPECT_LT(ink, static_cast<int>(600.0f * line.height * 0.6f)) << "line at y " << line.y;
        // Past the text's end the line is empty.
        EXPECT_EQ(Marked({line.x + 1050.0f, line.y, 50.0f, line.height}), 0) << "line at y " << line.y;
    }
    // Between the lines nothing is drawn.
    EXPECT_EQ(Marked({80.0f, 855.0f, 1100.0f, 20.0f}), 0);
    EXPECT_TRUE(SameColor(At(1200.0f, 1040.0f), Sample::kBackground));
}

TEST_F(SampleCanvasTest, TextsTakeTheirColours) {
    // The Japanese line is drawn in its warm yellow: some pixel of it must be close to that colour.
    const Color wanted(1.0f, 0.85f, 0.40f);
    bool found = false;
    const Rect r = Sample::kJapaneseRect;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()) && !found; ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + 600.0f) && !found; ++x) {
            found = SameColor(At(static_cast<float>(x), static_cast<float>(y)), wanted, 3.0f / 255.0f);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SampleCanvasTest, TheSpriteImageShowsItsCells) {
    const Rect r = Sample::kImageRect;  // 400 px for 8 cells of 50 px; the top-left cell is colour A
    EXPECT_TRUE(SameColor(At(r.x + 25.0f, r.YMax() - 25.0f), Sample::kCheckerA));
    EXPECT_TRUE(SameColor(At(r.x + 75.0f, r.YMax() - 25.0f), Sample::kCheckerB));
    EXPECT_TRUE(SameColor(At(r.x + 75.0f, r.YMax() - 75.0f), Sample::kCheckerA));
    EXPECT_TRUE(SameColor(At(r.XMax() - 25.0f, r.y + 25.0f), Sample::kCheckerA));
    EXPECT_TRUE(SameColor(At(r.XMax() + 10.0f, r.y + 25.0f), Sample::kBackground));
}

TEST_F(SampleCanvasTest, TheFocusedButtonIsLit) {
    ASSERT_EQ(Ui::EventSystem::Instance().CurrentSelected(), nodes.button.Get());
    const Rect r = Sample::kButtonRect;
    EXPECT_TRUE(SameColor(At(r.x + 20.0f, r.y + 20.0f), Sample::kButtonSelected));
    EXPECT_GT(Marked({r.x + 150.0f, r.y + 30.0f, 100.0f, 80.0f}), 300);  // its label
}

TEST_F(SampleCanvasTest, TheTweenHasFilledHalfTheRingAndTheTimelineShowsTheBadge) {
    const Rect r = Sample::kRingRect;
    const float cy = r.y + r.height * 0.5f;
    EXPECT_TRUE(SameColor(At(r.x + 30.0f, cy), Sample::kRing));
    EXPECT_TRUE(SameColor(At(r.XMax() - 30.0f, cy), Sample::kBackground));
    const Rect b = Sample::kBadgeRect;
    EXPECT_TRUE(SameColor(At(b.x + 5.0f, b.y + 5.0f), Sample::kBadge));
}

}  // namespace
}  // namespace Zelt::Engine::Test
