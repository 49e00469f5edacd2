#include "battle_view/direction/ClipDirectorView.h"

#include <exception>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/IToken.h"
#include "battle/tokens/Token.h"
#include "app/wipe/WipeManager.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Direction {

void ClipDirectorView::SetParts(CameraTimelineSpawner* spawner, Engine::TargetGroup* targets, TargetLookup lookup) {
    m_cameraTimelineSpawner = Engine::Handle<CameraTimelineSpawner>(spawner);
    m_vircamTargetsGroup = Engine::Handle<Engine::TargetGroup>(targets);
    m_targetLookup = std::move(lookup);
}

void ClipDirectorView::Setup(IManageableBattleAction& manageable) {
    m_uncovered = false;
    if (auto* base = manageable.GetAction<BaseTimelineExecuteAction>()) {
        base->OnRegisterTimelinesAsObservable()
            .Subscribe([this](const std::string& names) { OnRegisterDefaultTimelines(names); })
            .AddTo(*this);
        base->OnPlayTimelineCueAsObservable()
            .Subscribe([this](const Engine::Unit&) { PlayDefaultTimelineCue().Forget(); })
            .AddTo(*this);
        base->OnStopTimelineAsObservable().Subscribe([this](const Engine::Unit&) { StopDefaultTimeline(); }).AddTo(*this);
    }
    if (auto* timeline = manageable.GetAction<TimelineExecuteAction>()) {
        timeline->OnPrepareCardAsObservable()
            .Subscribe([this](const PrepareCardEvent& e) { OnPrepareCard(std::string(std::get<0>(e)), std::get<1>(e)).Forget(); })
            .AddTo(*this);
        timeline->OnLoadTimelineAsObservable()
            .Subscribe([this](const LoadTimelineEvent& e) { OnPrepareTimeline(std::get<0>(e), std::get<1>(e)).Forget(); })
            .AddTo(*this);
        timeline->OnExecuteTimelineAsObservable()
            .Subscribe([this](const ExecuteTimelineEvent& e) {
                OnTimelinePlay(std::get<0>(e), std::get<1>(e), std::get<2>(e), std::get<3>(e)).Forget();
            })
            .AddTo(*this);
        timeline->OnForceReceiveEventAsObservable()
            .Subscribe([this](const ExecuteTimelineEvent& e) {
                OnForceReceiveEventInvoke(std::get<0>(e), std::get<1>(e), std::get<2>(e));
            })
            .AddTo(*this);
    }
}

void ClipDirectorView::OnDestroy() {
    if (m_defaultTimelineCanceller) m_defaultTimelineCanceller->Cancel();
    m_defaultScopes.clear();
}

namespace {

void Complete(ITaskHandler* handle) {
    if (handle && !handle->IsCompleted()) handle->DoComplete();
}

// What a play's per-frame check reads: nothing until its director plays, then whether the director
// still runs and its request still holds the view.
struct PlayWatch {
    Engine::Handle<Engine::ClipDirector> director;
    std::shared_ptr<Engine::CancellationTokenSource> source;
    bool playing = false;
    bool abandoned = false;

    bool IsOver() const {
        if (abandoned) return true;
        if (!playing) return false;
        auto* d = director.Get();
        return !d || !d->IsGraphValid() || source->IsCancellationRequested();
    }
};

Engine::Task<> WatchPlay(std::shared_ptr<PlayWatch> watch, Engine::CancellationToken ct) {
    auto wait = Engine::WaitUntil([w = watch.get()] { return w->IsOver(); }, ct);
    co_await wait;
}

}  // namespace

Engine::Task<> ClipDirectorView::OnPrepareCard(std::string cardID, ITaskHandler* handle) {
    if (auto* face = m_cutinCardUIImage.Get()) {
        // The battle waits on the handle: a face that could not be set up still lets the card go on.
        try {
            auto setup = face->SetupTask(std::move(cardID), 1);
            co_await setup;
        } catch (const Engine::OperationCanceledError&) {
            Complete(handle);
            throw;
        } catch (const std::exception& e) {
            Engine::Log::Exception(e);
        }
    }
    Complete(handle);
}

Engine::Task<> ClipDirectorView::OnPrepareTimeline(CameraTimelineInfo* request, ITaskHandler* handle) {
    auto* spawner = m_cameraTimelineSpawner.Get();
    const std::string name = request->AssetAddress();
    if (!spawner || name.empty() || spawner->HasCameraTimeline(name)) {
        Complete(handle);
        co_return;
    }
    // The battle waits on the handle: a load that failed still completes it.
    auto spawn = TrySpawn(name, true);
    auto scope = co_await spawn;
    if (scope && !scope->ClipDirector()) Engine::Log::Error("ClipDirectorView > no such camera timeline: " + name);
    Complete(handle);
}

Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> ClipDirectorView::TrySpawn(std::string name, bool logError) {
    std::unique_ptr<ExecuteCameraTimelineScope> scope;
    auto* spawner = m_cameraTimelineSpawner.Get();
    if (!spawner) co_return scope;
    try {
        auto spawn = spawner->SpawnAsync(name);
        scope = co_await spawn;
    } catch (const std::exception& e) {
        if (logError) Engine::Log::Error("ClipDirectorView > camera timeline not loaded: " + name + " (" + e.what() + ")");
    }
    co_return scope;
}

