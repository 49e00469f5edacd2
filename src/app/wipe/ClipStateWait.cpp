#include "app/wipe/ClipStateWait.h"

#include "engine/scene/Handle.h"
#include "engine/task/Waits.h"

namespace Zelt::App {

Engine::Task<> PlayStateToEndTask(Engine::ClipPlayer* player, std::string state, Engine::CancellationToken ct) {
    if (!player || !player->HasState(state)) co_return;
    player->Play(state);
    Engine::Handle<Engine::ClipPlayer> handle(player);
    // A named wait: a capturing lambda must not be a temporary of the co_await expression.
    auto wait = Engine::WaitUntil(
        [handle, state] {
            const auto* s = handle ? handle->FindState(state) : nullptr;
            return !s || s->NormalizedTime() >= 1.0f;
        },
        Engine::FramePhase::Update, ct);
    co_await std::move(wait);
}

}  // namespace Zelt::App
