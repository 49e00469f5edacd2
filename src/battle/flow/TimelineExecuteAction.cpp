#include "battle/flow/TimelineExecuteAction.h"

#include "battle/tokens/helper/MstFinders.h"
#include "battle/flow/helper/TaskHandler.h"
#include "core/timeline/CameraTimelineNames.h"

namespace Zelt::App::Battle {

// Each request below keeps a frame only while a view still works on it: one that is over at once (no
// view waits on it, as in a battle without views) ends in the call.
Engine::Task<> TimelineExecuteAction::PrepareCard(std::string cardID, Engine::CancellationToken ct) {
    try {
        auto& handler = Helper::TaskHandlerPool::Rent();
        m_onPrepareCard.OnNext(PrepareCardEvent{cardID, &handler});
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return WaitForShotAsync(handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

namespace {

// A request for the character's version of the timeline. Without a character the name is the
// timeline's own and is copied straight into the pooled request.
CameraTimelineInfo* RentNamed(std::string_view timelineName, std::string_view characterID) {
    if (characterID.empty()) return CameraTimelineInfoPool::Rent(timelineName, 1.0f);
    return CameraTimelineInfoPool::Rent(Timeline::EffectiveTimelineNameView(timelineName, characterID), 1.0f);
}

}  // namespace

Engine::Task<> TimelineExecuteAction::PrepareAsync(std::string_view timelineName, std::string_view characterID,
                                                   Engine::CancellationToken ct) {
    try {
        RentedCameraTimelineInfo request(RentNamed(timelineName, characterID));
        auto& handler = Helper::TaskHandlerPool::Rent();
        m_onLoad.OnNext(LoadTimelineEvent{&*request, &handler});
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return WaitHoldingAsync(std::move(request), handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> TimelineExecuteAction::WaitHoldingAsync(RentedCameraTimelineInfo request, Helper::TaskHandler& handler,
                                                       Engine::CancellationToken ct) {
    // The frame holds the request until the view is done with it, and gives it back before it ends.
    RentedCameraTimelineInfo held(std::move(request));
    co_await handler.Wait(ct);
}

Engine::Task<> TimelineExecuteAction::ExecuteAsync(CameraTimelineInfo& request, const Engine::CancellationToken& ct,
                                                   bool isFirstReaction, PlayDirectorCallback onPlayDirector) {
    // The view may call the callback until it completes the handle, so a shot with one keeps a frame.
    if (onPlayDirector) return ExecuteWithCallbackAsync(request, ct, isFirstReaction, std::move(onPlayDirector));
    try {
        auto& handler = Helper::TaskHandlerPool::Rent();
        Publish(ExecuteTimelineEvent{&request, &handler, nullptr, isFirstReaction});
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return WaitForShotAsync(handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

Engine::Task<> TimelineExecuteAction::ExecuteWithCallbackAsync(CameraTimelineInfo& request,
                                                               Engine::CancellationToken ct, bool isFirstReaction,
                                                               PlayDirectorCallback onPlayDirector) {
    auto& handler = Helper::TaskHandlerPool::Rent();
    Publish(ExecuteTimelineEvent{&request, &handler, &onPlayDirector, isFirstReaction});
    if (!handler.TryFinish(ct)) co_await handler.Wait(ct);
}

Engine::Task<> TimelineExecuteAction::WaitForShotAsync(Helper::TaskHandler& handler, Engine::CancellationToken ct) {
    co_await handler.Wait(ct);
}

void TimelineExecuteAction::Publish(const ExecuteTimelineEvent& item) {
    if (m_isTimelineExecuteSkip) {
        m_onForceReceiveEvent.OnNext(item);
    } else {
        m_onExecute.OnNext(item);
    }
}

Engine::Task<> TimelineExecuteAction::ExecuteAsync(std::string_view timelineName, std::string_view characterID,
                                                   Engine::CancellationToken ct) {
    // Nobody else keeps this request, so it goes back once the view is done with it.
    try {
        RentedCameraTimelineInfo request(RentNamed(timelineName, characterID));
        auto& handler = Helper::TaskHandlerPool::Rent();
        Publish(ExecuteTimelineEvent{&*request, &handler, nullptr, false});
        if (handler.TryFinish(ct)) return Engine::Task<>::Completed();
        return WaitHoldingAsync(std::move(request), handler, ct);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

void BaseTimelineExecuteAction::RegisterTimelines() {
    Helper::MstPtr<Mst::Class::EnemySpawn> spawn;
    if (!Helper::MstEnemySpawnFinder::TryFindMst(m_spawnEnemyID, spawn)) return;
    m_onRegisterTimelines.OnNext(spawn->PcamTimelineNames().Str());
}

}  // namespace Zelt::App::Battle
