/*
 * Plays a model's named timelines, one request at a time, and lets the model hop when it has none
 * of that name. LoadTask queues a request and gets the director from the cache, which loads and
 * binds each name once; PlayTask then owns the request and runs the director. Two shared values
 * steer this: the task list, whose front may proceed, and the watch number, which a newer play
 * advances to make an older one stop following its director. Target objects and prefix must be set
 * before the first load, since the cache takes them when it is first fetched.
 */
#include "battle_view/direction/TokenTimelines.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "battle_view/direction/TimelineMarkers.h"
#include "core/timeline/TimelineRepeatController.h"
#include "core/util/SceneNodeExtensions.h"
#include "engine/anim/Timeline.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Transform.h"
#include "engine/task/Waits.h"
#include "sound_settings/sound/SoundMarkers.h"

namespace Zelt::App::Battle::Direction {

namespace {

// One value for all players, used as the length of the hop; it does not affect real timelines.
float& PlaySecondsRef() {
    static float seconds = 0.5f;
    return seconds;
}

constexpr float k_hopHeight = 24.0f;

// Decides which outputs use up a path of the binding record. With outputs Animator, some other
// type, SceneNode, the record's first path goes to the Animator and its second to the SceneNode,
// so changing this filter shifts the bindings.
bool IsBindableOutput(const Engine::TimelineOutput& output) {
    return output.track && !output.track->IsMuted() &&
           (output.targetType == "Animator" || output.targetType == "SceneNode");
}

}  // namespace

// ---- director cache ----

void TimelineDirectorHandle::ReleaseOperationHandle() {
    for (auto& load : m_loads) load.Release();
}

// The director must already have its timeline. Without a record, each bindable output goes to the
// base object.
void TimelineDirectorHandle::BindSceneObjects(Engine::SceneNode& base, const ZeltKit::TimelineBinding* binding) {
    auto& director = *m_director.Get();
    // Failed lookups are kept as null entries, so that later paths stay matched with their
    // outputs.
    std::vector<Engine::SceneNode*> resolved;
    if (binding)
        for (const auto& path : binding->m_sceneObjectPaths)
            resolved.push_back(TimelineDirectorCache::GetNodeFromRelativePath(path, base));
    std::size_t i = 0;
    for (const auto& output : director.GetTimeline()->Outputs()) {
        if (!IsBindableOutput(output)) continue;
        // A path that cannot be resolved, or a record short of paths, leaves the output on the base
        // object: never bound to nothing.
        Engine::SceneNode* target = &base;
        if (binding && i < resolved.size() && resolved[i]) target = resolved[i];
        director.Bind(*output.track, target);
        ++i;
    }
}

// Gives control clips their parent objects by position: the record's entry n belongs to the n-th
// unmuted control track, and its parents follow the clips in order of start time. Muted tracks
// take no entry.
void TimelineDirectorHandle::BindControlTrackClips(Engine::SceneNode& base, const ZeltKit::TimelineBinding* binding) {
    auto& director = *m_director.Get();
    std::size_t trackNumber = 0;
    for (const auto* track : director.GetTimeline()->OutputTracks()) {
        if (track->Kind() != Engine::TrackKind::Control || track->IsMuted()) continue;
        const std::vector<std::string>* parents = nullptr;
        if (binding && trackNumber < binding->m_properties.size()) parents = &binding->m_properties[trackNumber].m_clipParents;
        ++trackNumber;
        std::vector<const Engine::TimelineClip*> clips;
        for (const auto& clip : track->Clips()) clips.push_back(&clip);
        // Pointers are sorted, which leaves the track's own order alone, and clips with equal
        // starts keep that order. Clips authored at 2.0 and 0.5 seconds take the second and the
        // first parent.
        std::stable_sort(clips.begin(), clips.end(), [](auto* a, auto* b) { return a->start < b->start; });
        std::size_t clipNumber = 0;
        for (const auto* clip : clips) {
            if (clip->kind != "control") continue;
            Engine::SceneNode* target = &base;
            if (parents && clipNumber < parents->size())
                if (auto* found = TimelineDirectorCache::GetNodeFromRelativePath((*parents)[clipNumber], base))
                    target = found;
            // Counted before the name check: a control clip without an exposed name still uses up
            // its parent.
            ++clipNumber;
            if (!clip->exposedName.empty()) director.SetExposed(clip->exposedName, target);
        }
    }
}

// Replaces the prefix and targets for later loads; directors already in the cache keep their
// bindings.
void TimelineDirectorCache::Setup(std::string addressPrefix, std::vector<Engine::SceneNode*> targetObjects) {
    m_addressPrefix = std::move(addressPrefix);
    m_targetObjects.clear();
    for (auto* target : targetObjects) m_targetObjects.emplace_back(target);
}

Engine::SceneNode& TimelineDirectorCache::BaseObject() const {
    // A player added at run time has no target objects: its model binds to itself.
    if (!m_targetObjects.empty())
        if (auto* base = m_targetObjects.front().Get()) return *base;
    return GetNode();
}

bool TimelineDirectorCache::ContainsKey(std::string_view key) { return Engine::Stowage::Locate<Engine::Asset>(key); }

// The model's own timeline wins over the common one. The common address is returned without a
// check, so callers must still look whether an asset is there.
std::string TimelineDirectorCache::AddressOf(std::string_view timelineName) const {
    std::string own = m_addressPrefix + "/" + std::string(timelineName) + ".playable";
    if (ContainsKey(own)) return own;
    return std::string(k_commonTimelinePrefix) + "/" + std::string(timelineName) + ".playable";
}

bool TimelineDirectorCache::HasTimeline(std::string_view timelineName) const {
    return !timelineName.empty() && ContainsKey(AddressOf(timelineName));
}

// Descends one child name per segment and takes the first child that matches. For "A/B" it looks
// for A under the base, then B under A. The path has no leading base name, and a missing step logs
// an error and gives null.
Engine::SceneNode* TimelineDirectorCache::GetNodeFromRelativePath(std::string_view path, Engine::SceneNode& base) {
    Engine::SceneNode* at = &base;
    std::size_t from = 0;
    // The bound is inclusive, so the text after the last slash is always a segment, even an empty
    // one: an empty path looks for a child with an empty name rather than returning the base.
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        const std::string_view segment = path.substr(from, slash - from);
        Engine::SceneNode* next = nullptr;
        for (auto* child : at->GetTransform().Children())
            if (child->GetNode().Name() == segment) {
                next = &child->GetNode();
                break;
            }
        if (!next) {
            Engine::Log::Error("cannot find '" + std::string(segment) + "' in '" + base.Name() + "'");
            return nullptr;
        }
        at = next;
        from = slash + 1;
    }
    return at;
}

