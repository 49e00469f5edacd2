#include "app/boot/StartupFailure.h"

#include "app/boot/BootServices.h"
#include "app/boot/Splash.h"
#include "core/text/TextTable.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App {

using Engine::SceneNode;

namespace {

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

}  // namespace

std::string UiTextOr(const std::string& key, const std::string& fallback) {
    std::string text;
    try {
        text = TextTable::GetUIText(key);
    } catch (const std::exception&) {
        text.clear();
    }
    return text.empty() || text == key ? fallback : text;
}

void StartupFailureScreen::Update() {
    // The press that may have been held when the screen came up does not count.
    if (++m_frames > 1 && AnyButtonPressedThisFrame()) {
        SetEnabled(false);
        BootServices::Current().quitApplication();
    }
}

SceneNode& ShowStartupFailure(const std::string& step, const std::string& detail) {
    auto& root = UI::TemplateLayout::Stretch(SceneNode::CreateUi("StartupFailure"));
    root.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(k_failureOrder);
    auto& backdrop = root.AddComponent<Engine::Ui::Image>();
    backdrop.SetColor(Engine::Color{0.16f, 0.04f, 0.05f, 1.0f});
    const Engine::Color white = Engine::Color::White();
    Line(root, "Title", UiTextOr("Boot_StartupFailed_Title", "The game could not start"), 220, 110, 72, white);
    std::string message = Engine::Format(UiTextOr("Boot_StartupFailed_Message", "Start-up stopped at the {0} step."), step);
    Line(root, "Message", message, 80, 90, 44, white);
    Line(root, "Detail", detail, -90, 220, 32, Engine::Color{1.0f, 0.8f, 0.75f, 1.0f});
    Line(root, "Quit", UiTextOr("Boot_StartupFailed_Quit", "Press any button to quit"), -330, 70, 36,
         Engine::Color{0.8f, 0.8f, 0.85f, 1.0f});
    root.AddComponent<StartupFailureScreen>();
    return root;
}

}  // namespace Zelt::App
