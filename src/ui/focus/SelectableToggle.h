#pragma once
// Focusable toggles and slider over the engine's toggle and slider on the same node, and the abstract
// hover widget. A toggle submits when it is (switched) on; the slider selects itself when pressed.

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/focus/SelectableHoverHandler.h"
#include "ui/focus/SelectableUIBase.h"

namespace Zelt::App::UI {

class SelectableToggle : public SelectableUIBase, public Engine::Ui::IPointerDownHandler {
public:
    static constexpr const char* k_defaultState = "Default";
    static constexpr const char* k_selectState = "Select";

    SelectableToggle() = default;
    SelectableToggle(const SelectableToggle& other) : SelectableUIBase(other) {}

    Engine::Ui::Toggle* CachedToggle() const { return GetNode().GetComponent<Engine::Ui::Toggle>(); }

    // The toggle's value at subscription, then each change, whenever it is on and the widget interactable.
    Engine::Observable<SelectableUIBase*> OnSubmit() override;
    Engine::Ui::Selectable* Selectable() const override { return CachedToggle(); }
    bool Interactable() const override;
    void SetInteractable(bool value) override;
    void Selected(bool fromPointer = false) override;
    void Deselected() override;
    // When interactable: switch on (even when on already), then the pressed-and-back transition.
    void Submit() override;
    Engine::Observable<SelectableUIBase*> OnPointerDown() override { return m_pointerDown.AsObservable(); }
    void OnPointerDown(Engine::Ui::PointerEvent& e) override;
    // The pressed trigger, then the normal one once the animator's state has run to its end.
    void SubmitTransition();

protected:
    void OnDestroy() override;

private:
    Engine::Subject<SelectableUIBase*> m_pointerDown;
};

class SelectableToggleHover : public SelectableToggle,
                              public ISelectableHoverHandler,
                              public Engine::Ui::IPointerEnterHandler {
public:
    SelectableToggleHover() = default;
    SelectableToggleHover(const SelectableToggleHover& other)
        : SelectableToggle(other), m_hoverEnabled(other.m_hoverEnabled) {}

    bool HoverEnabled() const override { return m_hoverEnabled; }
    void SetHoverEnabled(bool value) override { m_hoverEnabled = value; }
    Engine::Observable<SelectableUIBase*> OnPointerEnter() override { return m_pointerEnter.AsObservable(); }
    Engine::Observable<SelectableUIBase*> OnPointerDown() override { return SelectableToggle::OnPointerDown(); }
    using SelectableToggle::OnPointerDown;
    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerExit(Engine::Ui::PointerEvent& e) override;

private:
    bool m_hoverEnabled = true;
    Engine::Subject<SelectableUIBase*> m_pointerEnter;
};

template <class TEnum>
class IEnumUI {
public:
    virtual ~IEnumUI() = default;
    virtual TEnum Type() const = 0;
    virtual void Selected(bool fromPointer) = 0;
    virtual void Deselected() = 0;
};

template <class TEnum>
class TEnumSelectableToggle : public SelectableToggle, public IEnumUI<TEnum> {
public:
    TEnumSelectableToggle() = default;
    TEnumSelectableToggle(const TEnumSelectableToggle& other) : SelectableToggle(other), m_type(other.m_type) {}

    TEnum Type() const override { return m_type; }
    void SetType(TEnum type) { m_type = type; }
    bool IsOn() const { return CachedToggle() && CachedToggle()->IsOn(); }
    void SetIsOn(bool on) {
        if (auto* toggle = CachedToggle()) toggle->SetIsOn(on);
    }
    void Selected(bool fromPointer = false) override { SelectableToggle::Selected(fromPointer); }
    void Deselected() override { SelectableToggle::Deselected(); }
    void SelectOrDeselected(bool select, bool fromPointer = false) {
        if (select) {
            Selected(fromPointer);
        } else {
            Deselected();
        }
    }

private:
    TEnum m_type{};
};

// A hover widget whose enter stream the subclass supplies; leaving deselects it.
class SelectableUIBaseHover : public SelectableUIBase, public ISelectableHoverHandler {
public:
    bool HoverEnabled() const override { return m_hoverEnabled; }
    void SetHoverEnabled(bool value) override { m_hoverEnabled = value; }
    Engine::Observable<SelectableUIBase*> OnPointerDown() override = 0;
    void OnPointerExit(Engine::Ui::PointerEvent&) override {
        if (m_hoverEnabled) Deselected();
    }

private:
    bool m_hoverEnabled = true;
};

class SelectableSlider : public SelectableUIBase, public Engine::Ui::IPointerDownHandler {
public:
    static constexpr const char* k_defaultState = "";
    static constexpr const char* k_selectedState = "";

    SelectableSlider() = default;
    SelectableSlider(const SelectableSlider& other) : SelectableUIBase(other) {}

    Engine::Ui::Slider* CachedSlider() const { return GetNode().GetComponent<Engine::Ui::Slider>(); }

    Engine::Observable<SelectableUIBase*> OnSubmit() override;
    Engine::Ui::Selectable* Selectable() const override { return CachedSlider(); }
    bool Interactable() const override;
    void SetInteractable(bool value) override;
    void Selected(bool fromPointer = false) override;
    // Presses while interactable and not selected.
    Engine::Observable<SelectableUIBase*> OnPointerDown() override { return m_pointerDown.AsObservable(); }
    void OnPointerDown(Engine::Ui::PointerEvent& e) override;

    float Value() const;
    float Min() const;
    float Max() const;
    bool WholeNumbers() const;
    void SetValue(float value);
    void SetValue(int value) { SetValue(static_cast<float>(value)); }
    void SetValueWithoutNotify(float value);
    void SetValueWithoutNotify(int value) { SetValueWithoutNotify(static_cast<float>(value)); }
    void MoveValue(int move) { SetValue(Value() + static_cast<float>(move)); }
    // One step up for zero or more, one down below.
    void MoveValue(float value) { SetValue(Value() + (value >= 0.0f ? 1.0f : -1.0f)); }

    Engine::Observable<float> OnValueChangedAsObservable();
    // From the first change made while whole-numbered on, each value truncated toward zero.
    Engine::Observable<int> OnValueChangedNumbers();
    // From the first selection made while interactable on.
    Engine::Observable<SelectableSlider*> OnSelectedSlider();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Subject<SelectableUIBase*> m_pointerDown;
};

}  // namespace Zelt::App::UI
