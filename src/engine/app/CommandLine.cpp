/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, and supplies
 * the help text. A switch that needs a value takes the next argument, and bad input ends the parse
 * with an ArgumentError. A repeated switch overwrites its earlier value, except --screenshot,
 * which adds an entry each time.
 */
#include "engine/app/CommandLine.h"

#include <charconv>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

int ParseCount(const std::string& option, const std::string& text, bool allowNegative) {
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text has to be one number that fits an int: "12x" leaves ptr short of the end, and
    // an overflow sets ec. A leading plus sign fails as well, since from_chars doesn't accept it.
    if (text.empty() || ec != std::errc() || ptr != end || (!allowNegative && value < 0)) {
        throw ArgumentError("Invalid value for " + option + ": '" + text + "'");
    }
    return value;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, so the loop's own increment then lands on the next switch: in
        // "--frames 10 --debug" i goes from 0 to 1, then 2. The value is taken whatever it looks
        // like, so "--log --debug" logs to a file called "--debug". arg still refers to the
        // switch, which keeps error messages right.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw ArgumentError("Missing value for " + arg);
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad switch later in the list still throws.
            line.help = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--no-fast-forward") {
            line.fastForward = false;
        } else if (arg == "--frames") {
            line.frames = ParseCount(arg, value(), false);
        } else if (arg == "--seed") {
            line.seed = ParseCount(arg, value(), true);
        } else if (arg == "--log") {
            line.logFile = value();
            // Catches an argument that is present but empty, which value() lets through.
            if (line.logFile.empty()) throw ArgumentError("Missing value for --log");
        } else if (arg == "--data-dir") {
            line.dataDir = value();
            if (line.dataDir.empty()) throw ArgumentError("Missing value for --data-dir");
        } else if (arg == "--screenshot") {
            const std::string& text = value();
            // Only the first colon separates, so the path may contain more: "120:a:b.png" is frame
            // 120 and path "a:b.png". An empty path, as in "5:", is refused here, an empty frame
            // by ParseCount.
            const auto colon = text.find(':');
            if (colon == std::string::npos || colon + 1 >= text.size()) {
                throw ArgumentError("Invalid value for --screenshot: '" + text + "' (expected FRAME:PATH)");
            }
            const int frame = ParseCount(arg, text.substr(0, colon), false);
            // ParseCount has already refused negative numbers, so this stops 0.
            if (frame < 1) throw ArgumentError("Invalid value for --screenshot: '" + text + "' (frames start at 1)");
            line.screenshots.push_back({frame, text.substr(colon + 1)});
        } else if (arg == "--fail-on-error") {
            line.failOnError = true;
        } else if (arg == "--debug") {
            line.debug = true;
        } else if (arg == "--script") {
            line.scriptFile = value();
            if (line.scriptFile.empty()) throw ArgumentError("Missing value for --script");
        } else {
            throw ArgumentError("Unknown switch: " + arg);
        }
    }
    return line;
}

// The switch list is plain text, to be kept in step with Parse by hand. A non-empty exitCodes
// replaces the whole default paragraph, so it has to bring its own heading and final newline.
std::string CommandLine::HelpText(const std::string& program, const std::string& exitCodes) {
    return "Usage: " + program + " [switches]\n"
           "  --headless         run without a window or sound device (fixed 1/60 s frames)\n"
           "  --no-fast-forward  headless: run every frame, also those in which nothing happens\n"
           "  --frames N         stop after N frames\n"
           "  --seed N           seed the random generators and streams (the auxiliary one gets N+1)\n"
           "  --log FILE         also write the log to FILE, without colour tags\n"
           "  --data-dir DIR     keep the saved data in DIR (default: the user's data folder;\n"
           "                     with --headless, memory only)\n"
           "  --screenshot FRAME:PATH  write a PNG of frame FRAME to PATH (may be repeated)\n"
           "  --fail-on-error    exit with code 2 when an error was logged\n"
           "  --script FILE      feed timed input from FILE ([{\"frame\":120,\"press\":\"Gamepad/South\"}])\n"
           "  --debug            switch the debug console on (its menu opens from the DEBUG button)\n"
           "  --help             show this text\n" +
           (exitCodes.empty() ? std::string("Exit codes: 0 success, 1 uncaught exception or bad switch, 2 error logged "
                                            "with --fail-on-error.\n")
                              : exitCodes);
}

}  // namespace Zelt::Engine
