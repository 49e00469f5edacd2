// The tutorial window on the game's input: the pause and the window's own map, paging with Submit
// and Cancel, the guides and which of them is lit, the controller's words in the page text (never in the title), and a run
// ended from outside.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/input/CoreInputFixture.h"
#include "core/text/PlatformWordUtil.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Graphic.h"
#include "event/tutorial/TutorialWindowView.h"
#include "ui/common/FocusHighlight.h"

namespace Zelt::App::Tutorial::View {
namespace {

using InputManagement::InputSystemManager;
using PlatformWord::PlatformWordUtil;

class TutorialWindowTest : public InputManagement::Testing::CoreInputFixture {
protected:
    TutorialWindowTest() {
        PlatformWordUtil::SetGlossaryLookup([](const std::string& id) -> std::optional<std::string> {
            if (id == "Decide_PS5") return "○";
            if (id == "Decide_PC") return "Enter";
            return std::nullopt;
        });
    }
    ~TutorialWindowTest() override {
        PlatformWordUtil::SetGlossaryLookup(nullptr);
        Engine::Scenes::Reset();
    }
    void Tap(const std::string& key) {
        input.Press(key);
        app.StepFrames(1);
        input.Release(key);
        app.StepFrames(1);
    }
    std::string Guides() const {
        return std::string(window->GuideBack() ? "back " : "") + (window->GuideNext() ? "next " : "") +
               (window->GuideClose() ? "close" : "");
    }
    // The shown guides drawn in the focus colour.
    std::string LitGuides() const {
        std::string lit;
        for (const char* name : {"GuideBack", "GuideNext", "GuideClose"}) {
            Engine::Transform* node = window->GetNode().GetTransform().Find(std::string("TutorialCanvas/Window/") + name);
            if (!node || !node->GetNode().ActiveSelf()) continue;
            const auto* look = node->GetNode().GetComponent<Engine::Ui::Image>();
            if (look && look->GetColor() == UI::k_focusFrameColor) lit += lit.empty() ? name : std::string(" ") + name;
        }
        return lit;
    }

    InputSystemManager& manager = MakeManager("Battle");
    TutorialWindowView* window = TutorialWindowView::Instance();
};

TEST_F(TutorialWindowTest, SubmitAndCancelPageThroughAndTheMapsComeBackInOrder) {
    auto pause = window->InputPause();
    EXPECT_EQ(manager.CurrentActionMapName(), "Empty");
    auto run = window->ExecTask({"Title {Decide}", {{"Press {Decide} or {Decide}.", ""}, {"Two {not a-word} {x-y}", "Tutorial/pic"}}}, {});
    app.StepFrames(1);
    EXPECT_EQ(manager.CurrentActionMapName(), "Tutorial");
    EXPECT_EQ(window->TitleText(), "Title {Decide}") << "the title is shown as it is";
    EXPECT_EQ(window->PageText(), "Press ○ or ○.");
    EXPECT_EQ(Guides(), "next ");

    // On the first page Cancel goes on; the braced groups that are no words stay.
    Tap("Keyboard/Escape");
    EXPECT_EQ(window->PageIndex(), 1);
    EXPECT_EQ(window->PageText(), "Two {not a-word} {x-y}");
    EXPECT_EQ(Guides(), "back close");
    // Elsewhere it goes back; the keyboard is now the controller in use, and the page says so.
    Tap("Keyboard/Escape");
    EXPECT_EQ(window->PageIndex(), 0);
    EXPECT_EQ(window->PageText(), "Press Enter or Enter.");
    Tap("Keyboard/Enter");
    EXPECT_EQ(window->PageIndex(), 1);
    EXPECT_FALSE(run.IsDone());
    Tap("Keyboard/Enter");
    ASSERT_TRUE(run.IsDone());
    EXPECT_NO_THROW(run.Result());
    EXPECT_EQ(manager.CurrentActionMapName(), "Empty") << "the pause holds until the manager ends it";
    pause.reset();
    EXPECT_EQ(manager.CurrentActionMapName(), "Battle");
}

TEST_F(TutorialWindowTest, TheGuideSubmitGoesToIsLitOnEveryPage) {
    auto run = window->ExecTask({"T", {{"one", ""}, {"two", ""}, {"three", ""}}}, {});
    app.StepFrames(1);
    // Keys go on and back through the pages; the light follows what Submit would do there.
    const struct {
        const char* key;  // pressed before the check; none for the first page
        int page;
        const char* lit;
    } steps[] = {
        {nullptr, 0, "GuideNext"},
        {"Keyboard/Enter", 1, "GuideNext"},
        {"Keyboard/Enter", 2, "GuideClose"},
        {"Keyboard/Escape", 1, "GuideNext"},
        {"Keyboard/Escape", 0, "GuideNext"},
        {"Keyboard/Escape", 1, "GuideNext"},  // on the first page Cancel goes on
        {"Keyboard/Enter", 2, "GuideClose"},
    };
    for (const auto& step : steps) {
        if (step.key) Tap(step.key);
        SCOPED_TRACE(std::string(step.key ? step.key : "start") + " to page " + std::to_string(step.page));
        EXPECT_EQ(window->PageIndex(), step.page);
        EXPECT_EQ(LitGuides(), step.lit);
    }
    EXPECT_FALSE(run.IsDone());
    Tap("Keyboard/Enter");
    EXPECT_TRUE(run.IsDone()) << "Submit on the lit close guide's page closes";
}

TEST_F(TutorialWindowTest, ARunEndedFromOutsideStillClosesAndPassesTheCancellationOn) {
    Engine::CancellationTokenSource cts;
    auto run = window->ExecTask({"T", {{"one", ""}, {"two", ""}}}, cts.Token());
    app.StepFrames(1);
    Tap("Keyboard/Enter");
    EXPECT_EQ(window->PageIndex(), 1);
    cts.Cancel();
    app.StepFrames(1);
    ASSERT_TRUE(run.IsDone());
    EXPECT_THROW(run.Result(), Engine::OperationCanceledError);
    EXPECT_EQ(manager.CurrentActionMapName(), "Battle");
    // The next run starts on its first page with its own marks.
    auto next = window->ExecTask({"U", {{"only", ""}}}, {});
    app.StepFrames(1);
    EXPECT_EQ(window->PageIndex(), 0);
    EXPECT_EQ(Guides(), "close");
    Tap("Keyboard/Enter");
    EXPECT_TRUE(next.IsDone());
}

TEST_F(TutorialWindowTest, APagesPictureStandsClearOfTheTitleTheMarksAndTheText) {
    auto run = window->ExecTask({"T", {{"A page with a picture and a line of text.", "Tutorial/pic"}, {"two", ""}}}, {});
    app.StepFrames(1);
    auto rect = [this](const char* path) {
        Engine::Transform* node = window->GetNode().GetTransform().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? Engine::Ui::RectMath::ScreenRect(*node->GetNode().GetRectTransform()) : Engine::Rect{};
    };
    const Engine::Rect image = rect("TutorialCanvas/Window/Image");
    for (const char* other : {"TutorialCanvas/Window/Title", "TutorialCanvas/Window/PageMarks", "TutorialCanvas/Window/Text"})
        EXPECT_FALSE(image.Overlaps(rect(other))) << other;
    Tap("Keyboard/Enter");
    Tap("Keyboard/Enter");
    EXPECT_TRUE(run.IsDone());
}

}  // namespace
}  // namespace Zelt::App::Tutorial::View
