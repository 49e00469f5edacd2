#pragma once
// Playing and awaiting the named states of an animation-state player, and the optional-state helpers
// that widgets use for their focus look.

#include <string_view>

#include "engine/anim/ClipPlayer.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::ClipPlayerExtensions {

// Plays the state, then waits for its end. A state the player lacks fails the task.
Engine::Task<> PlayTask(Engine::ClipPlayer& player, std::string_view stateName,
                        Engine::CancellationToken token = {});
// Checks once per frame at Update, this frame first: ends when the state has no length, reached its
// end, or no longer plays.
Engine::Task<> WaitForAnimationTask(Engine::ClipPlayer& player, std::string_view stateName,
                                    Engine::CancellationToken token = {});
bool HasState(const Engine::ClipPlayer* player, std::string_view stateName);
// Plays the state; any failure is swallowed.
void SafePlay(Engine::ClipPlayer* player, std::string_view stateName);

}  // namespace Zelt::App::ClipPlayerExtensions
