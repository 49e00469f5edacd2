#pragma once
// Plays a state of an animation-state player and waits for its end: the system objects (wipes, the
// loading screen, the saving mark) animate by such states.

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App {

// A missing player or state plays nothing and ends at once; the wait also ends when the state or the
// player goes.
Engine::Task<> PlayStateToEndTask(Engine::ClipPlayer* player, std::string state, Engine::CancellationToken ct);

}  // namespace Zelt::App