// Never gives null: a name without an asset, or one whose load failed, yields a handle whose
// director has no timeline. That result is cached too, so the name is not tried again.
Engine::Task<TimelineDirectorHandle*> TimelineDirectorCache::GetTask(std::string timelineName) {
    if (auto found = m_cache.find(timelineName); found != m_cache.end()) {
        TimelineDirectorHandle* handle = found->second.get();
        if (handle->IsLoading()) {
            auto wait = Engine::WaitUntil([handle] { return !handle->IsLoading(); }, DestroyToken());
            co_await wait;
        }
        co_return handle;
    }
    // In the cache before anything is awaited: the name is never loaded twice.
    auto& handle = *m_cache.emplace(timelineName, std::make_unique<TimelineDirectorHandle>()).first->second;
    handle.m_loading = true;
    auto& node = Engine::SceneNode::Create("Timeline[" + timelineName + "]", &GetNode());
    auto& director = node.AddComponent<Engine::ClipDirector>();
    handle.m_director = Engine::Handle<Engine::ClipDirector>(&director);
    // The director sits on a child node, so its markers have to be passed up to the receivers on
    // the model or above it.
    node.AddComponent<NotificationRepeater>();
    node.AddComponent<Sound::PlaySEReceiver>();
    node.AddComponent<TimelineRepeatController>().SetClipDirector(&director);
    // The director's object is active only while it plays: the pointer's hit test walks every active
    // object under the models each frame.
    node.SetActive(false);
    // A failed load does not throw to the caller. It is kept, logged and left as a director
    // without a timeline, which PlayTask answers with the hop.
    std::exception_ptr error;
    try {
        auto load = LoadTimelineTask(handle, AddressOf(timelineName));
        co_await load;
    } catch (...) {
        error = std::current_exception();
    }
    // Whatever the load did, the lock is free again: a later request never waits forever.
    handle.m_loading = false;
    if (error) {
        handle.m_error = "Failed to load TimelineAsset `" + AddressOf(timelineName) + "`";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            handle.m_error += ": " + std::string(e.what());
        } catch (...) {
        }
        // The load may have failed after the timeline was set, for instance while binding; taking
        // it away keeps a half-bound timeline from being played.
        if (auto* made = handle.m_director.Get()) made->SetTimeline(nullptr);
        Engine::Log::Error(handle.m_error);
    }
    co_return &handle;
}

