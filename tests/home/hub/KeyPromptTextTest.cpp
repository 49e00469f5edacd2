#include <gtest/gtest.h>

#include <memory>

#include "HomeKeysFixture.h"
#include "engine/ui/Text.h"
#include "home/hub/HomeScene.h"

namespace Zelt::App::Home::Testing {
namespace {

// The preparation window's key prompts on the shipped actions and texts (English).
class KeyPromptTextTest : public HomeKeysFixture {};

// A keyboard player saw the pad's "□" before the difficulty button; the prompt follows the controller
// used last, and a text without a keyboard variant keeps the pad's.
TEST_F(KeyPromptTextTest, ThePromptFollowsTheControllerUsedLast) {
    auto& node = Engine::SceneNode::CreateUi("Caption");
    auto& text = node.AddComponent<Engine::Ui::Text>();
    node.AddComponent<KeyPromptText>().Setup(&text, "Home_Prep_DifficultyChange");
    auto& plainNode = Engine::SceneNode::CreateUi("Plain");
    auto& plain = plainNode.AddComponent<Engine::Ui::Text>();
    plainNode.AddComponent<KeyPromptText>().Setup(&plain, "Home_Prep_MaxHP");
    EXPECT_EQ(text.GetText(), "\xe2\x96\xa1 Difficulty");  // nothing used yet: the pad's
    const struct {
        const char* control;
        const char* shown;
    } steps[] = {{"Keyboard/X", "X Difficulty"}, {"Gamepad/South", "\xe2\x96\xa1 Difficulty"}, {"Keyboard/Enter", "X Difficulty"}};
    for (const auto& step : steps) {
        input.Tap(step.control);
        app.StepFrames(3);
        EXPECT_EQ(text.GetText(), step.shown) << step.control;
        EXPECT_EQ(plain.GetText(), "Max HP") << step.control;
    }
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
