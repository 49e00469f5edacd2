// commissionview: opens the commission screen over a fixture save (a cleared crab hunt, some money
// spent at shops), so the screen can be looked at and used before the home hub reaches it.
//   commissionview [--lang ja|en_US|zh_TW|zh_CN] [--in-run] [the game's switches: --headless --frames N
//                  --screenshot F:PATH --script FILE]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../common/ViewerLoop.h"
#include "app/game/GameScenes.h"
#include "app/boot/TextLookups.h"
#include "app/wipe/WipeManager.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/text/Language.h"
#include "engine/anim/Animation.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/WindowedApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"
#include "engine/ui/UiSystem.h"
#include "master/records/MasterDataSource.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressEvents.h"
#include "progress/commission/screen/CommissionScreen.h"
#include "save/store/UserData.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;

namespace {

std::filesystem::path AssetsRoot() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

Task<> Show(std::string language, bool inRun) {
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    if (!language.empty()) co_await App::Language::ChangeLanguage(language);
    co_await App::Mst::MstMemoryManager::Instance().SetupTask();
    App::Save::UserData::Instance().Initialize();
    auto& map = *App::Save::UserData::Instance().Map().Data();
    map.SetPlayableCharacterID(App::Save::UserData::Instance().Player().Data()->PlayableCharacterID());
    if (inRun) map.SetCurrentMissionID("mission_vale1");
    App::Progress::SetupHubs();
    // The fixture: five crabs clear the hunt, 120 spent counts towards the thrifty one.
    auto& board = App::Commission::CommissionManager::Instance();
    for (int i = 0; i < 5; ++i) board.OnEnemyDefeated("enemy_moss_crab");
    board.OnPayMoney(120);
    // Added beside the input object, which a single load would end.
    auto* manager = App::SceneManagement::SceneTransitionManager::Instance();
    manager->SetSystemSceneInitialized(true);
    // Leaving goes home: the home scene's stand-in until the home hub lands.
    manager->ChangeSceneWithWipe("Commission");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string language;
    bool inRun = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--lang" && i + 1 < argc) language = argv[++i];
        else if (arg == "--in-run") inRun = true;
        else args.push_back(arg);
    }
    const auto parsed = Zelt::Tools::Viewer::ParseGameSwitches(args, "commissionview");
    if (!parsed) return 1;
    const CommandLine& line = *parsed;
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(AssetsRoot());
    Zelt::Tools::Viewer::InstallFrameServices();
    App::Mst::MstMemoryManager::Instance().SetDataSource(std::make_shared<App::Mst::StowageMasterDataSource>());
    App::InstallTextLookups();
    App::Commission::RegisterCommissionScene();

    // The system objects the scene shell takes along through every load, as the boot makes them.
    App::GameSceneOptions options;
    options.actions = ActionSet::LoadFileUnder(AssetsRoot(), "Input/actions.json");
    App::RegisterGameScenes(options);
    auto& system = SceneNode::Create(App::SceneManagement::SceneTransitionManager::k_SystemScene);
    auto& input = SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<PlayerInput>(options.actions, "Commission");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    SceneNode::Create("SceneTransitionManager", &system).AddComponent<App::SceneManagement::SceneTransitionManager>();
    SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
    Zelt::Tools::Viewer::ScriptFeed script(line);

    Show(language, inRun).Forget();
    const int ran = Zelt::Tools::Viewer::RunFrames(line, "Zelt commission view", "commissionview");
    if (ran < 0) return 1;
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    return Log::ErrorCount() > 0 ? 2 : 0;
}
