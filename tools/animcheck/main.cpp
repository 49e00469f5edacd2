// animcheck: the battle animation checker's lists over the built catalogue, headless: the camera
// timelines its rows offer, the token timelines by key prefix, and for each timeline asset whether its
// markers start the chosen token timelines or, having none, every one at once; with --camera and
// --partner/--enemy, the marker plan of one row.
//   animcheck [--prefix P]... [--camera NAME] [--partner TIMELINE] [--enemy TIMELINE]... [--defeat]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/ViewerLoop.h"
#include "debug/battle/AnimationCheck.h"
#include "engine/anim/Timeline.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/Log.h"

using namespace Zelt::Engine;
namespace Check = Zelt::App::DebugTools::AnimationCheck;

namespace {
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + (name.empty() ? std::string("(none)") : name);
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> prefixes;
    std::string camera, partner;
    std::vector<std::string> enemies;
    bool defeat = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--prefix" && hasValue) prefixes.push_back(argv[++i]);
        else if (arg == "--camera" && hasValue) camera = argv[++i];
        else if (arg == "--partner" && hasValue) partner = argv[++i];
        else if (arg == "--enemy" && hasValue) enemies.push_back(argv[++i]);
        else if (arg == "--defeat") defeat = true;
        else {
            std::fprintf(stderr, "animcheck: unknown switch %s\n", arg.c_str());
            return 1;
        }
    }
    if (prefixes.empty()) prefixes.push_back("Timeline");
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    Stowage::SetRoot(Zelt::Tools::Viewer::ToolAssetsRoot());
    HeadlessApplication app;
    auto init = Stowage::InitializeAsync();
    app.StepUntil([&] { return init.IsDone(); }, 600);
    if (!init.IsDone()) return 2;
    const auto keys = Stowage::Keys();
    const auto cameras = Check::CameraTimelineNames(keys);
    const auto tokens = Check::TokenTimelineNames(keys, prefixes);
    std::printf("animcheck: %zu keys; %zu camera timelines: %s\n", keys.size(), cameras.size() - 1, Joined(cameras).c_str());
    std::printf("animcheck: %zu token timelines: %s\n", tokens.size() - 1, Joined(tokens).c_str());
    int failures = 0;
    for (const auto& key : keys) {
        // The engine's timeline assets: "Timeline/<name>", stored as JSON.
        const auto file = Stowage::Root() / (key + ".json");
        if (key.rfind("Timeline/", 0) != 0 || !std::filesystem::is_regular_file(file)) continue;
        try {
            const std::string text = ReadFileCapped(file, 1u << 22, "Timeline");
            const auto timeline = Timeline::FromJson(std::string_view(text));
            const std::size_t markers = Check::MarkerCount(*timeline);
            std::printf("animcheck: %s: %zu output tracks, %zu markers%s\n", key.c_str(), timeline->OutputTracks().size(), markers,
                        Check::HasNoMarkers(*timeline) ? " (no markers: every check event starts at once)" : "");
        } catch (const std::exception& e) {
            ++failures;
            Log::Error("animcheck: " + key + ": " + e.what());
        }
    }
    if (!camera.empty()) {
        std::vector<Check::RowModel> rows;
        for (const auto& name : enemies) rows.push_back({true, true, true, name});
        const auto request = Check::BuildRowRequest(camera, {!partner.empty(), true, true, partner}, rows, defeat);
        for (const auto& e : request.events)
            std::printf("animcheck: marker %d: %s %s%s\n", e.markerIndex, e.model == 0 ? "partner" : ("enemy " + std::to_string(e.model - 1)).c_str(),
                        e.kind == Check::EventKind::Check ? e.timelineName.c_str() : "defeat",
                        e.kind == Check::EventKind::Defeat ? " (never started by a marker)" : "");
    }
    Log::RemoveSink(&terminal);
    return failures == 0 ? 0 : 2;
}
