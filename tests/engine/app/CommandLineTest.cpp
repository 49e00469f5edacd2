#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

using Shot = CommandLine::Screenshot;

TEST(CommandLine, ScreenshotSwitchesKeepTheirOrderAndWholePaths) {
    const CommandLine line = CommandLine::Parse(
        {"--headless", "--screenshot", "60:out/title.png", "--frames", "120", "--screenshot", "1:C:/shots/a:b.png",
         "--screenshot", "60:again.png"});
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.frames, 120);
    EXPECT_EQ(line.screenshots,
              (std::vector<Shot>{{60, "out/title.png"}, {1, "C:/shots/a:b.png"}, {60, "again.png"}}));
    EXPECT_TRUE(CommandLine::Parse({}).screenshots.empty());
    EXPECT_TRUE(line.fastForward);
    EXPECT_FALSE(CommandLine::Parse({"--headless", "--no-fast-forward"}).fastForward);
    EXPECT_FALSE(line.debug);
    EXPECT_TRUE(CommandLine::Parse({"--debug"}).debug);
}

TEST(CommandLine, BadScreenshotSwitchesNameTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--screenshot"}, "Missing value for --screenshot"},
        {{"--screenshot", "60"}, "Invalid value for --screenshot: '60' (expected FRAME:PATH)"},
        {{"--screenshot", "60:"}, "Invalid value for --screenshot: '60:' (expected FRAME:PATH)"},
        {{"--screenshot", ":a.png"}, "Invalid value for --screenshot: ''"},
        {{"--screenshot", "x:a.png"}, "Invalid value for --screenshot: 'x'"},
        {{"--screenshot", "-3:a.png"}, "Invalid value for --screenshot: '-3'"},
        {{"--screenshot", "0:a.png"}, "Invalid value for --screenshot: '0:a.png' (frames start at 1)"},
        {{"--screenshot", "99999999999:a.png"}, "Invalid value for --screenshot: '99999999999'"},
    };
    for (const Case& c : cases) {
        try {
            (void)CommandLine::Parse(c.args);
            ADD_FAILURE() << "accepted " << c.args.back();
        } catch (const ArgumentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(CommandLine, HelpNamesTheScreenshotSwitch) {
    EXPECT_NE(CommandLine::HelpText("zelt").find("--screenshot FRAME:PATH"), std::string::npos);
}

}  // namespace
}  // namespace Zelt::Engine
