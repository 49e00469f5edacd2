/*
 * Fills a dialog's slots, shows and hides it, and waits as a coroutine for the answer. SetParts
 * comes first, since the other methods work through the handles it stores; the button data
 * follows, then WaitClickTask, which opens the dialog, binds the input and loops until a press
 * decides. m_cts holds a value while a wait runs, and ForceClose uses it to end that wait from
 * outside. One wait at a time is assumed, as there is room for one source.
 */
#include "ui/dialog/DialogWindowBase.h"

#include "core/input/InputActionExtensions.h"
#include "core/input/InputPredicateUtility.h"
#include "core/input/InputSystemManager.h"
#include "engine/rx/Disposables.h"
#include "engine/rx/ObservableSources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/TaskCompletionSource.h"
#include "core/timeline/AnimatorExtensions.h"
#include "engine/task/Waits.h"
#include "engine/text/Format.h"
#include "ui/common/DisabledLook.h"
#include "ui/common/UiSound.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Dialog {

using namespace Engine;
using InputManagement::InputSystemManager;
namespace Ext = InputManagement::InputActionExtensions;

void DialogWindowBase::SetParts(const DialogParts& parts) {
    m_root = parts.root;
    m_titleText.SetTarget(parts.titleText);
    m_messageText.SetTarget(parts.messageText);
    m_selectableUIGroup = parts.selectableUIGroup;
    m_buttons.clear();
    for (DialogSelectableButton* button : parts.buttons) m_buttons.emplace_back(button);
    m_animator = parts.animator;
    m_scrollArea = parts.scrollArea;
    m_cancelButton = parts.cancelButton;
}

// An entry is null when its handle no longer resolves, so position i in the result still means
// slot i.
std::vector<DialogSelectableButton*> DialogWindowBase::Buttons() const {
    std::vector<DialogSelectableButton*> buttons;
    for (const auto& button : m_buttons) buttons.push_back(button.Get());
    return buttons;
}

// The function is given the text now shown and returns the new one, so a caller can replace or
// extend it. Without a bound text it is not called at all.
void DialogWindowBase::SetTitleImpl(const std::function<std::string(const std::string&)>& title) {
    if (!m_titleText.TargetIsExist()) return;
    m_titleText.Set(title(m_titleText.Text()));
}

void DialogWindowBase::SetMessageImpl(const std::function<std::string(const std::string&)>& message) {
    if (!m_messageText.TargetIsExist()) return;
    m_messageText.Set(message(m_messageText.Text()));
}

// The slots are laid out evenly about the window's centre for the most buttons a dialog has; the
// ones shown are spread the same way among themselves, so two buttons of three slots stay centred.
void DialogWindowBase::CentreShownButtons(std::size_t shown) {
    if (m_buttons.size() < 2 || shown == 0) return;
    DialogSelectableButton* first = m_buttons[0].Get();
    DialogSelectableButton* second = m_buttons[1].Get();
    if (!first || !second) return;
    // Measured once, before any slot is moved. With slots at -300, 0 and 300 and one button shown,
    // slot 0 moves to 0 while slot 1 stays at 0, so measuring again would give a pitch of 0.
    if (!m_slotPitch) {
        const float a = first->GetNode().GetRectTransform()->AnchoredPosition().x;
        const float b = second->GetNode().GetRectTransform()->AnchoredPosition().x;
        m_slotPitch = b - a;
    }
    // With a pitch of 300, two shown buttons start at -150 and stand at -150 and 150; three start
    // at -300; a single one stands at 0.
    const float start = -*m_slotPitch * static_cast<float>(shown - 1) * 0.5f;
    for (std::size_t i = 0; i < shown; ++i) {
        DialogSelectableButton* slot = m_buttons[i].Get();
        if (!slot) continue;
        auto* rect = slot->GetNode().GetRectTransform();
        rect->SetAnchoredPosition({start + *m_slotPitch * static_cast<float>(i), rect->AnchoredPosition().y});
    }
}

