// The working console behind the facade: what registers once it is installed, the status overlay's
// lines, and the log window's list.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/boot/Context.h"
#include "app/boot/DebugPanel.h"
#include "debug/console/DebugConsole.h"
#include "debug/console/DebugLogProvider.h"
#include "debug/console/DebugMenu.h"
#include "debug/console/DebugStatus.h"
#include "debug/console/UIOperator.h"
#include "engine/app/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Profiler.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"

namespace Zelt::App::DebugTools {
namespace {

class DebugConsoleTest : public ::testing::Test {
protected:
    DebugConsoleTest() { console = &DebugConsole::Install(); }
    ~DebugConsoleTest() override { DebugConsole::Uninstall(); }
    std::vector<std::string> Titles(UIOperator& op) {
        std::vector<std::string> titles;
        for (auto* e : op.UIOperatorEntryList()) titles.push_back(e->Title());
        return titles;
    }
    Engine::Test::TestApp app;
    DebugConsole* console = nullptr;
};

TEST_F(DebugConsoleTest, InstalledItTakesTheBootsPanelAndItsOwnWindows) {
    EXPECT_EQ(DebugCanvasManager::Console(), console);
    Context::AddDebugMenu();
    auto* system = console->Panel(DebugConsole::k_systemPanelName);
    ASSERT_NE(system, nullptr);
    EXPECT_THAT(Titles(*system), ::testing::IsSupersetOf({"ログ出力", "バックグラウンド動作", "SteamCloudDialogCheck", "SystemInfoCheck"}));
    std::vector<std::string> windows;
    for (auto* b : console->Menu()->MenuButtons()) windows.push_back(b->Name());
    EXPECT_THAT(windows, ::testing::ElementsAre("System", "Console", "DebugStatus"));
    // A panel registered under a name fills that window; deleting it takes the window away.
    DebugCanvasManager::AddPanelMenu("Mine", 5, [](IDebugPanelBuilder& b) { b.AddButton("go", {}); });
    ASSERT_NE(console->Panel("Mine"), nullptr);
    DebugCanvasManager::DeletePanel("Mine");
    EXPECT_EQ(console->Panel("Mine"), nullptr);
    // The report button writes the device report as one line.
    for (auto* e : system->UIOperatorEntryList())
        if (e->Title() == "ログ出力") e->GetNode().GetComponent<Engine::Ui::Button>()->OnClick().Invoke();
    bool report = false;
    for (const auto& line : app.Log().Lines())
        report = report || (line.find("[端末の基本情報]\noperatingSystem: ") != std::string::npos && line.find("\n\n[ログ]\n") != std::string::npos);
    EXPECT_TRUE(report);
    DebugConsole::Uninstall();
    EXPECT_EQ(DebugCanvasManager::Console(), nullptr);
}

// Clicks through the pointer path, as a mouse gives them: the DEBUG button shows the menu, and each menu
// button then acts at once on its own window (a second click on the open one closes it).
TEST_F(DebugConsoleTest, EachMenuButtonAnswersTheClickOnItAtOnce) {
    Context::AddDebugMenu();
    auto& pointer = Engine::Ui::PointerInput::Instance();
    for (const bool sameFrame : {true, false}) {
        SCOPED_TRACE(sameFrame ? "press and release in one frame" : "release a frame after the press");
        const auto click = [&](Engine::SceneNode& node) {
            pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center());
            app.StepFrames(1);
            pointer.Press(Engine::Ui::PointerButton::Left);
            if (!sameFrame) app.StepFrames(1);
            pointer.Release(Engine::Ui::PointerButton::Left);
            app.StepFrames(1);
        };
        DebugMenu& menu = *console->Menu();
        auto* toggle = menu.GetNode().GetTransform().Find("DebugInOutButton");
        ASSERT_NE(toggle, nullptr);
        ASSERT_FALSE(menu.IsIn());
        click(toggle->GetNode());
        ASSERT_TRUE(menu.IsIn());
        const auto button = [&menu](const std::string& name) -> Engine::SceneNode& {
            for (auto* b : menu.MenuButtons())
                if (b->Name() == name) return b->GetNode();
            throw std::runtime_error("no menu button " + name);
        };
        const auto open = [&menu] {
            std::vector<std::string> names;
            for (auto* b : menu.MenuButtons())
                if (auto* w = menu.FindWindow(b->Name()); w && w->IsOpen()) names.push_back(b->Name());
            return names;
        };
        struct Step {
            const char* click;
            std::vector<std::string> open;
        };
        // Shown again, the menu reopens the window that was open when it was hidden.
        EXPECT_EQ(open(), sameFrame ? std::vector<std::string>{} : std::vector<std::string>{"System"});
        const Step steps[] = {
            {"DebugStatus", {"DebugStatus"}},
            {"System", {"System"}},
            {"Console", {"Console"}},
            {"Console", {}},
            {"System", {"System"}},
        };
        for (const Step& step : steps) {
            click(button(step.click));
            EXPECT_EQ(open(), step.open) << "after a click on " << step.click;
        }
        click(toggle->GetNode());
        EXPECT_FALSE(menu.IsIn());
    }
}

TEST_F(DebugConsoleTest, TheOverlayStartsHiddenAndItsLinesAreFoundAgainWhileTheyLive) {
    auto* status = console->Status();
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->GetNode().ActiveSelf());
    auto* line = status->CreateStatus("custom", true);
    ASSERT_NE(line, nullptr);
    line->SetValue("7");
    EXPECT_EQ(status->CreateStatus("custom", false), line) << "a live line is returned as it is";
    EXPECT_TRUE(line->GetNode().ActiveSelf());
    EXPECT_EQ(line->m_text->GetText(), "custom : 7");
    Engine::Destroy(line->GetNode());
    app.StepFrames(1);
    auto* again = status->CreateStatus("custom", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Value(), "") << "a destroyed line is made anew";
    // Each line has its switch in the panel's status list.
    auto* panel = console->Panel(DebugStatus::k_debugStatusPanelName);
    ASSERT_NE(panel, nullptr);
    EXPECT_THAT(Titles(*panel), ::testing::IsSupersetOf({"表示 On/Off", "zelt-DebugMenu/FPS", "zelt-DebugMenu/Memory",
                                                        "zelt-DebugMenu/Profiler/CPU", "custom", "MemoryUpdate"}));
}

