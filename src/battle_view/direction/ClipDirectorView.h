#pragma once
// Plays the battle's camera timelines for the model: a play request spawns its timeline, points the
// director's receivers at the request, frames its targets and completes its handle when the director
// stops or a newer request has cancelled it (at that request's next frame check). With the skip flag on,
// a request only fires its events. Between requests the idle chain plays the default timelines
// ("Timeline_bt_Pcam_" + the spawn record's short names, from "P0") one after the other. A card about
// to be used is set on the cut-in card face first, which card-use timelines show by its node's name.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/TimelineExecuteAction.h"
#include "battle/view/ViewContract.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "engine/render/TargetGroup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "ui/faces/CommonCardUIImage.h"

namespace Zelt::App::Battle::Direction {

class ClipDirectorView final : public Engine::Component, public View::Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_defaultTimelinePrefix = "Timeline_bt_Pcam_";
    // The cut-in face's node: timelines' control clips find it by this name.
    static constexpr const char* k_cutinCardNodeName = "CutinCardUIImage";

    // A combatant's camera target by guid, or nullptr when it has no view.
    using TargetLookup = std::function<TokenVircamTargetGroupView*(const std::string& guid)>;

    void SetParts(CameraTimelineSpawner* spawner, Engine::TargetGroup* targets, TargetLookup lookup);
    // The face that card-use timelines show; without one a prepare request completes at once.
    void SetCutinCard(UI::CommonCardUIImage* face) { m_cutinCardUIImage = Engine::Handle<UI::CommonCardUIImage>(face); }
    UI::CommonCardUIImage* CutinCard() const { return m_cutinCardUIImage.Get(); }
    void Setup(IManageableBattleAction& manageable) override;

    Engine::Task<> OnPrepareCard(std::string cardID, ITaskHandler* handle);
    Engine::Task<> OnPrepareTimeline(CameraTimelineInfo* request, ITaskHandler* handle);
    Engine::Task<> OnTimelinePlay(CameraTimelineInfo* request, ITaskHandler* handle,
                                  const PlayDirectorCallback* callback, bool isFirstReaction);
    void OnForceReceiveEventInvoke(CameraTimelineInfo* request, ITaskHandler* handle,
                                   const PlayDirectorCallback* callback);

    void OnRegisterDefaultTimelines(const std::string& names);
    std::string UpdateDefaultTimeline();
    Engine::Task<> PlayDefaultTimelineCue(std::unique_ptr<ExecuteCameraTimelineScope> scope = nullptr);
    void StopDefaultTimeline();
    Engine::ClipDirector* DefaultTimelineDirector() const { return m_defaultTimelineDirector.Get(); }
    // The request that plays, or nullptr.
    bool IsPlayingRequest() const { return m_tokenSource != nullptr; }

    TemporaryMembers ApplyTargetGroup(const CameraTimelineInfo& request);

protected:
    void OnDestroy() override;

private:
    Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> GetNextTimelineScope();
    // The spawn's scope, or nothing (and, when asked, an error line) when the load failed.
    Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> TrySpawn(std::string name, bool logError);
    // Until the battle's first shot: waits while a wipe covers the screen.
    Engine::Task<> WaitUncoveredTask();

    Engine::Handle<CameraTimelineSpawner> m_cameraTimelineSpawner;
    Engine::Handle<Engine::TargetGroup> m_vircamTargetsGroup;
    TargetLookup m_targetLookup;
    std::string m_startDefaultTimelineShortName = "P0";
    Engine::Handle<UI::CommonCardUIImage> m_cutinCardUIImage;
    std::shared_ptr<Engine::CancellationTokenSource> m_tokenSource;
    Engine::Handle<Engine::ClipDirector> m_defaultTimelineDirector;
    std::optional<std::vector<std::string>> m_defaultTimelineNames;
    int m_defaultTimelineCurrentIndex = 0;
    // The screen has been seen uncovered since the battle's views were set up.
    bool m_uncovered = false;
    std::shared_ptr<Engine::CancellationTokenSource> m_defaultTimelineCanceller;
    // Default scopes stay open for the battle; the chain reuses their directors.
    std::map<const Engine::ClipDirector*, std::unique_ptr<ExecuteCameraTimelineScope>> m_defaultScopes;
};

}  // namespace Zelt::App::Battle::Direction
