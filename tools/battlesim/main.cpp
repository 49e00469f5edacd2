// battlesim: plays one scripted battle headless as a battle session and prints its end state.
//   battlesim --scenario FILE [--master FILE] [--max-frames N]
//   battlesim --battle ID --style ID --policy random|greedy --count N [--seed S] [--json] [--master FILE]
//             [--max-frames N]
// The second form plays N battles of the style's starting deck by the policy (battle i seeded with
// S + i, its policy drawing from that battle's own stream) and prints one summary line; --json first
// prints each battle's end state on a line. Exit codes in kUsage. The log shows errors only; --verbose
// shows every line.

#include <sys/resource.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "Inputs.h"
#include "SessionRun.h"
#include "Report.h"
#include "Scenario.h"
#include "common/QuickExit.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/HeadlessFrames.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;
namespace Sim = Zelt::Tools::BattleSim;

namespace {

constexpr const char* kUsage =
    "usage: battlesim --scenario FILE [--master FILE] [--max-frames N]\n"
    "       battlesim --battle ID --style ID --policy random|greedy --count N [--seed S] [--json]\n"
    "                 [--master FILE] [--max-frames N]\n"
    "       battlesim --help\n"
    "  --verbose       every log line, not only errors\n"
    "  --count N       battles to play, 1 to 1000000000\n"
    "  --seed S        the first battle's seed (default 1); battle i plays seed S+i, each a 32-bit integer\n"
    "  --max-frames N  the frame bound of each battle (default 200000)\n"
    "Exit codes: 0 every battle ended; 1 a bad switch or number, an unreadable or malformed scenario or\n"
    "master file, or an unknown ID; 2 a battle did not end (it did not start or ran past the frame\n"
    "bound); 3 a move could not be made; 4 the battles ended but an error was logged meanwhile.\n";

constexpr int kErrorLogged = 4;

void Say(const std::string& message) {
    std::string text = "battlesim: " + message + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

int Usage(const std::string& problem) {
    Say(problem);
    std::fputs(kUsage, stderr);
    return 1;
}

// A whole number in [min, max] and nothing else ("1e3", "abc", "" and "12 " are refused).
bool ParseWhole(const std::string& text, long long min, long long max, long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) return false;
    out = value;
    return true;
}

// A battle that throws did not end.
Sim::RunResult RunGuarded(Sim::BattleRunner& runner, HeadlessFrames& frames, const Sim::Scenario& scenario,
                          const Sim::RunOptions& options) {
    try {
        return runner.Run(frames, scenario, options);
    } catch (const std::exception& e) {
        Sim::RunResult failed;
        failed.outcome = Sim::RunResult::Outcome::NotStarted;
        failed.message = std::string("the battle stopped: ") + e.what();
        return failed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioFile;
    std::filesystem::path masterFile = Sim::AssetsRoot() / "Master/masterdata.bytes";
    long long maxFrames = 200000;
    std::string battle, style, policy;
    long long count = 0;
    long long seed = 1;
    bool jsonLines = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--json") {
            jsonLines = true;
            continue;
        }
        if (arg == "--verbose") {
            verbose = true;
            continue;
        }
        if (arg != "--battle" && arg != "--style" && arg != "--policy" && arg != "--count" && arg != "--seed" &&
            arg != "--scenario" && arg != "--master" && arg != "--max-frames")
            return Usage("unknown switch " + Sim::Quote(arg));
        if (i + 1 >= argc) return Usage("missing value for " + arg);
        const std::string value = argv[++i];
        auto number = [&](long long min, long long max, long long& out) {
            if (ParseWhole(value, min, max, out)) return true;
            Usage("bad value for " + arg + ": " + Sim::Quote(value) + " (a whole number from " + std::to_string(min) +
                  " to " + std::to_string(max) + ")");
            return false;
        };
        if (arg == "--battle") {
            battle = value;
        } else if (arg == "--style") {
            style = value;
        } else if (arg == "--policy") {
            policy = value;
        } else if (arg == "--count") {
            if (!number(1, 1000000000, count)) return 1;
        } else if (arg == "--seed") {
            if (!number(INT32_MIN, INT32_MAX, seed)) return 1;
        } else if (arg == "--scenario") {
            scenarioFile = value;
        } else if (arg == "--master") {
            masterFile = value;
        } else if (!number(1, INT32_MAX, maxFrames)) {
            return 1;
        }
    }
    const bool randomMode = !policy.empty();
    if (randomMode) {
        if (policy != "random" && policy != "greedy") return Usage("unknown policy " + Sim::Quote(policy));
        if (battle.empty() || style.empty() || count <= 0 || !scenarioFile.empty())
            return Usage("--policy takes --battle, --style and --count, and no --scenario");
        if (seed + count - 1 > INT32_MAX)
            return Usage("--seed " + std::to_string(seed) + " with --count " + std::to_string(count) +
                         " runs past the largest seed " + std::to_string(INT32_MAX));
    } else if (scenarioFile.empty() || !battle.empty() || !style.empty() || jsonLines || count != 0) {
        return Usage("give either --scenario FILE or --policy with --battle, --style and --count");
    }

