/*
 * Decides where the focus goes from a setting row and keeps the chosen index per row that this
 * depends on. For Up and Down, SettingUIGroup asks its SettingLinkTable, which finds the row's
 * LinkGroupData by id, follows the handle to the neighbouring SettingToggleGroup and takes its
 * active widget. A null at any step hands the move back to the base group's navigation. Setup must
 * run before a link resolves, and SetWidgets before a row takes an index of 0 or more, because the
 * index is checked against the widget count.
 */
#include "sound_settings/settings/SettingWidgets.h"

#include "core/text/Language.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"

namespace Zelt::App::Settings {

using Direction = UI::SelectableUIGroup::Direction;

void LanguageMeshDropdown::SetItemValueWithoutNotifyChecked(int value) {
    auto* dropdown = CachedMeshDropdown();
    // Without a dropdown the count is 0, so every value is refused. With 3 options, 0 to 2 pass
    // and 3 is refused.
    const int count = dropdown ? static_cast<int>(dropdown->Options().size()) : 0;
    if (value < 0 || value >= count) {
        Engine::Log::Warning(Engine::Format("指定された値がOptionsの要素数を超過しています\u3000Value: {0}", value));
        return;
    }
    SetItemValueWithoutNotify(value);
}

void LanguageMeshDropdown::OnDefault() {
    auto* dropdown = CachedMeshDropdown();
    if (!dropdown) return;
    // The enumeration's number is used directly as the option index, so the options must stand in
    // the enumeration's order.
    const int value = static_cast<int>(App::Language::CurrentLanguageType());
    dropdown->SetSelectValue(value, false);
    static_cast<Engine::Ui::Dropdown*>(dropdown)->SetValue(value);
}

UI::SelectableUIBase* LinkGroupData::UpTransition() const {
    auto* group = upTransition.Get();
    return group ? group->ActiveUI() : nullptr;
}

UI::SelectableUIBase* LinkGroupData::DownTransition() const {
    auto* group = downTransition.Get();
    return group ? group->ActiveUI() : nullptr;
}

void SettingToggleGroup::SetWidgets(std::vector<UI::SelectableUIBase*> widgets) {
    m_selectableUIs.clear();
    for (auto* widget : widgets) m_selectableUIs.emplace_back(widget);
}

void SettingToggleGroup::SetActiveIndex(int index) {
    // With 3 widgets, index 3 is dropped and the earlier choice stays. A negative index passes and
    // leaves the row without an active widget.
    if (index >= static_cast<int>(m_selectableUIs.size())) return;
    m_activeIndex = index;
}

UI::SelectableUIBase* SettingToggleGroup::ActiveUI() const {
    // -1 is the start value: until a toggle is chosen, links to this row lead nowhere and the base
    // navigation decides.
    if (m_activeIndex < 0) return nullptr;
    return m_selectableUIs[static_cast<std::size_t>(m_activeIndex)].Get();
}

void SettingLinkTable::Setup(const std::vector<SettingToggleGroup*>& groups, const std::vector<SettingItem>& items) {
    Clear();
    for (auto* group : groups) {
        if (!group) continue;
        const int type = static_cast<int>(group->Setting());
        if (m_linkGroups.contains(type)) {
            Engine::Log::Error(Engine::Format("{0}: 指定された要素はすでに登録されています\u3000{1}", "SettingToggleGroup",
                                              Engine::EnumName(group->Setting())));
            continue;
        }
        // The links are copied, so a later change to the group's Links() shows here only after
        // another Setup. The rows they point to are handles, so the chosen toggle is still read at
        // each move.
        m_linkGroups.emplace(type, group->Links());
        m_groupOfType.emplace(type, Engine::Handle<SettingToggleGroup>(group));
    }
    for (const auto& item : items)
        if (item.id != SettingIDs::None) m_linkGroups.try_emplace(item.id, item.links);
}

void SettingLinkTable::SetActiveIndex(int id, int activeIndex) {
    // A row registered as a plain item has no group, so an index for it is dropped.
    if (auto* group = GroupOf(id)) group->SetActiveIndex(activeIndex);
}

SettingToggleGroup* SettingLinkTable::GroupOf(int type) const {
    auto it = m_groupOfType.find(type);
    return it == m_groupOfType.end() ? nullptr : it->second.Get();
}

UI::SelectableUIBase* SettingLinkTable::GetLinkUI(int type, Direction direction) const {
    auto it = m_linkGroups.find(type);
    if (it == m_linkGroups.end()) return nullptr;
    return direction == Direction::Up ? it->second.UpTransition() : it->second.DownTransition();
}

bool SettingLinkTable::TryGetLink(int type, Direction direction, UI::SelectableUIBase*& out) const {
    out = GetLinkUI(type, direction);
    return out != nullptr;
}

void SettingLinkTable::Clear() {
    m_linkGroups.clear();
    m_groupOfType.clear();
}

void SettingUIGroup::SetActiveIndex(int id, int index) {
    // The toggle group itself would take -1 and forget its chosen toggle, so the value is stopped
    // here.
    if (index == -1) return;
    m_links.SetActiveIndex(id, index);
}

UI::SelectableUIBase* SettingUIGroup::NextUI(Direction direction) const {
    auto* current = m_currentUI.Get();
    switch (direction) {
        case Direction::Up:
        case Direction::Down: {
            // A current widget that is null or no ISettingUI makes this cast null and goes
            // straight to the base navigation.
            if (auto* setting = dynamic_cast<ISettingUI*>(current)) {
                UI::SelectableUIBase* linked = nullptr;
                if (m_links.TryGetLink(setting->SettingID(), direction, linked)) return linked;
            }
            return UI::SelectableUIGroup::NextUI(direction);
        }
        case Direction::Left:
        case Direction::Right: return UI::SelectableUIGroup::NextUI(direction);
        default: break;
    }
    throw Engine::ArgumentOutOfRangeError("SettingUIGroup: direction " + std::to_string(static_cast<int>(direction)));
}

bool SettingUIGroup::Selected(UI::SelectableUIBase* nextUI) {
    const bool moved = UI::SelectableUIGroup::Selected(nextUI);
    // Sent only after the base has accepted the move, so a refused move reaches no subscriber.
    if (moved) m_navigated.OnNext(nextUI);
    return moved;
}

void SettingUIGroup::OnDestroy() {
    m_navigated.OnCompleted();
    UI::SelectableUIGroup::OnDestroy();
}

}  // namespace Zelt::App::Settings
