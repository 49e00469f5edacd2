#pragma once
// The build's version-control data (commit hash, short hash, commit count, build time), read once a
// run from a text resource the build writes beside the game files, and the timing log helpers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/task/Task.h"

namespace Zelt::App::DebugTools {

class BuildInfo {
public:
    // The resource under the game files' root; line 1 is not read, lines 2 to 5 are the values.
    static constexpr const char* s_fileName = "BuildInfo.txt";

    struct Data {
        std::string branch;
        std::string hash = std::string(30, 'x');
        std::string shortHash = std::string(8, 'x');
        std::string commitCount = "0";
        std::string buildTime;
    };
    // The values of a resource's text; lines that are missing keep their defaults.
    static Data Parse(std::string_view text);

    static const std::string& Hash();
    static const std::string& ShortHash();
    static const std::string& CommitCount();
    static const std::string& BuildTime();
    static const std::string& Branch();

    // Tests: where the resource comes from (nullopt: missing), and a fresh load on the next read.
    using Reader = std::function<std::optional<std::string>()>;
    static void SetReaderForTest(Reader reader);
    static int LoadCount();

private:
    static const Data& Load();
};

class DebugUtility {
public:
    // Runs work and logs "message [N ms]".
    static void LogProcessingTime(std::string_view message, const std::function<void()>& work);
    // The same around a task; a failure passes to the caller and nothing is logged.
    static Engine::Task<> LogProcessingTimeTask(std::string message, std::function<Engine::Task<>()> work);
};

}  // namespace Zelt::App::DebugTools