TemporaryMembers ClipDirectorView::ApplyTargetGroup(const CameraTimelineInfo& request) {
    TemporaryMembers members(m_vircamTargetsGroup.Get());
    if (!m_targetLookup) return members;
    auto add = [&](const IToken* token) {
        if (!token) return;
        if (auto* target = m_targetLookup(token->Guid())) members.Add(target->StandardPoint(), 1.0f, target->Radius());
    };
    for (const IToken* token : request.TargetTokens()) add(token);
    // A shot that names no target (the partner's win) frames the combatants acting in it: an empty
    // group would keep whatever the last shot framed, or the field's centre in a battle resumed at its
    // reward, where the pushed-in partner then stood half out beside the reward panel.
    if (request.TargetTokens().empty())
        for (const auto& entry : request.Events())
            if (const auto* reaction = dynamic_cast<const ReceiveTokenReactionEvent*>(entry.event))
                add(reaction->Reaction().Token());
    return members;
}

Engine::Task<> ClipDirectorView::WaitUncoveredTask() {
    if (m_uncovered) co_return;
    // The battle counts as started, and the scene's loading cover goes, just before its entry is
    // asked for: the entry waits until the cover has gone, or it would play unseen beneath it.
    Engine::Handle<Wipe::WipeManager> wipes(Wipe::WipeManager::TryInstance());
    if (wipes && wipes->HasCurrentWipe()) {
        auto gone = Engine::WaitUntil([&wipes] { return !wipes || !wipes->HasCurrentWipe(); }, DestroyToken());
        co_await gone;
    }
    m_uncovered = true;
}

Engine::Task<> ClipDirectorView::OnTimelinePlay(CameraTimelineInfo* request, ITaskHandler* handle,
                                                const PlayDirectorCallback* callback, bool isFirstReaction) {
    if (!m_uncovered) {
        auto uncovered = WaitUncoveredTask();
        co_await uncovered;
    }
    const std::string name = request->AssetAddress();
    ZELT_LOG_INFO("<color=yellow>ClipDirectorView > play: " + name + "</color>");
    auto* spawner = m_cameraTimelineSpawner.Get();
    std::unique_ptr<ExecuteCameraTimelineScope> scope;
    // A reaction without a camera shot asks with no name: its events fire and it is over.
    if (name.empty()) spawner = nullptr;
    std::shared_ptr<PlayWatch> watch;
    Engine::Task<> watched;
    if (spawner) {
        auto spawn = TrySpawn(name, true);
        // The shot's per-frame check waits from now on, ahead of the model's wait on the handle: in the
        // frame the director stops, the handle is complete before the model looks at it.
        watch = std::make_shared<PlayWatch>();
        watched = WatchPlay(watch, DestroyToken());
        scope = co_await spawn;
    }
    auto* director = scope ? scope->ClipDirector() : nullptr;
    if (!director) {
        if (watch) watch->abandoned = true;
        if (spawner && scope) Engine::Log::Error("ClipDirectorView > no such camera timeline: " + name);
        // Nothing plays: the reactions still show on their combatants and the other events run.
        if (callback && *callback) (*callback)();
        const auto events = request->Events();
        for (const auto& entry : events) {
            auto* reaction = dynamic_cast<ReceiveTokenReactionEvent*>(entry.event);
            if (reaction && reaction->Reaction().Token())
                reaction->Reaction().Token()->PlayReactionTask(reaction->Reaction(), DestroyToken()).Forget();
            else if (entry.event)
                entry.event->ForceInvoke(DestroyToken()).Forget();
        }
        Complete(handle);
        co_return;
    }
    // The newer request ends the older at the older's next frame check.
    if (m_tokenSource) m_tokenSource->Cancel();
    auto source = std::make_shared<Engine::CancellationTokenSource>();
    m_tokenSource = source;
    if (auto* r = scope->Receivers().ReactionReceiver.Get()) r->UpdateReactionData(request, isFirstReaction ? source : nullptr);
    if (auto* r = scope->Receivers().VoiceReceiver.Get()) r->UpdateReactionData(request, isFirstReaction ? source : nullptr);
    TemporaryMembers members = ApplyTargetGroup(*request);
    // Events no marker receiver plays (a defeat) run as the shot starts, as without a timeline.
    const auto events = request->Events();
    for (const auto& entry : events)
        if (entry.event && !dynamic_cast<ReceiveTokenReactionEvent*>(entry.event) &&
            !dynamic_cast<ReceiveTokenVoiceEvent*>(entry.event) && !dynamic_cast<ReceiveParticleEffectEvent*>(entry.event))
            entry.event->ForceInvoke(DestroyToken()).Forget();

    StopDefaultTimeline();
    watch->director = Engine::Handle<Engine::ClipDirector>(director);
    watch->source = source;
    watch->playing = true;
    director->SetTime(0.0);
    director->Play();
    if (callback && *callback) (*callback)();
    std::exception_ptr error;
    try {
        co_await watched;
        if (source->IsCancellationRequested())
            ZELT_LOG_INFO("<color=yellow>ClipDirectorView > cancelled: " + name + "</color>");
    } catch (const Engine::OperationCanceledError&) {
        ZELT_LOG_INFO("<color=yellow>ClipDirectorView > cancelled: " + name + "</color>");
    } catch (...) {
        error = std::current_exception();
    }
    Complete(handle);
    ZELT_LOG_INFO("<color=yellow>ClipDirectorView > end: " + name + "</color>");
    if (m_tokenSource == source) m_tokenSource.reset();
    members.Dispose();
    scope->Dispose();
    if (error) std::rethrow_exception(error);
}

