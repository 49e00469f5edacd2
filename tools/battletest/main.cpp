// battletest: the battle test harness. It loads the battle scene on top of its own scene with the
// battle arguments of --battle and --style, and when the battle ends unloads it and lists the assets
// the catalogue still holds.
//   battletest [--battle ID] [--style ID] [--seed S]
//              [the game's switches: --headless --frames N --screenshot F:PATH --script FILE --no-fast-forward]
// Defaults: the sample content's first battle and first style. The player plays with the controller
// ("Battle" map: arrows or stick to move, Enter to submit, Escape to cancel, C for the turn-end button),
// or a --script of presses does. Headless without a script, the turns are played at random from a
// stream seeded with S (default 1).
// Headless, it quits after the first battle's leak check. Exit codes: 0 the battle ended and was
// unloaded; 1 bad switches or an unknown ID; 2 the battle did not end within the frames, or an error
// was logged.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BattleTest.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battle/flow/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "battle_view/BattleViews.h"
#include "app/boot/TextLookups.h"
#include "core/text/Language.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Scenario.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/WindowedApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/anim/Animation.h"
#include "engine/render/CameraTrack.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"
#include "battle_view/stubs/RewardGetPanel.h"
#include "ui/dialog/DialogTemplates.h"
#include "engine/scene/Find.h"
#include "engine/scene/FrameLoop.h"
#include "engine/task/Waits.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

using namespace Zelt::Engine;
namespace App = Zelt::App;
namespace Sim = Zelt::Tools::BattleSim;
using App::Battle::BattleTest;
using App::SceneManagement::SceneName;
using App::SceneManagement::SceneTransitionManager;

namespace {

constexpr const char* k_harnessScene = "Scenes/BattleTest";

std::filesystem::path AssetsRoot() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

BattleTest* s_harness = nullptr;

// The harness's scene: its controls (a start button) under a root that hides while a battle runs.
void RegisterHarnessScene(const std::string& battle) {
    Scenes::Register(k_harnessScene, "BattleTest", [battle](Scene&) {
        s_harness = &BattleTest::Build(SceneNode::Create("BattleTest"), battle);
    });
}

// The shell's system objects, the harness scene, then one start as if the button were pressed.
Task<> Launch(bool quitAfterEnd) {
    auto& system = SceneNode::Create("!System");
    // The player's controller: the battle switches to its "Battle" map.
    auto& input = SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<PlayerInput>(ActionSet::LoadFile((AssetsRoot() / "Input/actions.json").string()), "Battle");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    auto* manager = &SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
    SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
    // The battle's confirmations (the turn end asked from its button) are system dialogs.
    App::Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &system));
    // The views need the asset catalogue and the texts of the player's language.
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    co_await NextFrame();
    manager->SetSystemSceneInitialized(true);
    Task<Scene> harnessScene = Scenes::LoadSceneAsync(k_harnessScene, SceneMode::Single);
    co_await std::move(harnessScene);
    co_await NextFrame();
    if (!s_harness) throw InvalidOperationError("The harness scene has no BattleTest.");
    if (s_harness->m_button) s_harness->m_button->OnClick().Invoke();
    if (!quitAfterEnd) co_return;
    FrameWait ended = WaitUntil([] { return s_harness && s_harness->EndedBattles() > 0; });
    co_await std::move(ended);
    Application::Quit();
}

