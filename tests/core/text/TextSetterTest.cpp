/*
 * Checks how a TextSetter formats a value, keeps the string and passes it to its target. Text()
 * holds the last string even when the target is absent, destroyed or unable to show text. A
 * UITextProcessor on the target's node receives the string and writes the broken lines into the
 * Ui::Text, while TextMultiSetter repeats one write over several handles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/TextSetter.h"
#include "core/text/UITextProcessor.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace Zelt::UI {
namespace {

using namespace Engine;

class TextSetterTest : public Test::UiTest {
protected:
    Ui::Text& MakeText(const std::string& name) {
        SceneNode& node = Box(name, *canvas, Rect(0, 0, 100, 10));
        auto& text = node.AddComponent<Ui::Text>();
        text.SetFont(Ui::FontAsset::FixedAdvance(1.0f));
        return text;
    }
};

TEST_F(TextSetterTest, NumbersFormatAsSixtyFourBitValues) {
    struct Case {
        std::int64_t value;
        int format;  // 0 general, 1 with comma, 2 without comma
        const char* text;
    };
    const Case cases[] = {
        {1200000, 1, "1,200,000"}, {-5, 1, "-5"}, {0, 1, "0"},    {-1234567, 1, "-1,234,567"},
        {1200000, 2, "1200000"},   {-5, 0, "-5"}, {999, 1, "999"}};
    Ui::Text& text = MakeText("Number");
    TextSetter setter(&text);
    for (const auto& c : cases) {
        if (c.format == 0)
            setter.Set(c.value);
        else
            setter.Set(c.value, c.format == 1);
        EXPECT_EQ(setter.Text(), c.text);
        EXPECT_EQ(text.GetText(), c.text);
    }
    // Sixteen digits show that the int was widened to 64 bits before formatting; a 32-bit value
    // would give eight.
    setter.Set(-1, "X");
    EXPECT_EQ(setter.Text(), "FFFFFFFFFFFFFFFF");
    setter.Set(42, std::string("00000"));
    EXPECT_EQ(setter.Text(), "00042");
    setter.Set(7, "");
    EXPECT_EQ(setter.Text(), "7");
}

TEST_F(TextSetterTest, TheProcessorTakesTheTextBeforeThePlainText) {
    Ui::Text& text = MakeText("Both");
    text.GetRectTransform().SetPivot({0, 1});
    // A width of 2.5 holds two one-unit characters, so the third wraps. The break exists only in
    // the Ui::Text; the processor and GetString return the source string.
    text.GetRectTransform().SetSizeDelta({2.5f, 10});
    auto& processor = text.GetNode().AddComponent<UITextProcessor>();
    TextSetter setter(&text);
    setter.Set("あいう");
    EXPECT_EQ(processor.text(), "あいう");
    EXPECT_EQ(text.GetText(), "あい\nう");  // laid out by the processor
    EXPECT_EQ(TextSetter::GetString(&text), "あいう");
}

TEST_F(TextSetterTest, UnboundOrUnsupportedTargetsKeepTheString) {
    TextSetter unbound;
    unbound.Set("kept");
    EXPECT_EQ(unbound.Text(), "kept");
    EXPECT_FALSE(unbound.TargetIsExist());
    // Set tolerates a missing target, but SetActive needs an object to act on and throws.
    EXPECT_THROW(unbound.SetActive(false), InvalidOperationError);
    EXPECT_EQ(TextSetter::GetString(nullptr), "");

    SceneNode& bare = SceneNode::CreateUi("Bare", canvas);
    TextSetter onBare(bare.GetRectTransform());
    onBare.Set(12);
    EXPECT_EQ(onBare.Text(), "12");
    EXPECT_EQ(TextSetter::GetString(bare.GetRectTransform()), "");
    // The list is compared whole: the two Set calls and two GetString calls above leave exactly
    // two warnings between them.
    EXPECT_EQ(app.Log().Lines(LogLevel::Warning),
              (std::vector<std::string>{"[TextSetter] コンポーネントを取得できません。",
                                        "[TextSetter] コンポーネントを取得できません。"}));
}

TEST_F(TextSetterTest, SetActiveShowsAndHidesTheTargetsObject) {
    Ui::Text& text = MakeText("Shown");
    TextSetter setter(&text);
    setter.SetActive(false);
    EXPECT_FALSE(text.GetNode().ActiveSelf());
    setter.SetActive(true);
    EXPECT_TRUE(text.GetNode().ActiveSelf());
    // After the frame step the reference to the text is dead, so only the setter may be used from
    // here on. It sees the loss through TargetIsExist, and Set still stores its string.
    Destroy(text.GetNode());
    app.StepFrames(1);
    EXPECT_FALSE(setter.TargetIsExist());
    setter.Set("dropped");
    EXPECT_EQ(setter.Text(), "dropped");
}

TEST_F(TextSetterTest, AMultiSetterWritesEveryLiveTarget) {
    Ui::Text& a = MakeText("A");
    Ui::Text& b = MakeText("B");
    // The empty handle stands in the middle to show that it is skipped without ending the write
    // before the last target.
    TextMultiSetter setter({Handle<Component>(&a), Handle<Component>(), Handle<Component>(&b)});
    setter.Set(1234567, true);
    EXPECT_EQ(setter.Text(), "1,234,567");
    EXPECT_EQ(a.GetText(), "1,234,567");
    EXPECT_EQ(b.GetText(), "1,234,567");
}

}  // namespace
}  // namespace Zelt::UI
