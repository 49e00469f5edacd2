/*
 * Owns the single debug console and builds its canvas, status display, menu and windows. Install
 * creates everything once and registers the console with DebugCanvasManager; Uninstall takes it
 * down again. Panels are addressed by name: AddPanelMenu finds or makes the window, then lets a
 * builder fill it, and DeletePanel drops both the window and what the builder had kept. The log
 * list at the end works by request: a new log entry only raises a flag, and the next Update
 * rebuilds the visible lines.
 */
#include "debug/console/DebugConsole.h"

#include "debug/console/BuildInfo.h"
#include "debug/console/DebugLogProvider.h"
#include "debug/console/DebugMenu.h"
#include "debug/console/DebugStatus.h"
#include "debug/console/UIOperator.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools {

namespace Layout = UI::TemplateLayout;
using Engine::SceneNode;

namespace {
// Above every screen of the game, the start-up failure screen included.
constexpr int k_consoleSortingOrder = 1000;
// The log rows take their widths from this constant as well, not from the size passed to
// UIConsole::Build.
constexpr Engine::Vector2 k_windowSize{1600.0f, 980.0f};

// Returns the owning pointer by reference, so that Install can fill it and Uninstall can empty it.
std::unique_ptr<DebugConsole>& Instance() {
    static std::unique_ptr<DebugConsole> console;
    return console;
}
}  // namespace

// A repeated call returns the existing console and builds nothing.
DebugConsole& DebugConsole::Install() {
    if (auto& current = Instance()) return *current;
    // The log is captured from here on.
    DebugLogProvider::Instance();
    Instance() = std::make_unique<DebugConsole>();
    DebugConsole& console = *Instance();
    auto& root = SceneNode::CreateUi("DebugCanvasManager");
    root.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_consoleSortingOrder);
    Layout::Stretch(root);
    // Keeps the console's nodes through scene changes; the console object itself is held by the
    // static pointer.
    Engine::Scenes::MakePersistent(root);
    console.m_root = &root;
    console.m_status = &DebugStatus::Build(root);
    auto& menu = DebugMenu::Build(root);
    console.m_menu = &menu;
    DebugCanvasManager::Install(&console);
    menu.Initialize();
    // The log window.
    menu.AddWindow(k_consoleWindowName, 1, [](SceneNode& windows) -> DebugWindow* {
        auto& node = Layout::Place(SceneNode::CreateUi(k_consoleWindowName, &windows), {0.0f, 0.0f}, k_windowSize);
        UIConsole::Build(node, k_windowSize.x, k_windowSize.y);
        return &node.AddComponent<DebugConsoleWindow>();
    });
    // The system items: the report to the log and the build's data.
    console.AddSystemPanelMenu([](IDebugPanelBuilder& builder) {
        auto* panel = dynamic_cast<UIOperatorPanelBuilder*>(&builder);
        builder.BeginVerticalGroup("システム情報");
        // The report is gathered at each press, whereas the labels below are fixed when the panel
        // is built.
        builder.AddButton("ログ出力", [] { Engine::Log::Info(DebugInfoGetter().GetAllInfo()); });
        // Labels are reached through the operator, so they are left out for another kind of
        // builder; the button and the group work with either.
        if (panel) {
            panel->Operator().AddLabel("hash: " + BuildInfo::Hash());
            panel->Operator().AddLabel("rev.: " + BuildInfo::CommitCount());
            panel->Operator().AddLabel("time: " + BuildInfo::BuildTime());
        }
        builder.EndGroup();
    });
    console.m_status.Get()->Initialize();
    return console;
}

// Returns null while no console is installed or it has no status display, so callers must test the
// result.
DebugStatusText* DebugConsole::AddStatus(const std::string& key) {
    auto* console = Current();
    auto* status = console ? console->Status() : nullptr;
    return status ? status->CreateStatus(key, true) : nullptr;
}

