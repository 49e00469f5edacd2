#include "core/input/InputActionGroup.h"

#include "core/input/InputActionCancelCommand.h"
#include "engine/runtime/Errors.h"
#include "engine/rx/ObservableSources.h"

namespace Zelt::App::InputManagement {

using namespace Engine;

InputActionGroup::InputActionGroup(const ActionMap& inputActions)
    : m_select(inputActions.FindAction(k_select)),
      m_selectHorizontal(inputActions.FindAction(k_selectHorizontal)),
      m_selectVertical(inputActions.FindAction(k_selectVertical)),
      m_submit(inputActions.FindAction(k_submit)),
      m_cancel(inputActions.FindAction(k_cancel)),
      m_west(inputActions.FindAction(k_west)),
      m_north(inputActions.FindAction(k_north)),
      m_leftShoulder(inputActions.FindAction(k_leftShoulder)),
      m_rightShoulder(inputActions.FindAction(k_rightShoulder)),
      m_leftTrigger(inputActions.FindAction(k_leftTrigger)),
      m_rightTrigger(inputActions.FindAction(k_rightTrigger)),
      m_start(inputActions.FindAction(k_start)),
      m_back(inputActions.FindAction(k_back)),
      m_scrollHorizontal(inputActions.FindAction(k_scrollHorizontal)),
      m_scrollVertical(inputActions.FindAction(k_scrollVertical)),
      m_charaOperation(inputActions.FindAction(k_charaOperation)),
      m_charaOperationMouse(inputActions.FindAction(k_charaOperationMouse)),
      m_mouseLeftButton(inputActions.FindAction(k_mouseLeftButton)),
      m_commentary(inputActions.FindAction(k_commentary)),
      m_tap(inputActions.FindAction(k_tap)) {}

InputAction& InputActionGroup::NeedCancel() const {
    if (!m_cancel) throw InvalidOperationError("InputActionGroup: the map has no action \"Cancel\".");
    return *m_cancel;
}

Observable<Unit> InputActionGroup::OnCancelReceiveAsObservable() const {
    InputAction* cancel = m_cancel;
    return Button::InputActionCancelCommandReceiver::OnReceiveAsObservable().Where(
        [cancel](const Unit&) { return cancel && cancel->Enabled(); });
}

Observable<Unit> InputActionGroup::CancelOnStartedAsObservable() const {
    return Rx::FromSignal(NeedCancel().Started()).AsUnit().Merge(OnCancelReceiveAsObservable());
}

DisposablePtr InputActionGroup::CancelOnStarted(std::function<void()> callback) const {
    if (!callback) throw ArgumentError("InputActionGroup::CancelOnStarted needs a callback.");
    auto started = std::make_shared<Connection>(
        NeedCancel().Started().Connect([callback](const ActionContext&) { callback(); }));
    auto received = std::make_shared<Subscription>(
        OnCancelReceiveAsObservable().Subscribe([callback](const Unit&) { callback(); }));
    return Disposable::Create([started, received] {
        started->Dispose();
        received->Dispose();
    });
}

}  // namespace Zelt::App::InputManagement
