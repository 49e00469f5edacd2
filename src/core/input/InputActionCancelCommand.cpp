#include "core/input/InputActionCancelCommand.h"

#include "engine/rx/MessageBroker.h"

namespace Zelt::App::InputManagement::Button {

void InputActionCancelCommandPublisher::OnClick() { Engine::MessageBroker::Default().Publish(Command{}); }

Engine::Observable<Engine::Unit> InputActionCancelCommandReceiver::OnReceiveAsObservable() {
    return Engine::MessageBroker::Default().Receive<InputActionCancelCommandPublisher::Command>().AsUnit();
}

}  // namespace Zelt::App::InputManagement::Button
