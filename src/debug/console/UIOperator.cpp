/*
 * Builds a scrolling panel of debug controls and ties each control to a caller's action and to
 * selection by keys. Begin and End calls move m_currentParent through the node tree; AddEntry
 * creates a node there, lists it in m_entries and relinks the entries in tree order. Most Add
 * methods then store their connections in the entry's subscriptions and return a handle from Bind,
 * whose disposal removes the entry and queues its parent for Update to clear away when empty.
 * AddGroupImpl and AddUI turn described data members into the same calls. Begin and End calls have
 * to be balanced, since every add goes to the current parent.
 */
#include "debug/console/UIOperator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "debug/console/DebugWidgets.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/text/Format.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::DebugTools {

namespace Layout = UI::TemplateLayout;
using Engine::SceneNode;

namespace {

constexpr float k_entryHeight = 44.0f;
constexpr float k_widgetWidth = 240.0f;
constexpr float k_listItemHeight = 30.0f;
// With 30 units a row and 4 of padding, 13 options still fit (394), while 14 (424) reach the cap
// and scroll.
constexpr float k_listMaxHeight = 420.0f;
const Engine::Color k_entryColor{0.16f, 0.17f, 0.22f, 0.92f};
const Engine::Color k_groupColor{0.1f, 0.1f, 0.14f, 0.85f};
const Engine::Color k_widgetColor{0.3f, 0.32f, 0.42f, 1.0f};

// Rows share their width among their entries: an entry may shrink to a third of its preferred width.
Engine::Ui::LayoutElement& Sized(SceneNode& node, float width, float height) {
    auto& element = node.AddComponent<Engine::Ui::LayoutElement>();
    element.SetPreferredSize({width, height});
    // The minimum height equals the preferred one, so only the width gives way when a row is
    // crowded: a 300 wide entry may go down to 100.
    element.SetMinSize({width / 3.0f, height});
    element.SetFlexibleSize({1.0f, -1.0f});
    return element;
}

// Keeps a signal's connection until the group is disposed.
void Keep(Engine::CompositeDisposable& into, Engine::Connection connection) {
    // Copies of the callback share one connection through the shared pointer, so it makes no
    // difference which copy is run.
    into.Add(Engine::Disposable::Create(
        [c = std::make_shared<Engine::Connection>(std::move(connection))] { c->Dispose(); }));
}

}  // namespace

// ---- entries ----

std::string UIOperatorEntry::Title() const { return m_title ? m_title->GetText() : std::string(); }

void UIOperatorEntry::SetTitle(const std::string& title) {
    // Rows made by BeginHorizontalGroup have neither title nor background, hence the null checks
    // here and in Select and Deselect.
    if (m_title) m_title->SetText(title);
}

void UIOperatorEntry::Select() {
    // Despite its name the flag means that the entry is selected now: it is set here, cleared in
    // Deselect, and Submit and Move do nothing without it.
    m_isSelectable = true;
    if (m_bgImage) m_bgImage->SetColor(s_selectableColor);
}

void UIOperatorEntry::Deselect() {
    m_isSelectable = false;
    if (m_bgImage) m_bgImage->SetColor(m_defaultColor);
}

void UIOperatorEntry::Submit() {
    if (m_isSelectable) m_onSubmit.Invoke();
}

void UIOperatorEntry::Move(float value) {
    if (m_isSelectable) m_onMove.Invoke(value);
}

void UIOperatorEntry::OnDestroy() {
    // Released with the node: the operator drops the entry from its list.
    destroying = true;
    // The flag above has to be set first. The callback added by Bind reads it and then takes the
    // entry off the list without destroying a node that is already going.
    if (subscriptions) subscriptions->Dispose();
}

// ---- scopes ----

UIOperator::VerticalGroup::VerticalGroup(UIOperator& op, const std::string& groupName)
    : Current(op.BeginVerticalGroup(groupName)), m_op(&op) {}

void UIOperator::VerticalGroup::Dispose() {
    // The pointer is cleared before the call, so a second Dispose cannot close an outer group as
    // well. EndGroup closes whichever group is current, so nested scopes must be disposed
    // innermost first.
    if (m_op) std::exchange(m_op, nullptr)->EndGroup();
}

UIOperator::HorizontalGroup::HorizontalGroup(UIOperator& op, const std::string& groupName)
    : Current(op.BeginHorizontalGroup(groupName)), m_op(&op) {}

void UIOperator::HorizontalGroup::Dispose() {
    if (m_op) std::exchange(m_op, nullptr)->EndGroup();
}

// ---- the panel ----

UIOperator& UIOperator::Build(SceneNode& parent, Engine::Vector2 size) {
    auto area = Layout::MakeVerticalScrollArea("UIOperator", parent, {0.0f, 0.0f}, size, size.y);
    area.viewport->AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.05f, 0.05f, 0.08f, 0.8f));
    auto& column = area.content->AddComponent<Engine::Ui::VerticalLayoutGroup>();
    column.SetControlChildSize(true, true);
    column.SetForceExpand(true, false);
    column.SetSpacing(4.0f);
    column.SetPadding({6, 6, 6, 6});
    // The height follows the entries while the width is left alone, which lets the column grow and
    // scroll vertically only.
    area.content->AddComponent<Engine::Ui::SizeFitter>().SetFit(Engine::Ui::FitMode::Unconstrained,
                                                                Engine::Ui::FitMode::PreferredSize);
    auto& op = area.viewport->AddComponent<UIOperator>();
    op.m_content = area.content;
    op.m_scroll = area.scroll;
    op.m_currentParent = area.content;
    return op;
}

