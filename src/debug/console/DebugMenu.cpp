/*
 * Runs a sliding debug menu: a column of buttons, one window shown at a time beside it, and an
 * edge strip and a screen button that show or hide the whole. Build makes the nodes, Initialize
 * connects the position changes to the in and out signals, and AddWindow then registers windows by
 * name. Clicks, swipes and keys all end in In, Out or OpenWindow, which keep m_isIn,
 * m_currentWindow and the button colours in step. Windows, buttons and pointer targets are held
 * through handles that read null once the object is destroyed, and Update clears away what has
 * died.
 */
#include "debug/console/DebugMenu.h"

#include <algorithm>
#include <cmath>

#include "debug/console/DebugStatus.h"
#include "debug/console/UIOperator.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools {

namespace Layout = UI::TemplateLayout;
using Engine::SceneNode;

namespace {
// The step between buttons is this height plus a gap of 6, so 70. Relayout puts the first at 460
// in a column that ends at -500, so the fourteenth, at -450, is the last that fits.
constexpr float k_buttonHeight = 64.0f;
constexpr float k_columnWidth = 260.0f;
constexpr float k_stripWidth = 16.0f;
}  // namespace

std::string DebugMenuButton::Name() const { return m_text ? m_text->GetText() : std::string(); }

// The label text doubles as the window's key: Name reads it back, and MenuSelect and Update look
// windows up by it. A label that differs from the name in m_windowTable makes the button count as
// orphaned at the next cleanup in Update.
void DebugMenuButton::SetName(const std::string& name) {
    if (m_text) m_text->SetText(name);
    GetNode().SetName(name);
}

void DebugMenuButton::SetActive(bool active) {
    if (m_image) m_image->SetColor(active ? m_activeColor : m_normalColor);
}

// Only the first call has an effect, so a window keeps the button it was first given. The button
// is stored before Close, which recolours it; Close itself does nothing unless m_isOpen is already
// true.
void DebugWindow::Initialize(DebugMenuButton& menuButton) {
    if (m_isInitialize) return;
    m_isInitialize = true;
    m_menuButton = &menuButton;
    Close();
}

void DebugWindow::Open() {
    if (m_isOpen) return;
    // The hook runs before m_isOpen changes, so code inside OnOpen still sees the window as
    // closed; Close mirrors this, and OnClose still sees it as open.
    OnOpen();
    m_isOpen = true;
    if (auto* button = MenuButton()) button->SetActive(true);
}

void DebugWindow::Close() {
    if (!m_isOpen) return;
    OnClose();
    m_isOpen = false;
    if (auto* button = MenuButton()) button->SetActive(false);
}

void DebugPanelWindow::OnOpen() { GetNode().SetActive(true); }
void DebugPanelWindow::OnClose() { GetNode().SetActive(false); }
void DebugConsoleWindow::OnOpen() { GetNode().SetActive(true); }
void DebugConsoleWindow::OnClose() { GetNode().SetActive(false); }

// The differences are press minus current, so a move to the left is positive: from x 100 to x 40
// gives 60 and Out, the reverse gives In. A mainly vertical move gives None, while an exact
// diagonal counts as horizontal. There is no minimum distance.
SwipeResult Swipe(Engine::Vector2 pressPosition, Engine::Vector2 currentPosition) {
    const float dx = pressPosition.x - currentPosition.x;
    const float dy = pressPosition.y - currentPosition.y;
    if (std::fabs(dx) < std::fabs(dy)) return SwipeResult::None;
    if (dx > 0.0f) return SwipeResult::Out;
    if (dx < 0.0f) return SwipeResult::In;
    return SwipeResult::None;
}

namespace {

// H is named by the caller and picks the handler interface; Fn is deduced. The handle is resolved
// only at the moment of sending, so a node destroyed since it was stored is passed on as null, not
// as a dangling pointer.
template <class H, class Fn>
void Send(const Engine::Handle<SceneNode>& target, Fn&& fn) {
    Engine::Ui::Events::Execute<H>(target.Get(), fn);
}

}  // namespace

// The target is remembered because the exit event can no longer find it by position.
void DebugMenuInOutSlide::OnPointerEnter(Engine::Ui::PointerEvent& e) {
    m_entered = HandlerBelow<Engine::Ui::IPointerEnterHandler>(e.position);
    Send<Engine::Ui::IPointerEnterHandler>(m_entered, [&e](auto& h) { h.OnPointerEnter(e); });
}

