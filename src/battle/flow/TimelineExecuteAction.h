#pragma once
// The battle's camera shots: the model describes a shot as a pooled request, publishes it with a
// completion handle and waits until the direction view says the shot is over. The base timeline
// action drives the looping background shots shown while nothing else plays.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

namespace Helper {
class TaskHandler;
}

// Called by the view when the director starts the shot.
using PlayDirectorCallback = std::function<void()>;

using PrepareCardEvent = std::tuple<std::string_view, ITaskHandler*>;
using LoadTimelineEvent = std::tuple<CameraTimelineInfo*, ITaskHandler*>;
// The callback may be null; it and the request stay valid until the handle is completed.
using ExecuteTimelineEvent = std::tuple<CameraTimelineInfo*, ITaskHandler*, const PlayDirectorCallback*, bool>;

class TimelineExecuteAction final : public IAction<BattleActionContext> {
public:
    void SetSkip(bool isSkip) { m_isTimelineExecuteSkip = isSkip; }
    bool IsSkip() const { return m_isTimelineExecuteSkip; }

    Engine::Task<> PrepareCard(std::string cardID, Engine::CancellationToken ct);
    // Loads the character's version of a timeline; the request goes back to its pool on every path.
    Engine::Task<> PrepareAsync(std::string_view timelineName, std::string_view characterID, Engine::CancellationToken ct);
    // The caller keeps the request and gives it back.
    Engine::Task<> ExecuteAsync(CameraTimelineInfo& request, const Engine::CancellationToken& ct, bool isFirstReaction,
                                PlayDirectorCallback onPlayDirector);
    // Plays the character's version of a timeline with no events; its request goes back after the play.
    Engine::Task<> ExecuteAsync(std::string_view timelineName, std::string_view characterID, Engine::CancellationToken ct);

    Engine::Observable<PrepareCardEvent> OnPrepareCardAsObservable() const { return m_onPrepareCard.AsObservable(); }
    Engine::Observable<LoadTimelineEvent> OnLoadTimelineAsObservable() const { return m_onLoad.AsObservable(); }
    // Requests published while skip mode was off.
    Engine::Observable<ExecuteTimelineEvent> OnExecuteTimelineAsObservable() const {
        return m_onExecute.AsObservable();
    }
    // Requests published while skip mode was on: their events are fired without playing anything.
    Engine::Observable<ExecuteTimelineEvent> OnForceReceiveEventAsObservable() const {
        return m_onForceReceiveEvent.AsObservable();
    }

private:
    Engine::Task<> ExecuteWithCallbackAsync(CameraTimelineInfo& request, Engine::CancellationToken ct,
                                            bool isFirstReaction, PlayDirectorCallback onPlayDirector);
    static Engine::Task<> WaitForShotAsync(Helper::TaskHandler& handler, Engine::CancellationToken ct);
    // Waits on the handle and gives the request back after it.
    static Engine::Task<> WaitHoldingAsync(RentedCameraTimelineInfo request, Helper::TaskHandler& handler,
                                           Engine::CancellationToken ct);
    void Publish(const ExecuteTimelineEvent& item);

    bool m_isTimelineExecuteSkip = false;
    Engine::Subject<PrepareCardEvent> m_onPrepareCard;
    Engine::Subject<LoadTimelineEvent> m_onLoad;
    // One stream split by the skip mode at publication.
    Engine::Subject<ExecuteTimelineEvent> m_onExecute;
    Engine::Subject<ExecuteTimelineEvent> m_onForceReceiveEvent;
};

class BaseTimelineExecuteAction final : public IAction<BattleActionContext> {
public:
    explicit BaseTimelineExecuteAction(std::string spawnEnemyID) : m_spawnEnemyID(std::move(spawnEnemyID)) {}

    // Publishes the spawn record's background timeline names (comma-separated); nothing without one.
    void RegisterTimelines();
    void PlayCue() { m_onPlayCue.OnNext(Engine::Unit{}); }
    void Stop() { m_onStop.OnNext(Engine::Unit{}); }

    Engine::Observable<std::string> OnRegisterTimelinesAsObservable() const {
        return m_onRegisterTimelines.AsObservable();
    }
    Engine::Observable<Engine::Unit> OnPlayTimelineCueAsObservable() const { return m_onPlayCue.AsObservable(); }
    Engine::Observable<Engine::Unit> OnStopTimelineAsObservable() const { return m_onStop.AsObservable(); }

private:
    std::string m_spawnEnemyID;
    Engine::Subject<std::string> m_onRegisterTimelines;
    Engine::Subject<Engine::Unit> m_onPlayCue;
    Engine::Subject<Engine::Unit> m_onStop;
};

}  // namespace Zelt::App::Battle
