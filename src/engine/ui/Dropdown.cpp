/*
 * Keeps a chosen index into a list of options and mirrors its text in a caption. Value changes go
 * through Set, which clamps, refreshes the caption and then notifies. Show clones the template
 * into a live list with one toggle per option; a change of any of those toggles sets the value and
 * calls Hide, which drops the connections and destroys the list. The list handle doubles as the
 * open state, so a second Show does nothing until Hide has cleared it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Zelt::Engine::Ui {

// Signals, item connections and the list handle start empty, so listeners of the source hear
// nothing from the copy.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      m_options(other.m_options),
      m_value(other.m_value),
      m_caption(other.m_caption),
      m_template(other.m_template) {}

void Dropdown::SetOptions(std::vector<DropdownOption> options) {
    m_options = std::move(options);
    // With value 4 and two new options this clamps to 1 and notifies listeners.
    Set(m_value, true);
    // Set returns early when the index is unchanged, yet the text at that index may be new.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    std::vector<DropdownOption> options = m_options;
    for (const std::string& text : texts) options.push_back({text, {}});
    SetOptions(std::move(options));
}

void Dropdown::SetCaptionText(Text* caption) {
    m_caption = caption;
    RefreshShownValue();
}

void Dropdown::SetTemplate(SceneNode* templateNode) {
    m_template = templateNode;
    if (templateNode) templateNode->SetActive(false);
}

void Dropdown::Set(int value, bool notify) {
    const int last = static_cast<int>(m_options.size()) - 1;
    const int v = last < 0 ? 0 : std::clamp(value, 0, last);
    if (v == m_value) return;
    m_value = v;
    RefreshShownValue();
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Dropdown::RefreshShownValue() {
    Text* caption = m_caption.Get();
    if (!caption) return;
    const auto index = static_cast<std::size_t>(m_value);
    // With no options the value is 0, which is out of range, and the caption goes blank.
    caption->SetText(index < m_options.size() ? m_options[index].text : std::string());
}

SceneNode& Dropdown::CreateList(SceneNode& templateNode) {
    SceneNode& list = templateNode.Clone(templateNode.Parent());
    list.SetName("Dropdown List");
    return list;
}

void Dropdown::DestroyList(SceneNode& list) { Destroy(list); }

void Dropdown::Show() {
    if (IsShown() || !IsInteractable()) return;
    SceneNode* templateNode = m_template.Get();
    if (!templateNode) {
        Log::Error("The dropdown '" + GetNode().Name() + "' has no list template.");
        return;
    }
    SceneNode& list = CreateList(*templateNode);
    // Searched in the clone, so hiding the item below leaves the template untouched.
    Toggle* itemToggle = list.GetComponentInChildren<Toggle>(IncludeInactive::Yes);
    if (!itemToggle) {
        Log::Error("The list template of the dropdown '" + GetNode().Name() + "' has no item with a Toggle.");
        DestroyList(list);
        return;
    }
    SceneNode& item = itemToggle->GetNode();
    item.SetActive(false);
    m_list = &list;
    list.SetActive(true);
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        SceneNode& copy = item.Clone(item.Parent());
        copy.SetName("Item " + std::to_string(i) + ": " + m_options[i].text);
        if (Text* label = copy.GetComponentInChildren<Text>(IncludeInactive::Yes)) label->SetText(m_options[i].text);
        Toggle* toggle = copy.GetComponent<Toggle>();
        toggle->SetGroup(nullptr);
        // Silent, and done before connecting, so marking the current option does not count as a
        // pick.
        toggle->SetValueSilently(static_cast<int>(i) == m_value);
        const int index = static_cast<int>(i);
        // The toggle's new state is ignored: picking the current option again closes the list
        // without a value notification.
        m_itemConnections.push_back(toggle->OnValueChanged().Connect([this, index](bool) {
            SetValue(index);
            Hide();
        }));
        copy.SetActive(true);
    }
    // The open list draws and takes the pointer over whatever lies below it: a canvas of its own, sorted
    // just above the one it opens in.
    Canvas* canvas = list.GetComponent<Canvas>();
    if (!canvas) canvas = &list.AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    // Opened in a canvas with effective order 5, the list sorts at 6.
    if (Canvas* above = canvas->ParentCanvas()) canvas->SetSortingOrder(above->EffectiveSortingOrder() + 1);
    m_listShown.Invoke(list);
}

void Dropdown::Hide() {
    SceneNode* list = m_list.Get();
    if (!list) return;
    m_itemConnections.clear();
    // Cleared before the list is destroyed, so a nested Hide returns at once and ListHidden
    // listeners see the dropdown closed.
    m_list = nullptr;
    DestroyList(*list);
    m_listHidden.Invoke();
}

void Dropdown::OnPointerClick(PointerEvent& e) {
    if (e.button == PointerButton::Left) Show();
}

void Dropdown::OnSubmit(SelectionEvent&) { Show(); }

void Dropdown::OnCancel(SelectionEvent&) { Hide(); }

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

// The list handle needs no remapping because a copy starts without one.
void Dropdown::RemapHandles(const HandleRemapper& remapper) {
    Selectable::RemapHandles(remapper);
    remapper.Remap(m_caption);
    remapper.Remap(m_template);
}

}  // namespace Zelt::Engine::Ui
