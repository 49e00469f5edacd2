/*
 * Waits for a named state of a clip player by polling it once per Update frame, and offers play
 * and query helpers that turn an absent or throwing player into a no-op or false.
 */
#include "ui/panels/ClipPlayerExtensions.h"

#include <string>

#include "engine/scene/Handle.h"
#include "engine/task/Waits.h"

namespace Zelt::App::ClipPlayerExtensions {

using namespace Engine;

Task<> WaitForAnimationTask(ClipPlayer& player, std::string_view stateName, CancellationToken token) {
    // An own copy, since the caller's characters need not outlive the first suspension.
    const std::string name(stateName);
    Handle<ClipPlayer> target(&player);
    while (true) {
        // The player can be destroyed between two polls; the wait then ends normally, without an
        // error.
        if (!target) co_return;
        const ClipPlayerState& state = target->State(name);
        if (state.Length() <= 0.0f || state.NormalizedTime() >= 1.0f || state.Weight() <= 0.0f) co_return;
        co_await Yield(FramePhase::Update, token);
    }
}

Task<> PlayTask(ClipPlayer& player, std::string_view stateName, CancellationToken token) {
    // This function is no coroutine: the state starts during the call, before the returned task is
    // awaited.
    player.Play(stateName);
    return WaitForAnimationTask(player, stateName, token);
}

bool HasState(const ClipPlayer* player, std::string_view stateName) {
    if (!player) return false;
    try {
        return player->HasState(stateName);
    } catch (...) {
        return false;
    }
}

void SafePlay(ClipPlayer* player, std::string_view stateName) {
    if (!player) return;
    try {
        player->Play(stateName);
    } catch (...) {
    }
}

}  // namespace Zelt::App::ClipPlayerExtensions
