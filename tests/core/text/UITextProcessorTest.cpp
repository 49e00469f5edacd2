/*
 * Checks how UITextProcessor and UITextProcessorForInkform break lines and place readings. Source
 * text goes in through text(), the broken string comes out in the Ui::Text on the same node, and
 * the readings are nodes reached through RubyObjects(). Glyphs are one unit wide here, so the
 * expected breaks and columns follow from counting characters. The fixture's text pointer refers
 * to the label set up last, so anything needed from an earlier one must be copied first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/UITextProcessor.h"
#include "core/text/UITextProcessorForInkform.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace Zelt::UI {
namespace {

using namespace Engine;

// Exact float comparison works here because the expected positions and widths are small whole
// numbers.
struct Reading {
    std::string text;
    Vector2 position;
    float width;
    bool operator==(const Reading&) const = default;
};

// Lets gtest print readable values when a comparison fails; it is found because it shares the
// namespace of Reading.
std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << r.text << "@(" << r.position.x << "," << r.position.y << ") w" << r.width;
}

// A template serves both processors, as it needs nothing but RubyObjects(). Inactive nodes are
// spares from an earlier, longer text and are passed over, as are handles whose node is gone.
template <class Processor>
std::vector<Reading> ActiveReadings(const Processor& processor) {
    std::vector<Reading> out;
    for (const auto& handle : processor.RubyObjects()) {
        SceneNode* node = handle.Get();
        if (!node || !node->ActiveSelf()) continue;
        const RectTransform& rect = *node->GetRectTransform();
        out.push_back(
            {node->GetComponent<Ui::Text>()->GetText(), rect.AnchoredPosition(), rect.SizeDelta().x});
    }
    return out;
}

// A text in the deterministic metrics (every glyph one unit, lines one unit high), top-left pivot.
class TextProcessorTest : public Test::UiTest {
protected:
    // Each call adds another label and moves the text pointer to it. The font size leaves the
    // one-unit advance alone, but the size of the readings depends on it, and so does their height
    // in the mesh processor.
    template <class Processor>
    Processor& Make(float width, float fontSize = 14.0f) {
        SceneNode& node = Box("Label", *canvas, Rect(0, 0, width, 10));
        node.GetRectTransform()->SetPivot({0, 1});
        text = &node.AddComponent<Ui::Text>();
        text->SetFont(Ui::FontAsset::FixedAdvance(1.0f));
        text->SetFontSize(fontSize);
        return node.AddComponent<Processor>();
    }

    Ui::Text* text = nullptr;
};

TEST_F(TextProcessorTest, AParagraphWithFuriganaBreaksAndPlacesItsReadings) {
    // The width holds four characters. After あいう only one column is left, and a base is not split
    // from its reading, so 漢字 moves down whole. The second line then fills up with をか, and く is
    // left for the third.
    auto& processor = Make<UITextProcessor>(4.5f);
    processor.text("あいう｜漢字《かんじ》をかく");
    EXPECT_EQ(text->GetText(), "あいう\n漢字をか\nく");
    // The processor writes its own line breaks, so the component's wrapping has to be off or it
    // could break the lines again.
    EXPECT_FALSE(text->Wrapping());
    EXPECT_EQ(processor.text(), "あいう｜漢字《かんじ》をかく");
    // Line 1's top lies one line below the rectangle's top.
    EXPECT_EQ(ActiveReadings(processor), (std::vector<Reading>{{"かんじ", {0, -1}, 2}}));
    // The log gives the line index, counted downwards from 0, while the anchored position of the
    // same reading is -1 because y grows upwards.
    EXPECT_TRUE(app.Log().Contains("RubyText:(x=0,y=1,w=2):かんじ"));
    SceneNode& reading = *processor.RubyObjects().front().Get();
    // Half of the label's font size of 14.
    EXPECT_EQ(reading.GetComponent<Ui::Text>()->FontSize(), 7.0f);
    EXPECT_EQ(reading.GetComponent<Ui::Text>()->Alignment(), Ui::TextAnchor::LowerCenter);
    EXPECT_EQ(reading.GetRectTransform()->Pivot(), (Vector2{0, 0}));
}

TEST_F(TextProcessorTest, AReadingHangsFromTheTextsLeftEdgeAndPivotLineAndDoesNotBreak) {
    // A centred text: the reading of the first word stands over the text's left edge, not its middle.
    SceneNode& node = Box("Centred", *canvas, Rect(0, 0, 20, 10));
    node.GetRectTransform()->SetPivot({0.5f, 0.5f});
    text = &node.AddComponent<Ui::Text>();
    text->SetFont(Ui::FontAsset::FixedAdvance(1.0f));
    text->SetFontSize(14.0f);
    auto& processor = node.AddComponent<UITextProcessor>();
    processor.text("｜迷宮《めいきゅう》の奥");
    ASSERT_EQ(processor.RubyObjects().size(), 1u);
    SceneNode& reading = *processor.RubyObjects().front().Get();
    // The vertical anchor equals the text's pivot height, 0.5, while the horizontal one stays at
    // the left edge whatever the pivot.
    EXPECT_EQ(reading.GetRectTransform()->AnchorMin(), (Vector2{0.0f, 0.5f}));
    EXPECT_EQ(reading.GetRectTransform()->AnchorMax(), (Vector2{0.0f, 0.5f}));
    EXPECT_FALSE(reading.GetComponent<Ui::Text>()->Wrapping());
    const Rect word = Ui::RectMath::ScreenRect(*reading.GetRectTransform());
    const Rect whole = Ui::RectMath::ScreenRect(*node.GetRectTransform());
    EXPECT_FLOAT_EQ(word.x, whole.x);
}

TEST_F(TextProcessorTest, ReadingObjectsAreReusedAndReleased) {
    auto& processor = Make<UITextProcessor>(20.0f);
    // と takes column 1 between the two bases, so the second reading starts at x = 2.
    processor.text("｜一《いち》と｜二《に》");
    ASSERT_EQ(processor.RubyObjects().size(), 2u);
    EXPECT_EQ(ActiveReadings(processor), (std::vector<Reading>{{"いち", {0, 0}, 1}, {"に", {2, 0}, 1}}));
    processor.text("｜三《さん》");
    // The second object stays in the list but is switched off, so a later text with two readings
    // can use it again.
    EXPECT_EQ(processor.RubyObjects().size(), 2u);
    EXPECT_EQ(ActiveReadings(processor), (std::vector<Reading>{{"さん", {0, 0}, 1}}));
    processor.text("");
    EXPECT_EQ(text->GetText(), "");
    EXPECT_TRUE(ActiveReadings(processor).empty());
}

TEST_F(TextProcessorTest, AFixedWidthIgnoresTheRectangle) {
    auto& processor = Make<UITextProcessor>(10.0f);
    // Two characters fit in 2.5. The rectangle later grows to hold three, but the text keeps its
    // breaks because the fixed width wins.
    processor.SetRectWidth(2.5f);
    processor.text("あいうえ");
    EXPECT_EQ(text->GetText(), "あい\nうえ");
    text->GetRectTransform().SetSizeDelta({3.5f, 10});
    app.StepFrames(1);
    EXPECT_EQ(text->GetText(), "あい\nうえ");

    auto& following = Make<UITextProcessor>(10.0f);
    following.text("あいうえ");
    EXPECT_EQ(text->GetText(), "あいうえ");
    text->GetRectTransform().SetSizeDelta({3.5f, 10});
    // Without a fixed width, the new size is picked up on the next frame and the stored source is
    // broken again at three characters.
    app.StepFrames(1);
    EXPECT_EQ(text->GetText(), "あいう\nえ");
}

TEST_F(TextProcessorTest, TheMeshProcessorBreaksAlikeAndPlacesReadingsByLineAndSize) {
    auto& processor = Make<UITextProcessorForInkform>(4.5f, 36.0f);
    processor.text("あいう｜漢字《かんじ》をかく");
    EXPECT_EQ(text->GetText(), "あいう\n漢字をか\nく");
    EXPECT_EQ(ActiveReadings(processor), (std::vector<Reading>{{"かんじ", {0, -63}, 2}}));
    EXPECT_TRUE(app.Log().Contains("RubyText: (0, -63) 2"));
    processor.text("｜一《いち》\n\n｜三《さん》");
    EXPECT_EQ(ActiveReadings(processor),
              (std::vector<Reading>{{"いち", {0, -9}, 1}, {"さん", {0, -117}, 1}}));
    // The template stays hidden; its reading copies sit at the parent's top-left corner.
    for (const auto& handle : processor.RubyObjects()) {
        EXPECT_EQ(handle.Get()->GetRectTransform()->AnchorMin(), (Vector2{0, 1}));
        EXPECT_FALSE(handle.Get()->GetComponent<Ui::Text>()->Wrapping());
    }
    EXPECT_EQ(processor.RubyObjects().front().Get()->GetComponent<Ui::Text>()->FontSize(), 18.0f);
}

TEST_F(TextProcessorTest, BothProcessorsBreakAlike) {
    struct Case {
        float width;
        const char* source;
    };
    const Case cases[] = {{5.0f, "あいうえお"},
                          {5.5f, "Hello world"},
                          {3.5f, "abc 12 ３４"},
                          {4.5f, "あいう。。。。。。"},
                          {2.5f, "。。。あ"},
                          {2.5f, "漢字《かな》"},
                          {4.5f, "あいう｜漢字《かんじ》をかく"},
                          {2.5f, "あいう\nえ"},
                          {4.5f, "<b>あいうえお</b>かきく"}};
    for (const auto& c : cases) {
        auto& plain = Make<UITextProcessor>(c.width);
        plain.text(c.source);
        // Copied by value, because the next Make call points text at a different label.
        const std::string expected = text->GetText();
        const auto readings = ActiveReadings(plain);
        // Measured with the text's own settings: its wrapping off, as the scenes set it.
        auto& mesh = Make<UITextProcessorForInkform>(c.width);
        // Has to precede the write below, since the text is measured at that moment. The plain
        // processor needs no such line, as it turns wrapping off itself.
        text->SetWrapping(false);
        mesh.text(c.source);
        EXPECT_EQ(text->GetText(), expected) << c.source;
        // Fatal, so that the loop below cannot index past the end of a shorter list.
        ASSERT_EQ(ActiveReadings(mesh).size(), readings.size()) << c.source;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            EXPECT_EQ(ActiveReadings(mesh)[i].text, readings[i].text);
            // Only x and width are compared: the two processors place readings at different
            // heights by design of their offsets.
            EXPECT_EQ(ActiveReadings(mesh)[i].position.x, readings[i].position.x);
            EXPECT_EQ(ActiveReadings(mesh)[i].width, readings[i].width);
        }
    }
}

TEST_F(TextProcessorTest, AZeroWidthMeshProcessorPutsEverySegmentOnItsOwnLine) {
    auto& processor = Make<UITextProcessorForInkform>(0.0f);
    processor.text("あいう");
    // No character fits, so a break goes in front of each one, the first included, which leaves an
    // empty line at the top.
    EXPECT_EQ(text->GetText(), "\nあ\nい\nう");
}

TEST_F(TextProcessorTest, TheMeshProcessorFollowsEverySizeChange) {
    auto& processor = Make<UITextProcessorForInkform>(10.0f);
    processor.text("あいうえ");
    EXPECT_EQ(text->GetText(), "あいうえ");
    text->GetRectTransform().SetSizeDelta({2.5f, 10});
    // No new text is written; stepping one frame is enough for the changed width to break the
    // stored source after two characters.
    app.StepFrames(1);
    EXPECT_EQ(text->GetText(), "あい\nうえ");
}

}  // namespace
}  // namespace Zelt::UI
