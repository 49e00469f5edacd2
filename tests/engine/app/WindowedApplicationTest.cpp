#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/CornerButton.h"
#include "engine/app/WindowedApplication.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/testkit/TestApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/testkit/TempPaths.h"

namespace Zelt::Engine::Test {
namespace {

// The windowed application on SDL's dummy video driver: no display needed, the same code paths.
class WindowedApplicationTest : public ::testing::Test {
protected:
    WindowedApplicationTest() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        Application::Reset();
        Screen::Reset();
    }
    ~WindowedApplicationTest() override {
        Application::Reset();
        Screen::Reset();
    }

    TestApp test;  // resets the engine state and installs the UI steps
};

TEST_F(WindowedApplicationTest, MouseClicksInTheScaledWindowReachTheCanvasAndScreenshotsWork) {
    WindowedApplication app;
    if (!app.Open("Zelt test", 960, 540)) GTEST_SKIP() << "no SDL video: " << app.Error();
    EXPECT_EQ(Screen::Width(), 960);
    EXPECT_EQ(Screen::Height(), 540);

    // In layout pixels the button spans x 1720..1920, y 0..100 (the bottom-right corner).
    CornerButton button({1, 0});

    // The window is half the layout size: window pixel (930, 520) is layout (1860, 1040 from the top).
    const Uint32 windowId = app.WindowId();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 930;
        e.button.y = 520;
        SDL_PushEvent(&e);
        EXPECT_EQ(app.Run(1), 1);
    }
    EXPECT_EQ(button.clicks, 1);

    const auto path = UniqueTempPath("zelt_windowed_shot", ".png");
    std::filesystem::remove(path);
    EXPECT_TRUE(app.Screenshot(path.string()));
    EXPECT_TRUE(std::filesystem::exists(path));

    // A quit request ends the loop after that frame and fires Quitting once.
    int quitting = 0;
    auto sub = Application::Quitting().Subscribe([&](Unit) { ++quitting; });
    auto hook = FrameLoop::AddHook(FrameStep::Update, [] { Application::Quit(); });
    EXPECT_EQ(app.Run(50), 1);
    EXPECT_EQ(quitting, 1);
}

TEST_F(WindowedApplicationTest, LowMemoryArrivesInTheOperationsStepAndClosingTheWindowQuits) {
    WindowedApplication app;
    if (!app.Open("Zelt test", 320, 180)) GTEST_SKIP() << "no SDL video: " << app.Error();
    bool inFrame = false;
    int notices = 0;
    auto sub = Application::LowMemory().Subscribe([&](Unit) {
        inFrame = FrameLoop::InFrame();
        ++notices;
    });
    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    SDL_PushEvent(&low);
    EXPECT_EQ(app.Run(1), 1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(inFrame);

    int quitting = 0;
    auto quit = Application::Quitting().Subscribe([&](Unit) { ++quitting; });
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    EXPECT_EQ(app.Run(10), 0);  // the event is read before the next frame would start
    EXPECT_EQ(quitting, 1);
}

// A slow machine: every read of the real clock finds a quarter second gone.
double SlowClock() {
    static double now = 0.0;
    return now += 0.25;
}

TEST_F(WindowedApplicationTest, TheFrameClockStepsAHeadlessFrameHoweverLongAFrameReallyTakes) {
    WindowedApplication app;
    if (!app.Open("Zelt test", 320, 180)) GTEST_SKIP() << "no SDL video: " << app.Error();
    Time::SetRealTimeSource(&SlowClock);
    struct Case {
        bool frameClock;
        bool headlessSteps;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.frameClock ? "frame clock" : "real clock");
        Time::Reset();
        app.SetFrameClock(c.frameClock);
        EXPECT_EQ(app.Run(3), 3);
        EXPECT_EQ(Time::FrameCount(), 3);
        if (c.headlessSteps) {
            EXPECT_EQ(Time::UnscaledDeltaTime(), Time::kHeadlessFrameSeconds);
            EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 3.0 * Time::kHeadlessFrameSeconds);
        } else {
            EXPECT_GT(Time::UnscaledDeltaTime(), Time::kHeadlessFrameSeconds);
        }
    }
    Time::SetRealTimeSource(&Time::SteadyClockSeconds);
}

TEST_F(WindowedApplicationTest, ScreenRequestsResizeTheWindow) {
    WindowedApplication app;
    if (!app.Open("Zelt test", 640, 360)) GTEST_SKIP() << "no SDL video: " << app.Error();
    Screen::SetResolution(800, 450, false);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 450);
    EXPECT_FALSE(Screen::FullScreen());
    EXPECT_FALSE(Screen::Resolutions().empty());
}

}  // namespace
}  // namespace Zelt::Engine::Test
