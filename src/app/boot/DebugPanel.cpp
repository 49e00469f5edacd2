/*
 * Forwards panel registrations to the installed debug console, kept as one process-wide pointer. A
 * registration made while no console is installed is dropped and not repeated by a later Install,
 * so the console has to be in place before panels register.
 */
#include "app/boot/DebugPanel.h"

namespace Zelt::App {

namespace {
IDebugConsole*& Installed() {
    static IDebugConsole* console = nullptr;
    return console;
}
}  // namespace

void DebugCanvasManager::Install(IDebugConsole* console) { Installed() = console; }

IDebugConsole* DebugCanvasManager::Console() { return Installed(); }

void DebugCanvasManager::AddPanelMenu(const std::string& name, PanelBuilder builder) {
    AddPanelMenu(name, k_defaultPanelWindowOrder, std::move(builder));
}

void DebugCanvasManager::AddPanelMenu(const std::string& name, int order, PanelBuilder builder) {
    // An empty builder is refused here, because calling an empty std::function throws
    // std::bad_function_call.
    if (auto* console = Installed(); console && builder) console->AddPanelMenu(name, order, std::move(builder));
}

void DebugCanvasManager::AddApplicationPanelMenu(PanelBuilder builder) {
    if (auto* console = Installed(); console && builder) console->AddApplicationPanelMenu(std::move(builder));
}

void DebugCanvasManager::AddSystemPanelMenu(PanelBuilder builder) {
    if (auto* console = Installed(); console && builder) console->AddSystemPanelMenu(std::move(builder));
}

void DebugCanvasManager::DeletePanel(const std::string& name) {
    if (auto* console = Installed()) console->DeletePanel(name);
}

}  // namespace Zelt::App
