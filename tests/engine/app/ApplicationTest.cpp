#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/SdlPointerFeed.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/FrameLoop.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/testkit/TestApp.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace Zelt::Engine::Test {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() { Application::Reset(); }
    ~ApplicationTest() override { Application::Reset(); }
};

TEST_F(ApplicationTest, QuitStopsTheRunAfterTheFrameAndFiresQuittingOnce) {
    TestApp app;
    int quitting = 0;
    int frameAtQuit = 0;
    auto sub = Application::Quitting().Subscribe([&](Unit) { ++quitting; });
    auto hook = FrameLoop::AddHook(FrameStep::Update, [&] {
        if (app.App().FramesRun() == 4) Application::Quit();  // during frame 5
    });
    auto watch = FrameLoop::AddHook(FrameStep::EndOfFrame, [&] {
        if (Application::QuitRequested() && frameAtQuit == 0) frameAtQuit = app.App().FramesRun() + 1;
    });
    EXPECT_EQ(app.App().Run(100), 5);
    EXPECT_EQ(frameAtQuit, 5);  // the frame that asked still ended
    EXPECT_EQ(quitting, 1);
    Application::NotifyQuitting();
    EXPECT_EQ(quitting, 1);
    // A new application starts a new run.
    HeadlessApplication next;
    EXPECT_FALSE(next.QuitRequested());
    EXPECT_EQ(next.Run(3), 3);
}

TEST_F(ApplicationTest, ARunThatEndsByItsFrameCountDoesNotQuit) {
    TestApp app;
    int quitting = 0;
    auto sub = Application::Quitting().Subscribe([&](Unit) { ++quitting; });
    EXPECT_EQ(app.App().Run(2), 2);
    EXPECT_EQ(quitting, 0);
}

TEST_F(ApplicationTest, LowMemoryNoticesReachEverySubscriberEachTime) {
    std::vector<std::string> seen;
    auto a = Application::LowMemory().Subscribe([&](Unit) { seen.push_back("a"); });
    auto b = Application::LowMemory().Subscribe([&](Unit) { seen.push_back("b"); });
    Application::RaiseLowMemory();
    Application::RaiseLowMemory();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a", "b"}));
    b.Dispose();
    Application::RaiseLowMemory();
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ApplicationTest, SettableValuesHaveDefaultsAndReset) {
    EXPECT_EQ(Application::ProductName(), "Zelt");
    EXPECT_FALSE(Application::Version().empty());
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_EQ(Application::SleepTimeout(), Application::kSystemSetting);
    EXPECT_TRUE(Application::RunInBackground());
    Application::SetTargetFrameRate(30);
    Application::SetSleepTimeout(Application::kNeverSleep);
    Application::SetRunInBackground(false);
    Application::SetVersion("1.2.3");
    EXPECT_EQ(Application::TargetFrameRate(), 30);
    EXPECT_EQ(Application::SleepTimeout(), Application::kNeverSleep);
    EXPECT_FALSE(Application::RunInBackground());
    EXPECT_EQ(Application::Version(), "1.2.3");
    Application::Reset();
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    EXPECT_EQ(Application::Version(), Application::kDefaultVersion);
}

TEST_F(ApplicationTest, SystemLanguageTakesTheFirstSetVariable) {
    struct Case {
        std::map<std::string, std::string> env;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, SystemLanguage::Japanese},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, SystemLanguage::ChineseTraditional},
        {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, SystemLanguage::ChineseSimplified},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANGUAGE", "ja:en"}}, SystemLanguage::Japanese},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "zh_HK.UTF-8"}}, SystemLanguage::ChineseTraditional},
        {{{"LANGUAGE", ":zh_TW:en"}, {"LANG", "en_US"}}, SystemLanguage::ChineseTraditional},  // empty entries skipped
        {{{"LANGUAGE", ":"}, {"LANG", "en_US"}}, SystemLanguage::English},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        Application::SetEnvironmentReader([&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(Application::GetSystemLanguage(), c.expected) << ::testing::PrintToString(c.env);
    }
}

class PointerFeedTest : public ::testing::Test {
protected:
    PointerFeedTest() { Ui::PointerInput::Instance().Reset(); }
    ~PointerFeedTest() override { Ui::PointerInput::Instance().Reset(); }

    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
};

TEST_F(PointerFeedTest, MouseEventsBecomeUiPointerInputWithYUp) {
    auto& pointer = Ui::PointerInput::Instance();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 30;
    SdlPointerFeed::Feed(motion, 1080.0f);
    EXPECT_EQ(pointer.Position(), (Vector2{100.0f, 1050.0f}));

    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 1080), 1080.0f);
    EXPECT_EQ(pointer.Position(), (Vector2{200.0f, 0.0f}));
    EXPECT_TRUE(pointer.PressedThisFrame(Ui::PointerButton::Left));
    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5), 1080.0f);
    EXPECT_TRUE(pointer.ReleasedThisFrame(Ui::PointerButton::Right));
    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5), 1080.0f);  // no UI button
    EXPECT_FALSE(pointer.PressedThisFrame(Ui::PointerButton::Middle));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseX = 0.0f;
    wheel.wheel.preciseY = 1.5f;
    SdlPointerFeed::Feed(wheel, 1080.0f);
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SdlPointerFeed::Feed(wheel, 1080.0f);
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SdlPointerFeed::Feed(wheel, 1080.0f);
    EXPECT_EQ(pointer.ScrollDelta(), (Vector2{0.0f, 1.5f}));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    SdlPointerFeed::Feed(key, 1080.0f);
    EXPECT_EQ(pointer.Position(), (Vector2{5.0f, 1075.0f}));
}

TEST_F(PointerFeedTest, AClickOnAButtonClicksIt) {
    TestApp app;
    SceneNode& canvas = SceneNode::CreateUi("Canvas");
    auto& rect = *canvas.GetRectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    canvas.AddComponent<Ui::Canvas>();
    SceneNode& node = SceneNode::CreateUi("Button", &canvas);
    node.GetRectTransform()->SetSizeDelta({200, 100});  // centred on the 1920 × 1080 screen
    node.AddComponent<Ui::Image>();
    int clicks = 0;
    auto connection = node.AddComponent<Ui::Button>().OnClick().Connect([&] { ++clicks; });
    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 540), 1080.0f);
    app.StepFrames(1);
    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 961, 541), 1080.0f);
    app.StepFrames(1);
    EXPECT_EQ(clicks, 1);
    // Outside the button (SDL's y is down: 100 is near the top).
    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 960, 100), 1080.0f);
    app.StepFrames(1);
    SdlPointerFeed::Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 960, 100), 1080.0f);
    app.StepFrames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace Zelt::Engine::Test
