#pragma once
// SelectableUIGroup: a screen's list of focusable widgets and the current one. Focus moves along the
// current widget's explicit links (never searching further), by pointer presses and hovers, and the
// group publishes the merged selections and submits of its widgets.

#include <functional>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "ui/focus/SelectableUIBase.h"

namespace Zelt::App::UI {

class SelectableUIGroup : public Engine::Component {
public:
    enum class Direction : std::int32_t { Invalid = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    SelectableUIGroup() = default;
    SelectableUIGroup(const SelectableUIGroup& other);

    // The layout list, taken by Initialize when the group wakes.
    void SetLayoutList(std::vector<SelectableUIBase*> controlUIs);
    std::vector<SelectableUIBase*> ControlUIList() const;

    // An empty list changes nothing; otherwise the first widget becomes current (selected when active).
    virtual void Initialize(const std::vector<SelectableUIBase*>& controlUIs);
    // An index outside the list is ignored.
    void Selected(int index);
    bool Selected(Direction direction);
    // A move by the dominant axis; while the event system has not the current widget selected (the
    // light is elsewhere or nowhere), it selects that widget again instead, or the first live one.
    void OnInputSelected(Engine::Vector2 axis) { OnInputSelected(axis.x, axis.y); }
    void OnInputSelected(float x, float y);
    void OnInputSelectedHorizontal(float x) { OnInputSelected(x, 0.0f); }
    void OnInputSelectedVertical(float y) { OnInputSelected(0.0f, y); }
    // The first active widget (for which the predicate holds), without sound.
    virtual void FirstSelected(const std::function<bool(SelectableUIBase*)>& predicate = {});
    void Submit();
    Engine::Observable<SelectableUIBase*> OnAnySubmitAsObservable() const;
    Engine::Observable<SelectableUIBase*> OnAnySelectedAsObservable() const;
    // Empties the list; the current widget stays.
    void Clear();
    bool AnyUI() const { return !m_controlUIBases.empty(); }
    template <class T>
    bool TryGetCurrentUI(T*& out) const {
        out = dynamic_cast<T*>(m_currentUI.Get());
        return out != nullptr;
    }
    // Scrolls the current widget's text block when it has one.
    void ScrollCurrentUI(float value);
    void EnableUIs() { ChangeInteractable(true); }
    void DisableUIs() { ChangeInteractable(false); }

    bool CanPlayMouseSelectedSE() const { return m_canPlayMouseSelectedSE; }
    void SetCanPlayMouseSelectedSE(bool value) { m_canPlayMouseSelectedSE = value; }
    // The pointer subscriptions of the last Initialize (a re-initialise drops the earlier ones).
    std::size_t PointerSubscriptionCount() const { return m_pointerSubscriptions.size(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnAwakeImpl() {}
    virtual SelectableUIBase* NextUI(Direction direction) const;
    // The focus move used by input: sound, then selection.
    virtual bool Selected(SelectableUIBase* nextUI);
    virtual void PlaySelectSE(SelectableUIBase* nextUI);
    virtual void ChangeInteractable(bool interactable);
    virtual void SubscribeToSelection(const Engine::Observable<SelectableUIBase*>& stream);
    virtual void SetupPointerEvent();
    bool SelectedImpl(SelectableUIBase* ui, bool fromPointer = false);
    void MouseSelected(SelectableUIBase* ui);
    void RemapHandles(const Engine::HandleRemapper& remapper) override;

    std::vector<Engine::Handle<SelectableUIBase>> m_controlUIBases;
    Engine::Handle<SelectableUIBase> m_currentUI;

private:
    std::vector<SelectableUIBase*> LiveList() const;
    // The event system has the current widget selected: its light is on.
    bool ShowsFocus() const;

    std::vector<Engine::Handle<SelectableUIBase>> m_layoutList;
    bool m_canPlayMouseSelectedSE = true;
    Engine::SerialDisposable m_disposable;
    // Screens initialise a group again at every opening; each Initialize replaces these.
    std::vector<Engine::Subscription> m_pointerSubscriptions;
};

// Binds a two-axis action with key repeat (first repeat after 0.25 s, then every 0.1 s, zero values
// dropped) to the group's direction moves.
namespace InputActionWithSelectableUIGroup {
[[nodiscard]] Engine::Subscription OnInputSelectedWithSelectableUIGroup(Engine::InputAction& action,
                                                                       SelectableUIGroup& group);
}

}  // namespace Zelt::App::UI

namespace Zelt::App::Home {

// Groups whose buttons' engine look for "selected" is the normal one, and which select nothing first.
class SelectableUIGroupSelectArea : public UI::SelectableUIGroup {
public:
    void Initialize(const std::vector<UI::SelectableUIBase*>& controlUIs) override;
    void FirstSelected(const std::function<bool(UI::SelectableUIBase*)>& predicate = {}) override;
};

class SelectableUIGroupSystemDialog : public UI::SelectableUIGroup {
public:
    void Initialize(const std::vector<UI::SelectableUIBase*>& controlUIs) override;
    void FirstSelected(const std::function<bool(UI::SelectableUIBase*)>& predicate = {}) override;
};

}  // namespace Zelt::App::Home
