/*
 * Gives engine toggles and sliders the focus interface, with the engine control on the node
 * holding the actual value. A toggle submits by being switched on, so its submit stream comes from
 * the value signal and not from clicks. A slider has no submit at all: a press selects it, and its
 * changes go out as float or integer streams. Focus looks are played through the node's clip
 * player, while the toggle's press effect goes through its animator.
 */
#include "ui/focus/SelectableToggle.h"

#include "core/util/TypeName.h"
#include "core/timeline/AnimatorExtensions.h"
#include "engine/anim/Animator.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Waits.h"
#include "engine/text/Format.h"
#include "ui/panels/ClipPlayerExtensions.h"

namespace Zelt::App::UI {

using namespace Engine;

namespace {

// Neither emits nor completes; used where a widget has nothing to submit.
Observable<SelectableUIBase*> Never() {
    return Observable<SelectableUIBase*>::Create([](auto) { return DisposablePtr(); });
}

void PlayLook(const SceneNode& node, const char* state) {
    ClipPlayer* player = node.GetComponent<ClipPlayer>();
    if (ClipPlayerExtensions::HasState(player, state)) ClipPlayerExtensions::SafePlay(player, state);
}

// Takes its arguments by value because the caller does not wait for it: they have to live in the
// coroutine until it ends.
Task<> ReturnToNormal(Handle<Animator> animator, std::string normal) {
    if (!animator) co_return;
    auto wait = ZeltKit::AnimatorExtensions::WaitForAnimationTask(*animator);
    co_await wait;
    // Read from the handle again, since the animator may have been destroyed during the wait.
    if (Animator* live = animator.Get()) live->SetTrigger(normal);
}

}  // namespace

// ---- SelectableToggle ----

bool SelectableToggle::Interactable() const {
    Ui::Toggle* toggle = CachedToggle();
    return toggle && toggle->Interactable();
}

void SelectableToggle::SetInteractable(bool value) {
    if (Ui::Toggle* toggle = CachedToggle()) toggle->SetInteractable(value);
}

Observable<SelectableUIBase*> SelectableToggle::OnSubmit() {
    Ui::Toggle* toggle = CachedToggle();
    if (!toggle) return Never();
    Handle<SelectableToggle> self(this);
    // The body runs once per subscription, so each subscriber gets its own connection and its own
    // first value.
    return Observable<SelectableUIBase*>::Create([self](Observer<SelectableUIBase*> observer) -> DisposablePtr {
        SelectableToggle* widget = self.Get();
        if (!widget || !widget->CachedToggle()) return nullptr;
        Ui::Toggle& engine = *widget->CachedToggle();
        // A toggle that is already on reports itself at once. Subscribing while on, then switching
        // off and on again, gives two emissions: one now and one for the second switch-on.
        if (engine.IsOn() && widget->Interactable()) observer.OnNext(widget);
        auto connection = std::make_shared<Connection>(engine.OnValueChanged().Connect([self, observer](bool on) mutable {
            if (on && self && self->Interactable()) observer.OnNext(self.Get());
        }));
        // Disposing the subscription disconnects from the toggle's signal.
        return Disposable::Create([connection] { connection->Dispose(); });
    });
}

void SelectableToggle::OnPointerDown(Ui::PointerEvent& e) {
    if (IsConfirmMouseDown(e) && Interactable()) m_pointerDown.OnNext(this);
}

void SelectableToggle::Selected(bool fromPointer) {
    SelectableUIBase::Selected(fromPointer);
    PlayLook(GetNode(), k_selectState);
}

void SelectableToggle::Deselected() {
    SelectableUIBase::Deselected();
    PlayLook(GetNode(), k_defaultState);
}

void SelectableToggle::Submit() {
    if (!Interactable()) return;
    // Submitting only ever switches on. A change made here reaches OnSubmit subscribers before the
    // press animation starts.
    CachedToggle()->SetIsOn(true);
    SubmitTransition();
}

void SelectableToggle::SubmitTransition() {
    Ui::Toggle* toggle = CachedToggle();
    Animator* animator = GetNode().GetComponent<Animator>();
    if (!toggle || !animator) return;
    // Copied before the wait begins, so the return trigger does not depend on the toggle still
    // being there.
    std::string normal = toggle->Triggers().normal;
    animator->SetTrigger(toggle->Triggers().pressed);
    ReturnToNormal(Handle<Animator>(animator), std::move(normal)).Forget();
}

void SelectableToggle::OnDestroy() {
    SelectableUIBase::OnDestroy();
    m_pointerDown.OnCompleted();
}

void SelectableToggleHover::OnPointerEnter(Ui::PointerEvent&) {
    // Both conditions are read at the moment of entry, so switching hover off takes effect without
    // resubscribing.
    if (Interactable() && m_hoverEnabled) m_pointerEnter.OnNext(this);
}

void SelectableToggleHover::OnPointerExit(Ui::PointerEvent&) {
    // Leaving drops the selected look and state even if the toggle has become non-interactable
    // since the pointer entered.
    if (m_hoverEnabled) Deselected();
}

// ---- SelectableSlider ----

bool SelectableSlider::Interactable() const {
    Ui::Slider* slider = CachedSlider();
    return slider && slider->Interactable();
}

void SelectableSlider::SetInteractable(bool value) {
    if (Ui::Slider* slider = CachedSlider()) slider->SetInteractable(value);
}

Observable<SelectableUIBase*> SelectableSlider::OnSubmit() { return Never(); }

void SelectableSlider::Awake() {
    // The base is set up first; after that the slider listens to its own press stream and selects
    // itself.
    SelectableUIBase::Awake();
    OnPointerDown()
        .Subscribe([this](SelectableUIBase* const&) {
            if (Interactable()) Selected(false);
        })
        .AddTo(*this);
}

void SelectableSlider::OnPointerDown(Ui::PointerEvent& e) {
    // A slider that is already selected does not announce further presses, so grabbing it again
    // does not repeat the selection.
    if (IsConfirmMouseDown(e) && Interactable() && !IsSelected()) m_pointerDown.OnNext(this);
}

void SelectableSlider::Selected(bool fromPointer) {
    SelectableUIBase::Selected(fromPointer);
    ClipPlayer* player = GetNode().GetComponent<ClipPlayer>();
    if (ClipPlayerExtensions::HasState(player, k_selectedState)) {
        ClipPlayerExtensions::SafePlay(player, k_selectedState);
    } else {
        // Unlike the toggle, which skips a missing state quietly, the slider reports it; the
        // selection itself has already taken place.
        Log::Warning(Format("{0}: 指定されたステート: {1} が有効ではありません", std::string("SelectableSlider"),
                            k_selectedState));
    }
}

// Without a slider these read as 0 and false, so minimum and maximum coincide.
float SelectableSlider::Value() const { return CachedSlider() ? CachedSlider()->Value() : 0.0f; }
float SelectableSlider::Min() const { return CachedSlider() ? CachedSlider()->MinValue() : 0.0f; }
float SelectableSlider::Max() const { return CachedSlider() ? CachedSlider()->MaxValue() : 0.0f; }
bool SelectableSlider::WholeNumbers() const { return CachedSlider() && CachedSlider()->WholeNumbers(); }

void SelectableSlider::SetValue(float value) {
    if (Ui::Slider* slider = CachedSlider()) slider->SetValue(value);
}

void SelectableSlider::SetValueWithoutNotify(float value) {
    if (Ui::Slider* slider = CachedSlider()) slider->SetValueSilently(value);
}

Observable<float> SelectableSlider::OnValueChangedAsObservable() {
    Ui::Slider* slider = CachedSlider();
    if (!slider) return Observable<float>::Create([](auto) { return DisposablePtr(); });
    return Rx::FromSignal(slider->OnValueChanged());
}

Observable<int> SelectableSlider::OnValueChangedNumbers() {
    Handle<SelectableSlider> self(this);
    // SkipWhile tests only until its first pass: values are dropped until one arrives with whole
    // numbers on, and from then on all go through. The cast cuts toward zero, which leaves whole
    // values such as 3.0 unchanged.
    return OnValueChangedAsObservable()
        .SkipWhile([self](const float&) { return !(self && self->WholeNumbers()); })
        .Select([](const float& v) { return static_cast<int>(v); });
}

Observable<SelectableSlider*> SelectableSlider::OnSelectedSlider() {
    Handle<SelectableSlider> self(this);
    // Likewise a gate that opens once: after the first selection while interactable, later ones
    // pass without the test.
    return OnSelected()
        .SkipWhile([self](SelectableUIBase* const&) { return !(self && self->Interactable()); })
        .Select([self](SelectableUIBase* const&) { return self.Get(); });
}

void SelectableSlider::OnDestroy() {
    SelectableUIBase::OnDestroy();
    m_pointerDown.OnCompleted();
}

}  // namespace Zelt::App::UI
