#pragma once
// The working debug console behind the game's facade (installed by the --debug switch): a persistent
// canvas with the debug menu, a panel window per registered panel, the log window and the status
// overlay. Panels registered under one name share their window.

#include <atomic>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include "app/boot/DebugPanel.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Zelt::App::DebugTools {

class DebugMenu;
class DebugStatus;
class DebugStatusText;
class UIOperator;

class DebugConsole final : public IDebugConsole {
public:
    static constexpr const char* k_systemPanelName = "System";
    static constexpr const char* k_applicationPanelName = "Application";
    static constexpr const char* k_consoleWindowName = "Console";

    // Builds the canvas (persistent, over every scene) and installs the console into the facade.
    static DebugConsole& Install();
    // Takes it out of the facade and destroys the canvas.
    static void Uninstall();
    static DebugConsole* Current();

    void AddPanelMenu(const std::string& name, int order, PanelBuilder builder) override;
    void AddApplicationPanelMenu(PanelBuilder builder) override;
    void AddSystemPanelMenu(PanelBuilder builder) override;
    void DeletePanel(const std::string& name) override;

    // A status line of the installed console's overlay (made when missing), or none without a console.
    static DebugStatusText* AddStatus(const std::string& key);
    static void DeleteStatus(const std::string& key);

    DebugMenu* Menu() const { return m_menu.Get(); }
    DebugStatus* Status() const { return m_status.Get(); }
    // The operator of a panel window, or null.
    UIOperator* Panel(const std::string& name) const;
    Engine::SceneNode* Root() const { return m_root.Get(); }

private:
    UIOperator* PanelWindow(const std::string& name, int order);

    Engine::Handle<Engine::SceneNode> m_root;
    Engine::Handle<DebugMenu> m_menu;
    Engine::Handle<DebugStatus> m_status;
    std::map<std::string, std::shared_ptr<Engine::CompositeDisposable>> m_panelKeep;
};

// The log window's list: the newest entries of the captured log, rebuilt at most once a frame.
class UIConsole final : public Engine::Component {
public:
    static constexpr int k_maxEntries = 100;
    static constexpr int k_maxLines = 5;
    static UIConsole& Build(Engine::SceneNode& parent, float width, float height);
    void Clear();

protected:
    void Start() override;
    void OnEnable() override { m_requestReflesh = true; }
    void Update() override;
    void OnDestroy() override;

private:
    void Rebuild();
    Engine::SceneNode* m_content = nullptr;
    std::vector<Engine::SceneNode*> m_entryPool;
    // Set from any thread that logs; read on the main loop.
    std::shared_ptr<std::atomic<bool>> m_requested = std::make_shared<std::atomic<bool>>(true);
    bool m_requestReflesh = true;
    struct Connection;
    std::shared_ptr<Connection> m_connection;
};

}  // namespace Zelt::App::DebugTools
