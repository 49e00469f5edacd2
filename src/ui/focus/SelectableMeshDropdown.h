/*
 * Splits the work between a dropdown that owns the list, the value and the highlight, and a focus
 * wrapper that keeps no value and looks the dropdown up on its own node. Focus input enters
 * through the wrapper's Submit, NextValue and HideDropdownList. Pointer activity on the items
 * leaves through the dropdown's streams, for a subscriber to act on. The state property ties the
 * two together: the wrapper turns its change to Show into a stream of its own.
 */
#pragma once
// The focusable dropdown: SelectableMeshDropdown drives a CustomMeshDropdown, whose open list keeps a
// highlighted item apart from the committed value until the highlight is committed.

#include <vector>

#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "ui/focus/SelectableUIBase.h"

namespace Zelt::App::UI {

enum class DropdownState : std::int32_t { Show = 0, Hide = 1, Missing = 2 };

// Lets a consumer follow an open list without knowing the concrete dropdown. The press stream
// carries no index, so the item pressed has to be taken from the last index on the enter stream.
// DropdownList() is null while no list exists.
class ICustomDropdown {
public:
    virtual ~ICustomDropdown() = default;
    virtual Engine::ReadOnlyReactiveProperty<DropdownState> ReadOnlyDropdownState() const = 0;
    virtual Engine::Observable<int> OnPointerEnterDropdownItemAsObservable() const = 0;
    virtual Engine::Observable<Engine::Unit> OnPointerDownDropdownItemAsObservable() const = 0;
    virtual Engine::SceneNode* DropdownList() const = 0;
};

// Value() is the committed index and SelectValue() the highlighted one. They agree right after
// opening, drift apart as the highlight moves, and meet again through RefreshSelectValue. Closing
// without that call keeps the old value, and the next opening resets the highlight to it.
class CustomMeshDropdown : public Engine::Ui::Dropdown, public ICustomDropdown {
public:
    static constexpr float k_scrollThreshold = 0.5f;

    CustomMeshDropdown() = default;
    // Copies the engine dropdown alone: state, highlight, toggles and streams start fresh, so a
    // copy begins closed and without the source's subscribers.
    CustomMeshDropdown(const CustomMeshDropdown& other) : Dropdown(other) {}