Engine::Task<> TimelineDirectorCache::LoadTimelineTask(TimelineDirectorHandle& handle, std::string address) {
    ZELT_LOG_INFO("Cache.LoadTimeline > " + address);
    // No asset at either address: the model has no timeline of that name and plays the flat hop.
    if (!Engine::Stowage::Locate<Engine::TextAsset>(address)) {
        ZELT_LOG_INFO("Cache.LoadTimeline > no TimelineAsset `" + address + "`; the hop stands in");
        co_return;
    }
    auto load = Engine::Stowage::LoadAsync<Engine::TextAsset>(address, DestroyToken());
    // The binding record loads beside the timeline: a first play waits one frame for both.
    const std::string bindingKey = ZeltKit::TimelineBinding::CompanionKey(address);
    std::optional<Engine::Task<Engine::AssetHandle<Engine::TextAsset>>> bindingLoad;
    if (Engine::Stowage::Locate<Engine::TextAsset>(bindingKey))
        bindingLoad.emplace(Engine::Stowage::LoadAsync<Engine::TextAsset>(bindingKey, DestroyToken()));
    // Kept in the handle's list, so the asset stays held until ReleaseOperationHandle. Both loads
    // were started before this first await, which lets them run side by side.
    handle.m_loads.push_back(co_await load);
    auto timeline = Engine::Timeline::FromJson(handle.m_loads.back()->Text());
    std::optional<ZeltKit::TimelineBinding> binding;
    if (bindingLoad) {
        handle.m_loads.push_back(co_await *bindingLoad);
        binding = ZeltKit::TimelineBinding::FromJson(handle.m_loads.back()->Text());
    }
    // The director may have gone while the assets loaded. From here the order matters: both
    // binding steps read the outputs of the timeline set on the director.
    auto* director = handle.m_director.Get();
    if (!director) co_return;
    director->SetTimeline(std::move(timeline));
    auto& base = BaseObject();
    handle.BindSceneObjects(base, binding ? &*binding : nullptr);
    handle.BindControlTrackClips(base, binding ? &*binding : nullptr);
}

// The names stay cached with their directors, so a later request for one does not load it again.
void TimelineDirectorCache::ReleaseOperationHandles() {
    for (auto& [name, handle] : m_cache) handle->ReleaseOperationHandle();
}

// ---- requests ----

TokenTimelineRequest::TokenTimelineRequest(TokenTimelineEventView* player, std::uint64_t id)
    : m_player(player), m_id(id) {}

// Id 0 means that the request holds no place in the queue. The source is set to 0, so the place
// has one owner and is given up once.
TokenTimelineRequest::TokenTimelineRequest(TokenTimelineRequest&& other) noexcept
    : m_player(std::move(other.m_player)), m_id(std::exchange(other.m_id, 0)) {}

