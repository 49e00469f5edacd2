/*
 * Plays the queued reaction schedules together under one camera shot. OnAddMarker puts a token and
 * its rented receive event on the shared request for each usable schedule, and
 * TimelineExecuteAction then plays that request. Afterwards the batch waits for the partner and
 * the living enemies to finish reacting, and only then empties the scheduler.
 */
#include "battle/flow/TokenReactionScheduleAction.h"

#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/helper/MstFinders.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::Battle {

namespace {

// The batch's receive events go back to their pool on every path.
struct BatchEvents {
    std::vector<ReceiveEvent*> events;
    ~BatchEvents() {
        for (auto* receiveEvent : events) receiveEvent->Dispose();
    }
};

}  // namespace

Engine::Task<> TokenReactionScheduleAction::ExecuteScheduledTask(std::string reactionGroupID) {
    // An empty group ID returns before Clear, so the schedules stay queued.
    if (m_scheduler->Count() == 0 || reactionGroupID.empty()) co_return;
    auto* action = m_context->GetAction<TimelineExecuteAction>();
    if (!action) {
        Engine::Log::Error("<color=red>TimelineExecuteAction is not registered; reaction [" + reactionGroupID +
                           "] is not played");
        co_return;
    }
    // The group is found once: the camera's draw, then each schedule's, in the order of separate look-ups.
    const Helper::MstReactionGroup group(reactionGroupID);
    RentedCameraTimelineInfo info(CameraTimelineInfoPool::Rent(group.CameraTimeline(), 1.0f));
    // Declared after the request, so it is destroyed first: the events are disposed while the
    // request is still held.
    BatchEvents batch;
    for (const auto& schedule : m_scheduler->ReactionSchedules()) {
        if (schedule) OnAddMarker(group, *info, *schedule, batch.events);
    }
    auto play = action->ExecuteAsync(*info, m_ct, false, nullptr);
    co_await play;
    auto wait = WaitAllTokenReactionTask();
    co_await wait;
    m_scheduler->Clear();
}

Engine::Task<> TokenReactionScheduleAction::WaitAllTokenReactionTask() {
    // Tokens are waited on whether or not they had a schedule.
    if (auto* partner = m_context->Partner()) m_tokens.push_back(partner);
    auto& enemies = m_context->FieldEnemies();
    for (const auto& enemy : enemies.AliveEnemies()) m_tokens.push_back(enemy.get());
    std::vector<Engine::Task<>> waits;
    waits.reserve(m_tokens.size());
    for (auto* token : m_tokens) waits.push_back(token->GetCompletedReactionTask());
    // Emptied before suspending, so no raw token pointers stay in the member during the wait and
    // the next call starts from none.
    m_tokens.clear();
    auto all = Engine::WhenAll(std::move(waits));
    co_await all;
}

void TokenReactionScheduleAction::OnAddMarker(const Helper::MstReactionGroup& group, CameraTimelineInfo& info,
                                              const TokenOperator::IReactionSchedule& schedule,
                                              std::vector<ReceiveEvent*>& receiveEvents) {
    TokenOperator::Token* token = schedule.Token();
    if (!token) {
        Engine::Log::Error("<color=red>A reaction schedule without a token is skipped");
        return;
    }
    ReceiveTokenReactionEvent* receiveEvent = token->MarkerReceiveEventOf(group);
    // Events share marker 0: three schedules give three events there, each with its own token's
    // timeline.
    info.AddToken(token).AddMarkerReceiveEvent(0, receiveEvent, 0.0f);
    receiveEvents.push_back(receiveEvent);
}

}  // namespace Zelt::App::Battle