void DialogWindowBase::SetButtonTextsImpl(const std::vector<DialogButtonData>& buttonDatas, bool indexByPosition) {
    // Data beyond the number of slots is dropped: four entries on three slots fill three buttons.
    const std::size_t pairs = std::min(buttonDatas.size(), m_buttons.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        DialogSelectableButton* slot = m_buttons[i].Get();
        if (!slot) continue;
        const DialogButtonData& data = buttonDatas[i];
        // By position, slot i returns i, and both the data's own index and its cancel mark are
        // ignored, so every shown button gives a result of 0 or more.
        slot->SetIndex(indexByPosition ? static_cast<int>(i) : data.ReturnIndex());
        slot->SetClickSE(data.SeName());
        slot->SetIsCancel(!indexByPosition && data.IsCancel());
        slot->SetText(data.Text());
    }
    // This loop goes over all slots, not just the pairs, so that buttons left from a longer
    // earlier set are hidden. Empty data hides them all.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (DialogSelectableButton* slot = m_buttons[i].Get()) slot->GetNode().SetActive(i < buttonDatas.size());
    }
    CentreShownButtons(pairs);
    // WaitClickTask leaves the group disabled when it returns, so setting the buttons for the next
    // question enables it again.
    if (UI::SelectableUIGroup* group = m_selectableUIGroup.Get()) group->EnableUIs();
}

void DialogWindowBase::SetCancelButtonEnabled(bool enabled) {
    // The enabled state is also what the cancel input checks in WaitClickTask, so the look and the
    // behaviour change together.
    if (Ui::Button* cancel = m_cancelButton.Get()) {
        cancel->SetEnabled(enabled);
        UI::DisabledLook::Apply(cancel->GetNode(), enabled);
    }
}

bool DialogWindowBase::CancelButtonEnabled() const {
    Ui::Button* cancel = m_cancelButton.Get();
    return cancel && cancel->Enabled();
}

Task<> DialogWindowBase::WaitAnimator(CancellationToken token) {
    // One frame for the trigger to take, then while that state runs to its end.
    Animator* animator = m_animator.Get();
    if (!animator) co_return;
    auto wait = ZeltKit::AnimatorExtensions::WaitForAnimationTask(*animator, ZeltKit::AnimatorExtensions::k_DefaultLayerNo,
                                                                 ZeltKit::AnimatorExtensions::k_DefaultEndNormalizedTime, token);
    co_await wait;
}

Task<> DialogWindowBase::OpenTask() {
    UI::UiSound::PlaySystemSE(UI::UiSound::k_windowOpen);
    // With an animator the root's active state is left alone and the focus waits for the
    // animation's end; without one the root is switched on at once.
    if (Animator* animator = m_animator.Get()) {
        animator->SetTrigger(k_showName);
        co_await WaitAnimator(DestroyToken());
    } else if (SceneNode* root = m_root.Get()) {
        root->SetActive(true);
    }
    if (UI::SelectableUIGroup* group = m_selectableUIGroup.Get()) group->Selected(0);
}

// Only hides the dialog: a running wait goes on, and ForceClose is the call that ends it.
Task<> DialogWindowBase::CloseTask() {
    UI::UiSound::PlaySystemSE(UI::UiSound::k_windowClose);
    if (Animator* animator = m_animator.Get()) {
        animator->SetTrigger(k_hideName);
        co_await WaitAnimator(DestroyToken());
    } else if (SceneNode* root = m_root.Get()) {
        root->SetActive(false);
    }
}

void DialogWindowBase::ForceClose() {
    if (!m_cts) return;
    // The source is moved out and m_cts emptied before Cancel, because cancelling can resume the
    // waiting coroutine at once, and IsWaiting must already be false by then. The cancelled wait
    // skips its own closing steps, so the dialog is closed here.
    CancellationTokenSource cts = std::move(*m_cts);
    m_cts.reset();
    cts.Cancel();
    CloseTask().Forget();
}

