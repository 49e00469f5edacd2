/*
 * Builds the full-screen notices of a failed start from one shared layout. The failure screen
 * polls for a press in its own Update and then quits, while the save-data question waits inside
 * its task and returns the choice. Texts go through UiTextOr, so both work without string tables.
 */
#include "app/boot/StartupFailure.h"

#include "app/boot/BootServices.h"
#include "app/boot/Splash.h"
#include "core/text/TextTable.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App {

using Engine::SceneNode;

namespace {

// Above the splash, loading, marks and wipe canvases of the game scenes (300 to 500), so one of
// them left standing cannot cover the notice.
constexpr int k_failureOrder = 900;

Engine::Ui::Text& Line(SceneNode& parent, const std::string& name, const std::string& text, float y, float height,
                       float fontSize, Engine::Color color) {
    auto& label = UI::TemplateLayout::MakeText(name, parent, {0, y}, {1500, height}, fontSize);
    label.SetAlignment(Engine::Ui::TextAnchor::MiddleCenter);
    label.SetWrapping(true);
    label.SetColor(color);
    label.SetText(text);
    return label;
}

// A full screen above everything: a title, a message, the detail and what the buttons do.
SceneNode& Notice(const std::string& name, const std::string& title, const std::string& message,
                  const std::string& detail, const std::string& hint) {
    auto& root = UI::TemplateLayout::Stretch(SceneNode::CreateUi(name));
    root.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_failureOrder);
    auto& backdrop = root.AddComponent<Engine::Ui::Image>();
    backdrop.SetColor(Engine::Color{0.16f, 0.04f, 0.05f, 1.0f});
    const Engine::Color white = Engine::Color::White();
    Line(root, "Title", title, 220, 110, 72, white);
    Line(root, "Message", message, 80, 90, 44, white);
    // The tallest box of the four, since an error text may wrap over several lines.
    Line(root, "Detail", detail, -90, 220, 32, Engine::Color{1.0f, 0.8f, 0.75f, 1.0f});
    Line(root, "Quit", hint, -330, 70, 36, Engine::Color{0.8f, 0.8f, 0.85f, 1.0f});
    return root;
}

// A path may resolve to several controls, such as the same button on two gamepads, and one press
// among them is enough. A path that resolves to none is passed over.
bool PressedThisFrame(std::initializer_list<const char*> paths) {
    for (const char* path : paths)
        for (auto* control : Engine::InputSystem::ResolvePath(path))
            if (control->PressedThisFrame()) return true;
    return false;
}

}  // namespace

std::string UiTextOr(const std::string& key, const std::string& fallback) {
    std::string text;
    try {
        text = TextTable::GetUIText(key);
    } catch (const std::exception&) {
        text.clear();
    }
    // A table may answer an unknown key with the key itself: "Boot_StartupFailed_Title" coming
    // back unchanged gives the fallback, as do an empty text and an exception.
    return text.empty() || text == key ? fallback : text;
}

// The counter is 1 on the first Update, which fails the test, and 2 on the second, the first one
// that looks at the buttons.
void StartupFailureScreen::Update() {
    // The press that may have been held when the screen came up does not count.
    if (++m_frames > 1 && AnyButtonPressedThisFrame()) {
        // Disabled before quitting, so that frames still running until the application ends do not
        // ask again.
        SetEnabled(false);
        BootServices::Current().quitApplication();
    }
}

SceneNode& ShowStartupFailure(const std::string& step, const std::string& detail) {
    // The step replaces {0}: "save" gives "Start-up stopped at the save step."
    std::string message = Engine::Format(UiTextOr("Boot_StartupFailed_Message", "Start-up stopped at the {0} step."), step);
    auto& root = Notice("StartupFailure", UiTextOr("Boot_StartupFailed_Title", "The game could not start"), message,
                        detail, UiTextOr("Boot_StartupFailed_Quit", "Press any button to quit"));
    root.AddComponent<StartupFailureScreen>();
    return root;
}

Engine::Task<bool> AskRetrySaveData(const std::string& reason) {
    auto& root = Notice("SaveDataUnavailable",
                        UiTextOr("Boot_SaveDataUnavailable_Title", "The save data cannot be read or written"),
                        UiTextOr("Boot_SaveDataUnavailable_Message",
                                 "Nothing has been changed. Free the save data, then try again."),
                        reason,
                        UiTextOr("Boot_SaveDataUnavailable_Choice", "Enter / A: try again    Escape / B: quit"));
    // Held by handle because the node may be destroyed while this task waits; the lookup at the
    // end then finds nothing to remove.
    Engine::Handle<SceneNode> screen(&root);
    // A press held when the screen came up does not count.
    co_await Engine::NextFrame();
    // -1 means no choice yet, 0 quit and 1 try again. If both are pressed in one frame, trying
    // again wins because it is tested first. The wait's lambda holds this variable by reference,
    // so it has to live until the wait is over.
    int choice = -1;
    Engine::FrameWait pressed = Engine::WaitUntil([&choice] {
        if (PressedThisFrame({"Keyboard/Enter", "Gamepad/South"}))
            choice = 1;
        else if (PressedThisFrame({"Keyboard/Escape", "Gamepad/East"}))
            choice = 0;
        return choice >= 0;
    });
    co_await std::move(pressed);
    if (auto* node = screen.Get()) Engine::Destroy(*node);
    co_return choice == 1;
}

}  // namespace Zelt::App
