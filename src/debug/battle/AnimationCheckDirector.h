#pragma once
// The animation checker's play of one camera timeline without a battle: the battle's spawner makes the
// camera director, the checker's models join the camera's target groups for the play, and the
// director's reaction markers start the token timelines chosen for the models.

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/CameraTimelineInfo.h"
#include "battle_view/direction/CameraTargetGroups.h"
#include "battle_view/direction/CameraTimelineSpawner.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "engine/anim/ClipDirector.h"
#include "engine/render/TargetGroup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::DebugTools::AnimationCheck {

// What the checker needs of a model's token timeline view: play the named token timeline, following the
// camera's time when a marker started it (origin and marker given), else on its own.
class ITokenTimelinePlayer {
public:
    virtual ~ITokenTimelinePlayer() = default;
    virtual Engine::Task<> LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin,
                                           std::shared_ptr<Battle::Direction::TokenReactionMarker> marker) = 0;
};

// Starts the chosen token timeline of one model.
class CheckTimelineEvent final : public Battle::ReceiveEvent {
public:
    CheckTimelineEvent(std::string timelineName, ITokenTimelinePlayer* view)
        : m_view(view), m_timelineName(std::move(timelineName)) {}
    // Started without being awaited: the camera's play does not wait for its models.
    void Play(const Engine::PlayableRef& origin, std::shared_ptr<Battle::Direction::TokenReactionMarker> marker);
    const std::string& TimelineName() const { return m_timelineName; }

private:
    ITokenTimelinePlayer* m_view;
    std::string m_timelineName;
};

// An enemy's defeat: "dead", falling back to "lose". Registered with the row, but no marker starts it.
class CheckDefeatTimelineEvent final : public Battle::ReceiveEvent {
public:
    explicit CheckDefeatTimelineEvent(ITokenTimelinePlayer* view) : m_view(view) {}
    void Play();
    Engine::Task<> PlayTask();
    Engine::Task<> Play(std::string timelineName);

private:
    ITokenTimelinePlayer* m_view;
};

// On the camera director's node: a reaction marker starts the check events of its index.
class PlayTokenTimelineReceiver final : public Engine::Component, public Engine::IMarkerReceiver {
public:
    static constexpr bool kCloneable = false;
    void Setup(Battle::CameraTimelineInfo* request) { m_cameraTimelineInfo = request; }
    void OnNotify(const Engine::PlayableRef& origin, const std::shared_ptr<Engine::Marker>& marker,
                  const Engine::NotifyContext& context) override;

private:
    Battle::CameraTimelineInfo* m_cameraTimelineInfo = nullptr;
};

// One model of a row as the view takes it.
struct CheckTarget {
    Engine::Handle<Engine::SceneNode> node;
    bool hasTimeline = false;
    bool isEnemy = false;
};

// The additions of one play to the three groups; leaving removes them.
struct AppliedTargets {
    Battle::Direction::TemporaryMembers alive, targets, enemies;
};

class CheckDirectorView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void SetParts(Battle::Direction::CameraTimelineSpawner* spawner, Engine::TargetGroup* vircamTargets,
                  Engine::TargetGroup* aliveTokens, Engine::TargetGroup* enemies);
    // The spawner without a battle: nothing preloaded.
    void Setup();
    AppliedTargets ApplyTargetGroup(const std::vector<CheckTarget>& targets);
    // Ends when the director has stopped (or at once, with an error line, for a name without director).
    Engine::Task<> OnTimelinePlay(Battle::CameraTimelineInfo* reactionInfo, std::vector<CheckTarget> targets);
    // The director of the play in progress or of the last one, or nullptr (the timeline view shows it).
    Engine::ClipDirector* LastDirector() const { return m_lastDirector.Get(); }

private:
    Engine::Handle<Battle::Direction::CameraTimelineSpawner> m_cameraTimelineSpawner;
    Engine::Handle<Engine::TargetGroup> m_vircamTargetsGroup, m_aliveTokensGroup, m_enemiesGroup;
    Engine::Handle<Engine::ClipDirector> m_lastDirector;
};

}  // namespace Zelt::App::DebugTools::AnimationCheck
