/*
 * Builds the widgets of the settings screens as scene nodes made of engine components, and returns
 * each node so that the caller can add its own behaviour to it. Two private components keep a
 * widget's looks in step with its state by polling in Update instead of listening to events, so a
 * value set without notification still shows. The node builders create the child nodes first and
 * hand those components handles to them. AskDialog stands apart from the layout: it awaits the
 * player's answer, from the caller's function or from the system dialog.
 */
#include "sound_settings/settings/SettingLayout.h"

#include "ui/dialog/DialogManager.h"
#include "ui/dialog/DialogTemplates.h"
#include "ui/dialog/SystemDialog.h"

namespace Zelt::App::Settings::SettingLayout {

using Engine::SceneNode;
using UI::TemplateLayout::Place;

namespace {

// Shows the mark (a green plate under the caption) while the toggle on the same node is on; the
// node's own image stays the focus highlight's.
class ToggleFace : public Engine::Component {
public:
    explicit ToggleFace(Engine::Handle<SceneNode> mark) : m_mark(mark) {}

protected:
    void Update() override {
        auto* toggle = GetNode().GetComponent<Engine::Ui::Toggle>();
        auto* mark = m_mark.Get();
        if (!toggle || !mark) return;
        // The node is switched only when its state differs from the toggle's, so an unchanged
        // toggle causes no activation work.
        if (mark->ActiveSelf() != toggle->IsOn()) mark->SetActive(toggle->IsOn());
    }

private:
    Engine::Handle<SceneNode> m_mark;
};

// Draws the slider's value as a fill from the left and as a number.
class SliderFace : public Engine::Component {
public:
    SliderFace(Engine::Handle<SceneNode> fill, Engine::Handle<Engine::Ui::Text> number, float width)
        : m_fill(fill), m_number(number), m_width(width) {}

protected:
    void Update() override {
        auto* slider = GetNode().GetComponent<Engine::Ui::Slider>();
        // m_shown starts at -1, outside the 0 to 10 range that MakeSliderNode sets, so the first
        // update draws even a value of 0.
        if (!slider || slider->Value() == m_shown) return;
        m_shown = slider->Value();
        if (auto* fill = m_fill.Get()) {
            const float width = m_width * slider->NormalizedValue();
            fill->GetRectTransform()->SetSizeDelta({width, fill->GetRectTransform()->SizeDelta().y});
            // Moving the centre by half the missing width holds the left edge still. With m_width
            // 588 and the slider at half, the width is 294 and x is -147, so the fill spans -294
            // to 0.
            fill->GetRectTransform()->SetAnchoredPosition({(width - m_width) / 2.0f, 0.0f});
        }
        if (auto* number = m_number.Get()) number->SetText(std::to_string(static_cast<int>(m_shown)));
    }

private:
    Engine::Handle<SceneNode> m_fill;
    Engine::Handle<Engine::Ui::Text> m_number;
    float m_width = 0.0f;
    float m_shown = -1.0f;
};

}  // namespace

SceneNode& MakeWindowPanel(SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size) {
    return UI::TemplateLayout::MakePanel(name, parent, position, size, k_windowColor, true);
}

Engine::Ui::Text& MakeLocalizedLabel(SceneNode& parent, const std::string& name, const std::string& key, Engine::Vector2 position,
                                     Engine::Vector2 size, float fontSize, Engine::Ui::TextAnchor anchor) {
    auto& text = UI::TemplateLayout::MakeLabel(name, parent, "", position, size, fontSize, anchor);
    // With an empty key the label gets no LocalizedUiText and stays blank until other code writes
    // to it, as the menu's key guide does.
    if (!key.empty()) text.GetNode().AddComponent<UI::LocalizedUiText>(key).Refresh();
    return text;
}

SceneNode& MakeButtonNode(SceneNode& parent, const std::string& name, const std::string& key, Engine::Vector2 position,
                          Engine::Vector2 size) {
    auto& node = Place(SceneNode::CreateUi(name, &parent), position, size);
    node.AddComponent<Engine::Ui::Image>().SetColor(k_buttonColor);
    node.AddComponent<UI::FocusHighlight>(k_buttonColor, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Button>();
    MakeLocalizedLabel(node, "Text", key, {0, 0}, {size.x - 12, size.y - 8}, 26);
    return node;
}

SceneNode& MakeToggleNode(SceneNode& parent, const std::string& name, const std::string& key, Engine::Vector2 position,
                          Engine::Vector2 size) {
    auto& node = Place(SceneNode::CreateUi(name, &parent), position, size);
    node.AddComponent<Engine::Ui::Image>().SetColor(k_toggleOffColor);
    node.AddComponent<UI::FocusHighlight>(k_toggleOffColor, UI::k_focusFrameColor);
    node.AddComponent<Engine::Ui::Toggle>();
    auto& mark = UI::TemplateLayout::MakePanel("Mark", node, {0, 0}, {size.x - 10, size.y - 10}, k_toggleOnColor);
    mark.SetActive(false);
    node.AddComponent<ToggleFace>(Engine::Handle<SceneNode>(&mark));
    if (!key.empty()) MakeLocalizedLabel(node, "Text", key, {0, 0}, {size.x - 10, size.y - 8}, 24);
    return node;
}

SceneNode& MakeSliderNode(SceneNode& parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size) {
    auto& node = Place(SceneNode::CreateUi(name, &parent), position, size);
    node.AddComponent<Engine::Ui::Image>().SetColor(k_toggleOffColor);
    // The focus shows as a frame around the bar: a lit track would read as a full bar.
    UI::AddFocusFrame(node, 4.0f, UI::k_focusFrameColor);
    auto& slider = node.AddComponent<Engine::Ui::Slider>();
    slider.SetRange(0.0f, 10.0f);
    slider.SetWholeNumbers(true);
    // The width starts at 0 and is then SliderFace's to set. Taking 12 off the height here and off
    // the full width below leaves 6 units of track showing on each side.
    auto& fill = UI::TemplateLayout::MakePanel("Fill", node, {0, 0}, {0, size.y - 12}, k_toggleOnColor);
    auto& number = UI::TemplateLayout::MakeLabel("Value", node, "", {size.x / 2 + 40, 0}, {70, size.y}, 26);
    node.AddComponent<SliderFace>(Engine::Handle<SceneNode>(&fill), Engine::Handle<Engine::Ui::Text>(&number), size.x - 12);
    return node;
}

// The parameters are references kept across a suspension, so the caller must keep all three alive
// until the task ends.
Engine::Task<int> AskDialog(const std::function<Engine::Task<int>(const std::string&)>& ask, SceneNode& holder,
                            const std::string& key) {
    if (ask) co_return co_await ask(key);
    // The manager is ensured first, because GetSystemDialog takes no holder under which it could
    // make one.
    Dialog::DialogTemplates::EnsureDialogManager(holder);
    auto& dialog = Dialog::DialogManager::GetSystemDialog(key);
    co_return co_await dialog.WaitClickTask(true, true, 0);
}

}  // namespace Zelt::App::Settings::SettingLayout
