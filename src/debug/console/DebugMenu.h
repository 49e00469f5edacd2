#pragma once
// The debug menu: a column of menu buttons, one per debug window, that slides in over the game, and the
// windows themselves (panels built by a UI operator, the log list). Triggers show and hide it: a
// screen button and a swipe strip.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/MathColor.h"
#include "engine/runtime/MathVector.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::Engine::Ui {
class Button;
class Image;
class Text;
}  // namespace Zelt::Engine::Ui

namespace Zelt::App::DebugTools {

class UIOperator;
class DebugMenu;

class DebugMenuButton final : public Engine::Component {
public:
    Engine::Ui::Button* m_button = nullptr;
    Engine::Ui::Text* m_text = nullptr;
    Engine::Ui::Image* m_image = nullptr;
    Engine::Color m_normalColor{0.2f, 0.22f, 0.3f, 0.95f};
    Engine::Color m_activeColor{0.75f, 0.35f, 0.2f, 0.95f};
    int Order = 0;
    int Index = 0;

    std::string Name() const;
    void SetName(const std::string& name);
    void SetActive(bool active);
};

class DebugWindow : public Engine::Component {
public:
    DebugMenuButton* MenuButton() const { return m_menuButton.Get(); }
    bool IsOpen() const { return m_isOpen; }
    std::string Name() const { return MenuButton() ? MenuButton()->Name() : std::string(); }
    int Index() const { return MenuButton() ? MenuButton()->Index : -1; }

    // Once: remembers the button and closes (a window starts open).
    void Initialize(DebugMenuButton& menuButton);
    void Open();
    void Close();

protected:
    virtual void OnOpen() {}
    virtual void OnClose() {}

private:
    bool m_isInitialize = false;
    bool m_isOpen = true;
    Engine::Handle<DebugMenuButton> m_menuButton;
};

// A window whose content a UI operator builds; open while its node is active.
class DebugPanelWindow final : public DebugWindow {
public:
    UIOperator* GetUIOperator() const { return m_uIOperator; }
    UIOperator* m_uIOperator = nullptr;

protected:
    void OnOpen() override;
    void OnClose() override;
};

// A window that shows the captured log.
class DebugConsoleWindow final : public DebugWindow {
protected:
    void OnOpen() override;
    void OnClose() override;
};

// The swipe of the menu strip: a drag that ends left of its press hides the menu, one that ends right
// of it shows it; horizontal wins a tie, a vertical drag does neither.
enum class SwipeResult { None, Out, In };
SwipeResult Swipe(Engine::Vector2 pressPosition, Engine::Vector2 currentPosition);

class DebugMenu final : public Engine::Component {
public:
    // A window's template: builds the window's node under the root and returns its window (or null).
    using WindowTemplate = std::function<DebugWindow*(Engine::SceneNode& root)>;

    // The menu under parent (a canvas): the button column, the window area and the show button.
    static DebugMenu& Build(Engine::SceneNode& parent);

    Engine::SceneNode* m_menuRect = nullptr;
    Engine::SceneNode* m_windowRoot = nullptr;
    Engine::SceneNode* m_menuButtonRoot = nullptr;
    Engine::Vector2 m_inPosition;
    Engine::Vector2 m_outPosition;

    // Once: wires the triggers, hides the menu and adds the system items.
    void Initialize();
    void In();
    void Out();
    bool IsIn() const { return m_isIn; }
    void OpenWindow(const std::string& name);
    void CloseWindowAll();
    DebugWindow* AddWindow(const std::string& name, int order, const WindowTemplate& windowTemplate);
    void DeleteWindow(const std::string& name);
    void PrevMenuSelect() { MenuSelect(-1); }
    void NextMenuSelect() { MenuSelect(1); }
    void MenuSelect(int add);

    DebugWindow* CurrentWindow() const { return m_currentWindow.Get(); }
    DebugWindow* FindWindow(const std::string& name) const;
    std::vector<DebugMenuButton*> MenuButtons() const;
    Engine::Signal<>& OnIn() { return m_onIn; }
    Engine::Signal<>& OnOut() { return m_onOut; }

protected:
    void Update() override;

private:
    void Relayout();

    bool m_isInitialize = false;
    bool m_isIn = true;
    Engine::Handle<DebugWindow> m_currentWindow;
    std::map<std::string, Engine::Handle<DebugWindow>> m_windowTable;
    std::vector<Engine::Handle<DebugMenuButton>> m_menuButtonList;
    Engine::Signal<> m_onIn;
    Engine::Signal<> m_onOut;
    std::vector<Engine::Connection> m_connections;
    Engine::Ui::Text* m_inOutLabel = nullptr;
    bool m_keyHeld[8] = {};
};

// A strip of the screen that reads horizontal swipes (left hides the menu, right shows it) and, while the
// menu is hidden, passes every pointer event it gets on to the node right below it that handles that
// kind of event, so the strip does not block the game under it.
class DebugMenuInOutSlide final : public Engine::Component,
                                  public Engine::Ui::IPointerEnterHandler,
                                  public Engine::Ui::IPointerExitHandler,
                                  public Engine::Ui::IPointerDownHandler,
                                  public Engine::Ui::IPointerUpHandler,
                                  public Engine::Ui::IPointerClickHandler,
                                  public Engine::Ui::IBeginDragHandler,
                                  public Engine::Ui::IDragHandler,
                                  public Engine::Ui::IEndDragHandler,
                                  public Engine::Ui::IScrollHandler {
public:
    static constexpr bool kCloneable = false;
    void Setup(DebugMenu& debugMenu) { m_debugMenu = &debugMenu; }

    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerExit(Engine::Ui::PointerEvent& e) override;
    void OnPointerDown(Engine::Ui::PointerEvent& e) override;
    void OnPointerUp(Engine::Ui::PointerEvent& e) override;
    void OnPointerClick(Engine::Ui::PointerEvent& e) override;
    void OnBeginDrag(Engine::Ui::PointerEvent& e) override;
    void OnDrag(Engine::Ui::PointerEvent& e) override;
    // The swipe test first, then the drag's end to what took its start below.
    void OnEndDrag(Engine::Ui::PointerEvent& e) override;
    void OnScroll(Engine::Ui::PointerEvent& e) override;

    // The node under the strip at that screen point while the menu is hidden, or nullptr.
    Engine::SceneNode* NodeBelow(Engine::Vector2 position) const;

private:
    // Like the event system: the first handler up from the node below takes the event. What follows a
    // press, an entry or a drag goes to the node that took it, wherever the pointer is by then.
    template <class H>
    Engine::SceneNode* HandlerBelow(Engine::Vector2 position) const {
        return Engine::Ui::Events::FindHandler<H>(NodeBelow(position));
    }

    Engine::Handle<DebugMenu> m_debugMenu;
    Engine::Handle<Engine::SceneNode> m_entered;
    Engine::Handle<Engine::SceneNode> m_pressed;
    Engine::Handle<Engine::SceneNode> m_clickTarget;
    Engine::Handle<Engine::SceneNode> m_dragged;
};

}  // namespace Zelt::App::DebugTools
