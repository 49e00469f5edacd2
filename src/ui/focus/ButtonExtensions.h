#pragma once
// ButtonExtensions: the left-button pointer presses of an engine button as a stream.

#include "engine/rx/Observable.h"
#include "engine/ui/Selectable.h"

namespace Zelt::App::UI::ButtonExtensions {

// Relays through a small component added to the button's node (once).
Engine::Observable<Engine::Ui::PointerEvent> OnPointerLeftDownAsObservable(Engine::Ui::Button& button);

}  // namespace Zelt::App::UI::ButtonExtensions
