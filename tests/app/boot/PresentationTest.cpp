// What the boot puts on the screen: the splash's logos, the wipes, the saving mark and, when a step
// fails, the failure screen; drawn offscreen and checked at chosen pixels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/BootTestSupport.h"
#include "app/boot/Context.h"
#include "app/boot/DebugPanel.h"
#include "app/boot/PlatformHooks.h"
#include "app/boot/StartupFailure.h"
#include "app/wipe/WipeManager.h"
#include "engine/app/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "save/ui/SavingMark.h"
#include "ui/common/BackButton.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::BootTest {
namespace {

using Engine::Color;

bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
}

class PresentationTest : public BootTest {
protected:
    // The colour drawn at a screen point (origin bottom-left).
    Color PixelAt(Engine::Vector2 screen) {
        // Each call draws the current scene anew, so a pixel shows the state after the last step
        // and nothing needs refreshing between checks.
        Engine::SoftwareRenderer renderer;
        renderer.Draw();
        Engine::Vector2 size = renderer.TargetSize();
        // GetPixel counts rows from the top while the point counts from the bottom, hence the
        // flip. On a target 1080 high, y = 10 reads row 1069 and y = 0 reads row 1079, the last
        // one.
        return renderer.GetPixel(static_cast<int>(screen.x), static_cast<int>(size.y - screen.y - 1));
    }
    // Just inside the node's bottom-left corner, clear of any text it holds.
    Color CornerOf(Engine::SceneNode& node) {
        // The node must have a RectTransform, since the screen rectangle is worked out from it.
        Engine::Rect r = Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform());
        return PixelAt({r.x + 3, r.y + 3});
    }
    // Each text ends with a newline, so a searched phrase on one line cannot match across the end
    // of one text and the start of the next.
    std::string TextsUnder(Engine::SceneNode& node) {
        std::string all;
        for (auto* text : node.GetComponentsInChildren<Engine::Ui::Text>()) all += text->GetText() + "\n";
        return all;
    }
};

TEST_F(PresentationTest, TheSplashShowsItsTwoLogosOneAfterTheOther) {
    Boot();
    ASSERT_TRUE(StepUntilLog("System Initialized", 600));
    auto* splash = Engine::SceneNode::Find("Context/Splash");
    ASSERT_TRUE(splash);
    auto* studio = splash->GetTransform().Find("StudioLogo/Emblem");
    auto* engine = splash->GetTransform().Find("EngineLogo/Emblem");
    ASSERT_TRUE(studio && engine);
    // Half a second of splash: the first logo within its first quarter, the second within its last.
    m_app.StepFrames(8);
    EXPECT_TRUE(Near(CornerOf(studio->GetNode()), Color{0.86f, 0.42f, 0.18f, 1}));
    // This makes 22 frames since the system was initialised, out of the 30 that the splash lasts.
    m_app.StepFrames(14);
    EXPECT_TRUE(Near(CornerOf(engine->GetNode()), Color{0.22f, 0.5f, 0.86f, 1}));
}

TEST_F(PresentationTest, TheSimpleWipeCoversTheScreenWhileItIsIn) {
    Boot();
    ASSERT_TRUE(StepUntilLog("System Initialized", 600));
    ASSERT_TRUE(StepUntilLog("Context: End.", 120));
    auto* manager = Wipe::WipeManager::Instance();
    // A pixel read while the wipe is still coming in would mix with the picture behind it. The
    // wait therefore asks for a current wipe that is no longer playing, and the alpha of 1 below
    // confirms it.
    ASSERT_TRUE(m_app.StepUntil([&] { return manager->HasCurrentWipe() && !manager->IsPlayed(); }, 60));
    // Covered: the wipe's near-black, not the title's picture.
    Engine::SceneNode& wipe = manager->CurrentWipe()->GetNode();
    ASSERT_TRUE(wipe.GetRectTransform());
    EXPECT_TRUE(Near(PixelAt({960, 540}), Color{0.02f, 0.02f, 0.04f, 1}));
    auto* group = wipe.GetComponent<Engine::Ui::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 300));
    EXPECT_TRUE(m_app.StepUntil([&] { return !manager->HasCurrentWipe(); }, 60));
}