void DebugMenuInOutSlide::OnPointerExit(Engine::Ui::PointerEvent& e) {
    // The pointer has left the strip by now: the exit goes to what the entry went to.
    Engine::Handle<SceneNode> entered = m_entered;
    m_entered = nullptr;
    Send<Engine::Ui::IPointerExitHandler>(entered, [&e](auto& h) { h.OnPointerExit(e); });
}

void DebugMenuInOutSlide::OnPointerDown(Engine::Ui::PointerEvent& e) {
    m_pressed = HandlerBelow<Engine::Ui::IPointerDownHandler>(e.position);
    // The press and the click can belong to different nodes, so both are looked up now;
    // OnPointerClick later compares its own lookup with this one.
    m_clickTarget = HandlerBelow<Engine::Ui::IPointerClickHandler>(e.position);
    Send<Engine::Ui::IPointerDownHandler>(m_pressed, [&e](auto& h) { h.OnPointerDown(e); });
}

void DebugMenuInOutSlide::OnPointerUp(Engine::Ui::PointerEvent& e) {
    Engine::Handle<SceneNode> pressed = m_pressed;
    // Cleared before the handler runs, so whatever the handler does, no old target is left for the
    // next press.
    m_pressed = nullptr;
    Send<Engine::Ui::IPointerUpHandler>(pressed, [&e](auto& h) { h.OnPointerUp(e); });
}

void DebugMenuInOutSlide::OnPointerClick(Engine::Ui::PointerEvent& e) {
    // A click only where the press went down: released over another node below, nothing is clicked.
    Engine::Handle<SceneNode> target = m_clickTarget;
    m_clickTarget = nullptr;
    if (target.Get() && HandlerBelow<Engine::Ui::IPointerClickHandler>(e.position) == target.Get())
        Send<Engine::Ui::IPointerClickHandler>(target, [&e](auto& h) { h.OnPointerClick(e); });
}

void DebugMenuInOutSlide::OnBeginDrag(Engine::Ui::PointerEvent& e) {
    // Looked up where the press began, since the pointer has already moved by the time a drag is
    // reported.
    m_dragged = HandlerBelow<Engine::Ui::IDragHandler>(e.pressPosition);
    // The strip's swipe is a drag too: no click follows it below.
    m_clickTarget = nullptr;
    Send<Engine::Ui::IBeginDragHandler>(m_dragged, [&e](auto& h) { h.OnBeginDrag(e); });
}

void DebugMenuInOutSlide::OnDrag(Engine::Ui::PointerEvent& e) {
    Send<Engine::Ui::IDragHandler>(m_dragged, [&e](auto& h) { h.OnDrag(e); });
}

void DebugMenuInOutSlide::OnEndDrag(Engine::Ui::PointerEvent& e) {
    Engine::Handle<SceneNode> dragged = m_dragged;
    m_dragged = nullptr;
    if (auto* menu = m_debugMenu.Get()) {
        // The swipe is judged from the two positions alone, so it works whether or not a node
        // below took the drag. Pressing at x 8 and releasing at x 120 gives -112, which is In. The
        // menu moves first and the dragged node gets its end event afterwards.
        switch (Swipe(e.pressPosition, e.position)) {
            case SwipeResult::Out: menu->Out(); break;
            case SwipeResult::In: menu->In(); break;
            case SwipeResult::None: break;
        }
    }
    Send<Engine::Ui::IEndDragHandler>(dragged, [&e](auto& h) { h.OnEndDrag(e); });
}

// Scrolling needs no remembered target: each event is looked up afresh and offered up the
// hierarchy from the node below.
void DebugMenuInOutSlide::OnScroll(Engine::Ui::PointerEvent& e) {
    Engine::Ui::Events::ExecuteHierarchy<Engine::Ui::IScrollHandler>(NodeBelow(e.position), [&e](auto& h) { h.OnScroll(e); });
}

Engine::SceneNode* DebugMenuInOutSlide::NodeBelow(Engine::Vector2 position) const {
    const auto* menu = m_debugMenu.Get();
    // Events pass through only while the menu is hidden; while it is shown this finds nothing
    // below the strip.
    if (!menu || menu->IsIn()) return nullptr;
    // Front to back: the strip's own hit, then what lies right below it.
    const auto hits = Engine::Ui::EventSystem::Instance().HitTestAll(position);
    const auto self = std::find_if(hits.begin(), hits.end(), [this](const Engine::Ui::RaycastHit& hit) { return hit.node == &GetNode(); });
    // Null also when the strip itself is not hit at this position, as after the pointer has left
    // it, or when it is the last hit.
    if (self == hits.end() || std::next(self) == hits.end()) return nullptr;
    return std::next(self)->node;
}

