/*
 * Checks how a screen preset becomes a resolution and a window mode. FitTo is tested alone as
 * plain arithmetic. ChangeScreen is tested through the global Screen state, where the first valid
 * preset also remembers the size it found, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/testkit/TestApp.h"
#include "sound_settings/settings/ScreenOptions.h"

namespace Zelt::App::Settings {
namespace {

using Engine::Resolution;
using Engine::Screen;
using ScreenSize = Save::Parameter::ScreenSize;

struct FitCase {
    Resolution screen;
    // The expected fit to 1280x720; the next field is the fit to 1920x1080.
    Resolution fullHD;
    Resolution smartphoneHD;
};

// The fitted presets keep the screen's aspect: whole-number aspects pick the matched side, the scale
// is single precision and the sides truncate (1366x768 gives 1280x719, not 1280x720).
TEST(ScreenOptionsTest, FittedPresetsFollowTheScreensAspect) {
    // For 2560x1080 the height is matched: 720 / 1080 * 2560 = 1706.67, cut to 1706. For the
    // upright 1080x2400 the width is matched: 1280 / 1080 * 2400 = 2844.4, cut to 2844. A result
    // can therefore be far larger than the preset on one side.
    const FitCase cases[] = {
        {{1920, 1080}, {1280, 720}, {1920, 1080}}, {{2560, 1440}, {1280, 720}, {1920, 1080}},
        {{2560, 1080}, {1706, 720}, {2560, 1080}}, {{1920, 1200}, {1152, 720}, {1727, 1080}},
        {{1366, 768}, {1280, 719}, {1920, 1080}},  {{3200, 1440}, {1600, 720}, {2400, 1080}},
        {{1080, 2400}, {1280, 2844}, {1920, 4266}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
        EXPECT_EQ(ScreenOptions::FitTo(c.screen.width, c.screen.height, 1280, 720), c.fullHD);
        EXPECT_EQ(ScreenOptions::FitTo(c.screen.width, c.screen.height, 1920, 1080), c.smartphoneHD);
    }
}

class ScreenOptionsScreenTest : public ::testing::Test {
protected:
    ScreenOptionsScreenTest() {
        // The remembered size outlives a test, so it is cleared before the screen gets its known
        // size and again in the destructor.
        ScreenOptions::ResetForTests();
        Screen::SetResolution(1920, 1080, Engine::FullScreenMode::FullScreen);
    }
    ~ScreenOptionsScreenTest() override {
        ScreenOptions::ResetForTests();
        Screen::Reset();
    }
    static Resolution Current() { return {Screen::Width(), Screen::Height()}; }
    Engine::Test::TestApp app;
};

TEST_F(ScreenOptionsScreenTest, HdReturnsToTheStartUpSizeNotTheCurrentOne) {
    // This first change remembers 1920x1080, the size that HD brings back below after two other
    // presets.
    ScreenOptions::ChangeScreen(ScreenSize::WQHD, false);
    EXPECT_EQ(Current(), (Resolution{2560, 1440}));
    EXPECT_EQ(Screen::Mode(), Engine::FullScreenMode::Windowed);
    ScreenOptions::ChangeScreen(ScreenSize::FullHD, true);
    EXPECT_EQ(Current(), (Resolution{1280, 720}));
    EXPECT_EQ(Screen::Mode(), Engine::FullScreenMode::FullScreen);
    ScreenOptions::ChangeScreen(ScreenSize::HD, true);
    EXPECT_EQ(Current(), (Resolution{1920, 1080}));
    ScreenOptions::ChangeScreen(ScreenSize::UltraHD, true);
    EXPECT_EQ(Current(), (Resolution{3840, 2160}));
}

TEST_F(ScreenOptionsScreenTest, AValueOutsideThePresetsChangesNothing) {
    for (int value : {-1, 5}) {
        // The false asks for a window, so a mode applied by mistake would show against the full
        // screen set by the fixture.
        ScreenOptions::ChangeScreen(static_cast<ScreenSize>(value), false);
        EXPECT_EQ(Current(), (Resolution{1920, 1080})) << value;
        EXPECT_EQ(Screen::Mode(), Engine::FullScreenMode::FullScreen) << value;
    }
    // Nothing was remembered either: the first real preset takes the size of its own moment.
    Screen::SetResolution(1366, 768, Engine::FullScreenMode::FullScreen);
    ScreenOptions::ChangeScreen(ScreenSize::HD, false);
    // If a refused value had been remembered, this would be 1920x1080.
    EXPECT_EQ(Current(), (Resolution{1366, 768}));
}

}  // namespace
}  // namespace Zelt::App::Settings
