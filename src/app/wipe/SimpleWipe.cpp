/*
 * Runs the in and out of a wipe by playing named states of its clip player and waiting for them.
 * The speed of a state also picks the path: SimpleWipeInOutComplete animates through the base
 * class while it is above 0, and otherwise plays the complete state and waits one frame.
 * StoryTelopWipe puts its delay in front of that choice.
 */
#include "app/wipe/SimpleWipe.h"

#include "app/wipe/ClipStateWait.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Wipe {

using Engine::Task;

float SimpleWipe::StateSpeed(const std::string& state) const {
    auto* player = m_clipPlayer.Get();
    const auto* s = player ? player->FindState(state) : nullptr;
    return s ? s->Speed() : 0.0f;
}

void SimpleWipe::SetStateSpeed(const std::string& state, float value) {
    auto* player = m_clipPlayer.Get();
    auto* s = player ? player->FindState(state) : nullptr;
    // Stores the duration as its reciprocal: 0.5 seconds becomes speed 2, and 4 seconds becomes
    // 0.25. Zero or less stores 0, which avoids the division and selects the cut.
    if (s) s->SetSpeed(value > 0.0f ? 1.0f / value : 0.0f);
}

Task<> SimpleWipe::WaitAnimationTask(std::string stateName, Engine::CancellationToken ct) {
    // The frame is owned by this wipe, so its destruction ends the wait too.
    auto wait = PlayStateToEndTask(m_clipPlayer.Get(), std::move(stateName), ct);
    co_await std::move(wait);
}

Task<> SimpleWipe::InTask(Engine::CancellationToken ct) { co_await WaitAnimationTask(m_inStateName, ct); }
Task<> SimpleWipe::OutTask(Engine::CancellationToken ct) { co_await WaitAnimationTask(m_outStateName, ct); }

Task<> SimpleWipeInOutComplete::InTask(Engine::CancellationToken ct) {
    // A missing player or state also reads as 0, so it takes the cut path and just waits the
    // frame.
    if (InSpeed() > 0.0f) {
        co_await SimpleWipe::InTask(ct);
        co_return;
    }
    if (auto* player = GetClipPlayer(); player && player->HasState(m_inCompleteStateName)) player->Play(m_inCompleteStateName);
    co_await Engine::NextFrame();
}

Task<> SimpleWipeInOutComplete::OutTask(Engine::CancellationToken ct) {
    if (OutSpeed() > 0.0f) {
        co_await SimpleWipe::OutTask(ct);
        co_return;
    }
    if (auto* player = GetClipPlayer(); player && player->HasState(m_outCompleteStateName)) player->Play(m_outCompleteStateName);
    co_await Engine::NextFrame();
}

Task<> StoryTelopWipe::InTask(Engine::CancellationToken ct) {
    // The delay comes before the speed test, so a cut waits for it too.
    if (m_delayWaitSec > 0.0f) co_await Engine::Delay(m_delayWaitSec, ct);
    co_await SimpleWipeInOutComplete::InTask(ct);
}

Task<> StoryTelopWipe::OutTask(Engine::CancellationToken ct) {
    if (m_delayWaitSec > 0.0f) co_await Engine::Delay(m_delayWaitSec, ct);
    co_await SimpleWipeInOutComplete::OutTask(ct);
}

}  // namespace Zelt::App::Wipe