DebugMenu& DebugMenu::Build(SceneNode& parent) {
    auto& root = SceneNode::CreateUi("DebugMenu", &parent);
    Layout::Stretch(root);
    auto& menu = root.AddComponent<DebugMenu>();
    // The sliding part: the button column on the left, the window area beside it.
    auto& rect = Layout::Place(SceneNode::CreateUi("MenuRect", &root), {0.0f, 0.0f}, {1920.0f, 1080.0f});
    menu.m_menuRect = &rect;
    menu.m_inPosition = {0.0f, 0.0f};
    // One full width to the left: the right edge of the sliding part, at 960 when shown, lands on
    // -960, the left edge of the screen.
    menu.m_outPosition = {-1920.0f, 0.0f};
    auto& column = Layout::MakePanel("MenuButtons", rect, {-960.0f + k_columnWidth / 2.0f + 10.0f, 0.0f}, {k_columnWidth, 1000.0f},
                                     Engine::Color(0.04f, 0.04f, 0.07f, 0.88f), true);
    menu.m_menuButtonRoot = &column;
    // With a column of 260 the centre is at 140 and the width is 1620, so the area runs from -670
    // to 950. The column ends at -690, which leaves a gap of 20; both follow k_columnWidth.
    auto& windows = Layout::Place(SceneNode::CreateUi("Windows", &rect), {k_columnWidth / 2.0f + 10.0f, 0.0f},
                                  {1920.0f - k_columnWidth - 40.0f, 1000.0f});
    menu.m_windowRoot = &windows;
    // The swipe strip stays over the game when the menu is hidden (the sliding part is then inactive), so
    // a swipe to the right can bring the menu back; what it does not take it passes to what lies below.
    // It runs along the screen's left edge, clear of the button column, faint over the game.
    auto& strip = Layout::MakePanel("SlideStrip", root, {-960.0f + k_stripWidth / 2.0f, 0.0f}, {k_stripWidth, 1000.0f},
                                    Engine::Color(0.5f, 0.5f, 0.6f, 0.15f), true);
    strip.AddComponent<DebugMenuInOutSlide>().Setup(menu);
    // The screen button stays where it is, over the game, and toggles the menu.
    auto& toggleNode = Layout::MakePanel("DebugInOutButton", root, {0.0f, 514.0f}, {110.0f, 46.0f},
                                         Engine::Color(0.7f, 0.15f, 0.15f, 0.85f), true);
    menu.m_inOutLabel = &Layout::MakeLabel("Label", toggleNode, "DEBUG", {0.0f, 0.0f}, {110.0f, 46.0f}, 20.0f);
    auto& toggleButton = toggleNode.AddComponent<Engine::Ui::Button>();
    menu.m_connections.push_back(toggleButton.OnClick().Connect([&menu] {
        if (menu.IsIn()) menu.Out();
        else menu.In();
    }));
    return menu;
}

// The guard keeps the signal handlers from being connected twice. Until this has run, In and Out
// switch the sliding part on and off but do not move it. The closing Out has an effect only if
// m_isIn is true by then.
void DebugMenu::Initialize() {
    if (m_isInitialize) return;
    m_isInitialize = true;
    m_connections.push_back(m_onIn.Connect([this] {
        if (m_menuRect) m_menuRect->GetRectTransform()->SetAnchoredPosition(m_inPosition);
    }));
    m_connections.push_back(m_onOut.Connect([this] {
        if (m_menuRect) m_menuRect->GetRectTransform()->SetAnchoredPosition(m_outPosition);
    }));
    Out();
}

void DebugMenu::In() {
    if (m_isIn) return;
    m_isIn = true;
    // Made active before the signal and before the window opens, so both act on a live part of the
    // tree.
    if (m_menuRect) m_menuRect->SetActive(true);
    m_onIn.Invoke();
    if (auto* current = CurrentWindow()) OpenWindow(current->Name());
}