SceneNode* UIOperator::GetGroupRoot(const std::string& groupName, SceneNode* root) const {
    // An empty name never matches, so each unnamed group gets a node of its own. AddEntry relies
    // on this for its rows.
    if (groupName.empty() || !root) return nullptr;
    for (auto* child : root->GetTransform().Children()) {
        SceneNode& node = child->GetNode();
        // Only direct children are compared, so the same name may be used under different parents.
        // A node waiting for destruction is passed over; otherwise a group reopened in that frame
        // would vanish together with its new entries.
        if (node.Name() == groupName && !node.IsMarkedForDestroy()) return &node;
    }
    return nullptr;
}

UIOperatorEntry* UIOperator::BeginVerticalGroup(const std::string& groupName) {
    SceneNode* parent = m_currentParent.Get() ? m_currentParent.Get() : m_content;
    // Opening a name that exists under the current parent continues that group, so entries can be
    // added to it in several passes.
    if (SceneNode* found = GetGroupRoot(groupName, parent)) {
        m_currentParent = found;
        return found->GetComponent<UIOperatorEntry>();
    }
    SceneNode& group = SceneNode::CreateUi(groupName.empty() ? "VerticalGroup" : groupName, parent);
    auto& back = group.AddComponent<Engine::Ui::Image>();
    back.SetColor(k_groupColor);
    auto& layout = group.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    layout.SetControlChildSize(true, true);
    layout.SetForceExpand(true, false);
    layout.SetSpacing(2.0f);
    layout.SetPadding({8, 4, 4, 4});
    auto& titleNode = SceneNode::CreateUi("Title", &group);
    Sized(titleNode, 200.0f, 30.0f);
    auto& title = titleNode.AddComponent<Engine::Ui::Text>();
    title.SetFontSize(22.0f);
    title.SetColor(Engine::Color(1.0f, 0.85f, 0.4f, 1.0f));
    title.SetRaycastTarget(false);
    auto& entry = group.AddComponent<UIOperatorEntry>();
    // Marks the node as a container: SortEntry leaves it out, so selection passes from control to
    // control and never stops on a group.
    entry.isLayout = true;
    entry.m_title = &title;
    entry.m_bgImage = &back;
    entry.m_defaultColor = k_groupColor;
    entry.SetTitle(groupName);
    // A click on the group (its title) folds and unfolds its entries.
    auto& button = group.AddComponent<Engine::Ui::Button>();
    auto* groupNode = &group;
    // Only children carrying an entry component are switched, which covers rows and nested groups
    // but leaves the title visible as the place to click. The raw node pointer is held by a
    // connection in this same node's subscriptions, which OnDestroy releases.
    Keep(*entry.subscriptions, button.OnClick().Connect([groupNode] {
        for (auto* child : groupNode->GetTransform().Children())
            if (child->GetNode().GetComponent<UIOperatorEntry>())
                child->GetNode().SetActive(!child->GetNode().ActiveSelf());
    }));
    group.SetActive(true);
    m_currentParent = &group;
    return &entry;
}

UIOperatorEntry* UIOperator::BeginHorizontalGroup(const std::string& groupName) {
    SceneNode* parent = m_currentParent.Get() ? m_currentParent.Get() : m_content;
    if (SceneNode* found = GetGroupRoot(groupName, parent)) {
        m_currentParent = found;
        return found->GetComponent<UIOperatorEntry>();
    }
    SceneNode& row = SceneNode::CreateUi(groupName.empty() ? "HorizontalGroup" : groupName, parent);
    auto& layout = row.AddComponent<Engine::Ui::HorizontalLayoutGroup>();
    layout.SetControlChildSize(true, true);
    layout.SetForceExpand(true, false);
    layout.SetSpacing(4.0f);
    auto& entry = row.AddComponent<UIOperatorEntry>();
    entry.isLayout = true;
    row.SetActive(true);
    m_currentParent = &row;
    return &entry;
}

void UIOperator::EndGroup() {
    SceneNode* current = m_currentParent.Get();
    // At the top level, or when the current group's node has gone, there is nothing to close. An
    // extra call therefore leaves the panel as it is.
    if (!current || current == m_content) return;
    m_currentParent = current->Parent() ? current->Parent() : m_content;
}

