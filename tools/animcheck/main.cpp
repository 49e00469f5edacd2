// animcheck: the battle animation checker's lists over the built catalogue, headless: the camera
// timelines its rows offer, the token timelines by key prefix, and for each timeline asset whether its
// markers start the chosen token timelines or, having none, every one at once; with --camera and
// --partner/--enemy, the marker plan of each row (every --camera starts a row). With --show the checker's
// scene plays the rows over the field, the timeline strip following each camera, under the game's
// switches (--headless, --frames N, --screenshot F:PATH).
//   animcheck [--prefix P]... [--camera NAME [--partner TIMELINE] [--enemy TIMELINE]...]... [--defeat]
//             [--show [the game's switches]]

#include <algorithm>
#include <cstdio>
#include <optional>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/ViewerLoop.h"
#include "debug/battle/AnimationCheck.h"
#include "debug/battle/AnimationCheckScene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "ui/common/TemplateLayout.h"
#include "engine/anim/Timeline.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/FileRead.h"
#include "engine/runtime/Log.h"

using namespace Zelt::Engine;
namespace Check = Zelt::App::DebugTools::AnimationCheck;

namespace {
// Joins names with commas and prints an empty name as (none), so "" and "A" give "(none), A".
// Because an empty name still adds text, the test for an empty result is true only for the first
// one.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + (name.empty() ? std::string("(none)") : name);
    return out;
}
}  // namespace