TEST_F(PresentationTest, ASaveShowsTheSavingMarkUntilItsFlush) {
    Save::UserData::SetSavingMarkStarter({});  // the game's own: the mark of the boot scene
    Boot();
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600));
    m_app.StepFrames(90);  // the first-run flush has come and gone
    auto* mark = Save::UI::SavingMark::Instance();
    ASSERT_TRUE(mark);
    auto* group = mark->GetNode().GetComponent<Engine::Ui::CanvasGroup>();
    ASSERT_TRUE(group);
    // The mark must be hidden first, or the alpha of 1 further down would not prove that this save
    // brought it up.
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // Save() does not write at once: the mark has to be up 10 frames later, and the data counts as
    // flushed only some frames after that.
    Save::UserData::Instance().Player().Save();
    m_app.StepFrames(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    // Clear of the in-run menu's ≡ button in the same corner.
    const auto* rect = mark->GetNode().GetRectTransform();
    // Compares the mark's right edge with the button's left edge, each taken as centre plus or
    // minus half the width. A mark at 100 and 40 wide ends at 120, so a button 60 wide has to be
    // centred at 150 or further right.
    EXPECT_LE(rect->AnchoredPosition().x + rect->SizeDelta().x * 0.5f,
              UI::TemplateLayout::k_menuButtonPosition.x - UI::TemplateLayout::k_menuButtonSize.x * 0.5f);
    // And of a home screen's Back button there, which it covered while the closet saved.
    EXPECT_LE(rect->AnchoredPosition().x + rect->SizeDelta().x * 0.5f, UI::k_backButtonPosition.x - UI::k_backButtonSize.x * 0.5f);
    Color drawn = CornerOf(mark->GetNode());
    EXPECT_TRUE(Near(drawn, Color{0.1f, 0.2f, 0.14f, 1})) << drawn.r << " " << drawn.g << " " << drawn.b;
    ASSERT_TRUE(m_app.StepUntil([] { return Save::UserData::Instance().IsAllFlushed(); }, 120));
    m_app.StepFrames(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(PresentationTest, ADamagedMasterFileStopsTheStartOnAScreenThatNamesTheStep) {
    std::vector<std::uint8_t> damaged = MasterBytes(false);
    // The first half of a valid file, so the data begins correctly and breaks off in the middle.
    damaged.resize(damaged.size() / 2);
    BootWith(damaged);
    ASSERT_TRUE(StepUntilLog("Context: start-up stopped at the master data step.", 600)) << Dump();
    m_app.StepFrames(2);
    EXPECT_EQ(Context::StartupFailedStep(), "master data");
    // The start has to end at the failed step; going on to this line would mean the game ran
    // without its master data.
    EXPECT_EQ(LineOf("System Initialized"), -1);
    auto* screen = Engine::SceneNode::Find("StartupFailure");
    ASSERT_TRUE(screen);
    EXPECT_EQ(Engine::SceneNode::Find("Context/Splash"), nullptr);
    EXPECT_THAT(TextsUnder(*screen), ::testing::HasSubstr("master data"));
    EXPECT_TRUE(Near(PixelAt({10, 10}), Color{0.16f, 0.04f, 0.05f, 1}));
    // The player reads it and quits with any button.
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("quit")));
    Tap("Gamepad/South");
    EXPECT_THAT(Events(), ::testing::Contains("quit"));
}

TEST_F(PresentationTest, WithoutAPlayerAFailedStartQuitsAtOnce) {
    // Has to be set before the boot, since it decides what a failed step does: quit at once, with
    // no failure screen waiting for a button that nobody will press.
    BootServices::Current().quitOnStartupFailure = true;
    BootWith(std::vector<std::uint8_t>{1, 2, 3});
    ASSERT_TRUE(StepUntilLog("Context: start-up stopped at the master data step.", 600)) << Dump();
    EXPECT_THAT(Events(), ::testing::Contains("quit"));
    EXPECT_EQ(Engine::SceneNode::Find("StartupFailure"), nullptr);
}

TEST(SettingEnvironmentTest, SavedFrameRateReachesThePlatform) {
    Engine::Test::TestApp app;
    InstallSettingEnvironment();
    // Replaces the language change with a coroutine that ends at once, so that reflecting the
    // settings does not depend on loading a language here.
    Save::Parameter::SettingEnvironment::Current().changeLanguage = [](const std::string&) -> Engine::Task<> { co_return; };
    Save::Parameter::SettingParameter setting;
    setting.SetWindowResolution(Save::Parameter::ScreenSize::FullHD);
    setting.SetWindowSize(Save::Parameter::SettingParameter::WindowSizeType::Window);
    setting.SetFps(Save::Parameter::SettingParameter::FpsType::Off);
    auto reflect = setting.ReflectTask();
    ASSERT_TRUE(app.StepUntil([&] { return reflect.IsDone(); }, 10));
    reflect.Result();
    // FpsType::Off does not mean an unlimited rate: it arrives at the platform as a target of 30.
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    // Current() is shared by the whole program, so the hooks installed above are dropped again.
    Save::Parameter::SettingEnvironment::Current() = {};
}