SceneNode& UIOperator::MakeEntryNode(Kind kind, SceneNode& parent) {
    SceneNode& node = SceneNode::CreateUi("Entry", &parent);
    auto& back = node.AddComponent<Engine::Ui::Image>();
    back.SetColor(k_entryColor);
    // A button has its text centred over the whole entry; the other kinds start with the title at
    // the left.
    const bool titled = kind != Kind::Button;
    Sized(node, kind == Kind::DateTime ? 620.0f : 300.0f, kind == Kind::DateTime ? 140.0f : k_entryHeight);
    auto& entry = node.AddComponent<UIOperatorEntry>();
    entry.m_bgImage = &back;
    entry.m_defaultColor = k_entryColor;
    auto& titleNode = SceneNode::CreateUi("Title", &node);
    auto& rect = *titleNode.GetRectTransform();
    rect.SetAnchorMin({0.0f, 0.0f});
    // Labels and buttons have no widget beside the text and use the full width. For the others the
    // title ends at 45 percent, exactly where widgetRect starts.
    rect.SetAnchorMax({titled && kind != Kind::Label ? 0.45f : 1.0f, 1.0f});
    rect.SetSizeDelta({-12.0f, 0.0f});
    rect.SetAnchoredPosition({titled ? 6.0f : 0.0f, 0.0f});
    auto& title = titleNode.AddComponent<Engine::Ui::Text>();
    title.SetFontSize(20.0f);
    title.SetRaycastTarget(false);
    title.SetAlignment(titled ? Engine::Ui::TextAnchor::MiddleLeft : Engine::Ui::TextAnchor::MiddleCenter);
    entry.m_title = &title;
    // The widget fills the entry's right part, beside its title.
    const auto widgetRect = [](SceneNode& w) {
        auto& r = *w.GetRectTransform();
        r.SetAnchorMin({0.45f, 0.0f});
        r.SetAnchorMax({1.0f, 1.0f});
        r.SetPivot({1.0f, 0.5f});
        r.SetAnchoredPosition({-6.0f, 0.0f});
        r.SetSizeDelta({-8.0f, -10.0f});
    };
    switch (kind) {
        case Kind::Button:
            node.AddComponent<Engine::Ui::Button>();
            break;
        case Kind::Toggle: {
            auto& box = SceneNode::CreateUi("Toggle", &node);
            widgetRect(box);
            auto& boxRect = *box.GetRectTransform();
            // These calls must follow widgetRect: they replace its stretched area with a 34 by 34
            // box at the middle of the right edge but keep its pivot and its offset of 6.
            boxRect.SetAnchorMin({1.0f, 0.5f});
            boxRect.SetAnchorMax({1.0f, 0.5f});
            boxRect.SetSizeDelta({34.0f, 34.0f});
            box.AddComponent<Engine::Ui::Image>().SetColor(k_widgetColor);
            auto& check = Layout::MakePanel("Check", box, {0.0f, 0.0f}, {22.0f, 22.0f},
                                            Engine::Color(0.4f, 0.9f, 0.45f, 1.0f));
            auto& toggle = box.AddComponent<Engine::Ui::Toggle>();
            check.SetActive(false);
            // Connected before AddToggle sets the start value, so that change can already show the
            // mark. The captured reference means the node itself, not the local name, and stays
            // usable after this function returns.
            Keep(*entry.subscriptions,
                 toggle.OnValueChanged().Connect([&check](bool on) { check.SetActive(on); }));
            break;
        }
        case Kind::Slider: {
            auto& bar = SceneNode::CreateUi("Slider", &node);
            widgetRect(bar);
            bar.AddComponent<Engine::Ui::Image>().SetColor(k_widgetColor);
            auto& fill = SceneNode::CreateUi("Fill", &bar);
            auto& fillRect = *fill.GetRectTransform();
            fillRect.SetAnchorMin({0.0f, 0.0f});
            fillRect.SetAnchorMax({0.0f, 1.0f});
            fillRect.SetSizeDelta({0.0f, 0.0f});
            fill.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.35f, 0.6f, 0.9f, 1.0f));
            auto& slider = bar.AddComponent<Engine::Ui::Slider>();
            // The fill's right anchor is the value's share of the range, not the value: 3 in a
            // range of 0 to 10 fills 0.3 of the bar. The slider is read again because the signal
            // passes the plain value.
            Keep(*entry.subscriptions, slider.OnValueChanged().Connect([&fillRect, &slider](float) {
                fillRect.SetAnchorMax({slider.NormalizedValue(), 1.0f});
            }));
            break;
        }
        case Kind::Dropdown: {
            auto& box = SceneNode::CreateUi("Dropdown", &node);
            widgetRect(box);
            box.AddComponent<Engine::Ui::Image>().SetColor(k_widgetColor);
            auto& caption =
                Layout::MakeLabel("Caption", box, "", {0.0f, 0.0f}, {k_widgetWidth, 30.0f}, 18.0f);
            Layout::Stretch(caption.GetNode());
            auto& list = SceneNode::CreateUi("Template", &box);
            auto& listRect = *list.GetRectTransform();
            listRect.SetAnchorMin({0.0f, 0.0f});
            listRect.SetAnchorMax({1.0f, 0.0f});
            // With the anchors on the box's lower edge, the pivot at the top makes the list hang
            // down from the box.
            listRect.SetPivot({0.5f, 1.0f});
            listRect.SetSizeDelta({0.0f, k_listMaxHeight});
            list.AddComponent<Engine::Ui::Image>().SetColor(Engine::Color(0.08f, 0.08f, 0.1f, 0.97f));
            // A long list scrolls inside its box.
            auto area = Layout::MakeVerticalScrollArea("Viewport", list, {0.0f, 0.0f}, {k_widgetWidth, k_listMaxHeight}, k_listMaxHeight);
            Layout::Stretch(*area.viewport);
            auto& listLayout = area.content->AddComponent<Engine::Ui::VerticalLayoutGroup>();
            listLayout.SetControlChildSize(true, true);
            listLayout.SetForceExpand(true, false);
            listLayout.SetPadding({2, 2, 2, 2});
            area.content->AddComponent<Engine::Ui::SizeFitter>().SetFit(Engine::Ui::FitMode::Unconstrained,
                                                                         Engine::Ui::FitMode::PreferredSize);
            auto& item = SceneNode::CreateUi("Item", area.content);
            Sized(item, k_widgetWidth, k_listItemHeight);
            item.AddComponent<Engine::Ui::Image>().SetColor(k_widgetColor);
            item.AddComponent<Engine::Ui::Toggle>();
            auto& label = Layout::MakeLabel("Label", item, "", {0.0f, 0.0f}, {k_widgetWidth, k_listItemHeight}, 18.0f);
            Layout::Stretch(label.GetNode());
            auto& dropdown = box.AddComponent<Engine::Ui::Dropdown>();
            dropdown.SetCaptionText(&caption);
            dropdown.SetTemplate(&list);
            Keep(*entry.subscriptions, dropdown.ListShown().Connect([&dropdown](SceneNode& shown) {
                // As tall as its options, up to the cap.
                const float rows = static_cast<float>(dropdown.Options().size());
                // Five options give 5 * 30 + 4 = 154. The 4 is the layout's padding of 2 above and
                // 2 below.
                shown.GetRectTransform()->SetSizeDelta({0.0f, std::min(rows * k_listItemHeight + 4.0f, k_listMaxHeight)});
            }));
            break;
        }
        case Kind::Input: {
            auto& box = SceneNode::CreateUi("InputField", &node);
            widgetRect(box);
            box.AddComponent<Engine::Ui::Image>().SetColor(k_widgetColor);
            auto& text = Layout::MakeLabel("Text", box, "", {0.0f, 0.0f}, {k_widgetWidth, 30.0f}, 18.0f);
            Layout::Stretch(text.GetNode());
            auto& field = box.AddComponent<Engine::Ui::InputField>();
            // The label only mirrors the field's text. It is connected here, before AddInputField
            // sets the start text, so that text can reach the label too.
            Keep(*entry.subscriptions,
                 field.OnValueChanged().Connect([&text](const std::string& v) { text.SetText(v); }));
            break;
        }
        case Kind::ToggleSwitch: {
            // Both sides start without text; AddToggleSwitch fills them in and repaints through
            // SetValue.
            auto& toggle = ToggleSwitch::Build(node, "", "");
            widgetRect(toggle.GetNode());
            break;
        }
        case Kind::DateTime: {
            auto& view = DateTimePickerView::Build(node);
            auto& r = *view.GetNode().GetRectTransform();
            r.SetAnchoredPosition({0.0f, -6.0f});
            // The picker takes the place of the usual right-hand widget, so the title's area is
            // widened to the whole entry again.
            rect.SetAnchorMax({1.0f, 1.0f});
            break;
        }
        case Kind::Label:
            break;
    }
    return node;
}

