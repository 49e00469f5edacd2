// cardviewer: every card and special card of the master data as small faces, one shown large; with
// --debug the debug console comes up over it. Without the boot: the viewer starts the catalogue and
// loads the master data itself.
//   cardviewer [--tab special] [--pick N] [--bottom] [the game's switches: --headless --frames N --screenshot F:PATH --script FILE --debug]

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../common/ViewerLoop.h"
#include "app/boot/TextLookups.h"
#include "core/text/Language.h"
#include "debug/console/DebugConsole.h"
#include "debug/viewer/CardViewer.h"
#include "engine/assets/Stowage.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "ui/common/TemplateLayout.h"
#include "ui/faces/FaceTemplates.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;

namespace {

// Runs as a coroutine that main starts and does not wait for, so it takes its arguments by value
// and keeps them across the waits. Stowage comes first, then language and user data, and only then
// is the viewer built on its own stretched canvas.
Task<> Show(bool special, int pick, bool bottom) {
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    App::Save::UserData::Instance().Initialize();
    auto& canvas = SceneNode::CreateUi("CardViewerCanvas");
    canvas.AddComponent<Ui::Canvas>();
    App::UI::TemplateLayout::Stretch(canvas);
    auto& viewer = App::Viewer::CardViewer::Build(canvas);
    co_await viewer.Initialize();
    if (special) viewer.ToggleTab(App::Viewer::CardViewer::TabType::SPECIAL);
    const auto& ids = special ? viewer.SpCards : viewer.Cards;
    Log::Info("cardviewer: " + std::to_string(viewer.Cards.size()) + " cards, " + std::to_string(viewer.SpCards.size()) +
              " special cards; " + std::to_string(viewer.Sleeves().size()) + " faces listed.");
    // The list's end, for a look at the last faces.
    if (bottom) {
        co_await NextFrame();
        if (auto* scroll = viewer.GetNode().GetComponentInChildren<Ui::ScrollRect>()) scroll->SetVerticalNormalizedPosition(0.0f);
    }
    // The pick is an index into the list of the chosen tab, not a card id: 3 shows the fourth
    // entry. A negative number, one past the end or an empty list skips the call.
    if (pick >= 0 && static_cast<std::size_t>(pick) < ids.size()) co_await viewer.UpdateCardDetail(ids[static_cast<std::size_t>(pick)], special, 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool special = false;
    int pick = 0;
    bool bottom = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The tool's own options are taken out here and the rest keep their order for the game's
        // parser. A --tab or --pick given last, without a value, also goes there.
        if (arg == "--tab" && i + 1 < argc) {
            special = std::string(argv[++i]) == "special";
        } else if (arg == "--bottom") {
            bottom = true;
        } else if (arg == "--pick" && i + 1 < argc) {
            pick = std::atoi(argv[++i]);
        } else {
            args.push_back(arg);
        }
    }
    const auto parsed = Zelt::Tools::Viewer::ParseGameSwitches(args, "cardviewer");
    if (!parsed) return 1;
    const CommandLine& line = *parsed;
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(Zelt::Tools::Viewer::ToolAssetsRoot());
    Zelt::Tools::Viewer::InstallFrameServices();
    // The data source, like the Stowage root above, has to be set before Show starts, because the
    // viewer loads the master data from within it.
    App::Mst::MstMemoryManager::Instance().SetDataSource(std::make_shared<App::Mst::StowageMasterDataSource>());
    App::InstallTextLookups();
    App::UI::FaceTemplates::Register();
    if (line.debug) App::DebugTools::DebugConsole::Install();
    // Needs the input system that InstallFrameServices set up. As a local of main it feeds the
    // script through the whole frame loop and detaches itself at the end.
    Zelt::Tools::Viewer::ScriptFeed script(line);
    Show(special, pick, bottom).Forget();
    const int ran = Zelt::Tools::Viewer::RunFrames(line, "Zelt card viewer", "cardviewer");
    if (ran < 0) return 1;
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    // A failure inside the loop is logged and comes back as 0 frames, not -1, so it passes the
    // check above and ends here with exit code 2. Code 1 means bad switches or no window.
    return Log::ErrorCount() > 0 ? 2 : 0;
}