int Usage() {
    std::fprintf(stderr,
                 "usage: battletest [--battle ID] [--style ID] [--seed S] [--headless] [--frames N]\n"
                 "                  [--screenshot FRAME:PATH] [--script FILE] [--no-fast-forward]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string battle, style;
    int seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--battle" && i + 1 < argc) {
            battle = argv[++i];
        } else if (arg == "--style" && i + 1 < argc) {
            style = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::atoi(argv[++i]);
        } else {
            args.push_back(arg);
        }
    }
    CommandLine line;
    try {
        line = CommandLine::Parse(args);
    } catch (const ArgumentError& e) {
        std::fprintf(stderr, "battletest: %s\n", e.what());
        return Usage();
    }
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(AssetsRoot());

    const std::filesystem::path masterFile = AssetsRoot() / "Master/masterdata.bytes";
    std::ifstream in(masterFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "battletest: cannot read the master data %s\n", masterFile.string().c_str());
        return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    App::Mst::MstMemoryManager::Instance().CreateMemoryDatabase(bytes);
    if (battle.empty()) {
        for (const auto& row : App::Mst::MstMemoryManager::Battle()->All()) {
            battle = row->ID().Str();
            break;
        }
    }
    if (style.empty()) {
        for (const auto& row : App::Mst::MstMemoryManager::Style()->All()) {
            style = row->ID().Str();
            break;
        }
    }
    if (!App::Mst::MstMemoryManager::Battle()->FindByID(App::Mst::MstString::Borrow(battle))) {
        std::fprintf(stderr, "battletest: unknown battle \"%s\"\n", battle.c_str());
        return 1;
    }
    if (!App::Mst::MstMemoryManager::Style()->FindByID(App::Mst::MstString::Borrow(style))) {
        std::fprintf(stderr, "battletest: unknown style \"%s\"\n", style.c_str());
        return 1;
    }
    Log::Info("battletest: battle " + battle + ", style " + style + ", seed " + std::to_string(seed));

    Random::SeedAll(seed);
    App::Save::UserData::Instance().Initialize();
    Sim::Scenario scenario;
    scenario.battle = battle;
    scenario.style = style;
    scenario.seed = seed;
    Sim::PrepareRunSaves(scenario);
    Sim::RegisterHarnessScenes();
    App::InstallTextLookups();
    // The harness shows the battle with its real views, in a window and headless.
    App::Battle::View::InstallBattleViews();
    RegisterHarnessScene(battle);
    InputSystem::Install();
    App::InputManagement::AxisWithOneModifier::Initialize();
    App::InputManagement::Vector2WithOneModifier::Initialize();
    Ui::UiSystem::Install();
    Animation::Install();
    CameraSystem::Install();
    std::unique_ptr<ScriptedInput> script;
    if (!line.scriptFile.empty()) {
        script = std::make_unique<ScriptedInput>();
        InputSystem::AddSource(*script);
        InputScript::LoadFile(line.scriptFile).ApplyTo(*script);
    }

    auto battleArgs = std::make_shared<App::SceneManagement::BattleArgs>();
    battleArgs->SetBattleStageID(battle);
    // The battle's own rewards, as the map would have drawn them, so a win's reward window lists them.
    battleArgs->SetDrawnRewardPack(BattleTest::RewardPack(battle));
    // The player's side: the controller (a person, or the --script input). Headless without a script
    // nobody would press anything, so a random player plays through the same input instead.
    XorShiftRandom policy(static_cast<std::uint32_t>(seed));
    Connection rewardNext;
    if (line.headless && line.scriptFile.empty()) {
        App::Battle::BattleProc::SetContextHook([&](App::Battle::BattleActionContext& context) {
            App::Battle::ScriptedPlayer::Install(std::make_shared<App::Battle::ScriptedPlayer>(context, policy));
        });
        // The random player also goes on from the win's reward window.
        rewardNext = FrameLoop::AddHook(FrameStep::LateUpdate, [] {
            if (auto* panel = FindFirst<App::Reward::RewardGetPanel>(); panel && panel->IsWaitingNext()) panel->PressNext();
        });
    }
    // The battle ends here instead of leaving for the map; the arguments are set afresh for a new start.
    App::Battle::BattleProc::SetLeaveHook([&](const std::string& next) {
        Log::Info("battletest: the battle ends (it would go to " + next + ")");
        MessageBroker::Default().Publish(BattleTest::BattleEndMessage{});
        battleArgs = std::make_shared<App::SceneManagement::BattleArgs>();
        battleArgs->SetBattleStageID(battle);
        battleArgs->SetDrawnRewardPack(BattleTest::RewardPack(battle));
        if (auto* manager = SceneTransitionManager::Instance()) manager->Args().Set(SceneName::k_Battle, battleArgs);
        return true;
    });

    Launch(line.headless).Forget();
    // Launch made the manager before its first wait; the arguments go there.
    int ran = 0;
    try {
        auto setArgs = [&] {
            if (auto* manager = SceneTransitionManager::Instance()) manager->Args().Set(SceneName::k_Battle, battleArgs);
        };
        if (line.headless) {
            HeadlessApplication app;
            app.SetFastForward(line.fastForward);
            for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
            setArgs();
            ran = app.Run(line.frames);
        } else {
            WindowedApplication app;
            if (!app.Open("Zelt battle test", 1280, 720)) {
                Log::Error("Cannot open a window: " + app.Error());
                return 1;
            }
            for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
            setArgs();
            ran = app.Run(line.frames);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("battletest: ") + e.what());
    }
    if (script) InputSystem::RemoveSource(*script);
    const bool ended = s_harness && s_harness->EndedBattles() > 0;
    if (line.headless && !ended) Log::Error("battletest: the battle did not end within " + std::to_string(ran) + " frames");
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    const int code = Log::ErrorCount() > 0 ? 2 : 0;
    // The scenes stay with the process; leaving here skips tearing the scene world down.
    std::fflush(stdout);
    std::_Exit(code);
}