void ClipDirectorView::OnForceReceiveEventInvoke(CameraTimelineInfo* request, ITaskHandler* handle,
                                                 const PlayDirectorCallback* callback) {
    if (callback && *callback) (*callback)();
    // A copy: an invoked event may end the request.
    const auto events = request->Events();
    for (const auto& entry : events)
        if (entry.event) entry.event->ForceInvoke(DestroyToken()).Forget();
    Complete(handle);
}

void ClipDirectorView::OnRegisterDefaultTimelines(const std::string& names) {
    ZELT_LOG_INFO("DefaultTimelinePlay:[" + names + "]");
    std::vector<std::string> list;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = names.find(',', start);
        list.push_back(names.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    m_defaultTimelineNames = std::move(list);
    m_defaultTimelineCurrentIndex = -1;
}

std::string ClipDirectorView::UpdateDefaultTimeline() {
    const auto& names = *m_defaultTimelineNames;
    std::string shortName;
    if (m_defaultTimelineCurrentIndex < 0) {
        shortName = m_startDefaultTimelineShortName;
        m_defaultTimelineCurrentIndex = static_cast<int>(names.size()) - 1;
    } else {
        m_defaultTimelineCurrentIndex = (m_defaultTimelineCurrentIndex + 1) % static_cast<int>(names.size());
        shortName = names[static_cast<std::size_t>(m_defaultTimelineCurrentIndex)];
    }
    return k_defaultTimelinePrefix + shortName;
}

Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> ClipDirectorView::GetNextTimelineScope() {
    const std::string name = UpdateDefaultTimeline();
    auto spawn = TrySpawn(name, false);
    auto scope = co_await spawn;
    if (!scope || !scope->ClipDirector()) {
        ZELT_LOG_WARNING("DefaultTimelinePlay:cannot find `" + name + "`");
        co_return nullptr;
    }
    co_return scope;
}

Engine::Task<> ClipDirectorView::PlayDefaultTimelineCue(std::unique_ptr<ExecuteCameraTimelineScope> scope) {
    if (!m_defaultTimelineNames || m_defaultTimelineNames->empty()) co_return;
    if (!scope) {
        auto next = GetNextTimelineScope();
        scope = co_await next;
        if (!scope) co_return;
    }
    StopDefaultTimeline();
    auto* director = scope->ClipDirector();
    m_defaultTimelineDirector = Engine::Handle<Engine::ClipDirector>(director);
    director->Play();
    // One open scope per default director keeps it active for the battle.
    auto& kept = m_defaultScopes[director];
    if (!kept) kept = std::move(scope);
    auto canceller = std::make_shared<Engine::CancellationTokenSource>();
    m_defaultTimelineCanceller = canceller;
    auto following = GetNextTimelineScope();
    auto nextScope = co_await following;
    if (canceller->IsCancellationRequested()) co_return;
    try {
        Engine::Handle<Engine::ClipDirector> watched(director);
        auto wait = Engine::WaitWhile(
            [watched, canceller] {
                auto* d = watched.Get();
                return d && d->IsPlaying() && !canceller->IsCancellationRequested();
            },
            DestroyToken());
        co_await wait;
    } catch (const Engine::OperationCanceledError&) {
        co_return;
    }
    if (canceller->IsCancellationRequested()) co_return;
    // The next link runs on its own, so that a long idle spell never nests its waits.
    PlayDefaultTimelineCue(std::move(nextScope)).Forget();
}

void ClipDirectorView::StopDefaultTimeline() {
    if (!m_defaultTimelineCanceller) return;
    m_defaultTimelineCanceller->Cancel();
    if (auto* director = m_defaultTimelineDirector.Get()) director->Stop();
}

}  // namespace Zelt::App::Battle::Direction