UIOperator::Added UIOperator::AddEntry(Kind kind, const std::string& label) {
    SceneNode* parent = m_currentParent.Get() ? m_currentParent.Get() : m_content;
    const bool inRow = parent->GetComponent<Engine::Ui::HorizontalLayoutGroup>() != nullptr;
    // Outside a row the entry gets an unnamed row to itself. The EndGroup below is its
    // counterpart; without it the next entry would land in the same row.
    if (!inRow) parent = &BeginHorizontalGroup("")->GetNode();
    SceneNode& node = MakeEntryNode(kind, *parent);
    node.SetActive(true);
    auto* entry = node.GetComponent<UIOperatorEntry>();
    entry->SetTitle(label);
    // The entry must be in the list before SortEntry runs, as that links only listed entries.
    m_entries.push_back(entry);
    SortEntry();
    if (!inRow) EndGroup();
    return {entry, &node};
}

Engine::DisposablePtr UIOperator::Bind(UIOperatorEntry& entry) {
    // The callbacks can run after the entry or the panel has gone, so they hold handles and check
    // them instead of keeping raw pointers.
    Engine::Handle<UIOperatorEntry> handle(&entry);
    Engine::Handle<UIOperator> self(this);
    entry.subscriptions->Add(Engine::Disposable::Create([self, handle] {
        auto* op = self.Get();
        auto* e = handle.Get();
        if (op && e && !op->m_destroying) op->RemoveEntry(*e, !e->destroying);
    }));
    // The returned handle holds the subscriptions, not the entry. Disposing it releases the signal
    // connections and, through the callback added above, takes the entry off the panel.
    auto keep = entry.subscriptions;
    return Engine::Disposable::Create([keep] { keep->Dispose(); });
}

