#pragma once
// The debug console as the game sees it: one facade that panels register with. The console is off
// unless one is installed (the game's --debug switch): then every operation does nothing, builders are
// neither kept nor run and nothing opens.

#include <functional>
#include <string>

namespace Zelt::App {

// What a panel offers to a builder.
class IDebugPanelBuilder {
public:
    virtual ~IDebugPanelBuilder() = default;
    virtual void BeginVerticalGroup(const std::string& title) = 0;
    virtual void EndGroup() = 0;
    virtual void AddToggle(const std::string& label, std::function<bool()> get, std::function<void(bool)> set) = 0;
    virtual void AddButton(const std::string& label, std::function<void()> onClick) = 0;
};

// A working console behind the facade.
class IDebugConsole {
public:
    using PanelBuilder = std::function<void(IDebugPanelBuilder&)>;
    virtual ~IDebugConsole() = default;
    virtual void AddPanelMenu(const std::string& name, int order, PanelBuilder builder) = 0;
    virtual void AddApplicationPanelMenu(PanelBuilder builder) = 0;
    virtual void AddSystemPanelMenu(PanelBuilder builder) = 0;
    virtual void DeletePanel(const std::string& name) = 0;
};

class DebugCanvasManager {
public:
    using PanelBuilder = IDebugConsole::PanelBuilder;
    // The menu order of a panel registered without one.
    static constexpr int k_defaultPanelWindowOrder = 100;

    // Not owned; nullptr switches the console off again.
    static void Install(IDebugConsole* console);
    static IDebugConsole* Console();

    static void AddPanelMenu(const std::string& name, PanelBuilder builder);
    static void AddPanelMenu(const std::string& name, int order, PanelBuilder builder);
    static void AddApplicationPanelMenu(PanelBuilder builder);
    static void AddSystemPanelMenu(PanelBuilder builder);
    static void DeletePanel(const std::string& name);
};

}  // namespace Zelt::App
