/*
 * Plays a camera timeline from spawn to clean-up in one coroutine, OnTimelinePlay, which sets up
 * the director, adds the models to the target groups and waits frame by frame until the director
 * stops. Meanwhile the receiver on the director's node looks up each reaction marker in the
 * request and starts the matching token timelines. The request is held by raw pointer, so it must
 * outlive the play.
 */
#include "debug/battle/AnimationCheckDirector.h"

#include <exception>

#include "debug/battle/AnimationCheck.h"
#include "engine/runtime/Log.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Waits.h"

namespace Zelt::App::DebugTools::AnimationCheck {

using Battle::Direction::TokenReactionMarker;
using Battle::Direction::TokenVircamTargetGroupView;

void CheckTimelineEvent::Play(const Engine::PlayableRef& origin, std::shared_ptr<TokenReactionMarker> marker) {
    if (!m_view) return;
    m_view->LoadAndPlayTask(m_timelineName, origin, std::move(marker)).Forget();
}

void CheckDefeatTimelineEvent::Play() { PlayTask().Forget(); }

Engine::Task<> CheckDefeatTimelineEvent::PlayTask() {
    // co_await is not allowed inside a catch handler, so the failure is only noted there and
    // "lose" is awaited after it.
    bool failed = false;
    try {
        co_await Play("dead");
    } catch (const Engine::OperationCanceledError&) {
        // A cancelled "dead" ends the defeat without trying "lose".
        co_return;
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) co_await Play("lose");
}

Engine::Task<> CheckDefeatTimelineEvent::Play(std::string timelineName) {
    if (!m_view) co_return;
    co_await m_view->LoadAndPlayTask(std::move(timelineName), {}, nullptr);
}

void PlayTokenTimelineReceiver::OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                                         const Engine::NotifyContext& context) {
    (void)context;
    if (!m_cameraTimelineInfo) return;
    // Markers of other kinds on the same director come out null here and are ignored.
    auto reaction = std::dynamic_pointer_cast<TokenReactionMarker>(marker);
    // The spawner's preload twin, shortly before the authored marker, is for loading, not for playing.
    if (!reaction || reaction->IsPreload()) return;
    // A copy: a started timeline may change the request's list. The delays are not applied.
    const auto events = m_cameraTimelineInfo->Events();
    for (const auto& entry : events) {
        if (entry.markerIndex != reaction->Index()) continue;
        if (auto* check = dynamic_cast<CheckTimelineEvent*>(entry.event)) check->Play(origin, reaction);
    }
}

void CheckDirectorView::SetParts(Battle::Direction::CameraTimelineSpawner* spawner, Engine::TargetGroup* vircamTargets,
                                 Engine::TargetGroup* aliveTokens, Engine::TargetGroup* enemies) {
    m_cameraTimelineSpawner = Engine::Handle<Battle::Direction::CameraTimelineSpawner>(spawner);
    m_vircamTargetsGroup = Engine::Handle<Engine::TargetGroup>(vircamTargets);
    m_aliveTokensGroup = Engine::Handle<Engine::TargetGroup>(aliveTokens);
    m_enemiesGroup = Engine::Handle<Engine::TargetGroup>(enemies);
}

void CheckDirectorView::Setup() {
    if (auto* spawner = m_cameraTimelineSpawner.Get()) spawner->SetupWithoutBattle();
}

AppliedTargets CheckDirectorView::ApplyTargetGroup(const std::vector<CheckTarget>& targets) {
    AppliedTargets applied{Battle::Direction::TemporaryMembers(m_aliveTokensGroup.Get()),
                           Battle::Direction::TemporaryMembers(m_vircamTargetsGroup.Get()),
                           Battle::Direction::TemporaryMembers(m_enemiesGroup.Get())};
    for (const auto& target : targets) {
        auto* node = target.node.Get();
        auto* view = node ? node->GetComponent<TokenVircamTargetGroupView>() : nullptr;
        const auto groups = TargetGroups({node != nullptr, target.hasTimeline, target.isEnemy}, view != nullptr);
        // alive is true only when both the node and its group view exist, so view can be used
        // below without another test.
        if (!groups.alive) continue;
        auto& point = view->StandardPoint();
        applied.alive.Add(point, 1.0f, view->Radius());
        if (groups.targets) applied.targets.Add(point, 1.0f, view->Radius());
        if (groups.enemies) applied.enemies.Add(point, 1.0f, view->Radius());
    }
    return applied;
}

Engine::Task<> CheckDirectorView::OnTimelinePlay(Battle::CameraTimelineInfo* reactionInfo, std::vector<CheckTarget> targets) {
    const std::string name = reactionInfo->AssetAddress();
    ZELT_LOG_INFO("<color=yellow>ClipDirectorView > タイムライン再生：" + name + "</color>");
    auto* spawner = m_cameraTimelineSpawner.Get();
    std::unique_ptr<Battle::Direction::ExecuteCameraTimelineScope> scope;
    if (spawner) {
        // A name the catalogue does not hold fails its load: for the checker that is a camera without director.
        try {
            scope = co_await spawner->SpawnAsync(name);
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (const std::exception&) {
            scope = nullptr;
        }
    }
    auto* director = scope ? scope->ClipDirector() : nullptr;
    // A missing spawner ends here too, because scope is then still null.
    if (!director) {
        Engine::Log::Error("存在しないカメラのTimelineです。" + name);
        co_return;
    }
    AppliedTargets applied;
    // An exception of the play is kept until the clean-up below has run, so success and failure
    // share one clean-up, and is then rethrown to the caller.
    std::exception_ptr failure;
    try {
        // The wait below ends only when the director stops playing, so the wrap mode is set to
        // None before the start.
        if (director->WrapMode() != Engine::DirectorWrapMode::None) director->SetWrapMode(Engine::DirectorWrapMode::None);
        auto& node = director->GetNode();
        auto* receiver = node.GetComponent<PlayTokenTimelineReceiver>();
        if (!receiver) receiver = &node.AddComponent<PlayTokenTimelineReceiver>();
        // A receiver already on the node may still point to the request of an earlier play, so it
        // is set again each time.
        receiver->Setup(reactionInfo);
        m_lastDirector = Engine::Handle<Engine::ClipDirector>(director);
        // The models join before the director starts, so the groups are filled from the first
        // frame.
        applied = ApplyTargetGroup(targets);
        director->SetTime(0.0);
        director->Play();
        const auto& timeline = director->GetTimeline();
        // One marker of any kind is enough to skip this: the starts are then left to the receiver,
        // even if no event has that marker's index.
        if (timeline && HasNoMarkers(*timeline)) {
            const auto events = reactionInfo->Events();
            for (const auto& entry : events)
                if (auto* check = dynamic_cast<CheckTimelineEvent*>(entry.event)) check->Play({}, nullptr);
        }
        while (director->IsPlaying()) co_await Engine::NextFrame();
    } catch (...) {
        failure = std::current_exception();
    }
    ZELT_LOG_INFO("<color=yellow>ClipDirectorView > タイムライン終了：" + name + "</color>");
    applied.alive.Dispose();
    applied.targets.Dispose();
    applied.enemies.Dispose();
    // scope cannot be null here, since the director was taken from it. It goes last, after the
    // models have left the groups.
    scope->Dispose();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::DebugTools::AnimationCheck
