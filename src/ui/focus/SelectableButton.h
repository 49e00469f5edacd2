#pragma once
// SelectableButton: a focusable widget over an engine button on the same node. It shows focus with the
// states "Select" and "Default" of the node's animation-state player, when it has them.
// SelectableButtonHover also selects on hover.

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "ui/focus/SelectableHoverHandler.h"
#include "ui/focus/SelectableUIBase.h"

namespace Zelt::App::UI {

class SelectableButton : public SelectableUIBase, public Engine::Ui::IPointerDownHandler {
public:
    static constexpr const char* k_defaultState = "Default";
    static constexpr const char* k_selectState = "Select";

    SelectableButton() = default;
    SelectableButton(const SelectableButton& other) : SelectableUIBase(other) {}

    Engine::Ui::Button* CachedButton() const;
    Engine::ClipPlayer* CachedClipPlayer() const;
    // The canvas above the widget; logs an error when there is none.
    Engine::Ui::Canvas* CachedCanvas() const;

    static bool IsInScreen(Engine::Vector2 point);
    // Keeps a point 5 % of the screen width inside the screen's edges.
    static Engine::Vector2 ClipScreen(Engine::Vector2 point);
    // Cursor snapping is not used on this platform.
    void SnapMouseCursor() {}

    Engine::Observable<SelectableUIBase*> OnSubmit() override;
    Engine::Ui::Selectable* Selectable() const override { return CachedButton(); }
    bool Interactable() const override;
    void SetInteractable(bool value) override;
    void Selected(bool fromPointer = false) override;
    void Deselected() override;
    // When interactable: the click event, then the pressed trigger.
    void Submit() override;
    Engine::Observable<SelectableUIBase*> OnPointerDown() override;
    void OnPointerDown(Engine::Ui::PointerEvent& e) override;

protected:
    virtual void PlaySelectedAnimation();
    virtual void PlayDeselectedAnimation();
    void OnDestroy() override;

private:
    Engine::Subject<SelectableUIBase*> m_pointerDown;
};

class SelectableButtonHover : public SelectableButton,
                              public ISelectableHoverHandler,
                              public Engine::Ui::IPointerEnterHandler,
                              public Engine::Ui::IPointerClickHandler {
public:
    SelectableButtonHover() = default;
    SelectableButtonHover(const SelectableButtonHover& other)
        : SelectableButton(other), m_hoverEnabled(other.m_hoverEnabled) {}

    bool HoverEnabled() const override { return m_hoverEnabled; }
    void SetHoverEnabled(bool value) override { m_hoverEnabled = value; }
    Engine::Observable<SelectableUIBase*> OnPointerEnter() override;
    Engine::Observable<SelectableUIBase*> OnPointerDown() override { return SelectableButton::OnPointerDown(); }
    using SelectableButton::OnPointerDown;
    Engine::Observable<SelectableUIBase*> OnClickAsObservable();
    void OnPointerEnter(Engine::Ui::PointerEvent& e) override;
    void OnPointerClick(Engine::Ui::PointerEvent& e) override;
    // Keeps the selection.
    void OnPointerExit(Engine::Ui::PointerEvent&) override {}

protected:
    void OnDestroy() override;

private:
    bool m_hoverEnabled = true;
    Engine::Subject<SelectableUIBase*> m_pointerEnter;
    Engine::Subject<SelectableUIBase*> m_pointerClick;
};

}  // namespace Zelt::App::UI
