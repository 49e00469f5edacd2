/*
 * Moves focus among a list of widgets and tracks which one is current. Initialize stores the list,
 * then subscribes to the widgets' selected and pointer streams. Pointer events, direction input
 * and index calls all end in SelectedImpl, which calls the widget's own Selected. The event that
 * publishes comes back through the subscription, which updates m_currentUI and deselects the other
 * widgets. Callers therefore don't set the current widget themselves, and code that needs the old
 * one must read it before selecting.
 */
#include "ui/focus/SelectableUIGroup.h"

#include <cmath>

#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/HandleRemapper.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/EventSystem.h"
#include "ui/common/UiSound.h"
#include "ui/focus/CommonScrollableUI.h"
#include "ui/focus/SelectableHoverHandler.h"

namespace Zelt::App::UI {

using namespace Engine;

namespace {
// Looks at the node only, not at whether the component is enabled, which Initialize checks
// separately.
bool IsLive(SelectableUIBase* ui) { return ui && ui->GetNode().ActiveInHierarchy(); }
}  // namespace

// The active list, the current widget and the subscriptions start empty in a copy; its own Awake
// builds them from the layout list.
SelectableUIGroup::SelectableUIGroup(const SelectableUIGroup& other)
    : Component(other),
      m_layoutList(other.m_layoutList),
      m_canPlayMouseSelectedSE(other.m_canPlayMouseSelectedSE) {}

void SelectableUIGroup::RemapHandles(const HandleRemapper& remapper) {
    for (auto& ui : m_layoutList) remapper.Remap(ui);
}

void SelectableUIGroup::SetLayoutList(std::vector<SelectableUIBase*> controlUIs) {
    m_layoutList.clear();
    for (SelectableUIBase* ui : controlUIs) m_layoutList.emplace_back(ui);
}

// Returns a snapshot, so callbacks may change the group's list while a caller loops. Inactive
// widgets are included and entries can be null, which keeps positions but means callers must check
// each one.
std::vector<SelectableUIBase*> SelectableUIGroup::LiveList() const {
    std::vector<SelectableUIBase*> list;
    for (const auto& ui : m_controlUIBases) list.push_back(ui.Get());
    return list;
}

std::vector<SelectableUIBase*> SelectableUIGroup::ControlUIList() const { return LiveList(); }

// The active list is filled before Initialize because overrides may read ControlUIList, as those
// in Zelt::App::Home do. With an empty layout, Initialize returns at once and OnAwakeImpl still
// runs.
void SelectableUIGroup::Awake() {
    std::vector<SelectableUIBase*> layout;
    for (const auto& ui : m_layoutList) layout.push_back(ui.Get());
    // At creation the list the group holds is its layout list.
    m_controlUIBases = m_layoutList;
    Initialize(layout);
    OnAwakeImpl();
}

// The callbacks held in both places capture this, so they are released with the group.
void SelectableUIGroup::OnDestroy() {
    m_pointerSubscriptions.clear();
    m_disposable.Dispose();
}

void SelectableUIGroup::Initialize(const std::vector<SelectableUIBase*>& controlUIs) {
    if (controlUIs.empty()) return;
    m_controlUIBases.clear();
    for (SelectableUIBase* ui : controlUIs) m_controlUIBases.emplace_back(ui);
    // Set by hand because on a first Initialize the subscription below does not exist yet when the
    // widget is selected. An inactive first widget still becomes current, just without being
    // selected.
    m_currentUI = controlUIs.front();
    if (SelectableUIBase* first = m_currentUI.Get(); first && first->IsActiveAndEnabled()) first->Selected(false);
    m_disposable.Set(OnAnySelectedAsObservable().Subscribe([this](SelectableUIBase* const& selected) {
        // Iterates over a copy because Deselected publishes to outside listeners, which could
        // change the list during the loop. With A, B and C listed, an event from B makes B current
        // and deselects A and C.
        for (const auto& handle : std::vector<Handle<SelectableUIBase>>(m_controlUIBases)) {
            SelectableUIBase* ui = handle.Get();
            if (!ui) continue;
            if (ui == selected) {
                m_currentUI = ui;
            } else {
                ui->Deselected();
            }
        }
    }));
    // SetupPointerEvent only appends, so the earlier subscriptions must go first or one press
    // would select twice.
    m_pointerSubscriptions.clear();
    SetupPointerEvent();
}

// A widget whose node has a hover handler gets two subscriptions: three widgets, one of them with
// hover, give a count of four.
void SelectableUIGroup::SetupPointerEvent() {
    for (SelectableUIBase* ui : LiveList()) {
        if (!ui) continue;
        SubscribeToSelection(ui->OnPointerDown());
        if (auto* hover = ui->GetNode().GetComponent<ISelectableHoverHandler>())
            SubscribeToSelection(hover->OnPointerEnter());
    }
}

void SelectableUIGroup::SubscribeToSelection(const Observable<SelectableUIBase*>& stream) {
    // Not bound to the group (that would add a binding per Initialize); the group is still the ambient
    // owner of what the selection starts.
    m_pointerSubscriptions.push_back(stream.Subscribe([this](SelectableUIBase* const& ui) {
        Lifetime::AmbientScope owner(*this);
        MouseSelected(ui);
    }));
}

// The sound comes first because PlaySelectSE compares with m_currentUI, which the selection
// changes; afterwards the widget would already be current and stay silent.
void SelectableUIGroup::MouseSelected(SelectableUIBase* ui) {
    if (m_canPlayMouseSelectedSE) PlaySelectSE(ui);
    SelectedImpl(ui, true);
}

void SelectableUIGroup::PlaySelectSE(SelectableUIBase* nextUI) {
    if (IsLive(nextUI) && nextUI != m_currentUI.Get()) UiSound::PlaySystemSE(UiSound::k_select);
}

// True means the widget was live and told to select itself, not that the event system now shows
// it; callers that care ask ShowsFocus.
bool SelectableUIGroup::SelectedImpl(SelectableUIBase* ui, bool fromPointer) {
    if (!IsLive(ui)) return false;
    ui->Selected(fromPointer);
    return true;
}

bool SelectableUIGroup::Selected(SelectableUIBase* nextUI) {
    PlaySelectSE(nextUI);
    return SelectedImpl(nextUI, false);
}

// A valid index can still do nothing: a null or inactive entry is refused by SelectedImpl.
void SelectableUIGroup::Selected(int index) {
    if (index < 0 || index >= static_cast<int>(m_controlUIBases.size())) return;
    Selected(m_controlUIBases[static_cast<std::size_t>(index)].Get());
}

bool SelectableUIGroup::Selected(Direction direction) {
    if (!m_currentUI) return false;
    return Selected(NextUI(direction));
}

// A missing link gives null, which Selected turns into false without a sound. Invalid throws, so
// callers must filter it out first, as OnInputSelected does.
SelectableUIBase* SelectableUIGroup::NextUI(Direction direction) const {
    SelectableUIBase* current = m_currentUI.Get();
    switch (direction) {
        case Direction::Up: return current ? current->Up() : nullptr;
        case Direction::Down: return current ? current->Down() : nullptr;
        case Direction::Left: return current ? current->Left() : nullptr;
        case Direction::Right: return current ? current->Right() : nullptr;
        case Direction::Invalid: break;
    }
    throw NotSupportedError("SelectableUIGroup.NextUI: no link for direction " +
                            std::to_string(static_cast<int>(direction)) + ".");
}

void SelectableUIGroup::OnInputSelected(float x, float y) {
    Direction direction = Direction::Invalid;
    // The comparison is strict, so a tie goes to the vertical axis: (-0.8, 0.3) moves left, (0.5,
    // 0.5) moves up, and (0, 0) stays Invalid and is dropped.
    if (std::abs(x) > std::abs(y)) {
        if (x < 0.0f) direction = Direction::Left;
        if (x > 0.0f) direction = Direction::Right;
    } else {
        if (y > 0.0f) direction = Direction::Up;
        if (y < 0.0f) direction = Direction::Down;
    }
    if (direction == Direction::Invalid) return;
    // A click elsewhere (a corner button, a close button) or a closed window can leave the light off the
    // current widget: the press first shows it again, or the first widget when the current one is gone.
    if (!ShowsFocus()) {
        SelectableUIBase* current = m_currentUI.Get();
        if (!IsLive(current)) {
            FirstSelected();
            // Read again because FirstSelected can change the current widget through the
            // subscription.
            current = m_currentUI.Get();
        } else {
            SelectedImpl(current, false);
        }
        // The press is used up only if the light really came back. FirstSelected may find no live
        // widget or be overridden to do nothing, and then the press goes on as a normal move.
        if (ShowsFocus()) return;
    }
    Selected(direction);
}

// Asks the event system rather than IsSelected, because focus can move to a node outside the group
// without the current widget being deselected.
bool SelectableUIGroup::ShowsFocus() const {
    SelectableUIBase* current = m_currentUI.Get();
    Ui::Selectable* widget = current ? current->Selectable() : nullptr;
    return IsLive(current) && widget && Ui::EventSystem::Instance().CurrentSelected() == &widget->GetNode();
}

// An empty predicate accepts every live widget. When none fits, focus and the current widget stay
// as they are.
void SelectableUIGroup::FirstSelected(const std::function<bool(SelectableUIBase*)>& predicate) {
    for (SelectableUIBase* ui : LiveList()) {
        if (!IsLive(ui)) continue;
        if (predicate && !predicate(ui)) continue;
        SelectedImpl(ui, false);
        return;
    }
}

void SelectableUIGroup::Submit() {
    SelectableUIBase* current = m_currentUI.Get();
    if (!current) return;
    // While a click has lit another widget (a corner or close button outside the group), Enter would
    // press a widget the player does not see lit: it shows the group's light again instead.
    Ui::Selectable* widget = current->Selectable();
    Engine::SceneNode* lit = Ui::EventSystem::Instance().CurrentSelected();
    // Unlike OnInputSelected, this does not step in when nothing at all is lit: the current widget
    // is then submitted directly.
    if (lit && widget && lit != &widget->GetNode() && IsLive(current)) {
        SelectedImpl(current, false);
        if (ShowsFocus()) return;
    }
    current->Submit();
}

// Merges the widgets listed at the time of the call; after an Initialize with other widgets,
// callers need a new stream.
Observable<SelectableUIBase*> SelectableUIGroup::OnAnySubmitAsObservable() const {
    std::vector<Observable<SelectableUIBase*>> streams;
    for (SelectableUIBase* ui : LiveList())
        if (ui) streams.push_back(ui->OnSubmit());
    // With no widgets, the stream neither emits nor completes, so subscribers simply wait.
    if (streams.empty()) return Observable<SelectableUIBase*>::Create([](auto) { return DisposablePtr(); });
    return Observable<SelectableUIBase*>::Merge(std::move(streams));
}

Observable<SelectableUIBase*> SelectableUIGroup::OnAnySelectedAsObservable() const {
    std::vector<Observable<SelectableUIBase*>> streams;
    for (SelectableUIBase* ui : LiveList())
        if (ui) streams.push_back(ui->OnSelected());
    if (streams.empty()) return Observable<SelectableUIBase*>::Create([](auto) { return DisposablePtr(); });
    return Observable<SelectableUIBase*>::Merge(std::move(streams));
}

void SelectableUIGroup::ScrollCurrentUI(float value) {
    SelectableUIBase* current = m_currentUI.Get();
    if (!current) return;
    if (auto* scrollable = current->GetNode().GetComponent<CommonScrollableUI>()) scrollable->ScrollVertical(value);
}

// The subscriptions stay until an Initialize with widgets replaces them or the group is destroyed.
void SelectableUIGroup::Clear() { m_controlUIBases.clear(); }

void SelectableUIGroup::ChangeInteractable(bool interactable) {
    for (SelectableUIBase* ui : LiveList())
        if (ui) ui->SetInteractable(interactable);
}

namespace InputActionWithSelectableUIGroup {

Subscription OnInputSelectedWithSelectableUIGroup(InputAction& action, SelectableUIGroup& group) {
    // The callback holds a handle instead of a reference, so input arriving after the group is
    // gone does nothing. The binding lasts as long as the caller keeps the returned subscription.
    Handle<SelectableUIGroup> target(&group);
    return InputManagement::InputActionExtensions::OnRepeatReadValueAsObservable<Vector2>(
               action, InputManagement::InputPredicateUtility::NotZero<Vector2>(), 0.1f, 0.25f)
        .Subscribe([target](const Vector2& value) {
            if (SelectableUIGroup* g = target.Get()) g->OnInputSelected(value.x, value.y);
        });
}

}  // namespace InputActionWithSelectableUIGroup

}  // namespace Zelt::App::UI

