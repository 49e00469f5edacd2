#pragma once
// The game binary's switches.

#include <optional>
#include <string>
#include <vector>

namespace Zelt::Engine {

struct CommandLine {
    struct Screenshot {
        int frame = 0;  // taken after drawing this frame (the first frame is 1)
        std::string path;
        bool operator==(const Screenshot&) const = default;
    };

    bool help = false;
    bool headless = false;
    bool fastForward = true;  // headless: let frames in which nothing runs pass at once
    std::optional<int> frames;  // headless: stop after this many frames
    std::optional<int> seed;    // game generator = seed, aux = seed + 1, streams derived from seed
    std::string logFile;
    std::string dataDir;  // the preference store's folder; headless default: in memory only
    bool failOnError = false;
    std::vector<Screenshot> screenshots;  // --screenshot FRAME:PATH, in the order given
    std::string scriptFile;  // timed input steps (InputScript)
    bool debug = false;      // the game's debug console

    // Throws ArgumentError with a message naming the bad switch.
    static CommandLine Parse(const std::vector<std::string>& args);
    // exitCodes: the program's own "Exit codes: ..." line; empty: the switches' codes alone.
    static std::string HelpText(const std::string& program, const std::string& exitCodes = {});
};

}  // namespace Zelt::Engine