void DebugMenu::Out() {
    if (!m_isIn) return;
    m_isIn = false;
    // Mirrors In: the move and the closing of the windows come first, so the OnClose hooks run
    // while the parent node is still active.
    m_onOut.Invoke();
    CloseWindowAll();
    // Hidden off screen; inactive too, so the hidden menu takes no pointer events.
    if (m_menuRect) m_menuRect->SetActive(false);
}

DebugWindow* DebugMenu::FindWindow(const std::string& name) const {
    auto it = m_windowTable.find(name);
    // Null means either an unknown name or a window that has been destroyed but not yet removed
    // from the table.
    return it == m_windowTable.end() ? nullptr : it->second.Get();
}

void DebugMenu::OpenWindow(const std::string& name) {
    DebugWindow* window = FindWindow(name);
    // An unknown name returns before anything is closed, so the window now open stays open.
    if (!window) return;
    CloseWindowAll();
    window->Open();
    m_currentWindow = window;
}

// m_currentWindow is left as it is, so the menu can still tell which window was last chosen after
// Out has closed them all.
void DebugMenu::CloseWindowAll() {
    for (auto& [name, handle] : m_windowTable)
        if (auto* window = handle.Get(); window && window->IsOpen()) window->Close();
}

DebugWindow* DebugMenu::AddWindow(const std::string& name, int order, const WindowTemplate& windowTemplate) {
    // A name already in use returns its window as it is; the new order and template are ignored.
    if (DebugWindow* existing = FindWindow(name)) return existing;
    DebugWindow* window = windowTemplate ? windowTemplate(*m_windowRoot) : nullptr;
    // Without a template, or when it makes no window, nothing has been registered yet, so there is
    // nothing to undo.
    if (!window) return nullptr;
    window->GetNode().SetActive(true);
    m_windowTable[name] = window;
    auto& buttonNode = SceneNode::CreateUi(name, m_menuButtonRoot);
    auto& image = buttonNode.AddComponent<Engine::Ui::Image>();
    auto& button = buttonNode.AddComponent<Engine::Ui::Button>();
    auto& text = Layout::MakeLabel("Label", buttonNode, name, {0.0f, 0.0f}, {k_columnWidth - 20.0f, k_buttonHeight - 8.0f}, 22.0f);
    auto& menuButton = buttonNode.AddComponent<DebugMenuButton>();
    menuButton.m_button = &button;
    menuButton.m_text = &text;
    menuButton.m_image = &image;
    menuButton.SetName(name);
    menuButton.Order = order;
    menuButton.SetActive(false);
    // The click handler captures a handle, not the pointer. If the window is gone by the time of a
    // click, OpenWindow finds no live window under the name and returns.
    Engine::Handle<DebugWindow> handle(window);
    m_connections.push_back(button.OnClick().Connect([this, handle, name] {
        if (auto* w = handle.Get(); w && w->IsOpen()) w->Close();
        else OpenWindow(name);
    }));
    m_menuButtonList.emplace_back(&menuButton);
    // Stable, so equal orders keep the order in which they were added: with A at 10 and B at 20, a
    // new C at 10 goes between them.
    std::stable_sort(m_menuButtonList.begin(), m_menuButtonList.end(),
                     [](const auto& a, const auto& b) { return a.Get()->Order < b.Get()->Order; });
    Relayout();
    // Comes last because Initialize may call Close, which recolours the button and so needs its
    // image in place.
    window->Initialize(menuButton);
    return window;
}

void DebugMenu::DeleteWindow(const std::string& name) {
    auto it = m_windowTable.find(name);
    if (it == m_windowTable.end()) return;
    DebugWindow* window = it->second.Get();
    // The name is freed first, even when the window itself has already been destroyed.
    m_windowTable.erase(it);
    if (!window) return;
    if (m_currentWindow.Get() == window) m_currentWindow = nullptr;
    // The button is reached through its window, so it has to be removed and destroyed before the
    // window is.
    if (auto* button = window->MenuButton()) {
        std::erase_if(m_menuButtonList, [button](const auto& h) { return h.Get() == button; });
        Engine::Destroy(button->GetNode());
    }
    Engine::Destroy(window->GetNode());
}