namespace Zelt::App::Home {

namespace {
// The engine's selected transition shows like the normal one; the widget's own look stays.
void NormalizeSelectedTriggers(const std::vector<UI::SelectableUIBase*>& list) {
    for (UI::SelectableUIBase* ui : list) {
        if (!ui) continue;
        // Only nodes with a Button are changed; others, such as toggles, keep their triggers.
        if (auto* button = ui->GetNode().GetComponent<Engine::Ui::Button>()) {
            Engine::Ui::AnimationTriggers triggers = button->Triggers();
            triggers.selected = triggers.normal;
            button->SetTriggers(std::move(triggers));
        }
    }
}
}  // namespace

// The triggers are changed before the base call because that call can already select the first
// widget.
void SelectableUIGroupSelectArea::Initialize(const std::vector<UI::SelectableUIBase*>& controlUIs) {
    NormalizeSelectedTriggers(ControlUIList());
    SelectableUIGroup::Initialize(controlUIs);
}
// Leaves focus alone when OnInputSelected finds the current widget gone. The base Initialize still
// selects the first widget, since it does not go through this method.
void SelectableUIGroupSelectArea::FirstSelected(const std::function<bool(UI::SelectableUIBase*)>&) {}

// Keeps the same order as the select area group: triggers first, then the base call that may
// select.
void SelectableUIGroupSystemDialog::Initialize(const std::vector<UI::SelectableUIBase*>& controlUIs) {
    NormalizeSelectedTriggers(ControlUIList());
    SelectableUIGroup::Initialize(controlUIs);
}
void SelectableUIGroupSystemDialog::FirstSelected(const std::function<bool(UI::SelectableUIBase*)>&) {}

}  // namespace Zelt::App::Home
