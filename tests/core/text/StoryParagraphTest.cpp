#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "core/text/Language.h"
#include "core/text/TextSetter.h"
#include "core/text/TextTable.h"
#include "core/text/UITextProcessor.h"
#include "engine/locale/LocaleService.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestSupport.h"

namespace Zelt::App::Testing {
namespace {

using namespace Engine;

// A shipped story line, looked up in Japanese and written through a text setter to a processor in the
// deterministic metrics (every glyph one unit wide, lines one unit high).
class StoryParagraphTest : public Test::UiTest {
protected:
    StoryParagraphTest() {
        LocaleService::Reset();
        Language::ResetForTests();
        LocaleService::SetTablesRoot(SourcePath("content/locale"));
        auto task = Language::ChangeLanguage("ja");
        app.StepUntil([&] { return task.IsDone(); }, 5);
    }
    ~StoryParagraphTest() override {
        LocaleService::Reset();
        Language::ResetForTests();
    }
};

TEST_F(StoryParagraphTest, AJapaneseParagraphWithFuriganaBreaksByItsRules) {
    SceneNode& node = Box("Story", *canvas, Rect(0, 0, 7.5f, 10));
    node.GetRectTransform()->SetPivot({0, 1});
    auto& text = node.AddComponent<Ui::Text>();
    text.SetFont(Ui::FontAsset::FixedAdvance(1.0f));
    auto& processor = node.AddComponent<UI::UITextProcessor>();
    UI::TextSetter setter(&text);
    setter.Set(TextTable::GetStoryText("Story_Prologue_001"));
    EXPECT_EQ(processor.text(), "｜迷宮《めいきゅう》の奥で、｜少女《しょうじょ》は静かに目を覚ました。");
    // 、 and 。 stay with the character before them; a base moves to the next line with its reading.
    EXPECT_EQ(text.GetText(), "迷宮の奥で、\n少女は静かに目\nを覚ました。");
    std::vector<std::pair<std::string, Vector2>> readings;
    for (const auto& handle : processor.RubyObjects()) {
        SceneNode* reading = handle.Get();
        if (reading && reading->ActiveSelf()) {
            readings.emplace_back(reading->GetComponent<Ui::Text>()->GetText(),
                                  reading->GetRectTransform()->AnchoredPosition());
            EXPECT_EQ(reading->GetRectTransform()->SizeDelta().x, 2.0f);
        }
    }
    EXPECT_EQ(readings, (std::vector<std::pair<std::string, Vector2>>{{"めいきゅう", {0, 0}},
                                                                      {"しょうじょ", {0, -1}}}));
}

}  // namespace
}  // namespace Zelt::App::Testing
