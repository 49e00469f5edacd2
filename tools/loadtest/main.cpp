// loadtest: the keyed-asset load test of the debug tools, headless. Each scene-node template key of the
// catalogue (or the --key ones) gets a LoadTestSceneNode that loads it and places an instance; then the
// nodes go and the uses they held must go with them. Prints its figures; exits 2 when a load failed or a
// use was left behind.
//   loadtest [--key KEY]... [--prefix TEXT] [--frames N]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../common/ViewerLoop.h"
#include "app/boot/TextLookups.h"
#include "core/text/Language.h"
#include "debug/viewer/LoadTests.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/assets/Template.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "ui/faces/FaceTemplates.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;

int main(int argc, char** argv) {
    std::vector<std::string> keys;
    std::string prefix;
    int maxFrames = 600;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--key" && i + 1 < argc) keys.push_back(argv[++i]);
        else if (arg == "--prefix" && i + 1 < argc) prefix = argv[++i];
        else if (arg == "--frames" && i + 1 < argc) maxFrames = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "loadtest: unknown switch %s\nUsage: loadtest [--key KEY]... [--prefix TEXT] [--frames N]\n", arg.c_str());
            return 1;
        }
    }
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(Zelt::Tools::Viewer::ToolAssetsRoot());
    Ui::UiSystem::Install();
    App::Mst::MstMemoryManager::Instance().SetDataSource(std::make_shared<App::Mst::StowageMasterDataSource>());
    App::InstallTextLookups();
    App::UI::FaceTemplates::Register();
    HeadlessApplication app;

    // The catalogue first, as the game's boot would have started it.
    auto init = Stowage::InitializeAsync();
    app.StepUntil([&] { return init.IsDone(); }, 600);
    if (!init.IsDone()) {
        Log::Error("loadtest: the catalogue did not start.");
        return 2;
    }
    if (keys.empty())
        for (const auto& key : Stowage::Keys())
            if (Stowage::Locate<Template>(key) && key.rfind(prefix, 0) == 0) keys.push_back(key);

    const auto start = std::chrono::steady_clock::now();
    // Under a canvas, so that UI templates have their rectangles.
    auto& root = SceneNode::CreateUi("LoadTests");
    root.AddComponent<Ui::Canvas>();
    std::vector<App::Viewer::LoadTestSceneNode*> loaders;
    for (const auto& key : keys) {
        auto& node = SceneNode::CreateUi(key, &root);
        auto& loader = node.AddComponent<App::Viewer::LoadTestSceneNode>();
        loader.key = key;
        loaders.push_back(&loader);
    }
    auto& folderless = SceneNode::Create("TimelineTest", &root);
    folderless.AddComponent<App::Viewer::LoadTestTimeline>();
    const auto settled = [&] {
        for (auto* loader : loaders)
            if (!loader->opHandle) return false;
        return true;
    };
    int frames = 0;
    while (frames < maxFrames && !settled()) {
        app.StepFrames(1);
        ++frames;
    }
    int placed = 0;
    for (auto* loader : loaders) placed += loader->Instantiated() ? 1 : 0;
    const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int usesBefore = 0;
    for (const auto& key : keys) usesBefore += Stowage::UseCount(key);
    Destroy(root);
    app.StepFrames(2);
    int usesAfter = 0;
    for (const auto& key : keys) usesAfter += Stowage::UseCount(key);

    std::printf("loadtest: %zu template keys, %d placed, %zu not placed, %d frames, %.1f ms\n", keys.size(), placed,
                keys.size() - static_cast<std::size_t>(placed), frames, loadMs);
    std::printf("loadtest: uses held while placed %d, after the nodes went %d\n", usesBefore, usesAfter);
    Log::RemoveSink(&terminal);
    // The folderless timeline test's error is expected: it is the test's own line.
    return placed == static_cast<int>(keys.size()) && usesAfter == 0 ? 0 : 2;
}