void UIOperator::RemoveEntry(UIOperatorEntry& entry, bool destroyNode) {
    auto it = std::find(m_entries.begin(), m_entries.end(), &entry);
    // An entry that is no longer listed was already removed, so a repeated removal ends here.
    if (it == m_entries.end()) return;
    SceneNode* parent = entry.GetNode().Parent();
    // The parent is only noted here and checked in the next Update. A group that receives a new
    // entry before then survives.
    if (parent && parent != m_content) m_removeCheckParents.emplace_back(parent);
    if (m_selected.Get() == &entry) m_selected = nullptr;
    m_entries.erase(it);
    if (destroyNode) {
        // The node is hidden at once, because destruction only marks it and it could otherwise
        // still be seen.
        entry.GetNode().SetActive(false);
        Engine::Destroy(entry.GetNode());
    }
    // Relinking is required, as the neighbours still point at the removed entry: with A, B, C and
    // B removed, A's next becomes C.
    SortEntry();
}

void UIOperator::Update() {
    if (m_removeCheckParents.empty()) return;
    // The loop adds parents to m_removeCheckParents, so it walks a list moved out beforehand;
    // appending to the list being walked would invalidate the iteration.
    auto queued = std::move(m_removeCheckParents);
    m_removeCheckParents.clear();
    for (const auto& handle : queued) {
        SceneNode* parent = handle.Get();
        // The same parent may be queued several times, once for each removed entry. After the
        // first pass has destroyed it, the mark makes the repeats drop out.
        if (!parent || parent->IsMarkedForDestroy() || parent == m_content) continue;
        bool holdsEntry = false;
        for (auto* child : parent->GetTransform().Children()) {
            SceneNode& node = child->GetNode();
            // Container entries count too, so a group stays while it still holds a row that is not
            // marked.
            if (!node.IsMarkedForDestroy() && node.GetComponent<UIOperatorEntry>()) holdsEntry = true;
        }
        if (holdsEntry) continue;
        // Emptiness climbs one level per Update: first the row goes, and on the next call the
        // group around it is checked.
        if (SceneNode* up = parent->Parent(); up && up != m_content) m_removeCheckParents.emplace_back(up);
        // If the destroyed group was still open, adding continues in its parent.
        if (m_currentParent.Get() == parent) m_currentParent = parent->Parent();
        parent->SetActive(false);
        Engine::Destroy(*parent);
    }
}

void UIOperator::SortEntry() {
    // The order comes from the node tree, not from the order of adding. If A gets a1, B gets b1
    // and A is then reopened for a2, the links run a1, a2, b1. Inactive nodes are included, so
    // folded entries stay linked.
    std::vector<UIOperatorEntry*> all =
        m_content->GetComponentsInChildren<UIOperatorEntry>(Engine::IncludeInactive::Yes);
    std::vector<UIOperatorEntry*> linked;
    for (auto* e : all)
        if (!e->isLayout && !e->GetNode().IsMarkedForDestroy() &&
            std::find(m_entries.begin(), m_entries.end(), e) != m_entries.end())
            linked.push_back(e);
    for (std::size_t i = 0; i < linked.size(); ++i) {
        linked[i]->PrevUIEntry = i == 0 ? nullptr : linked[i - 1];
        linked[i]->NextUIEntry = i + 1 < linked.size() ? linked[i + 1] : nullptr;
    }
}

// ---- add operations ----

UIOperator::Result<Engine::Ui::Button> UIOperator::AddButton(const std::string& label,
                                                             std::function<void()> action) {
    auto added = AddEntry(Kind::Button, label);
    auto* button = added.node->GetComponent<Engine::Ui::Button>();
    auto& subs = *added.entry->subscriptions;
    // A pointer click and a submit on the selected entry run the same function, so both ways of
    // pressing act alike.
    auto run = [action] {
        if (action) action();
    };
    Keep(subs, button->OnClick().Connect(run));
    Keep(subs, added.entry->OnSubmit().Connect(run));
    return {button, Bind(*added.entry)};
}

UIOperator::Result<Engine::Ui::Toggle> UIOperator::AddToggle(const std::string& label, bool value,
                                                             std::function<void(bool)> action) {
    auto added = AddEntry(Kind::Toggle, label);
    auto* toggle = added.node->GetComponentInChildren<Engine::Ui::Toggle>(Engine::IncludeInactive::Yes);
    toggle->SetIsOn(value);
    auto& subs = *added.entry->subscriptions;
    // The action is connected only after the start value is set and is called once by hand, so it
    // receives the start value even if setting it changed nothing.
    if (action) action(toggle->IsOn());
    Keep(subs, toggle->OnValueChanged().Connect([action](bool on) {
        if (action) action(on);
    }));
    Keep(subs, added.entry->OnSubmit().Connect([toggle] { toggle->SetIsOn(!toggle->IsOn()); }));
    return {toggle, Bind(*added.entry)};
}

