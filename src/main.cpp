// The game binary: parses the switches, picks the headless or windowed application and runs it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/ScriptPointerFeed.h"
#include "engine/app/WindowedApplication.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SoundSystem.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/Rumble.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/CameraTrack.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "GameWiring.h"
#include "app/boot/BootServices.h"
#include "app/boot/Context.h"
#include "app/game/GameScenes.h"
#include "debug/battle/BattleDebugPanel.h"
#include "debug/console/DebugConsole.h"
#include "battle/scene/BattleProc.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/Vector2WithOneModifier.h"
#include "save/store/UserData.h"

using namespace Zelt::Engine;

namespace {

// The built game files sit beside the binary, in "assets".
std::filesystem::path AssetsRoot() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path() / "assets";
}

// The game's objects end while the services they use still stand: a scene ended here (a story left in
// mid-play) stops its tasks as a scene change would, instead of resuming them among the process's
// last destructors.
void EndScenes() {
    Scenes::Reset();
    Animation::Reset();
}

// The boot scene's Context brings the services up (catalogue, language, settings, master data, save
// data, game services, sound) and goes on to the title; here only what must exist before it runs.
void StartGame(const CommandLine& line, const InputScript* steps, std::unique_ptr<ScriptedInput>& script) {
    Zelt::App::InstallGame({.headless = line.headless, .assetsRoot = AssetsRoot()});
    if (steps) {
        script = std::make_unique<ScriptedInput>();
        InputSystem::AddSource(*script);
        static ScriptPointerFeed pointer;
        steps->ApplyTo(*script, &pointer);
    }
    Stowage::LoadSceneAsync(Zelt::App::k_bootSceneKey).Forget();
}

int RunGame(const CommandLine& line, const InputScript* steps) {
    std::unique_ptr<FileSink> fileSink;
    TerminalSink terminal(stderr, ::isatty(2) != 0);
    Log::AddSink(&terminal);
    if (!line.logFile.empty()) {
        fileSink = std::make_unique<FileSink>(line.logFile);
        if (!fileSink->IsOpen()) {
            std::fprintf(stderr, "zelt: cannot open log file %s\n", line.logFile.c_str());
            Log::RemoveSink(&terminal);
            return 1;
        }
        Log::AddSink(fileSink.get());
    }

    // Without --seed the boot scene seeds the run from the clock.
    if (line.seed) Random::SeedAll(*line.seed);
    if (!line.dataDir.empty()) {
        PreferenceStore::Instance().SetBackend(PreferenceStore::OpenSqlite(line.dataDir));
    } else if (line.headless) {
        PreferenceStore::Instance().SetBackend(std::make_unique<MemoryPreferenceBackend>());
    } else {
        PreferenceStore::Instance().SetBackend(PreferenceStore::OpenSqlite(PreferenceStore::DefaultDataDirectory()));
    }
    Stowage::SetRoot(AssetsRoot());
    Zelt::App::InputManagement::AxisWithOneModifier::Initialize();
    Zelt::App::InputManagement::Vector2WithOneModifier::Initialize();
    InputSystem::Install();
    Rumble::Install();
    Ui::UiSystem::Install();
    Animation::Install();
    CameraSystem::Install();
    std::unique_ptr<ScriptedInput> script;
    StartGame(line, steps, script);
    // The debug console is off unless asked for: then its menu, panels and overlays come up over every
    // scene, with the boot's application panel in it.
    if (line.debug) {
        Zelt::App::DebugTools::DebugConsole::Install();
        Zelt::App::Context::AddDebugMenu();
        Zelt::App::Battle::BattleProc::SetContextHook(Zelt::App::DebugTools::OfferBattlePanel);
    }

    int ran = 0;
    if (line.headless) {
        HeadlessApplication app;
        app.SetFastForward(line.fastForward);
        SoundSystem::Install();
        for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
        ran = app.Run(line.frames);
        EndScenes();
    } else {
        WindowedApplication app;
        if (!app.Open("Zelt", 1280, 720)) {
            Log::Error("Cannot open a window: " + app.Error() + " (use --headless to run without a display)");
            Log::RemoveSink(&terminal);
            if (fileSink) Log::RemoveSink(fileSink.get());
            return 1;
        }
        // A script plays in a window as it does headless.
        app.SetFrameClock(steps != nullptr);
        SoundSystem::Install(SdlMixerBackend::Open());
        for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
        ran = app.Run(line.frames);
        EndScenes();
        // The mixer closes before the window's SDL shuts down.
        SoundSystem::Reset();
    }
    if (script) InputSystem::RemoveSource(*script);
    auto& user = Zelt::App::Save::UserData::Instance();
    // Changes that never reached storage (a full disk) are lost: the run does not end as a success.
    const bool unsaved = !user.FlushNow() && Zelt::App::Context::StartupFailedStep().empty();
    if (unsaved) {
        std::string reason = user.SaveFailureRp().Value();
        if (reason.empty()) reason = "the save data could not be written";
        Log::Error("Quit: changes could not be saved (" + reason + "); they are lost.");
    }
    Log::Info("Ran " + std::to_string(ran) + " frames.");
    Log::RemoveSink(&terminal);
    if (fileSink) Log::RemoveSink(fileSink.get());
    if (!Zelt::App::Context::StartupFailedStep().empty() || unsaved) return 3;
    return line.failOnError && Log::ErrorCount() > 0 ? 2 : 0;
}

constexpr const char* k_exitCodes =
    "Exit codes: 0 success, 1 uncaught exception, bad switch or unreadable script, 2 error logged with\n"
    "--fail-on-error, 3 a start-up step failed (the step is named in the log), the save data could\n"
    "not be read or written and the player quit or the run ended on that screen, or changes could not\n"
    "be saved before the end (the reason is in the log).\n";

void Say(const std::string& message) {
    std::string text = "zelt: " + message + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine line;
    try {
        line = CommandLine::Parse(args);
    } catch (const ArgumentError& e) {
        Say(e.what());
        std::fputs(CommandLine::HelpText("zelt", k_exitCodes).c_str(), stderr);
        return 1;
    }
    if (line.help) {
        std::fputs(CommandLine::HelpText("zelt", k_exitCodes).c_str(), stdout);
        return 0;
    }
    // Read before anything starts, so that a bad script ends the run with its reason alone.
    std::optional<InputScript> steps;
    if (!line.scriptFile.empty()) {
        try {
            steps = InputScript::LoadFile(line.scriptFile);
        } catch (const std::exception& e) {
            Say(e.what());
            return 1;
        }
    }
    try {
        return RunGame(line, steps ? &*steps : nullptr);
    } catch (const std::exception& e) {
        Say(std::string("uncaught exception: ") + e.what());
        return 1;
    }
}