TEST_F(DebugConsoleTest, TheFpsLineShowsItsRateOnceTheOverlayIsShown) {
    auto* status = console->Status();
    status->GetNode().SetActive(true);
    Engine::Application::SetTargetFrameRate(60);
    app.StepFrames(3);
    DebugStatusText* fps = status->CreateStatus("zelt-DebugMenu/FPS", true);
    EXPECT_EQ(fps->Value(), "60.0");
    EXPECT_EQ(fps->LineColor(), Engine::Color(0.0f, 1.0f, 0.0f, fps->LineColor().a));
    // The memory line refreshes once a second of frame time (its period of 0 counts as 1).
    DebugStatus::UsedMemorySize() = [] { return std::int64_t{1234}; };
    app.StepFrames(70);
    EXPECT_EQ(status->CreateStatus("zelt-DebugMenu/Memory", true)->Value(), "1234.00KB");
}

// The custom sampler's line: the named sampler's time of the frame before, while the line lives.
TEST_F(DebugConsoleTest, ACustomSamplerShowsItsSectionsOfTheFrameBefore) {
    auto* status = console->Status();
    status->GetNode().SetActive(true);
    auto sampler = std::make_unique<DebugStatusCustomSampler>("Decide");
    ASSERT_NE(sampler->Line(), nullptr);
    EXPECT_EQ(sampler->Line()->Key(), "CustomSampler/Decide");
    EXPECT_EQ(sampler->Line()->Name(), "Decide");
    ASSERT_NE(sampler->Sampler(), nullptr);
    EXPECT_TRUE(sampler->Sampler()->IsRecording());
    static double now = 0.0;
    Engine::Time::SetRealTimeSource([] { return now; });
    app.StepFrames(1);
    now = 10.0;
    sampler->Sampler()->Begin();
    now = 10.0125;
    sampler->Sampler()->End();
    app.StepFrames(1);
    Engine::Time::SetRealTimeSource(&Engine::Time::SteadyClockSeconds);
    EXPECT_EQ(sampler->Line()->Value(), "12.50ms");
    EXPECT_EQ(status->CreateStatus("CustomSampler/Decide", true), sampler->Line());
    const Engine::Handle<DebugStatusText> line(sampler->Line());
    sampler.reset();
    app.StepFrames(1);
    EXPECT_EQ(line.Get(), nullptr) << "disposing deleted the line";
    EXPECT_FALSE(Engine::Profiler::Sampler::Get("Decide").IsRecording());
}

// Without a console nothing registers: no line, and the sampler is not recorded, so its sections cost a
// test and nothing more.
TEST(DebugStatusCustomSamplerTest, WithoutAConsoleItMakesNoLine) {
    Engine::Test::TestApp app;
    ASSERT_EQ(DebugConsole::Current(), nullptr);
    DebugStatusCustomSampler sampler("Quiet");
    EXPECT_EQ(sampler.Line(), nullptr);
    EXPECT_EQ(DebugConsole::AddStatus("anything"), nullptr);
    ASSERT_NE(sampler.Sampler(), nullptr);
    EXPECT_FALSE(sampler.Sampler()->IsRecording());
    sampler.Dispose();
}

}  // namespace
}  // namespace Zelt::App::DebugTools