// Returns 0 on success, 1 for bad switches or a failed frame loop, and 2 when loading does not
// finish in time, a timeline cannot be read or an error was logged.
int main(int argc, char** argv) {
    std::vector<std::string> prefixes;
    std::vector<Check::Choices::Row> rows;
    // Only the scene uses the model names and the play flag, so without --show they are accepted
    // and have no effect.
    std::vector<std::string> models;
    bool defeat = false, show = false, play = false;
    std::vector<std::string> gameArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // A switch that lacks its value, or a --partner or --enemy before any --camera, matches
        // none of these branches. It then counts as unknown, or goes to the game's switches if
        // --show came earlier. The tool's own switches are tested first, so they still work after
        // --show.
        if (arg == "--prefix" && hasValue) prefixes.push_back(argv[++i]);
        else if (arg == "--camera" && hasValue) rows.push_back({argv[++i], {}, {}});
        else if (arg == "--partner" && hasValue && !rows.empty()) rows.back().partnerTimelineName = argv[++i];
        else if (arg == "--enemy" && hasValue && !rows.empty()) rows.back().enemyTimelineNames.push_back(argv[++i]);
        else if (arg == "--model" && hasValue) models.push_back(argv[++i]);
        else if (arg == "--play") play = true;
        else if (arg == "--defeat") defeat = true;
        else if (arg == "--show") show = true;
        else if (show) gameArgs.push_back(arg);
        else {
            std::fprintf(stderr, "animcheck: unknown switch %s\n", arg.c_str());
            return 1;
        }
    }
    std::optional<CommandLine> line;
    // The assignment inside the condition fills the line only when --show was given; it is
    // dereferenced further down only in that same case.
    if (show && !(line = Zelt::Tools::Viewer::ParseGameSwitches(gameArgs, "animcheck"))) return 1;
    if (prefixes.empty()) prefixes.push_back("Timeline");
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    Stowage::SetRoot(Zelt::Tools::Viewer::ToolAssetsRoot());
    // Held in an optional so that the headless application can be ended early, before the viewer's
    // frame services are installed.
    std::optional<HeadlessApplication> app(std::in_place);
    auto init = Stowage::InitializeAsync();
    // The wait ends after 600 steps at the latest, so completion has to be tested again
    // afterwards.
    app->StepUntil([&] { return init.IsDone(); }, 600);
    if (!init.IsDone()) return 2;
    const auto keys = Stowage::Keys();
    const auto cameras = Check::CameraTimelineNames(keys);
    const auto tokens = Check::TokenTimelineNames(keys, prefixes);
    // One entry in each list is not a timeline but the empty choice, hence the minus one. It
    // relies on the lists never being empty, as an unsigned 0 - 1 would wrap to a huge number.
    std::printf("animcheck: %zu keys; %zu camera timelines: %s\n", keys.size(), cameras.size() - 1, Joined(cameras).c_str());
    std::printf("animcheck: %zu token timelines: %s\n", tokens.size() - 1, Joined(tokens).c_str());
    int failures = 0;
    for (const auto& key : keys) {
        // The engine's timeline assets: "Timeline/<name>", stored as JSON.
        const auto file = Stowage::Root() / (key + ".json");
        // rfind with position 0 tests for a prefix only. Keys without a JSON file of their own are
        // skipped silently and do not count as failures.
        if (key.rfind("Timeline/", 0) != 0 || !std::filesystem::is_regular_file(file)) continue;
        try {
            const std::string text = ReadFileCapped(file, 1u << 22, "Timeline");
            const auto timeline = Timeline::FromJson(std::string_view(text));
            const std::size_t markers = Check::MarkerCount(*timeline);
            std::printf("animcheck: %s: %zu output tracks, %zu markers%s\n", key.c_str(), timeline->OutputTracks().size(), markers,
                        Check::HasNoMarkers(*timeline) ? " (no markers: every check event starts at once)" : "");
        } catch (const std::exception& e) {
            // The failure is counted and the loop goes on, so one unreadable timeline does not
            // hide the results of the others.
            ++failures;
            Log::Error("animcheck: " + key + ": " + e.what());
        }
    }
    std::size_t enemySlots = 0;
    for (const auto& row : rows) {
        // Keeps the largest enemy count of any row, as the scene's slots are shared by all rows.
        enemySlots = std::max(enemySlots, row.enemyTimelineNames.size());
        std::vector<Check::RowModel> enemyModels;
        for (const auto& name : row.enemyTimelineNames) enemyModels.push_back({true, true, true, name});
        // The partner's first flag is true only if a timeline was named for it; enemies exist only
        // by being named, so theirs is always true.
        const auto request =
            Check::BuildRowRequest(row.cameraName, {!row.partnerTimelineName.empty(), true, true, row.partnerTimelineName}, enemyModels, defeat);
        std::printf("animcheck: row %s\n", row.cameraName.c_str());
        // Model 0 is the partner and model n is enemy n - 1, so model 2 prints as enemy 1.
        for (const auto& e : request.events)
            std::printf("animcheck: marker %d: %s %s%s\n", e.markerIndex, e.model == 0 ? "partner" : ("enemy " + std::to_string(e.model - 1)).c_str(),
                        e.kind == Check::EventKind::Check ? e.timelineName.c_str() : "defeat",
                        e.kind == Check::EventKind::Defeat ? " (never started by a marker)" : "");
    }
    if (show) {
        auto load = Check::LoadCheckDataTask();
        app->StepUntil([&] { return load.IsDone(); }, 600);
        if (!load.IsDone()) return 2;
        app.reset();
        Zelt::Tools::Viewer::InstallFrameServices();
        auto& canvas = SceneNode::CreateUi("AnimationCheckCanvas");
        canvas.AddComponent<Ui::Canvas>();
        Zelt::App::UI::TemplateLayout::Stretch(canvas);
        // At least 3 enemy slots and 3 rows are built. One model name is not counted as an enemy,
        // and the size test keeps 0 - 1 from wrapping. With 2 enemies in the longest row and 5
        // models, the slots are max(2, 4, 3) = 4.
        const Check::CheckShape shape{static_cast<int>(std::max<std::size_t>({enemySlots, models.size() > 0 ? models.size() - 1 : 0, 3})),
                                      static_cast<int>(std::max<std::size_t>(rows.size(), 3))};
        auto& scene = Check::AnimationCheckTestProc::Build(canvas, load.Result(), shape);
        // The task is not awaited here; the frame loop below runs while it proceeds.
        scene.OnStartScene({models, rows, defeat, play}).Forget();
        Zelt::Tools::Viewer::ScriptFeed feed(*line);
        if (Zelt::Tools::Viewer::RunFrames(*line, "Zelt animation check", "animcheck") < 0) return 1;
    }
    Log::RemoveSink(&terminal);
    // The log's error count matters as well, so an error logged while the scene played gives 2
    // even if every timeline was read.
    return failures == 0 && Log::ErrorCount() == 0 ? 0 : 2;
}
