#pragma once
// On-screen cancel and back buttons: a click publishes a Command on the broker, and every group whose
// Cancel is enabled treats it as a press of Cancel.

#include "engine/rx/Observable.h"
#include "engine/scene/Component.h"

namespace Zelt::App::InputManagement::Button {

class InputActionCancelCommandPublisher : public Engine::Component {
public:
    struct Command {};

    // Bound to the click of the button.
    void OnClick();
};

class InputActionCancelCommandReceiver {
public:
    InputActionCancelCommandReceiver() = delete;
    // A new stream on every call; each subscriber gets every command published while subscribed.
    static Engine::Observable<Engine::Unit> OnReceiveAsObservable();
};

}  // namespace Zelt::App::InputManagement::Button