// Writes down what a builder adds, in order, and keeps the callbacks so that a test can act as the
// user. Only the last toggle is kept, and a second button with the same label replaces the first.
class RecordingPanel : public IDebugPanelBuilder {
public:
    void BeginVerticalGroup(const std::string& title) override { lines.push_back("group " + title); }
    void EndGroup() override { lines.push_back("end"); }
    void AddToggle(const std::string& label, std::function<bool()> get, std::function<void(bool)> set) override {
        lines.push_back("toggle " + label);
        toggleGet = std::move(get);
        toggleSet = std::move(set);
    }
    void AddButton(const std::string& label, std::function<void()> onClick) override {
        lines.push_back("button " + label);
        buttons[label] = std::move(onClick);
    }
    std::vector<std::string> lines;
    std::function<bool()> toggleGet;
    std::function<void(bool)> toggleSet;
    std::map<std::string, std::function<void()>> buttons;
};

// A console that runs each system panel builder on its recording panel at once.
class RecordingConsole : public IDebugConsole {
public:
    // Builders of all three kinds write to the one panel, but only the system kind is counted.
    void AddPanelMenu(const std::string&, int, PanelBuilder builder) override { builder(panel); }
    void AddApplicationPanelMenu(PanelBuilder builder) override { builder(panel); }
    void AddSystemPanelMenu(PanelBuilder builder) override {
        ++systemPanels;
        builder(panel);
    }
    void DeletePanel(const std::string&) override {}
    RecordingPanel panel;
    int systemPanels = 0;
};

TEST(DebugPanelTest, WithoutAConsoleTheFacadeKeepsAndRunsNothing) {
    Engine::Test::TestApp app;
    DebugCanvasManager::Install(nullptr);
    bool ran = false;
    DebugCanvasManager::AddSystemPanelMenu([&ran](IDebugPanelBuilder&) { ran = true; });
    DebugCanvasManager::AddPanelMenu("Any", [&ran](IDebugPanelBuilder&) { ran = true; });
    // The boot's own menu goes through the same facade, so it too must cope with having no
    // console.
    Context::AddDebugMenu();
    // A console installed afterwards never sees what was registered before.
    RecordingConsole console;
    DebugCanvasManager::Install(&console);
    EXPECT_FALSE(ran);
    EXPECT_EQ(console.systemPanels, 0);
    EXPECT_TRUE(console.panel.lines.empty());
    DebugCanvasManager::Install(nullptr);
}

TEST(DebugPanelTest, TheBootsPanelHoldsTheBackgroundToggleAndTwoChecks) {
    Engine::Test::TestApp app;
    RecordingConsole console;
    DebugCanvasManager::Install(&console);
    Context::AddDebugMenu();
    // Removed before the first ASSERT, which could leave the function while the console, a local,
    // was still installed. The recorded callbacks stay usable because the panel holds them.
    DebugCanvasManager::Install(nullptr);
    ASSERT_EQ(console.systemPanels, 1);
    RecordingPanel& panel = console.panel;
    EXPECT_THAT(panel.lines, ::testing::ElementsAre("group アプリケーション", "toggle バックグラウンド動作",
                                                    "button SteamCloudDialogCheck", "button SystemInfoCheck", "end"));
    // The setter must reach the application itself, and the getter must read the value back from
    // there; switching it off afterwards also leaves the background setting off.
    panel.toggleSet(true);
    EXPECT_TRUE(Engine::Application::RunInBackground());
    EXPECT_TRUE(panel.toggleGet());
    panel.toggleSet(false);
    EXPECT_FALSE(panel.toggleGet());
    panel.buttons.at("SystemInfoCheck")();
    EXPECT_TRUE(app.Log().Contains("Support(False)"));
    EXPECT_TRUE(app.Log().Contains("vertex(0)"));
}

}  // namespace
}  // namespace Zelt::App::BootTest
