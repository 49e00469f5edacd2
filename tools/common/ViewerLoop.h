#pragma once
// What the viewer tools (deckview, shopview, nodeview, commissionview) share: the game's switches, the
// frame services, the input script the switches name, and the headless or windowed frame loop.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/input/AxisWithOneModifier.h"
#include "core/input/Vector2WithOneModifier.h"
#include "engine/anim/Animation.h"

#include "engine/app/CommandLine.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/app/ScriptPointerFeed.h"
#include "engine/app/WindowedApplication.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/ui/UiSystem.h"

namespace Zelt::Tools::Viewer {

// The built game files: <build>/assets, beside the tools folder.
inline std::filesystem::path ToolAssetsRoot() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("assets") : exe.parent_path().parent_path() / "assets";
}

// The game's switches among `args` (the tool's own taken out); a bad one is said on stderr under the
// tool's name, and nothing is returned.
inline std::optional<Engine::CommandLine> ParseGameSwitches(const std::vector<std::string>& args, const char* tool) {
    try {
        return Engine::CommandLine::Parse(args);
    } catch (const Engine::ArgumentError& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
        return std::nullopt;
    }
}

// The input system with the game's composite bindings, and the UI and animation steps of each frame.
inline void InstallFrameServices() {
    App::InputManagement::AxisWithOneModifier::Initialize();
    App::InputManagement::Vector2WithOneModifier::Initialize();
    Engine::InputSystem::Install();
    Engine::Ui::UiSystem::Install();
    Engine::Animation::Install();
}

// Feeds the switches' script (if any) to the input system while it lives.
class ScriptFeed {
public:
    explicit ScriptFeed(const Engine::CommandLine& line) {
        if (line.scriptFile.empty()) return;
        m_script = std::make_unique<Engine::ScriptedInput>();
        Engine::InputSystem::AddSource(*m_script);
        Engine::InputScript::LoadFile(line.scriptFile).ApplyTo(*m_script, &m_pointer);
    }
    ~ScriptFeed() {
        if (m_script) Engine::InputSystem::RemoveSource(*m_script);
    }
    ScriptFeed(const ScriptFeed&) = delete;
    ScriptFeed& operator=(const ScriptFeed&) = delete;

private:
    std::unique_ptr<Engine::ScriptedInput> m_script;
    Engine::ScriptPointerFeed m_pointer;
};

// Runs the frames the switches ask for, headless or in a window titled `title`, with their screenshots.
// Returns the frames run, or -1 when no window could be opened (logged); a failure inside the loop is
// logged under the tool's name.
inline int RunFrames(const Engine::CommandLine& line, const std::string& title, const std::string& tool) {
    try {
        if (line.headless) {
            Engine::HeadlessApplication app;
            app.SetFastForward(line.fastForward);
            for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
            return app.Run(line.frames);
        }
        Engine::WindowedApplication app;
        if (!app.Open(title, 1280, 720)) {
            Engine::Log::Error("Cannot open a window: " + app.Error());
            return -1;
        }
        app.SetFrameClock(!line.scriptFile.empty());
        for (const auto& shot : line.screenshots) app.ScheduleScreenshot(shot.frame, shot.path);
        return app.Run(line.frames);
    } catch (const std::exception& e) {
        Engine::Log::Error(tool + ": " + e.what());
    }
    return 0;
}

}  // namespace Zelt::Tools::Viewer
