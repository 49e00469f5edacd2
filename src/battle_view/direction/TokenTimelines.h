#pragma once
// A combatant model's own timelines. The director cache turns a timeline name into a loaded, bound
// director under the model (its own folder first, else the folder common to all characters) and keeps
// it for the battle. The player serves the model's requests one at a time in arrival order, restarts
// the director of each and watches it until it ends or a newer request comes; a play started by a
// camera timeline's marker follows that timeline's clock. A name without a timeline asset plays the
// flat hop of the sprite instead.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/timeline/TimelineBinding.h"
#include "engine/anim/ClipDirector.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/runtime/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::Direction {

// One timeline name of one model: its director, on an object of its own under the model.
class TimelineDirectorHandle {
public:
    Engine::ClipDirector* Director() const { return m_director.Get(); }
    // Held while the timeline loads; a second request for the name waits until it is free.
    bool IsLoading() const { return m_loading; }
    // Why the load failed (a broken asset); empty when it did not or when the name has no asset. A
    // failed handle keeps a director without timeline.
    const std::string& Error() const { return m_error; }
    const std::vector<Engine::AssetHandle<Engine::TextAsset>>& OperationHandles() const { return m_loads; }
    void ReleaseOperationHandle();

private:
    friend class TimelineDirectorCache;
    void BindSceneObjects(Engine::SceneNode& base, const ZeltKit::TimelineBinding* binding);
    void BindControlTrackClips(Engine::SceneNode& base, const ZeltKit::TimelineBinding* binding);

    Engine::Handle<Engine::ClipDirector> m_director;
    std::vector<Engine::AssetHandle<Engine::TextAsset>> m_loads;
    std::string m_error;
    bool m_loading = false;
};

class TimelineDirectorCache final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    static constexpr const char* k_commonTimelinePrefix = "CommonCharacterTimelines";

    void Setup(std::string addressPrefix, std::vector<Engine::SceneNode*> targetObjects);
    // The handle of the name, loaded the first time. Never fails: a load that fails leaves a handle
    // with an error and no timeline, returned at once to every later request.
    Engine::Task<TimelineDirectorHandle*> GetTask(std::string timelineName);
    // The address the name loads from: the model's folder when the catalogue has it there, else the
    // common folder.
    std::string AddressOf(std::string_view timelineName) const;
    // Whether the name has a timeline asset for this model at either address.
    bool HasTimeline(std::string_view timelineName) const;
    static bool ContainsKey(std::string_view key);
    void ReleaseOperationHandles();

    const std::string& AddressPrefix() const { return m_addressPrefix; }
    const std::map<std::string, std::unique_ptr<TimelineDirectorHandle>, std::less<>>& Cache() const { return m_cache; }
    // The base object the timelines bind to: the first target object, else the cache's own node.
    Engine::SceneNode& BaseObject() const;
    // The node the relative path names below base, or nullptr (logged).
    static Engine::SceneNode* GetNodeFromRelativePath(std::string_view path, Engine::SceneNode& base);

protected:
    void OnDestroy() override { ReleaseOperationHandles(); }

private:
    Engine::Task<> LoadTimelineTask(TimelineDirectorHandle& handle, std::string address);

    std::string m_addressPrefix;
    std::vector<Engine::Handle<Engine::SceneNode>> m_targetObjects;
    std::map<std::string, std::unique_ptr<TimelineDirectorHandle>, std::less<>> m_cache;
};

class TokenTimelineEventView;

// A request that LoadTask let to the head of its model's queue. It blocks the model's later requests
// until it is played or dropped: dropping it unplayed (a caller cancelled between load and play)
// takes it out of the queue, so no model's queue is ever left wedged.
class TokenTimelineRequest {
public:
    TokenTimelineRequest() = default;
    TokenTimelineRequest(TokenTimelineEventView* player, std::uint64_t id);
    TokenTimelineRequest(TokenTimelineRequest&& other) noexcept;
    TokenTimelineRequest& operator=(TokenTimelineRequest&& other) noexcept;
    TokenTimelineRequest(const TokenTimelineRequest&) = delete;
    TokenTimelineRequest& operator=(const TokenTimelineRequest&) = delete;
    ~TokenTimelineRequest() { Drop(); }

    // 0: no request (an empty name or a preload).
    std::uint64_t Id() const { return m_id; }
    explicit operator bool() const { return m_id != 0; }
    // Leaves the queue now.
    void Drop();

private:
    Engine::Handle<TokenTimelineEventView> m_player;
    std::uint64_t m_id = 0;
};

class TokenTimelineEventView final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    // How long the flat hop lasts that stands in for a name without timeline.
    static float PlaySeconds();
    static void SetPlaySeconds(float seconds);  // tests shorten or lengthen a play

    void SetTimelinePrefix(std::string prefix) { m_timelinePrefix = std::move(prefix); }
    void SetTargetObjects(std::vector<Engine::SceneNode*> targets);
    TimelineDirectorCache& DirectorCache();

    Engine::Task<TokenTimelineRequest> LoadTask(std::string timelineName, bool isPreload);
    // origin: the camera timeline whose marker, at markerTime, started the play (invalid when none); the
    // play follows its clock. The marker's time is taken, not the marker: the camera's preload markers
    // come and go.
    Engine::Task<> PlayTask(TokenTimelineRequest request, std::string timelineName, Engine::PlayableRef origin = {},
                            std::optional<double> markerTime = std::nullopt,
                            Engine::DirectorWrapMode wrapMode = Engine::DirectorWrapMode::None);
    // The marker is read at once.
    Engine::Task<> LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin = {},
                                   const Engine::Marker* marker = nullptr,
                                   Engine::DirectorWrapMode wrapMode = Engine::DirectorWrapMode::None);

    const std::list<std::uint64_t>& TaskList() const { return m_taskList; }
    // Plays started, timelines and hops alike.
    int PlayedCount() const { return m_played; }
    int HopCount() const { return m_hops; }

private:
    friend class TokenTimelineRequest;
    void Remove(std::uint64_t id);
    // Deactivates the objects of this model's directors that have stopped.
    void SleepStoppedDirectors();
    Engine::Task<> Hop(std::uint64_t watch);

    std::string m_timelinePrefix;
    std::vector<Engine::Handle<Engine::SceneNode>> m_targetObjects;
    Engine::Handle<TimelineDirectorCache> m_cache;
    std::list<std::uint64_t> m_taskList;
    std::uint64_t m_nextId = 0;
    // Bumped to end the watch of the running play.
    std::uint64_t m_watch = 0;
    int m_played = 0;
    int m_hops = 0;
    Engine::Vector3 m_home;
    bool m_hasHome = false;
};

}  // namespace Zelt::App::Battle::Direction
