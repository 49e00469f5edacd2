// battlesim: plays one scripted battle headless through the battle scene and prints its end state.
//   battlesim --scenario FILE [--master FILE] [--max-frames N]
//   battlesim --battle ID --style ID --policy random|greedy --count N [--seed S] [--json] [--master FILE]
//             [--max-frames N]
// The second form plays N battles of the style's starting deck by the policy (draws from one stream
// seeded with S) and prints one summary line; --json first prints each battle's end state on a line.
// Exit codes: 0 the battle ended, 1 a malformed scenario or an unknown ID, 2 the battle did not end
// (it did not start or ran past the frame bound), 3 a move could not be made. The log shows errors
// only; --verbose shows every line.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "BattleRun.h"
#include "Report.h"
#include "Scenario.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include <nlohmann/json.hpp>
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;
namespace Sim = Zelt::Tools::BattleSim;

namespace {

std::filesystem::path AssetsRoot() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: battlesim --scenario FILE [--master FILE] [--max-frames N]\n"
                 "       battlesim --battle ID --style ID --policy random|greedy --count N [--seed S] [--json]\n"
                 "                 [--master FILE] [--max-frames N]\n"
                 "       --verbose: every log line, not only errors\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioFile;
    std::filesystem::path masterFile = AssetsRoot() / "Master/masterdata.bytes";
    int maxFrames = 200000;
    std::string battle, style, policy;
    long long count = 0;
    int seed = 1;
    bool jsonLines = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--battle" && i + 1 < argc) {
            battle = argv[++i];
        } else if (arg == "--style" && i + 1 < argc) {
            style = argv[++i];
        } else if (arg == "--policy" && i + 1 < argc) {
            policy = argv[++i];
        } else if (arg == "--count" && i + 1 < argc) {
            count = std::atoll(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::atoi(argv[++i]);
        } else if (arg == "--json") {
            jsonLines = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--scenario" && i + 1 < argc) {
            scenarioFile = argv[++i];
        } else if (arg == "--master" && i + 1 < argc) {
            masterFile = argv[++i];
        } else if (arg == "--max-frames" && i + 1 < argc) {
            maxFrames = std::atoi(argv[++i]);
        } else {
            return Usage();
        }
    }
    const bool randomMode = !policy.empty();
    if (maxFrames <= 0) return Usage();
    if (randomMode && ((policy != "random" && policy != "greedy") || battle.empty() || style.empty() || count <= 0 ||
                       !scenarioFile.empty()))
        return Usage();
    if (!randomMode && (scenarioFile.empty() || !battle.empty() || !style.empty() || jsonLines)) return Usage();

    // Only errors unless asked: lines below the level are never built.
    if (!verbose) Log::SetMinLevel(LogLevel::Error);
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(AssetsRoot());

    std::string text;
    if (randomMode) {
        nlohmann::json generated{{"battle", battle}, {"style", style}, {"deck", nlohmann::json::array()}, {"seed", seed}};
        text = generated.dump();
    } else if (!ReadFile(scenarioFile, text)) {
        std::fprintf(stderr, "battlesim: cannot read the scenario %s\n", scenarioFile.c_str());
        return 1;
    }
    std::string master;
    if (!ReadFile(masterFile, master)) {
        std::fprintf(stderr, "battlesim: cannot read the master data %s\n", masterFile.string().c_str());
        return 1;
    }
    std::vector<std::uint8_t> bytes(master.begin(), master.end());
    App::Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);

    Sim::Scenario scenario;
    try {
        scenario = Sim::ParseScenario(text);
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
    } catch (const Sim::ScenarioError& e) {
        std::fprintf(stderr, "battlesim: %s\n", e.what());
        return 1;
    }

    App::Save::UserData::Instance().Initialize();
    HeadlessApplication app;
    Sim::RunOptions options;
    options.maxFrames = maxFrames;
    if (randomMode) {
        XorShiftRandom draws(seed);
        options.policy = &draws;
        options.greedy = policy == "greedy";
        Sim::Summary summary;
        const auto started = std::chrono::steady_clock::now();
        for (long long i = 0; i < count; ++i) {
            scenario.seed = seed + static_cast<int>(i);
            Sim::RunResult run = Sim::RunScenario(app, scenario, options);
            if (run.outcome != Sim::RunResult::Outcome::Finished) {
                Log::Error("battlesim: battle " + std::to_string(i) + ": " + run.message);
                std::_Exit(2);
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
        std::_Exit(0);
    }
    Sim::RunResult run = Sim::RunScenario(app, scenario, options);
    int code = 0;
    switch (run.outcome) {
        case Sim::RunResult::Outcome::Finished:
            std::printf("%s\n", Sim::ToJson(run.report).c_str());
            break;
        case Sim::RunResult::Outcome::MoveFailed:
            std::fprintf(stderr, "battlesim: %s\n", run.message.c_str());
            code = 3;
            break;
        default:
            Log::Error("battlesim: " + run.message);
            code = 2;
            break;
    }
    std::fflush(stdout);
    Log::RemoveSink(&terminal);
    // The battle's objects stay with the process; leaving here skips tearing the scene world down.
    std::_Exit(code);
}