TokenTimelineRequest& TokenTimelineRequest::operator=(TokenTimelineRequest&& other) noexcept {
    if (this != &other) {
        // The old place is given up before the new one is taken over. The self check above
        // matters, as a self-assignment would otherwise lose its own place.
        Drop();
        m_player = std::move(other.m_player);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void TokenTimelineRequest::Drop() {
    if (m_id == 0) return;
    if (auto* player = m_player.Get()) player->Remove(m_id);
    m_id = 0;
}

// ---- player ----

float TokenTimelineEventView::PlaySeconds() { return PlaySecondsRef(); }
void TokenTimelineEventView::SetPlaySeconds(float seconds) { PlaySecondsRef() = seconds; }

// Read when the cache is first fetched; a later call does not change the targets of a cache
// already in use.
void TokenTimelineEventView::SetTargetObjects(std::vector<Engine::SceneNode*> targets) {
    m_targetObjects.clear();
    for (auto* target : targets) m_targetObjects.emplace_back(target);
}

TimelineDirectorCache& TokenTimelineEventView::DirectorCache() {
    if (auto* cache = m_cache.Get()) return *cache;
    auto& cache = ZeltKit::SceneNodeExtensions::GetAddComponent<TimelineDirectorCache>(GetNode());
    std::vector<Engine::SceneNode*> targets;
    for (const auto& target : m_targetObjects)
        if (auto* node = target.Get()) targets.push_back(node);
    cache.Setup(m_timelinePrefix, std::move(targets));
    m_cache = Engine::Handle<TimelineDirectorCache>(&cache);
    return cache;
}

// The id may be anywhere in the list, as a waiting request can be dropped before its turn.
// Removing the front lets the next one proceed, and an unknown id changes nothing.
void TokenTimelineEventView::Remove(std::uint64_t id) {
    for (auto it = m_taskList.begin(); it != m_taskList.end(); ++it)
        if (*it == id) {
            m_taskList.erase(it);
            return;
        }
}

Engine::Task<TokenTimelineRequest> TokenTimelineEventView::LoadTask(std::string timelineName, bool isPreload) {
    if (timelineName.empty()) co_return TokenTimelineRequest{};
    // Owned from the start: a caller that goes away while this waits or loads takes it out of the queue.
    TokenTimelineRequest request(this, ++m_nextId);
    m_taskList.push_back(request.Id());
    if (m_taskList.front() != request.Id()) {
        // The list cannot be empty in this test while the local request holds its place, so
        // front() is valid.
        auto head = Engine::WaitUntil([this, id = request.Id()] { return m_taskList.front() == id; }, DestroyToken());
        co_await head;
    }
    ++m_watch;  // ends the watch of the play still running
    auto get = DirectorCache().GetTask(timelineName);
    co_await get;
    // The local request drops on return and frees the queue; what a preload leaves behind is the
    // cached director.
    if (isPreload) co_return TokenTimelineRequest{};
    co_return request;
}

Engine::Task<> TokenTimelineEventView::PlayTask(TokenTimelineRequest request, std::string timelineName,
                                                Engine::PlayableRef origin, std::optional<double> markerTime,
                                                Engine::DirectorWrapMode wrapMode) {
    // The request leaves the queue when this ends, however it ends.
    (void)request;
    if (timelineName.empty()) co_return;
    // After LoadTask this finds the name in the cache and normally returns without waiting.
    auto get = DirectorCache().GetTask(timelineName);
    TimelineDirectorHandle* handle = co_await get;
    auto* director = handle->Director();
    const bool hasTimeline = director && director->GetTimeline();
    ++m_played;
    SleepStoppedDirectors();
    if (hasTimeline) {
        director->GetNode().SetActive(true);
        // The director is reused between plays, so time and wrap mode from the last one must be
        // set anew.
        director->SetTime(0.0);
        director->SetWrapMode(wrapMode);
        director->Play();
        if (wrapMode == Engine::DirectorWrapMode::Loop) co_return;  // the request leaves; the loop goes on
    }
    // Taken after the last await before the play is followed. Any later change of the number tells
    // this play that it is no longer the current one.
    const std::uint64_t watch = ++m_watch;
    if (!hasTimeline) {
        auto hop = Hop(watch);
        co_await hop;
        co_return;
    }
    // With a valid origin and a marker time, the timeline is slaved to the one that started it
    // instead of running on its own clock.
    const bool follows = origin.IsValid() && markerTime;
    for (;;) {
        auto frame = Engine::NextFrame(DestroyToken());
        co_await frame;
        if (watch != m_watch) break;
        // The origin is tested again each frame, since it can end first; the director then runs on
        // alone. Example: origin at 3.5, marker at 3.0 and a frame of 0.02 s put this timeline at
        // 0.52.
        if (follows && origin.IsValid())
            director->SetTime(origin.Time() - *markerTime + static_cast<double>(Engine::Time::DeltaTime()));
        if (!director->IsPlaying()) break;
        // The list holds just this request while nobody waits. A second entry ends the follow at
        // once, so that the newcomer can reach the front.
        if (m_taskList.size() != 1) break;
    }
    // The director is not stopped: a timeline cut short by a newer request plays on by itself, and its
    // object sleeps at a later play's start or end.
    if (watch == m_watch) ++m_watch;
    SleepStoppedDirectors();
}

void TokenTimelineEventView::SleepStoppedDirectors() {
    auto* cache = m_cache.Get();
    if (!cache) return;
    for (const auto& [name, handle] : cache->Cache())
        if (auto* director = handle->Director(); director && !director->IsPlaying() && director->GetNode().ActiveSelf())
            director->GetNode().SetActive(false);
}

// Raises the model and lowers it again, each for half of PlaySeconds: at 0.5 s it rises 24 units
// in 0.25 s and comes down in the same time. It stops early for a newer watch or a waiting
// request.
Engine::Task<> TokenTimelineEventView::Hop(std::uint64_t watch) {
    auto& transform = GetTransform();
    Engine::Tween::Kill(transform, true);
    // The resting point is stored on the first hop only; later hops reuse it, wherever the model
    // stands by then.
    if (!m_hasHome) {
        m_home = transform.LocalPosition();
        m_hasHome = true;
    }
    // Each hop starts from the resting point: a hop cut short never lifts the model for good.
    transform.SetLocalPosition(m_home);
    // Read once, so a change of the setting during a hop cannot mix two lengths.
    const float seconds = PlaySeconds();
    Engine::Tween::LocalMove(transform, m_home + Engine::Vector3{0.0f, k_hopHeight, 0.0f}, seconds / 2.0f);
    ++m_hops;
    float elapsed = 0.0f;
    bool down = false;
    while (elapsed < seconds) {
        auto frame = Engine::NextFrame(DestroyToken());
        co_await frame;
        elapsed += Engine::Time::DeltaTime();
        if (watch != m_watch || m_taskList.size() > 1) break;
        if (!down && elapsed >= seconds / 2.0f) {
            down = true;
            Engine::Tween::LocalMove(transform, m_home, seconds / 2.0f);
        }
    }
    // Reached with down unset when the hop was cut short while rising, or when the length is zero;
    // without this the model would never be sent back.
    if (!down) Engine::Tween::LocalMove(transform, m_home, seconds / 2.0f);
    // Advanced only while this hop is still current, so a newer play's number is left untouched.
    if (watch == m_watch) ++m_watch;
}

Engine::Task<> TokenTimelineEventView::LoadAndPlayTask(std::string timelineName, Engine::PlayableRef origin,
                                                       const Engine::Marker* marker,
                                                       Engine::DirectorWrapMode wrapMode) {
    auto* reaction = dynamic_cast<const TokenReactionMarker*>(marker);
    const bool preload = reaction && reaction->IsPreload();
    // The marker is a bare pointer, so its time is copied before the first await and the marker is
    // not read afterwards.
    const std::optional<double> markerTime = marker ? std::optional<double>(marker->Time()) : std::nullopt;
    auto load = LoadTask(timelineName, preload);
    auto request = co_await load;
    // The request moves into PlayTask, so its place in the queue is held until the play ends and
    // not until this function does.
    auto play = PlayTask(std::move(request), std::move(timelineName), std::move(origin), markerTime, wrapMode);
    co_await play;
}

}  // namespace Zelt::App::Battle::Direction