UIOperator::Result<Engine::Ui::Slider> UIOperator::AddSlider(const std::string& label, float value,
                                                             float minValue, float maxValue,
                                                             bool wholeNumbers,
                                                             std::function<void(float)> action) {
    // std::clamp needs its bounds in order, so they are sorted first. With a range of 0 to 10 a
    // value of 12 starts at 10.
    const float clamped = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    auto added = AddEntry(Kind::Slider, Engine::Format("{0}[{1}]", label, clamped));
    auto* slider = added.node->GetComponentInChildren<Engine::Ui::Slider>(Engine::IncludeInactive::Yes);
    slider->SetRange(minValue, maxValue);
    slider->SetWholeNumbers(wholeNumbers);
    // The range and the whole-number mode are set first, so the value is judged against them. No
    // action is connected yet, so unlike a toggle or dropdown, adding a slider does not call the
    // action.
    slider->SetValue(clamped);
    auto* entry = added.entry;
    auto& subs = *entry->subscriptions;
    Keep(subs, slider->OnValueChanged().Connect([entry, label, action](float v) {
        // The title is rebuilt from the label given at creation, so a text set through
        // UpdateTitleText lasts only until the next change.
        entry->SetTitle(Engine::Format("{0}[{1}]", label, v));
        if (action) action(v);
    }));
    Keep(subs, entry->OnMove().Connect([slider](float move) {
        if (move == 0.0f) return;
        // Only the sign of the movement counts: 0.2 and 5 both advance one step, which is 1 for
        // whole numbers and 0.1 otherwise.
        const float step = slider->WholeNumbers() ? 1.0f : 0.1f;
        slider->SetValue(slider->Value() + (move > 0.0f ? step : -step));
    }));
    return {slider, Bind(*entry)};
}

UIOperator::Result<Engine::Ui::Dropdown> UIOperator::AddDropdown(const std::string& label, int value,
                                                                 std::vector<std::string> options,
                                                                 std::function<void(int)> action) {
    auto added = AddEntry(Kind::Dropdown, label);
    auto* dropdown = added.node->GetComponentInChildren<Engine::Ui::Dropdown>(Engine::IncludeInactive::Yes);
    const int count = static_cast<int>(options.size());
    dropdown->ClearOptions();
    dropdown->AddOptions(options);
    // With three options a value of 7 becomes 2. Without options count - 1 is -1, and the inner
    // max keeps the upper bound at 0. The value is set silently because the next line calls the
    // action itself.
    dropdown->SetValueSilently(std::clamp(value, 0, std::max(count - 1, 0)));
    if (action) action(dropdown->Value());
    auto& subs = *added.entry->subscriptions;
    Keep(subs, dropdown->OnValueChanged().Connect([action](int v) {
        if (action) action(v);
    }));
    Keep(subs, added.entry->OnMove().Connect([dropdown](float move) {
        if (move != 0.0f) dropdown->SetValue(dropdown->Value() + (move > 0.0f ? 1 : -1));
    }));
    Keep(subs, added.entry->OnSubmit().Connect([dropdown] {
        const int n = static_cast<int>(dropdown->Options().size());
        // Submit goes round, so with three options index 2 is followed by 0. The check on n also
        // prevents a division by zero.
        if (n > 0) dropdown->SetValue((dropdown->Value() + 1) % n);
    }));
    return {dropdown, Bind(*added.entry)};
}

UIOperator::Result<Engine::Ui::InputField> UIOperator::AddInputField(
    const std::string& label, std::function<void(const std::string&)> action, const std::string& text,
    Engine::Ui::KeyboardType keyboard) {
    auto added = AddEntry(Kind::Input, label);
    auto* field = added.node->GetComponentInChildren<Engine::Ui::InputField>(Engine::IncludeInactive::Yes);
    field->SetKeyboard(keyboard);
    field->SetText(text);
    // The action gets the start text here by hand, as its connection is made only afterwards.
    if (action) action(field->Text());
    auto& subs = *added.entry->subscriptions;
    Keep(subs, field->OnValueChanged().Connect([action](const std::string& v) {
        if (action) action(v);
    }));
    Keep(subs, added.entry->OnSubmit().Connect([field] { field->ActivateInputField(); }));
    return {field, Bind(*added.entry)};
}

UIOperator::Result<ToggleSwitch> UIOperator::AddToggleSwitch(const std::string& leftLabel,
                                                             const std::string& rightLabel, bool value,
                                                             std::function<void(bool)> action) {
    auto added = AddEntry(Kind::ToggleSwitch, leftLabel + "_" + rightLabel);
    auto* toggle = added.node->GetComponentInChildren<ToggleSwitch>(Engine::IncludeInactive::Yes);
    toggle->m_leftString = leftLabel;
    toggle->m_rightString = rightLabel;
    // The two texts must be in place first, since SetValue repaints the switch with them, even
    // when the value stays the same.
    toggle->SetValue(value);
    auto& subs = *added.entry->subscriptions;
    // The observable delivers the current state on subscribing, so the action hears the start
    // value without the separate call the other controls make.
    subs.Add(toggle->OnValueChangedAsObservable().Subscribe([action](const bool& on) {
        if (action) action(on);
    }));
    Keep(subs, added.entry->OnSubmit().Connect([toggle] { toggle->SetValue(!toggle->IsOn()); }));
    return {toggle, Bind(*added.entry)};
}