void DebugConsole::DeleteStatus(const std::string& key) {
    auto* console = Current();
    if (auto* status = console ? console->Status() : nullptr) status->DeleteStatus(key);
}

// Unregisters the console first, so DebugCanvasManager no longer hands it out while its nodes are
// destroyed. The object goes last because it holds the handle to the root. Without a console this
// does nothing.
void DebugConsole::Uninstall() {
    auto& current = Instance();
    if (!current) return;
    if (DebugCanvasManager::Console() == current.get()) DebugCanvasManager::Install(nullptr);
    if (auto* root = current->m_root.Get()) Engine::Destroy(*root);
    current.reset();
}

DebugConsole* DebugConsole::Current() { return Instance().get(); }

UIOperator* DebugConsole::PanelWindow(const std::string& name, int order) {
    DebugMenu* menu = m_menu.Get();
    if (!menu) return nullptr;
    // The factory borrows name by reference, so it is good only for the duration of this call.
    DebugWindow* window = menu->AddWindow(name, order, [&name](SceneNode& windows) -> DebugWindow* {
        auto& node = Layout::Place(SceneNode::CreateUi(name, &windows), {0.0f, 0.0f}, k_windowSize);
        auto& op = UIOperator::Build(node, k_windowSize);
        auto& window = node.AddComponent<DebugPanelWindow>();
        window.m_uIOperator = &op;
        return &window;
    });
    // Gives null when the name belongs to a window of another type, such as the log window.
    auto* panel = dynamic_cast<DebugPanelWindow*>(window);
    return panel ? panel->GetUIOperator() : nullptr;
}

// Only looks the panel up; unlike PanelWindow it creates no window for an unknown name.
UIOperator* DebugConsole::Panel(const std::string& name) const {
    DebugMenu* menu = m_menu.Get();
    auto* panel = menu ? dynamic_cast<DebugPanelWindow*>(menu->FindWindow(name)) : nullptr;
    return panel ? panel->GetUIOperator() : nullptr;
}

// Runs the builder before returning. Calls with the same name share one composite in m_panelKeep,
// so several builders can add to a panel and have their subscriptions released together.
void DebugConsole::AddPanelMenu(const std::string& name, int order, PanelBuilder builder) {
    UIOperator* op = PanelWindow(name, order);
    // The window has been made by now, so an empty builder still leaves an empty panel.
    if (!op || !builder) return;
    auto& keep = m_panelKeep[name];
    if (!keep) keep = std::make_shared<Engine::CompositeDisposable>();
    UIOperatorPanelBuilder panel(*op, *keep);
    builder(panel);
}

void DebugConsole::AddApplicationPanelMenu(PanelBuilder builder) { AddPanelMenu(k_applicationPanelName, 10, std::move(builder)); }

void DebugConsole::AddSystemPanelMenu(PanelBuilder builder) { AddPanelMenu(k_systemPanelName, 0, std::move(builder)); }

// Releases the kept subscriptions before the window they serve. With the record erased, a later
// AddPanelMenu under this name starts with a new composite.
void DebugConsole::DeletePanel(const std::string& name) {
    m_panelKeep.erase(name);
    if (DebugMenu* menu = m_menu.Get()) menu->DeleteWindow(name);
}

// ---- the log list ----

struct UIConsole::Connection {
    Engine::Connection connection;
};

UIConsole& UIConsole::Build(SceneNode& parent, float width, float height) {
    auto area = Layout::MakeVerticalScrollArea("UIConsole", parent, {0.0f, 0.0f}, {width, height}, height);
    area.viewport->AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.03f, 0.03f, 0.05f, 0.9f));
    auto& column = area.content->AddComponent<Engine::Ui::VerticalLayoutGroup>();
    column.SetControlChildSize(true, true);
    column.SetForceExpand(true, false);
    column.SetPadding({8, 8, 8, 8});
    // Lets the content grow to the summed preferred heights of its rows, which gives the scroll
    // area its range.
    area.content->AddComponent<Engine::Ui::SizeFitter>().SetFit(Engine::Ui::FitMode::Unconstrained, Engine::Ui::FitMode::PreferredSize);
    // Rebuild searches its own node for the ScrollRect, so it matters which node holds this
    // component.
    auto& console = area.viewport->AddComponent<UIConsole>();
    console.m_content = area.content;
    return console;
}

