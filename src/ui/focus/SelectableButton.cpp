/*
 * Puts focus behaviour over an engine button found on the same node at call time. Pointer
 * callbacks are filtered by button and by interactability, then passed on as streams that carry
 * the widget itself. Clicks reach OnSubmit through the button's own click signal, so a pointer
 * click and a call to Submit arrive on the same stream. The hover variant adds enter and click
 * streams behind a switch of its own.
 */
#include "ui/focus/SelectableButton.h"

#include "engine/anim/Animator.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneNode.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;

Ui::Button* SelectableButton::CachedButton() const { return GetNode().GetComponent<Ui::Button>(); }
ClipPlayer* SelectableButton::CachedClipPlayer() const { return GetNode().GetComponent<ClipPlayer>(); }

Ui::Canvas* SelectableButton::CachedCanvas() const {
    Ui::Canvas* canvas = GetNode().GetComponentInParent<Ui::Canvas>(IncludeInactive::Yes);
    if (!canvas) Log::Error("Canvasが見つかりません。[" + GetNode().Name() + "]");
    return canvas;
}

bool SelectableButton::IsInScreen(Vector2 point) {
    const Rect screen = RectTransform::ScreenRect();
    return point.x >= 0.0f && point.x <= screen.width && point.y >= 0.0f && point.y <= screen.height;
}

Vector2 SelectableButton::ClipScreen(Vector2 point) {
    const Rect screen = RectTransform::ScreenRect();
    // The margin comes from the width for both axes: a 1920x1080 screen gives 96, so x stays in
    // 96..1824 and y in 96..984.
    const float margin = screen.width * 0.05f;
    return {Math::Clamp(point.x, margin, screen.width - margin), Math::Clamp(point.y, margin, screen.height - margin)};
}

bool SelectableButton::Interactable() const {
    Ui::Button* button = CachedButton();
    return button && button->Interactable();
}

void SelectableButton::SetInteractable(bool value) {
    if (Ui::Button* button = CachedButton()) button->SetInteractable(value);
}

Observable<SelectableUIBase*> SelectableButton::OnSubmit() {
    Ui::Button* button = CachedButton();
    // Without a button the stream stays silent and does not complete, so callers can subscribe
    // without a null check.
    if (!button) return Observable<SelectableUIBase*>::Create([](auto) { return DisposablePtr(); });
    // Interactability is tested at each click, not at subscription, and the handle drops clicks
    // that come after the widget is gone.
    Handle<SelectableButton> self(this);
    return Rx::FromSignal(button->OnClick())
        .Where([self](const Unit&) { return self && self->Interactable(); })
        .Select([self](const Unit&) -> SelectableUIBase* { return self.Get(); });
}

Observable<SelectableUIBase*> SelectableButton::OnPointerDown() { return m_pointerDown.AsObservable(); }

void SelectableButton::OnPointerDown(Ui::PointerEvent& e) {
    if (IsConfirmMouseDown(e) && Interactable()) m_pointerDown.OnNext(this);
}

void SelectableButton::Submit() {
    // Interactable() is true only when the button exists, so the pointer below needs no test of
    // its own.
    if (!Interactable()) return;
    Ui::Button* button = CachedButton();
    button->OnClick().Invoke();
    if (auto* animator = GetNode().GetComponent<Animator>()) animator->SetTrigger(button->Triggers().pressed);
}

void SelectableButton::Selected(bool fromPointer) {
    SelectableUIBase::Selected(fromPointer);
    PlaySelectedAnimation();
}

void SelectableButton::Deselected() {
    SelectableUIBase::Deselected();
    PlayDeselectedAnimation();
}

void SelectableButton::PlaySelectedAnimation() {
    ClipPlayer* player = CachedClipPlayer();
    // A node without the state, or without a player, keeps its look; focus itself does not depend
    // on the animation.
    if (ClipPlayerExtensions::HasState(player, k_selectState)) ClipPlayerExtensions::SafePlay(player, k_selectState);
}

void SelectableButton::PlayDeselectedAnimation() {
    ClipPlayer* player = CachedClipPlayer();
    if (ClipPlayerExtensions::HasState(player, k_defaultState))
        ClipPlayerExtensions::SafePlay(player, k_defaultState);
}

void SelectableButton::OnDestroy() {
    SelectableUIBase::OnDestroy();
    m_pointerDown.OnCompleted();
}

Observable<SelectableUIBase*> SelectableButtonHover::OnPointerEnter() { return m_pointerEnter.AsObservable(); }
Observable<SelectableUIBase*> SelectableButtonHover::OnClickAsObservable() { return m_pointerClick.AsObservable(); }

void SelectableButtonHover::OnPointerEnter(Ui::PointerEvent&) {
    // The hover switch gates the enter and click streams; the press stream inherited from the base
    // class ignores it.
    if (Interactable() && m_hoverEnabled) m_pointerEnter.OnNext(this);
}

void SelectableButtonHover::OnPointerClick(Ui::PointerEvent& e) {
    if (IsConfirmMouseDown(e) && Interactable() && m_hoverEnabled) m_pointerClick.OnNext(this);
}

void SelectableButtonHover::OnDestroy() {
    // The base completes the press stream; the two streams added here are completed after it.
    SelectableButton::OnDestroy();
    m_pointerEnter.OnCompleted();
    m_pointerClick.OnCompleted();
}

}  // namespace Zelt::App::UI