UIOperator::Result<DateTimePickerView> UIOperator::AddDateTime(
    std::function<void(std::optional<Engine::DateTime>)> action) {
    auto added = AddEntry(Kind::DateTime, "");
    auto* view = added.node->GetComponentInChildren<DateTimePickerView>(Engine::IncludeInactive::Yes);
    if (action) action(view->picker.Value());
    // The last reported value is shared by all copies of the callback. Changed can also fire when
    // the value is the same, and the comparison keeps such signals from the action.
    auto last = std::make_shared<std::optional<Engine::DateTime>>(view->picker.Value());
    Keep(*added.entry->subscriptions, view->picker.Changed().Connect([view, last, action] {
        if (view->picker.Value() == *last) return;
        *last = view->picker.Value();
        // The stored value is updated before the action runs, so an action that triggers Changed
        // again with the same value is not called a second time.
        if (action) action(*last);
    }));
    return {view, Bind(*added.entry)};
}

UIOperator::Result<Engine::Ui::Text> UIOperator::AddLabel(const std::string& str) {
    auto added = AddEntry(Kind::Label, str);
    // No subscription: releasing the handle leaves the label until its group or panel goes.
    return {added.entry->m_title, Engine::Disposable::Create([] {})};
}

void UIOperator::RemoveItem(Engine::Component* item) {
    if (!item) return;
    // A button sits on the entry's own node and the other widgets one level below, so the item's
    // node is tried first and then its parent. Disposing the subscriptions runs the callback from
    // Bind, which does the actual removal.
    if (auto* entry = item->GetNode().GetComponent<UIOperatorEntry>())
        entry->subscriptions->Dispose();
    else if (auto* parent = item->GetNode().Parent(); parent && parent->GetComponent<UIOperatorEntry>())
        parent->GetComponent<UIOperatorEntry>()->subscriptions->Dispose();
}

void UIOperator::UpdateTitleText(Engine::Component* targetUI, const std::string& titleStr) {
    if (!targetUI) return;
    SceneNode* node = &targetUI->GetNode();
    auto* entry = node->GetComponent<UIOperatorEntry>();
    if (!entry && node->Parent()) entry = node->Parent()->GetComponent<UIOperatorEntry>();
    // A group or row found this way is left alone, so a component directly beneath one cannot
    // rename it.
    if (entry && !entry->isLayout) entry->SetTitle(titleStr);
}

// ---- selection ----

void UIOperator::Choose(UIOperatorEntry* entry) {
    if (!entry) return;
    entry->Select();
    ScrollTo(*entry);
    m_selected = entry;
}

void UIOperator::ToNextEntry() {
    UIOperatorEntry* start = m_selected.Get() ? m_selected.Get() : FirstAddEntry();
    if (!start) return;
    // The old entry is reset before the new one is chosen. On the last entry there is no next one,
    // so it is chosen again and the selection stops there instead of wrapping.
    start->Deselect();
    Choose(start->NextUIEntry ? start->NextUIEntry : start);
}

void UIOperator::ToPrevEntry() {
    UIOperatorEntry* start = m_selected.Get() ? m_selected.Get() : FirstAddEntry();
    if (!start) return;
    start->Deselect();
    // Stops at the first entry in the same way.
    Choose(start->PrevUIEntry ? start->PrevUIEntry : start);
}

void UIOperator::ClearSelect() {
    if (auto* selected = m_selected.Get()) selected->Deselect();
    m_selected = nullptr;
}

void UIOperator::Submit() {
    // The call passes through the entry to its signal, which the Add methods have connected to the
    // widget or the action. With no selection, or one whose entry has gone, nothing happens.
    if (auto* selected = m_selected.Get()) selected->Submit();
}

void UIOperator::Move(float value) {
    if (auto* selected = m_selected.Get()) selected->Move(value);
}

void UIOperator::ScrollTo(UIOperatorEntry& entry) {
    if (!m_scroll || m_entries.empty()) return;
    float lowest = 0.0f, highest = 0.0f;
    bool first = true;
    for (auto* e : m_entries) {
        const float y = e->GetNode().GetTransform().Position().y;
        // The first entry seeds both limits. Starting from 0 would distort the range when every
        // position lies on one side of it.
        lowest = first ? y : std::min(lowest, y);
        highest = first ? y : std::max(highest, y);
        first = false;
    }
    // A single entry, or several in one row, leave no range to divide by.
    if (lowest == highest) {
        m_scroll->SetVerticalNormalizedPosition(0.0f);
        return;
    }
    const float y = entry.GetNode().GetTransform().Position().y;
    // Maps the lowest entry to 0 and the highest to 1: with entries at 500, 400 and 300, the one
    // at 400 gives 0.5.
    m_scroll->SetVerticalNormalizedPosition(std::clamp((y - lowest) / (highest - lowest), 0.0f, 1.0f));
}

// ---- data objects ----

Engine::DisposablePtr UIOperator::AddGroupImpl(const DebugUIObject& data, const std::string& label) {
    auto composite = std::make_shared<Engine::CompositeDisposable>();
    // An object without a group label is not shown at all, even when the caller supplies a label;
    // the handle returned is then empty.
    if (!data.groupLabel) return composite;
    // The caller's label wins, then the object's own group label, then its text. A title already
    // in use under the current parent continues that group.
    const std::string title = !label.empty()              ? label
                              : !data.groupLabel->empty() ? *data.groupLabel
                                                          : data.text;
    BeginVerticalGroup(title);
    std::vector<const DebugUIMember*> marked;
    for (const auto& member : data.members)
        if (member.marker != DebugUIMarker::None) marked.push_back(&member);
    // The stable sort keeps members with equal order values in the sequence in which they were
    // listed.
    std::stable_sort(marked.begin(), marked.end(),
                     [](const DebugUIMember* a, const DebugUIMember* b) { return a->order < b->order; });
    try {
        for (const auto* member : marked) composite->Add(AddUI(*member));
    } catch (...) {
        // The group is closed before the exception goes on; otherwise everything added later would
        // end up inside the half-built group.
        EndGroup();
        throw;
    }
    EndGroup();
    return composite;
}