    int SelectValue() const { return m_selectValue; }
    Engine::ReadOnlyReactiveProperty<DropdownState> ReadOnlyDropdownState() const override { return m_dropdownStateRP; }
    Engine::Observable<int> OnPointerEnterDropdownItemAsObservable() const override {
        return m_onPointerEnterDropdownItemSubject.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnPointerDownDropdownItemAsObservable() const override {
        return m_onPointerDownDropdownItemSubject.AsObservable();
    }
    // A unit each time the state changes to Hide.
    Engine::Observable<Engine::Unit> OnHideDropdownListObservable() const;
    Engine::SceneNode* DropdownList() const override { return m_dropdownList.Get(); }
    bool IsShow() const { return m_dropdownStateRP.Value() == DropdownState::Show; }

    // Clamped; a change sets the value silently and moves the highlight there.
    void SetValue(int index);
    // Clamped; moves the highlight (and its look while the list is open).
    void SetSelectValue(int changeValue, bool animation = true);
    // While open: the highlight becomes the value (notifying) and its item switches on.
    void RefreshSelectValue();
    void ShowDropdown();
    // Vertical position of the open list for a highlighted index.
    void DropdownListScroll(int index);
    // Called by the list's items.
    void NotifyItemPointerEnter(int index);
    void NotifyItemPointerDown();

    void OnPointerDown(Engine::Ui::PointerEvent& e) override;
    // Left empty because the press has already opened the list; the engine's own click handling
    // must not act on it again.
    void OnPointerClick(Engine::Ui::PointerEvent&) override {}
    void OnSubmit(Engine::Ui::SelectionEvent&) override { ShowDropdown(); }
    void OnCancel(Engine::Ui::SelectionEvent& e) override;

protected:
    Engine::SceneNode& CreateList(Engine::SceneNode& templateNode) override;
    void DestroyList(Engine::SceneNode& list) override;
    void OnDestroy() override;

private:
    bool SetDropdownItem();
    int ClampValue(int value) const;
    void ClearToggles();
    void Look(int index, bool selected);

    // Set in CreateList and reset in DestroyList.
    Engine::Handle<Engine::SceneNode> m_dropdownList;
    Engine::Handle<Engine::Ui::ScrollRect> m_scrollArea;
    // An option index; kept in range by ClampValue whenever it is stepped or set.
    int m_selectValue = 0;
    // Negative means not measured yet.
    float m_itemHeight = -1.0f;
    Engine::ReactiveProperty<DropdownState> m_dropdownStateRP{DropdownState::Hide};
    // Serves twice in DropdownListScroll: as the factor on the spacing and as the fraction of the
    // overhang up to which the list stays at the top.
    float m_scrollThreshold = k_scrollThreshold;
    // Handles, because the toggles belong to the list and can go before this vector is cleared.
    std::vector<Engine::Handle<Engine::Ui::Toggle>> m_toggles;
    // True from a successful collection until ClearToggles; gates both the look changes and the
    // commit.
    bool m_hasToggles = false;
    Engine::Subject<int> m_onPointerEnterDropdownItemSubject;
    Engine::Subject<Engine::Unit> m_onPointerDownDropdownItemSubject;
};

// The focus side of the dropdown. It forwards to the dropdown on its node and, apart from
// ReadOnlyDropdownState, falls back to a neutral result when there is none.
class SelectableMeshDropdown : public SelectableUIBase,
                               public Engine::Ui::IPointerEnterHandler,
                               public Engine::Ui::IPointerExitHandler,
                               public Engine::Ui::IPointerDownHandler,
                               public Engine::Ui::IPointerClickHandler {
public:
    // Option 0 is at the top of the list, so moving up lowers the index.
    static constexpr int k_up = -1;
    static constexpr int k_down = 1;

    SelectableMeshDropdown() = default;
    SelectableMeshDropdown(const SelectableMeshDropdown& other) : SelectableUIBase(other) {}

    CustomMeshDropdown* CachedMeshDropdown() const { return GetNode().GetComponent<CustomMeshDropdown>(); }

    // Fed by pointer clicks; calling Submit() opens the list without emitting here.
    Engine::Observable<SelectableUIBase*> OnSubmit() override { return m_click.AsObservable(); }
    Engine::Ui::Selectable* Selectable() const override { return CachedMeshDropdown(); }
    bool Interactable() const override;
    void SetInteractable(bool value) override;
    // Opens the list.
    void Submit() override;
    Engine::Observable<SelectableUIBase*> OnPointerDown() override { return m_pointerDown.AsObservable(); }

    int ItemValue() const;
    bool OnMousePointer() const { return m_onMousePointer; }
    Engine::Observable<int> OnValueChangedAsObservable();
    Engine::Observable<SelectableMeshDropdown*> ShowDropdownListObservable() const {
        return m_showDropdownListSubject.AsObservable();
    }
    Engine::ReadOnlyReactiveProperty<DropdownState> ReadOnlyDropdownState() const;
    void SetItemValueWithoutNotify(int value);
    // A positive vertical input moves the highlight up (index - 1), anything else down.
    void NextValue(float vertical);
    // isReflect commits the highlight before closing; isHideOnly overrides it, so the pair true,
    // true closes without a commit.
    void HideDropdownList(bool isReflect = false, bool isHideOnly = false);
    static int VerticalToUpDown(float vertical) { return vertical > 0.0f ? k_up : k_down; }

    // Tracked even while the widget is not interactable.
    void OnPointerEnter(Engine::Ui::PointerEvent&) override { m_onMousePointer = true; }
    void OnPointerExit(Engine::Ui::PointerEvent&) override { m_onMousePointer = false; }
    void OnPointerDown(Engine::Ui::PointerEvent& e) override;
    void OnPointerClick(Engine::Ui::PointerEvent& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Subject<SelectableMeshDropdown*> m_showDropdownListSubject;
    Engine::Subject<SelectableUIBase*> m_pointerDown;
    Engine::Subject<SelectableUIBase*> m_click;
    bool m_onMousePointer = false;
};

}  // namespace Zelt::App::UI