void DebugMenu::Relayout() {
    // Dead handles go first, so the indexes run from 0 without gaps and match the positions that
    // MenuSelect uses.
    std::erase_if(m_menuButtonList, [](const auto& h) { return h.Get() == nullptr; });
    for (std::size_t i = 0; i < m_menuButtonList.size(); ++i) {
        auto* button = m_menuButtonList[i].Get();
        button->Index = static_cast<int>(i);
        button->GetNode().GetTransform().SetSiblingIndex(static_cast<int>(i));
        // The first button is at 460 and each later one 70 lower, so index 2 is at 320.
        Layout::Place(button->GetNode(), {0.0f, 500.0f - k_buttonHeight / 2.0f - 8.0f - static_cast<float>(i) * (k_buttonHeight + 6.0f)},
                      {k_columnWidth - 16.0f, k_buttonHeight});
    }
}

std::vector<DebugMenuButton*> DebugMenu::MenuButtons() const {
    std::vector<DebugMenuButton*> buttons;
    for (const auto& h : m_menuButtonList)
        if (auto* b = h.Get()) buttons.push_back(b);
    return buttons;
}

void DebugMenu::MenuSelect(int add) {
    const auto buttons = MenuButtons();
    if (buttons.empty()) return;
    DebugWindow* current = CurrentWindow();
    // With no current window the first button is chosen, whatever the sign of add.
    if (!current) {
        OpenWindow(buttons.front()->Name());
        return;
    }
    int i = current->Index() + add;
    // The ends wrap to each other: with three buttons, 2 plus 1 goes to 0 and 0 minus 1 goes to 2.
    // A larger step past an end also lands on the opposite end and is not carried on by the
    // remainder.
    if (i < 0) i = static_cast<int>(buttons.size()) - 1;
    if (i >= static_cast<int>(buttons.size())) i = 0;
    OpenWindow(buttons[static_cast<std::size_t>(i)]->Name());
}

void DebugMenu::Update() {
    // The keyboard's triggers: F12 shows a hidden menu and hides a shown one; while it is shown, F5 and
    // F6 pick the previous and next window, and in a panel F7 and F8 walk its entries, F9 submits the
    // selected one and F10 and F11 move it down and up.
    const auto* keyboard = Engine::InputSystem::FindFirst<Engine::Keyboard>();
    static constexpr const char* k_keys[] = {"F12", "F5", "F6", "F7", "F8", "F9", "F10", "F11"};
    // F12 is handled first, so another key pressed in the same frame already acts on the new state
    // of the menu.
    for (int i = 0; i < 8; ++i) {
        const auto* key = keyboard ? keyboard->TryGetControl(k_keys[i]) : nullptr;
        const bool pressed = key && key->IsPressed();
        const bool down = pressed && !m_keyHeld[i];
        // Recorded before any early continue, also while the menu is hidden, so a key held down as
        // the menu opens does not fire late. A missing keyboard or key counts as released.
        m_keyHeld[i] = pressed;
        if (!down) continue;
        if (i == 0) {
            if (m_isIn) Out();
            else In();
            continue;
        }
        if (!m_isIn) continue;
        if (i == 1) PrevMenuSelect();
        if (i == 2) NextMenuSelect();
        // The cast gives null for no window and for windows that are not panels, so the entry keys
        // act only on an open panel.
        auto* panel = dynamic_cast<DebugPanelWindow*>(CurrentWindow());
        UIOperator* op = panel && panel->IsOpen() ? panel->GetUIOperator() : nullptr;
        if (!op) continue;
        if (i == 3) op->ToPrevEntry();
        if (i == 4) op->ToNextEntry();
        if (i == 5) op->Submit();
        if (i == 6) op->Move(-1.0f);
        if (i == 7) op->Move(1.0f);
    }
    // A window destroyed from outside takes its button with it.
    bool gone = false;
    // Erasing returns the next iterator, so the loop moves on by itself only when an entry is
    // kept.
    for (auto it = m_windowTable.begin(); it != m_windowTable.end();) {
        if (!it->second.Get()) {
            it = m_windowTable.erase(it);
            gone = true;
        } else {
            ++it;
        }
    }
    if (!gone) return;
    for (const auto& h : m_menuButtonList) {
        auto* button = h.Get();
        if (!button) continue;
        if (!FindWindow(button->Name())) Engine::Destroy(button->GetNode());
    }
    // Tests both the handle and the name, so a button just passed to Destroy leaves the list
    // whether its handle turns null at once or later.
    std::erase_if(m_menuButtonList, [this](const auto& h) { return !h.Get() || !FindWindow(h.Get()->Name()); });
    Relayout();
}

}  // namespace Zelt::App::DebugTools