Task<int> DialogWindowBase::WaitClickTask(bool isAutoOpen, bool isAutoClose, int firstFocusIndex, float keysAfterSec) {
    // Linked to DestroyToken, so destroying the dialog ends the wait just as ForceClose does.
    m_cts.emplace(CancellationTokenSource::CreateLinked({DestroyToken()}));
    const CancellationToken token = m_cts->Token();
    // Both are locals of the coroutine and last until it ends, by result or by cancellation. The
    // bindings are declared second and so destroyed first, before the scope whose actions they
    // use.
    InputSystemManager::SwitchActionMapScope scope(k_actionMapName);
    CompositeDisposable bindings;

    if (isAutoOpen) co_await OpenTask();
    // The light stands on the given button while the keys wait too: the open's button 0 may be the
    // one that discards.
    if (keysAfterSec > 0.0f) {
        m_selectableUIGroup->Selected(firstFocusIndex);
        co_await Delay(keysAfterSec, token);
    }
    // OpenTask waits on DestroyToken, not on this token, so a ForceClose during the opening is
    // noticed here, before any input is bound.
    token.ThrowIfCancellationRequested();
    UI::SelectableUIGroup& group = *m_selectableUIGroup;
    group.Selected(firstFocusIndex);

    const InputManagement::InputActionGroup& actions = scope.ActionGroup();
    // The callbacks hold handles rather than references, so one that fires after its widget is
    // gone does nothing.
    Handle<UI::SelectableUIGroup> groupHandle(&group);
    if (InputAction* select = actions.Select())
        bindings.Add(UI::InputActionWithSelectableUIGroup::OnInputSelectedWithSelectableUIGroup(*select, group));
    if (InputAction* submit = actions.Submit()) {
        bindings.Add(Ext::OnStarted(*submit, [groupHandle] {
            if (UI::SelectableUIGroup* g = groupHandle.Get()) g->Submit();
        }));
    }
    if (InputAction* cancel = actions.Cancel()) {
        Handle<Ui::Button> cancelButton = m_cancelButton;
        bindings.Add(Ext::OnCanceled(*cancel, [cancelButton] {
            if (Ui::Button* button = cancelButton.Get(); button && button->Enabled()) button->OnClick().Invoke();
        }));
        std::vector<Handle<DialogSelectableButton>> shown;
        for (const auto& slot : m_buttons)
            if (slot && slot->GetNode().ActiveInHierarchy()) shown.push_back(slot);
        // With one or two buttons shown, the cancel input also submits the last of them, so the
        // declining answer belongs last. With three, only an enabled cancel button reacts. The
        // count is taken once, when the wait starts.
        if (shown.size() <= 2) {
            Handle<DialogSelectableButton> last = shown.empty() ? nullptr : shown.back();
            bindings.Add(Ext::OnStarted(*cancel, [last] {
                if (DialogSelectableButton* button = last.Get()) button->Submit();
            }));
        }
    }
    if (Ui::ScrollRect* scrollArea = m_scrollArea.Get()) {
        if (InputAction* scroll = actions.ScrollVertical()) {
            bindings.Add(UI::ScrollAreaExtensions::VerticalScroll(
                *scrollArea, Ext::OnReadValueAsObservable<float>(
                                 *scroll, InputManagement::InputPredicateUtility::NotZero<float>())));
        }
    }

    int result = DialogButtonData::k_cancelIndex;
    while (true) {
        // The pressed widget, or nothing for the cancel button. Setting the result resumes this frame
        // at once, so the handlers touch nothing of the frame after it.
        using Pressed = std::pair<bool, UI::SelectableUIBase*>;
        // A source completes once, so each round makes a new one; a second press in the same round
        // is ignored by TrySetResult.
        TaskCompletionSource<Pressed> pressed;
        Subscription submitted = group.OnAnySubmitAsObservable().Subscribe(
            [pressed](UI::SelectableUIBase* const& ui) mutable { pressed.TrySetResult(Pressed{false, ui}); });
        Subscription cancelled;
        if (Ui::Button* cancelButton = m_cancelButton.Get()) {
            cancelled = Rx::FromSignal(cancelButton->OnClick()).Subscribe([pressed](const Unit&) mutable {
                pressed.TrySetResult(Pressed{true, nullptr});
            });
        }
        // Cancelling makes the await below throw, which leaves the loop and skips everything after
        // it.
        auto registration = token.Register([pressed, token]() mutable { pressed.TrySetCanceled(token); });
        const auto [cancelClicked, ui] = co_await pressed.Task();
        if (cancelClicked) {
            result = DialogButtonData::k_cancelIndex;
            break;
        }
        // Other widgets of the group, such as the consent dialog's links, fail this cast; the
        // result stays negative and the loop waits for the next press.
        if (auto* button = dynamic_cast<DialogSelectableButton*>(ui)) {
            result = button->Index();
            UI::UiSound::PlaySE(button->ClickSE());
            if (button->IsCancel()) {
                result = DialogButtonData::k_cancelIndex;
                break;
            }
        }
        // An index of 0 or 1 ends the wait; a negative one without the cancel mark only plays its
        // sound.
        if (result >= 0) break;
    }

    Log::Info(Format("Selected Index => {0}", result));
    if (isAutoClose) co_await CloseTask();
    // Looked up again because closing may take several frames, in which the group can go away.
    if (UI::SelectableUIGroup* g = groupHandle.Get()) g->DisableUIs();
    // A ForceClose during the closing has already emptied m_cts, hence the check.
    if (m_cts) {
        m_cts->Cancel();
        m_cts.reset();
    }
    co_return result;
}

}  // namespace Zelt::App::Dialog