void UIConsole::Start() {
    auto requested = m_requested;
    m_connection = std::make_shared<Connection>();
    // The callback captures the shared flag and not the component, so it never touches a destroyed
    // console. It leaves all UI work to Update.
    m_connection->connection = DebugLogProvider::Instance().OnAddLog([requested] { requested->store(true); });
}

void UIConsole::OnDestroy() { m_connection.reset(); }

// Empties the log store, not the row pool; the rows on screen change at the next Rebuild.
void UIConsole::Clear() { DebugLogProvider::Instance().Clear(); }

void UIConsole::Update() {
    // Many log entries between two frames cost one rebuild. The flag is cleared before the entries
    // are read, so one that arrives during the rebuild raises it again for the next frame. With
    // m_requestReflesh set the exchange is skipped, and a raised flag stays for the following
    // frame.
    if (!m_requestReflesh && !m_requested->exchange(false)) return;
    m_requestReflesh = false;
    Rebuild();
}

// Reuses the row nodes: all are hidden, then as many as there are lines are filled and shown. The
// pool grows to the largest number needed and is not shrunk.
void UIConsole::Rebuild() {
    for (auto* entry : m_entryPool) entry->SetActive(false);
    const auto lines = ConsoleLines(DebugLogProvider::Instance().GetLogEntries(), k_maxEntries, k_maxLines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= m_entryPool.size()) {
            auto& node = SceneNode::CreateUi("Entry", m_content);
            auto& element = node.AddComponent<Engine::Ui::LayoutElement>();
            element.SetPreferredSize({k_windowSize.x - 20.0f, 30.0f});
            // Positions are relative to the row's centre: with a width of 1600 the icon sits at x
            // -776, near the left edge.
            Layout::MakePanel("Icon", node, {-k_windowSize.x / 2.0f + 24.0f, 0.0f}, {16.0f, 16.0f}, Engine::Color(1, 1, 1, 1));
            Layout::MakeLabel("Text", node, "", {20.0f, 0.0f}, {k_windowSize.x - 80.0f, 28.0f}, 18.0f, Engine::Ui::TextAnchor::UpperLeft);
            m_entryPool.push_back(&node);
        }
        SceneNode* node = m_entryPool[i];
        const auto& line = lines[i];
        int lineCount = 1;
        for (char c : line.text) lineCount += c == '\n' ? 1 : 0;
        // The row height follows the line breaks in the text: two breaks make three lines, so 24 *
        // 3 + 6 = 78.
        node->GetComponent<Engine::Ui::LayoutElement>()->SetPreferredSize({k_windowSize.x - 20.0f, 24.0f * static_cast<float>(lineCount) + 6.0f});
        // Inactive nodes must be included, because reused rows are still hidden from the loop
        // above and are shown only once filled.
        node->GetComponentInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes)->SetText(line.text);
        auto* icon = node->GetComponentInChildren<Engine::Ui::Image>(Engine::IncludeInactive::Yes);
        // Any icon other than Warning or Info is drawn red.
        icon->SetColor(line.icon == LogIcon::Warning ? Engine::Color(1.0f, 0.85f, 0.2f, 1.0f)
                       : line.icon == LogIcon::Info  ? Engine::Color(0.6f, 0.8f, 1.0f, 1.0f)
                                                     : Engine::Color(1.0f, 0.25f, 0.25f, 1.0f));
        node->SetActive(true);
    }
    // The newest entries at the bottom, in view.
    if (auto* scroll = GetNode().GetComponent<Engine::Ui::ScrollRect>()) scroll->SetVerticalNormalizedPosition(0.0f);
}

}  // namespace Zelt::App::DebugTools
