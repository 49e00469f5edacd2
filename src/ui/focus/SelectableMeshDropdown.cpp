/*
 * Runs a dropdown whose list can be steered by focus input as well as by pointer. Opening builds
 * the list, collects its toggles, gives the items pointer relays and only then sets the state to
 * Show. While it is open, steps move a highlight index, and a watch on that index scrolls the
 * list. Closing can first commit the highlight as the value; destroying the list sets the state
 * back to Hide. The wrapper at the end translates focus calls and pointer events into calls on the
 * dropdown.
 */
#include "ui/focus/SelectableMeshDropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/rx/ObservableSources.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventHandlers.h"

namespace Zelt::App::UI {

using namespace Engine;

namespace {

// Forwards an item's pointer enter and left-button press to its dropdown while the list is shown. A list
// that opens under a resting pointer is not entered until the pointer moves on an item.
class DropdownItemPointer : public Component,
                            public Ui::IPointerEnterHandler,
                            public Ui::IPointerExitHandler,
                            public Ui::IPointerMoveHandler,
                            public Ui::IPointerDownHandler {
public:
    static constexpr bool kCloneable = false;
    DropdownItemPointer(CustomMeshDropdown& owner, int index) : m_owner(&owner), m_index(index) {}
    void OnPointerEnter(Ui::PointerEvent& e) override {
        if (m_pointer.Enter(e)) Take();
    }
    void OnPointerExit(Ui::PointerEvent&) override { m_pointer.Exit(); }
    void OnPointerMove(Ui::PointerEvent&) override {
        if (m_pointer.Untaken()) Take();
    }
    void OnPointerDown(Ui::PointerEvent& e) override {
        if (e.button != Ui::PointerButton::Left) return;
        // Items get this relay before the state turns to Show, so their events are ignored until
        // the list is ready and again once it is hidden.
        if (CustomMeshDropdown* owner = m_owner.Get(); owner && owner->IsShow()) owner->NotifyItemPointerDown();
    }

private:
    void Take() {
        m_pointer.Taken();
        if (CustomMeshDropdown* owner = m_owner.Get(); owner && owner->IsShow()) owner->NotifyItemPointerEnter(m_index);
    }

    Handle<CustomMeshDropdown> m_owner;
    int m_index;
    Ui::RestingPointerGuard m_pointer;
};

}  // namespace

// ---- CustomMeshDropdown ----

Observable<Unit> CustomMeshDropdown::OnHideDropdownListObservable() const {
    // Skip(1) drops the value the property replays on subscription: subscribing to a closed
    // dropdown reports nothing until it has been opened and closed again.
    return m_dropdownStateRP.AsObservable()
        .Skip(1)
        .DistinctUntilChanged()
        .Where([](const DropdownState& state) { return state == DropdownState::Hide; })
        .AsUnit();
}

int CustomMeshDropdown::ClampValue(int value) const {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With three options, -1 becomes 0 and 5 becomes 2.
    if (Options().empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(Options().size()) - 1);
}

void CustomMeshDropdown::SetValue(int index) {
    const int clamped = ClampValue(index);
    // Setting the value it already has also leaves a moved highlight where it is.
    if (clamped == Value()) return;
    SetValueSilently(clamped);
    m_selectValue = clamped;
}

void CustomMeshDropdown::Look(int index, bool selected) {
    if (index < 0 || index >= static_cast<int>(m_toggles.size())) return;
    Ui::Toggle* toggle = m_toggles[static_cast<std::size_t>(index)].Get();
    if (!toggle) return;
    Ui::SelectionEvent event;
    if (selected) {
        toggle->OnSelect(event);
    } else {
        toggle->OnDeselect(event);
    }
}

void CustomMeshDropdown::SetSelectValue(int changeValue, bool animation) {
    const int clamped = ClampValue(changeValue);
    // Stepping past either end stops here: with three options, a step down from 2 asks for 3, is
    // clamped to 2 and changes nothing, so the highlight does not wrap.
    if (clamped == m_selectValue) return;
    if (animation && m_hasToggles) {
        Look(m_selectValue, false);
        Look(clamped, true);
    }
    // The watch set up in SetDropdownItem sees this change and scrolls the list to it.
    m_selectValue = clamped;
}

void CustomMeshDropdown::RefreshSelectValue() {
    if (!m_hasToggles) return;
    const int index = m_selectValue;
    // Qualified because this class's own SetValue is silent, while a commit has to notify
    // listeners. The toggle below is switched on silently, so the commit is not announced a second
    // time through it.
    Dropdown::SetValue(index);
    if (index >= 0 && index < static_cast<int>(m_toggles.size()))
        if (Ui::Toggle* toggle = m_toggles[static_cast<std::size_t>(index)].Get()) toggle->SetValueSilently(true);
}

void CustomMeshDropdown::ShowDropdown() {
    if (IsShow()) return;
    Show();
    // The toggles and the highlight are in place before the state changes, so a subscriber to Show
    // can use them at once. A list without toggles leaves the state at Hide.
    if (m_dropdownList && SetDropdownItem()) {
        m_selectValue = Value();
        m_dropdownStateRP.SetValue(DropdownState::Show);
    }
}

bool CustomMeshDropdown::SetDropdownItem() {
    SceneNode* list = m_dropdownList.Get();
    if (!list) return false;
    m_toggles.clear();
    // A toggle's position in this vector serves as its option index in the look, commit and
    // pointer code.
    for (Ui::Toggle* toggle : list->GetComponentsInChildren<Ui::Toggle>())
        m_toggles.emplace_back(toggle);
    if (m_toggles.empty()) return false;
    m_hasToggles = true;
    if (!Options().empty()) {
        m_scrollArea = list->GetComponentInChildren<Ui::ScrollRect>(IncludeInactive::Yes);
        for (std::size_t i = 0; i < m_toggles.size(); ++i)
            m_toggles[i]->GetNode().AddComponent<DropdownItemPointer>(*this, static_cast<int>(i));
        // Measured from the first item once and reused for later lists.
        if (m_itemHeight < 0.0f) {
            if (RectTransform* rect = m_toggles.front()->GetNode().GetRectTransform()) m_itemHeight = rect->Rect().height;
        }
        // Both the watch and its subscription are tied to this list, so they end with it and a
        // reopened list starts its own.
        Rx::ObserveEveryValueChanged([this] { return m_selectValue; }, *list)
            .Subscribe([this](const int& index) { DropdownListScroll(index); })
            .AddTo(*list);
    }
    Look(Value(), true);
    return true;
}

void CustomMeshDropdown::DropdownListScroll(int index) {
    Ui::ScrollRect* area = m_scrollArea.Get();
    if (!area || !area->Content()) return;
    const float d = area->Content()->Rect().height - area->Viewport().Rect().height;
    // The whole list fits, so it rests at the top; this also keeps zero out of the division below.
    if (d <= 0.0f) {
        area->SetVerticalNormalizedPosition(1.0f);
        return;
    }
    // Normalized position 1 is the top and 0 the bottom. With 40-high items, no spacing and an
    // overhang of 200, index 1 gives t 0.2 and the list stays at the top, index 3 gives 0.6 and
    // position 0.4, and index 5 reaches the bottom.
    const float spacing = std::abs(area->ScrollbarSpacing(1) * m_scrollThreshold);
    const float t = std::clamp((m_itemHeight + spacing) * static_cast<float>(index) / d, 0.0f, 1.0f);
    area->SetVerticalNormalizedPosition(t > m_scrollThreshold ? 1.0f - t : 1.0f);
}

void CustomMeshDropdown::NotifyItemPointerEnter(int index) { m_onPointerEnterDropdownItemSubject.OnNext(index); }
void CustomMeshDropdown::NotifyItemPointerDown() { m_onPointerDownDropdownItemSubject.OnNext(Unit{}); }

void CustomMeshDropdown::OnPointerDown(Ui::PointerEvent& e) {
    Dropdown::OnPointerDown(e);
    // The wrapper on the same node may also open the list on this press; whichever call comes
    // second finds IsShow() true and does nothing.
    if (e.button == Ui::PointerButton::Left) ShowDropdown();
}

void CustomMeshDropdown::OnCancel(Ui::SelectionEvent& e) {
    Dropdown::OnCancel(e);
    // From here on highlight steps no longer touch toggles and RefreshSelectValue returns early,
    // so a commit has to come before the cancel.
    ClearToggles();
}

SceneNode& CustomMeshDropdown::CreateList(SceneNode& templateNode) {
    SceneNode& list = Dropdown::CreateList(templateNode);
    m_dropdownList = &list;
    return list;
}

void CustomMeshDropdown::DestroyList(SceneNode& list) {
    Dropdown::DestroyList(list);
    m_dropdownList = nullptr;
    // Set last, so that a subscriber to Hide already finds DropdownList() null.
    m_dropdownStateRP.SetValue(DropdownState::Hide);
}

void CustomMeshDropdown::ClearToggles() {
    m_toggles.clear();
    m_hasToggles = false;
    m_scrollArea = nullptr;
}

void CustomMeshDropdown::OnDestroy() {
    ClearToggles();
    m_onPointerEnterDropdownItemSubject.OnCompleted();
    m_onPointerDownDropdownItemSubject.OnCompleted();
}

// ---- SelectableMeshDropdown ----

bool SelectableMeshDropdown::Interactable() const {
    CustomMeshDropdown* dropdown = CachedMeshDropdown();
    return dropdown && dropdown->Interactable();
}

void SelectableMeshDropdown::SetInteractable(bool value) {
    if (CustomMeshDropdown* dropdown = CachedMeshDropdown()) dropdown->SetInteractable(value);
}

void SelectableMeshDropdown::Awake() {
    if (CustomMeshDropdown* dropdown = CachedMeshDropdown()) {
        dropdown->ReadOnlyDropdownState()
            .AsObservable()
            .Where([](const DropdownState& state) { return state == DropdownState::Show; })
            .Subscribe([this](const DropdownState&) { m_showDropdownListSubject.OnNext(this); })
            .AddTo(*this);
        // Lines the highlight up with the starting value; no toggles have been collected yet, so
        // only the index changes.
        dropdown->SetSelectValue(dropdown->Value(), true);
    }
    SelectableUIBase::Awake();
}

void SelectableMeshDropdown::OnPointerDown(Ui::PointerEvent& e) {
    if (!IsConfirmMouseDown(e)) return;
    // The list is opened before the press is announced, so a press subscriber sees the state after
    // opening.
    Submit();
    if (Interactable()) m_pointerDown.OnNext(this);
}

void SelectableMeshDropdown::OnPointerClick(Ui::PointerEvent& e) {
    if (IsConfirmMouseDown(e) && Interactable()) m_click.OnNext(this);
}

void SelectableMeshDropdown::Submit() {
    if (CustomMeshDropdown* dropdown = CachedMeshDropdown()) dropdown->ShowDropdown();
}

int SelectableMeshDropdown::ItemValue() const {
    CustomMeshDropdown* dropdown = CachedMeshDropdown();
    return dropdown ? dropdown->Value() : 0;
}

Observable<int> SelectableMeshDropdown::OnValueChangedAsObservable() {
    CustomMeshDropdown* dropdown = CachedMeshDropdown();
    if (!dropdown) return Observable<int>::Create([](auto) { return DisposablePtr(); });
    return Rx::FromSignal(dropdown->OnValueChanged());
}

ReadOnlyReactiveProperty<DropdownState> SelectableMeshDropdown::ReadOnlyDropdownState() const {
    // Needs a dropdown on the node: the property belongs to it, and there is no fallback.
    return CachedMeshDropdown()->ReadOnlyDropdownState();
}

void SelectableMeshDropdown::SetItemValueWithoutNotify(int value) {
    // This is the dropdown's silent setter, so OnValueChangedAsObservable does not emit for it.
    if (CustomMeshDropdown* dropdown = CachedMeshDropdown()) dropdown->SetValue(value);
}

void SelectableMeshDropdown::NextValue(float vertical) {
    if (CustomMeshDropdown* dropdown = CachedMeshDropdown())
        dropdown->SetSelectValue(dropdown->SelectValue() + VerticalToUpDown(vertical), true);
}

void SelectableMeshDropdown::HideDropdownList(bool isReflect, bool isHideOnly) {
    CustomMeshDropdown* dropdown = CachedMeshDropdown();
    if (!dropdown) return;
    // Must run before OnCancel, which clears the toggles the commit relies on.
    if (isReflect && !isHideOnly) dropdown->RefreshSelectValue();
    Ui::SelectionEvent event;
    dropdown->OnCancel(event);
}

void SelectableMeshDropdown::OnDestroy() {
    SelectableUIBase::OnDestroy();
    m_showDropdownListSubject.OnCompleted();
    m_pointerDown.OnCompleted();
    m_click.OnCompleted();
}

}  // namespace Zelt::App::UI
