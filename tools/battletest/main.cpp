// battletest: the battle test harness. It loads the battle scene on top of its own scene with the
// battle arguments of --battle and --style, and when the battle ends unloads it and lists the assets
// the catalogue still holds.
//   battletest [--battle ID] [--style ID] [the game's switches]
// Defaults: the sample content's first battle and first style. The player plays with the controller
// ("Battle" map: arrows or stick to move, Enter to submit, Escape to cancel, C for the turn-end button),
// or a --script of presses does. Headless without a script, the turns are played at random from a
// stream seeded with --seed S (default 1).
// Headless, it quits after the first battle's leak check. Exit codes in kUsage.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "BattleTest.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "battle_view/BattleViews.h"
#include "app/boot/TextLookups.h"
#include "core/text/Language.h"
#include "debug/battle/BattleDebugPanel.h"
#include "debug/console/DebugConsole.h"
#include "battlesim/BattleRun.h"
#include "battlesim/Inputs.h"
#include "battlesim/Scenario.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/ScriptPointerFeed.h"
#include "engine/app/WindowedApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SoundSystem.h"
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
#include "run/menu/DungeonMenuService.h"
#include "ui/dialog/DialogTemplates.h"
#include "engine/scene/Find.h"
#include "engine/scene/FrameLoop.h"
#include "engine/task/Waits.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "master/records/MstMemoryManager.h"
#include "engine/runtime/Time.h"
#include "run/reward/panel/BattleRewardPanel.h"
#include "run/reward/panel/RewardGetPanel.h"
#include "run/reward/panel/RewardSelectPanel.h"
#include "save/records/CharmData.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"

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
Task<> Launch(bool quitAfterEnd, std::shared_ptr<ActionSet> actions) {
    auto& system = SceneNode::Create("!System");
    // The player's controller: the battle switches to its "Battle" map.
    auto& input = SceneNode::Create("InputSystemManager", &system);
    input.AddComponent<PlayerInput>(std::move(actions), "Battle");
    input.AddComponent<App::InputManagement::InputSystemManager>();
    auto* manager = &SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
    SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
    // The battle's confirmations (the turn end asked from its button) are system dialogs.
    App::Dialog::DialogTemplates::BuildDialogManager(SceneNode::CreateUi("DialogManager", &system));
    // The views need the asset catalogue and the texts of the player's language.
    co_await Stowage::InitializeAsync();
    co_await App::Language::InitializeTask();
    // The battle is heard (or, headless, its cues logged) through the game's own sound set-up.
    co_await App::Sound::SoundPlayer::InitializeTask(system);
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

constexpr const char* kUsage =
    "Usage: battletest [--battle ID] [--style ID] [switches]\n"
    "  --battle ID        the battle to play (default: the first of the master data)\n"
    "  --style ID         the player's style (default: the first of the master data)\n"
    "  --charm ID         a charm the run holds (may be repeated; default: none)\n"
    "  --special-card ID  a special card the run holds (may be repeated; default: none)\n"
    "  --seed N           seed the random generators and the random player (default 1)\n"
    "  --headless         run without a window; without --script a random player plays\n"
    "  --no-fast-forward  headless: run every frame, also those in which nothing happens\n"
    "  --frames N         stop after N frames\n"
    "  --log FILE         also write the log to FILE, without colour tags\n"
    "  --screenshot FRAME:PATH  write a PNG of frame FRAME to PATH (may be repeated)\n"
    "  --script FILE      feed timed input from FILE ([{\"frame\":120,\"press\":\"Keyboard/Enter\"}])\n"
    "  --fail-on-error    taken for the game's sake: an error logged always gives exit code 2\n"
    "  --debug            the debug console over the harness, with the battle's debug page (F12 opens it)\n"
    "  --help             show this text\n"
    "Not taken: --data-dir (the harness plays on a save store of its own in memory, so that no player's\n"
    "save data is touched).\n"
    "Exit codes: 0 the battle ended and was unloaded; 1 a bad switch, an unreadable script or master\n"
    "data, or an unknown ID; 2 the battle did not end within the frames, or an error was logged.\n";

int Usage(const std::string& problem) {
    std::string text = "battletest: " + problem + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputs(kUsage, stderr);
    return 1;
}

// A failure before the battle runs: the message whole (an ID may hold any byte), exit code 1.
int Refuse(const std::string& message) {
    std::string text = "battletest: " + message + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string battle, style;
    std::vector<std::string> charms, specialCards;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--battle" || arg == "--style") {
            if (i + 1 >= argc) return Usage("Missing value for " + arg);
            (arg == "--battle" ? battle : style) = argv[++i];
        } else if (arg == "--charm" || arg == "--special-card") {
            if (i + 1 >= argc) return Usage("Missing value for " + arg);
            (arg == "--charm" ? charms : specialCards).push_back(argv[++i]);
        } else {
            args.push_back(arg);
        }
    }
    CommandLine line;
    try {
        line = CommandLine::Parse(args);
    } catch (const ArgumentError& e) {
        return Usage(e.what());
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!line.dataDir.empty())
        return Refuse("--data-dir is not taken: the harness plays on a save store of its own in memory.");
    const int seed = line.seed.value_or(1);
    // Read before anything starts, so that a bad script ends the run with its reason alone.
    std::optional<InputScript> steps;
    if (!line.scriptFile.empty()) {
        try {
            steps = InputScript::LoadFile(line.scriptFile);
        } catch (const std::exception& e) {
            return Refuse(e.what());
        }
    }
    TerminalSink terminal(stderr, false);
    Log::AddSink(&terminal);
    std::unique_ptr<FileSink> fileSink;
    if (!line.logFile.empty()) {
        fileSink = std::make_unique<FileSink>(line.logFile);
        if (!fileSink->IsOpen()) return Refuse("cannot open the log file " + Sim::Quote(line.logFile));
        Log::AddSink(fileSink.get());
    }
    PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    Stowage::SetRoot(AssetsRoot());

    const std::filesystem::path masterFile = AssetsRoot() / "Master/masterdata.bytes";
    std::shared_ptr<ActionSet> actions;
    // The bindings name the game's composites: they are known before the bindings are read.
    App::InputManagement::AxisWithOneModifier::Initialize();
    App::InputManagement::Vector2WithOneModifier::Initialize();
    try {
        Sim::LoadMasterFile(masterFile);
        actions = ActionSet::LoadFile((AssetsRoot() / "Input/actions.json").string());
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }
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
    if (!App::Mst::MstMemoryManager::Battle()->FindByID(App::Mst::MstString::Borrow(battle)))
        return Refuse("unknown battle " + Sim::Quote(battle));
    if (!App::Mst::MstMemoryManager::Style()->FindByID(App::Mst::MstString::Borrow(style)))
        return Refuse("unknown style " + Sim::Quote(style));
    for (const auto& charm : charms)
        if (!App::Mst::MstMemoryManager::Charm()->FindByID(App::Mst::MstString::Borrow(charm)))
            return Refuse("unknown charm " + Sim::Quote(charm));
    for (const auto& card : specialCards)
        if (!App::Mst::MstMemoryManager::SpecialCard()->FindByID(App::Mst::MstString::Borrow(card)))
            return Refuse("unknown special card " + Sim::Quote(card));
    Log::Info("battletest: battle " + battle + ", style " + style + ", seed " + std::to_string(seed));

    Random::SeedAll(seed);
    App::Save::UserData::Instance().Initialize();
    Sim::Scenario scenario;
    scenario.battle = battle;
    scenario.style = style;
    scenario.seed = seed;
    scenario.charms = charms;
    Sim::PrepareRunSaves(scenario);
    for (const auto& card : specialCards)
        App::Save::UserData::Instance().Deck().Data()->SpecialCardList().Add(
            std::make_shared<App::Save::Parameter::SpecialCardData>(card));
    Sim::RegisterHarnessScenes();
    App::InstallTextLookups();
    // The harness shows the battle with its real views, in a window and headless.
    App::Battle::View::InstallBattleViews();
    // The battle loads the in-run menu as in a run: Tab opens it during the player's turn.
    App::DungeonMenu::InstallDungeonMenu();
    // A won battle's rewards go to the run's reward panel, as in the game.
    App::Reward::InstallBattleRewardPanel();
    RegisterHarnessScene(battle);
    InputSystem::Install();
    Ui::UiSystem::Install();
    Animation::Install();
    CameraSystem::Install();
    std::unique_ptr<ScriptedInput> script;
    if (steps) {
        script = std::make_unique<ScriptedInput>();
        InputSystem::AddSource(*script);
        static ScriptPointerFeed pointer;
        steps->ApplyTo(*script, &pointer);
    }

    auto battleArgs = std::make_shared<App::SceneManagement::BattleArgs>();
    battleArgs->SetBattleStageID(battle);
    // The battle's own rewards, as the map would have drawn them, so a win's reward window lists them.
    battleArgs->SetDrawnRewardPack(BattleTest::RewardPack(battle));
    // The player's side: the controller (a person, or the --script input). Headless without a script
    // nobody would press anything, so a random player plays through the same input instead.
    XorShiftRandom policy(static_cast<std::uint32_t>(seed));
    Connection rewardNext;
    const bool randomPlayer = line.headless && line.scriptFile.empty();
    // With --debug the console comes up over the harness, and each battle offers its debug page there.
    if (line.debug) App::DebugTools::DebugConsole::Install();
    if (randomPlayer || line.debug) {
        App::Battle::BattleProc::SetContextHook([&policy, randomPlayer, debug = line.debug](App::Battle::BattleActionContext& context) {
            if (randomPlayer) App::Battle::ScriptedPlayer::Install(std::make_shared<App::Battle::ScriptedPlayer>(context, policy));
            if (debug) App::DebugTools::OfferBattlePanel(context);
        });
    }
    if (randomPlayer) {
        // The random player also goes on from the win's reward panel: it takes each reward in turn
        // (the first choice of a pick-one), one step every 40 frames so that screenshots can see them.
        rewardNext = FrameLoop::AddHook(FrameStep::LateUpdate, [] {
            if (Time::FrameCount() % 40 != 0) return;
            if (auto* picker = FindFirst<App::Reward::BaseRewardSelectPanel>(); picker && picker->IsWaiting()) {
                if (auto* choice = picker->Choice(0)) choice->Submit();
                return;
            }
            auto* panel = FindFirst<App::Reward::RewardGetPanel>();
            if (!panel || !panel->IsWaiting()) return;
            for (std::size_t i = 0; i < panel->Model().Rewards().size(); ++i) {
                auto* button = panel->Button(i);
                const auto& reward = panel->Model().Rewards()[i];
                if (button && !reward.IsGet() && panel->Model().CanTake(reward)) {
                    button->Submit();
                    return;
                }
            }
            if (auto* next = panel->NextButton()) next->Submit();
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

    Launch(line.headless, std::move(actions)).Forget();
    // Launch made the manager before its first wait; the arguments go there.
    int ran = 0;
    try {
        auto setArgs = [&] {
            if (auto* manager = SceneTransitionManager::Instance()) manager->Args().Set(SceneName::k_Battle, battleArgs);
        };
        if (line.headless) {
            HeadlessApplication app;
            app.SetFastForward(line.fastForward);
            SoundSystem::Install();
            App::Sound::SoundRecorder::Start(true);
            for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
            setArgs();
            ran = app.Run(line.frames);
        } else {
            WindowedApplication app;
            if (!app.Open("Zelt battle test", 1280, 720)) {
                Log::Error("Cannot open a window: " + app.Error());
                return 1;
            }
            app.SetFrameClock(!line.scriptFile.empty());
            SoundSystem::Install(SdlMixerBackend::Open());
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
    if (fileSink) Log::RemoveSink(fileSink.get());
    fileSink.reset();  // closed (and written out) before the process leaves without its destructors
    const int code = Log::ErrorCount() > 0 ? 2 : 0;
    // The scenes stay with the process; leaving here skips tearing the scene world down.
    std::fflush(stdout);
    std::_Exit(code);
}