    // Only errors unless asked: lines below the level are never built.
    if (!verbose) Log::SetMinLevel(LogLevel::Error);
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(Sim::AssetsRoot());

    Sim::Scenario scenario;
    try {
        if (randomMode) {
            scenario.battle = battle;
            scenario.style = style;
            scenario.seed = static_cast<int>(seed);
        } else {
            scenario = Sim::ParseScenario(Sim::ReadScenarioFile(scenarioFile));
        }
        Sim::LoadMasterFile(masterFile);
        Sim::IdLookup lookup;
        lookup.battle = [](const std::string& id) {
            return App::Mst::MstMemoryManager::Battle()->FindByID(App::Mst::MstString::Borrow(id)) != nullptr;
        };
        lookup.style = [](const std::string& id) {
            return App::Mst::MstMemoryManager::Style()->FindByID(App::Mst::MstString::Borrow(id)) != nullptr;
        };
        lookup.card = [](const std::string& id) {
            return App::Mst::MstMemoryManager::Card()->FindByID(App::Mst::MstString::Borrow(id)) != nullptr;
        };
        lookup.charm = [](const std::string& id) {
            return App::Mst::MstMemoryManager::Charm()->FindByID(App::Mst::MstString::Borrow(id)) != nullptr;
        };
        Sim::CheckIds(scenario, lookup);
    } catch (const std::exception& e) {
        Say(e.what());
        Log::RemoveSink(&terminal);
        return 1;
    }

    App::Save::UserData::Instance().Initialize();
    // Frames only: battlesim draws nothing, so it links no display, sound or font library.
    HeadlessFrames frames{HeadlessFrames::Kind::Waits};
    // The battles play one after another on one session.
    Sim::BattleRunner runner;
    Sim::RunOptions options;
    options.maxFrames = static_cast<int>(maxFrames);
    if (randomMode) {
        // Battle i draws its policy from its own seed: it replays alone with --seed seed+i.
        options.sessionPolicy = true;
        options.greedy = policy == "greedy";
        // Only --json prints more than the result and the turn.
        options.fullReport = jsonLines;
        // Every battle plays the style's starting deck: looked up once.
        scenario.deck = Sim::StartingDeck(scenario.style);
        Sim::Summary summary;
        const auto started = std::chrono::steady_clock::now();
        for (long long i = 0; i < count; ++i) {
            scenario.seed = static_cast<int>(seed + i);
            Sim::RunResult run = RunGuarded(runner, frames, scenario, options);
            if (run.outcome != Sim::RunResult::Outcome::Finished) {
                Log::Error("battlesim: battle " + std::to_string(i) + ": " + run.message);
                Zelt::Tools::QuickExit(2);
            }
            if (jsonLines) std::printf("%s\n", Sim::ToJson(run.report).c_str());
            ++summary.battles;
            if (run.report.result == "Win") ++summary.wins;
            summary.turns += run.report.turn;
            summary.decisions += run.decisions;
        }
        summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) == 0) summary.peakRssKb = usage.ru_maxrss;
        std::printf("%s\n", Sim::SummaryLine(summary).c_str());
        std::fflush(stdout);
        Log::RemoveSink(&terminal);
        Zelt::Tools::QuickExit(Log::ErrorCount() > 0 ? kErrorLogged : 0);
    }
    Sim::RunResult run = RunGuarded(runner, frames, scenario, options);
    int code = 0;
    switch (run.outcome) {
        case Sim::RunResult::Outcome::Finished:
            std::printf("%s\n", Sim::ToJson(run.report).c_str());
            break;
        case Sim::RunResult::Outcome::MoveFailed:
            Say(run.message);
            code = 3;
            break;
        default:
            Log::Error("battlesim: " + run.message);
            code = 2;
            break;
    }
    if (code == 0 && Log::ErrorCount() > 0) code = kErrorLogged;
    std::fflush(stdout);
    Log::RemoveSink(&terminal);
    // The battle's objects stay with the process; leaving here skips tearing the scene world down.
    Zelt::Tools::QuickExit(code);
}
