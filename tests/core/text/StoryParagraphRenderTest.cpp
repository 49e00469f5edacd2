/*
 * Draws a paragraph with furigana into a PNG and checks by pixel counts where ink falls. SetUp
 * builds a canvas with a background and a label, writes the text through the processor, steps the
 * frames and loads the picture. The test then takes positions from the layout and the reading
 * nodes, turns them into screen rectangles and passes those to Ink.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/text/UITextProcessor.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/testkit/TempPaths.h"

namespace Zelt::UI {
namespace {

using namespace Engine;

// Painted as the backdrop and also used by Ink as the reference colour, so both must keep using
// this one value.
const Color k_background(0.08f, 0.08f, 0.12f);

// A furigana paragraph in the CJK font, drawn headless. The reading template sits at the top-left of
// the text, whose pivot is its top-left corner, so readings land on their bases; the lines are spaced
// to leave room for them. Set ZELT_KEEP_PNG to a path to keep the picture.
class StoryParagraphRenderTest : public ::testing::Test {
protected:
    // With both anchors at the parent's lower-left corner, the anchored position is where the
    // pivot goes, so the pivot's share of the size is added to the corner. The label's rectangle
    // (120, 300, 800, 600) with pivot (0, 1) gives (120, 900), its top-left corner.
    static SceneNode& Place(const char* name, SceneNode& parent, Rect rect, Vector2 pivot) {
        SceneNode& node = SceneNode::CreateUi(name, &parent);
        RectTransform& rt = *node.GetRectTransform();
        rt.SetAnchorMin({0.0f, 0.0f});
        rt.SetAnchorMax({0.0f, 0.0f});
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition({rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y});
        rt.SetSizeDelta({rect.width, rect.height});
        return node;
    }

    void SetUp() override {
        const char* keep = std::getenv("ZELT_KEEP_PNG");
        path =
            keep ? keep : Engine::Test::UniqueTempPath("zelt_story_paragraph", ".png").string();
        // A picture left by an earlier run would otherwise load and hide a failed screenshot,
        // above all when the path is a kept one.
        std::filesystem::remove(path);
        SceneNode& canvasNode = SceneNode::CreateUi("Canvas");
        RectTransform& rt = *canvasNode.GetRectTransform();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        canvasNode.AddComponent<Ui::Canvas>();
        SceneNode& background = Place("Background", canvasNode, Rect(0, 0, 1920, 1080), {0, 0});
        background.AddComponent<Ui::Image>().SetColor(k_background);

        SceneNode& label = Place("Story", canvasNode, kLabel, {0, 1});
        auto& text = label.AddComponent<Ui::Text>();
        text.SetFont(Ui::FontAsset::Default());
        text.SetFontSize(64.0f);
        text.SetLineSpacing(1.6f);
        text.SetColor(Color(0.95f, 0.92f, 0.85f));

        SceneNode& templateNode = SceneNode::CreateUi("RubyText", &label);
        RectTransform& trt = *templateNode.GetRectTransform();
        trt.SetAnchorMin({0, 1});
        trt.SetAnchorMax({0, 1});
        // The lower-left pivot lets a reading grow upwards from its line's top into the gap left
        // by the line spacing.
        trt.SetPivot({0, 0});
        trt.SetSizeDelta({0, 36});
        auto& rubyTemplate = templateNode.AddComponent<Ui::Text>();
        rubyTemplate.SetFont(Ui::FontAsset::Default());
        rubyTemplate.SetFontSize(28.0f);
        rubyTemplate.SetAlignment(Ui::TextAnchor::LowerCenter);
        rubyTemplate.SetWrapping(false);
        rubyTemplate.SetColor(Color(1.0f, 0.8f, 0.4f));

        processor = &label.AddComponent<UITextProcessor>();
        // Must come before the text is written, because writing it creates the readings from this
        // template.
        processor->SetRubyTextPrefab(&rubyTemplate);
        processor->text(
            "｜迷宮《めいきゅう》の奥で、｜少女《しょうじょ》は静かに目を覚ました。"
            "「ここは……どこ？」と｜呟《つぶや》いた。");
        app.App().ScheduleScreenshot(3, path);
        app.StepFrames(3);
        png = std::make_unique<Engine::Test::PngImage>(path);
        // A fatal failure in SetUp keeps the test body from running, so Ink does not read a
        // picture that failed to load.
        ASSERT_TRUE(png->Loaded()) << path;
    }

    // Counts pixels whose summed channel difference from the background exceeds 0.6. A full
    // reading pixel differs by 0.92 + 0.72 + 0.28 = 1.92 and a full text pixel by 2.44, so only
    // faint edges drop out. The right and top bounds are exclusive.
    int Ink(Rect r) const {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                const Color c = png->AtScreen(static_cast<float>(x), static_cast<float>(y));
                if (std::fabs(c.r - k_background.r) + std::fabs(c.g - k_background.g) +
                        std::fabs(c.b - k_background.b) >
                    0.6f) {
                    ++count;
                }
            }
        }
        return count;
    }

    static constexpr Rect kLabel{120, 300, 800, 600};
    Engine::Test::TestApp app;
    UITextProcessor* processor = nullptr;
    std::string path;
    std::unique_ptr<Engine::Test::PngImage> png;
};

TEST_F(StoryParagraphRenderTest, ReadingsAreDrawnAboveTheirBases) {
    const auto& lines = processor->GetNode().GetComponent<Ui::Text>()->GetLayout().lines;
    ASSERT_GE(lines.size(), 3u);
    int shown = 0;
    for (const auto& handle : processor->RubyObjects()) {
        SceneNode* reading = handle.Get();
        if (!reading || !reading->ActiveSelf()) continue;
        ++shown;
        // The reading's band: from its line's top up to the reading's own height, over its base.
        const RectTransform& rt = *reading->GetRectTransform();
        // Anchored positions count from the label's top-left corner, (120, 900) on screen, and are
        // negative going down, so adding them gives the band's lower-left corner.
        const Rect band{kLabel.x + rt.AnchoredPosition().x, kLabel.YMax() + rt.AnchoredPosition().y,
                        rt.SizeDelta().x, 30};
        EXPECT_GT(Ink(band), 30) << reading->GetComponent<Ui::Text>()->GetText();
    }
    // One for each marked base in the paragraph: 迷宮, 少女 and 呟.
    EXPECT_EQ(shown, 3);
    // Every line of the paragraph leaves ink; nothing is drawn right of the wrap width.
    for (const auto& line : lines) {
        EXPECT_GT(Ink({kLabel.x, kLabel.YMax() + line.baseline, 400, 40}), 100);
    }
    // The strip runs from x = 940 to 1140, starting 20 past the wrap edge at 920.
    EXPECT_EQ(Ink({kLabel.XMax() + 20, kLabel.y, 200, kLabel.height}), 0);
}

}  // namespace
}  // namespace Zelt::UI