Engine::DisposablePtr UIOperator::AddUI(const DebugUIMember& member) {
    const std::string label = member.label.empty() ? member.name : member.label;
    try {
        return AddUIImpl(label, member);
    } catch (const std::exception& e) {
        Engine::Log::Exception(e);
        Engine::Log::Warning("Debug UI Cannot Setting Member... : " + label);
        // A member that fails is logged and yields an empty handle, so the remaining members of
        // its group are still built.
        return std::make_shared<Engine::CompositeDisposable>();
    }
}

Engine::DisposablePtr UIOperator::AddUIImpl(const std::string& label, const DebugUIMember& member) {
    auto empty = [] { return std::make_shared<Engine::CompositeDisposable>(); };
    if (member.marker == DebugUIMarker::Button && member.kind == DebugUIMemberKind::Method)
        return AddButton(label, member.call).Disposable;
    if (member.kind != DebugUIMemberKind::Field && member.kind != DebugUIMemberKind::Property) return empty();
    // A writer that fails keeps the member's previous value.
    auto write = [set = member.set, label](const std::string& text) {
        // A member without a setter still gets its control, but changes made there go nowhere.
        if (!set) return;
        try {
            set(text);
        } catch (const std::exception&) {
            Engine::Log::Warning("Debug UI Cannot Convert Value... : " + label);
        }
    };
    const std::string value = member.get ? member.get() : std::string();
    if (member.type == DebugUIType::Object) {
        if (!member.nested) return empty();
        // The nested object becomes a group inside the current one and goes through AddUI again
        // for its members, so the nesting has to end somewhere.
        return AddGroupImpl(member.nested(), label);
    }
    // The slider marker is tested before the remaining types, so it takes precedence over the
    // control the type would get.
    if (member.marker == DebugUIMarker::Slider) {
        const bool whole = member.type == DebugUIType::Int32 || member.type == DebugUIType::Int64;
        float v = 0.0f;
        try {
            std::size_t used = 0;
            // Text that is not a number throws and leaves 0, which AddSlider then clamps: an empty
            // value in a range of 1 to 5 starts at 1.
            v = std::stof(value, &used);
        } catch (const std::exception&) {
            v = 0.0f;
        }
        return AddSlider(
                   label, v, member.min, member.max, whole,
                   [write, whole](float f) {
                       // Integers are written without a fraction, 3.0 as "3", so the setter
                       // receives text in integer form.
                       write(whole ? std::to_string(static_cast<long long>(f)) : Engine::Format("{0}", f));
                   })
            .Disposable;
    }
    if (member.type == DebugUIType::Bool) {
        // These three spellings mean on, and any other text means off. AddToggle calls its action
        // immediately, so the setter already runs while the panel is being built.
        return AddToggle(label, value == "true" || value == "True" || value == "1",
                         [write](bool on) { write(on ? "true" : "false"); })
            .Disposable;
    }
    if (member.type == DebugUIType::Enum) {
        int index = -1;
        // Turns the stored number into a list position. With values 0, 5 and 10 the text "5"
        // selects index 1, and choosing index 2 later writes "10".
        for (std::size_t i = 0; i < member.enumValues.size(); ++i)
            if (std::to_string(member.enumValues[i]) == value) {
                index = static_cast<int>(i);
                break;
            }
        // The callback outlives this call, so it keeps its own copy of the values.
        auto values = member.enumValues;
        return AddDropdown(label, std::max(index, 0), member.enumNames,
                           [write, values](int i) {
                               // Names and values are separate lists, so an index from the names
                               // is checked against the number of values.
                               if (i >= 0 && static_cast<std::size_t>(i) < values.size())
                                   write(std::to_string(values[i]));
                           })
            .Disposable;
    }
    const bool textual = member.type == DebugUIType::String || member.type == DebugUIType::Char;
    return AddInputField(label, write, value,
                         textual ? Engine::Ui::KeyboardType::Default : Engine::Ui::KeyboardType::NumberPad)
        .Disposable;
}

// ---- the boot's panel builder ----

void UIOperatorPanelBuilder::AddToggle(const std::string& label, std::function<bool()> get,
                                       std::function<void(bool)> set) {
    // The getter is read once, when the toggle is added; later changes made elsewhere do not move
    // it. Since the operator reports the start value, the setter is called straight away with what
    // the getter returned. The handle goes into m_keep, and disposing it removes the toggle.
    m_keep->Add(m_op->AddToggle(label, get ? get() : false, std::move(set)).Disposable);
}

void UIOperatorPanelBuilder::AddButton(const std::string& label, std::function<void()> onClick) {
    m_keep->Add(m_op->AddButton(label, std::move(onClick)).Disposable);
}

}  // namespace Zelt::App::DebugTools
