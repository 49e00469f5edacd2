/*
 * Loads battle camera timelines by name, binds their tracks to scene objects and hands out scopes
 * that keep a director's node active while they last. SpawnAsync reserves the name, has Add load
 * the timeline if it is not there yet, rewinds the director and returns the scope. Add can also be
 * entered by the entry shot's preload, so it keeps its own set of names being loaded and remembers
 * failures. Binding matches the saved record to tracks by their position among tracks of one kind.
 * Loading also puts preload twins of reaction markers into the timeline, and OnDestroy takes them
 * out.
 */
#include "battle_view/direction/CameraTimelineSpawner.h"

#include <algorithm>
#include <exception>

#include "battle/flow/BattleActionContext.h"
#include "core/timeline/CameraTimelineNames.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Transform.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::Direction {

// Opens are counted, so overlapping scopes can share a director: with two open, the first Close
// brings the count from 2 to 1 and the node stays active until the second.
void DirectorActivation::Open() {
    if (m_open++ == 0) GetNode().SetActive(true);
}

void DirectorActivation::Close() {
    // A Close without an Open is ignored, which keeps the count from going below zero and
    // swallowing a later Open.
    if (m_open > 0 && --m_open == 0) GetNode().SetActive(false);
}

namespace {

// The counter lives on the director's node and is added on first need, so scopes of the same
// director find the same count.
DirectorActivation* ActivationOf(Engine::ClipDirector* director) {
    if (!director) return nullptr;
    auto& node = director->GetNode();
    if (auto* activation = node.GetComponent<DirectorActivation>()) return activation;
    return &node.AddComponent<DirectorActivation>();
}

}  // namespace

ExecuteCameraTimelineScope::ExecuteCameraTimelineScope(Engine::ClipDirector* director, ReceiverContainer receivers)
    : m_director(director), m_receivers(receivers) {
    if (auto* activation = ActivationOf(director)) activation->Open();
}

void ExecuteCameraTimelineScope::Dispose() {
    // A second Dispose must not reach Close, or it would take away the count of another scope
    // still open on this director.
    if (m_disposed) return;
    m_disposed = true;
    if (auto* activation = ActivationOf(m_director.Get())) activation->Close();
}

// Setup, SpawnAsync and Add all come through here, so whichever runs first fills the tables. The
// scene is searched once; a virtual camera created later is not in the table.
void CameraTimelineSpawner::Initialize() {
    if (m_initialized) return;
    m_initialized = true;
    m_brainCamera = Engine::Handle<Engine::CameraBrain>(Engine::FindFirst<Engine::CameraBrain>(Engine::IncludeInactive::Yes));
    for (auto* camera : Engine::FindAll<Engine::VirtualCamera>(Engine::IncludeInactive::Yes)) {
        const std::string& name = camera->GetNode().Name();
        if (m_virtualCameras.contains(name)) {
            ZELT_LOG_WARNING("<color=yellow>CameraTimelineSpawner : two virtual cameras are named " + name +
                             "; the first is used</color>");
            continue;
        }
        m_virtualCameras.emplace(name, Engine::Handle<Engine::VirtualCamera>(camera));
    }
}

void CameraTimelineSpawner::Setup(IManageableBattleAction& manageable) {
    Initialize();
    const bool boss = manageable.IsBossBattle();
    // The entry shot is loaded while the battle sets up; a failure shows when it is played.
    [](CameraTimelineSpawner& self, std::string name) -> Engine::Task<> {
        // The spawner and the name are parameters, not captures: a coroutine keeps its parameters
        // in its frame, while captures would go with the temporary lambda at the end of the
        // statement.
        auto add = self.Add(std::move(name));
        co_await add;
    }(*this, boss ? "Timeline_bt_entry_eboss" : "Timeline_bt_entry").Forget();
}

void CameraTimelineSpawner::SetupWithoutBattle() { Initialize(); }

void CameraTimelineSpawner::OnDestroy() {
    ClearPreloadMarkersAll();
    m_loaded.clear();
}

bool CameraTimelineSpawner::IsReserved(std::string_view name) const {
    return std::find(m_preserveList.begin(), m_preserveList.end(), name) != m_preserveList.end();
}

int CameraTimelineSpawner::LoadCount(std::string_view name) const {
    const auto it = m_loads.find(name);
    return it == m_loads.end() ? 0 : it->second;
}

void CameraTimelineSpawner::Release(const std::string& name) {
    const auto it = std::find(m_preserveList.begin(), m_preserveList.end(), name);
    if (it != m_preserveList.end()) m_preserveList.erase(it);
}

Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> CameraTimelineSpawner::SpawnAsync(std::string name) {
    Initialize();
    if (IsReserved(name)) {
        // The condition may refer to the name by reference because the name is this coroutine's
        // own parameter and lives in its frame during the wait.
        auto wait = Engine::WaitUntil([this, &name] { return !IsReserved(name); }, DestroyToken());
        co_await wait;
    }
    // Reserved before the first wait of the load, so a spawn of the same name that starts
    // meanwhile finds it taken.
    m_preserveList.push_back(name);
    // Read before Add runs, because afterwards the name has its timeline in either case and the
    // frame wait below could not tell them apart.
    const bool fresh = !HasCameraTimeline(name);
    if (fresh) {
        std::exception_ptr error;
        try {
            auto add = Add(name);
            co_await add;
        } catch (...) {
            error = std::current_exception();
        }
        // A failed load gives its reservation back, or every later spawn of the name would wait.
        if (error) {
            Release(name);
            std::rethrow_exception(error);
        }
    }
    // Both lookups succeed here, since Add either fills the two tables or throws. The handle
    // itself can still be empty if the director is gone; the scope then has nothing to activate.
    auto* director = m_clipDirectors.at(name).Get();
    const ReceiverContainer receivers = m_receiverContainers.at(name);
    if (director) {
        // A reused director may stand anywhere in its last run, so it is taken back to the start
        // before the scope activates its node.
        director->SetTime(0.0);
        director->Stop();
    }
    // A reused director gets one frame between its stop and its activation; a fresh one was
    // already stopped at the end of Add and goes on at once.
    if (!fresh) {
        auto frame = Engine::NextFrame(DestroyToken());
        co_await frame;
    }
    // Making the scope activates the node, and the name is released after that. The reservation
    // covers the preparation, not the life of the scope; overlapping scopes are handled by the
    // open count.
    auto scope = std::make_unique<ExecuteCameraTimelineScope>(director, receivers);
    Release(name);
    co_return scope;
}

// Loads a name at most once. A load in progress is waited for, a remembered failure is thrown
// again, and a timeline already there ends the call.
Engine::Task<> CameraTimelineSpawner::Add(std::string name) {
    Initialize();
    // The entry shot's preload takes no reservation: a spawn meanwhile waits for that load.
    if (m_adding.contains(name)) {
        auto wait = Engine::WaitUntil([this, &name] { return !m_adding.contains(name); }, DestroyToken());
        co_await wait;
    }
    // Checked after the wait, because the load just waited for may have failed; the waiting caller
    // then gets the same message as the first one.
    if (const auto failed = m_failed.find(name); failed != m_failed.end())
        throw Engine::AssetLoadError(failed->second);
    if (HasCameraTimeline(name)) co_return;
    // Nothing suspends between the checks above and this insert, so two calls cannot both start
    // loading the name.
    m_adding.insert(name);
    // Counts attempts, so a load that fails further down is included.
    ++m_loads[name];
    // Kept outside the try so that the failure path can find and destroy a half-built node.
    Engine::Handle<Engine::SceneNode> made;
    std::exception_ptr error;
    try {
        const std::string key = Timeline::BattleCameraDirectorKey(name);
        if (!Engine::Stowage::Locate<Engine::TextAsset>(key))
            throw Engine::AssetLoadError("CameraTimelineSpawner > no director object under [" + key + "]");
        auto load = Engine::Stowage::LoadAsync<Engine::TextAsset>(key, DestroyToken());
        // The binding record loads beside the director object: a fresh timeline costs one frame, not two.
        const std::string recordKey = Timeline::BattleCameraBindingKey(name);
        // Stays empty when no record is registered. The load still succeeds: camera shots then go
        // by their clip names, while animation and control tracks are left unbound.
        std::optional<Engine::Task<Engine::AssetHandle<Engine::TextAsset>>> recordLoad;
        if (Engine::Stowage::Locate<Engine::TextAsset>(recordKey))
            recordLoad.emplace(Engine::Stowage::LoadAsync<Engine::TextAsset>(recordKey, DestroyToken()));
        auto asset = co_await load;
        // With exceptions turned off, broken text yields a discarded value instead of throwing, so
        // it is reported below together with JSON that is no object.
        const auto json = nlohmann::json::parse(asset->Text(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) throw Engine::FormatError("[" + key + "] is no timeline");
        auto timeline = Engine::Timeline::FromJson(json);
        // A battle shot ends when its timeline does, unless its object says otherwise.
        const std::string wrap = json.value("wrapMode", std::string("None"));
        m_loaded.push_back(std::move(asset));
        auto& node = Engine::SceneNode::Create(name, &GetNode());
        made = Engine::Handle<Engine::SceneNode>(&node);
        // Inactive from the start, which matches an open count of zero; the first scope activates
        // it.
        node.SetActive(false);
        auto& director = node.AddComponent<Engine::ClipDirector>(timeline);
        // The words are matched exactly, so "loop" in small letters or an unknown word gives None.
        director.SetWrapMode(wrap == "Loop" ? Engine::DirectorWrapMode::Loop
                             : wrap == "Hold" ? Engine::DirectorWrapMode::Hold
                                              : Engine::DirectorWrapMode::None);
        m_timelines.push_back(timeline);

        std::optional<ZeltKit::TimelineBinding> record;
        if (recordLoad) {
            auto recordAsset = co_await *recordLoad;
            record = ZeltKit::TimelineBinding::FromJson(recordAsset->Text());
            ZELT_LOG_INFO("<color=yellow>CameraTimelineSpawner : binding record [" + recordKey + "]</color>");
        } else {
            ZELT_LOG_WARNING("<color=yellow>CameraTimelineSpawner : [" + recordKey +
                             "] no binding record is registered under this key; if one was saved, the director "
                             "object's name and the timeline's may differ</color>");
        }
        // Both assets have arrived by now and nothing below suspends, so no other coroutine comes
        // upon the name in the tables while its tracks are still being bound.
        m_clipDirectors.emplace(name, Engine::Handle<Engine::ClipDirector>(&director));
        m_receiverContainers.emplace(name, CreateReceiverContainer(node));
        RegisterPreloadMarker(*timeline);
        BindTrackObjects(director, record ? &*record : nullptr);
        director.SetTime(0.0);
        director.Stop();
        // This short run ends in Stop, so the director is left stopped when the load is done.
        director.Play();
        director.Stop();
        ZELT_LOG_INFO("<color=cyan>CameraTimelineSpawner : loaded camera timeline [" + name + "]</color>");
    } catch (...) {
        error = std::current_exception();
    }
    // Reached on success and on failure alike. A name left in the set would keep every waiting Add
    // waiting.
    m_adding.erase(name);
    if (error) {
        // The failure may have come before or after the tables were filled; erasing a name that is
        // not there does nothing.
        m_clipDirectors.erase(name);
        m_receiverContainers.erase(name);
        if (auto* node = made.Get()) Engine::Destroy(*node);
        std::string message = "CameraTimelineSpawner > [" + name + "] could not be loaded";
        try {
            // An exception_ptr gives no access to its text, so it is thrown again just to read it.
            // Anything not derived from std::exception leaves the message without a cause.
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            message += ": " + std::string(e.what());
        } catch (...) {
        }
        // Remembered: the name is not loaded a second time.
        m_failed.emplace(name, message);
        throw Engine::AssetLoadError(message);
    }
}

ReceiverContainer CameraTimelineSpawner::CreateReceiverContainer(Engine::SceneNode& node) {
    auto& reaction = node.AddComponent<TokenReactionReceiver>();
    auto& voice = node.AddComponent<TokenVoiceReceiver>();
    reaction.Setup(DestroyToken());
    voice.Setup(DestroyToken());
    return ReceiverContainer{Engine::Handle<TokenReactionReceiver>(&reaction), Engine::Handle<TokenVoiceReceiver>(&voice)};
}

// Compares by identity with the directors made here, so a playable from elsewhere gives null.
Engine::ClipDirector* CameraTimelineSpawner::FindDirector(TokenOperator::PlayableHandle origin) const {
    if (origin.IsNull()) return nullptr;
    for (const auto& [name, handle] : m_clipDirectors)
        if (handle.Get() == origin.playable) return handle.Get();
    return nullptr;
}

void CameraTimelineSpawner::ClearPreloadMarkers(Engine::Timeline& timeline) {
    auto* track = timeline.MarkerTrack();
    if (!track) return;
    // The list is copied, so deleting from the track does not disturb the loop.
    const auto markers = track->Markers();
    for (const auto& marker : markers)
        if (auto* base = dynamic_cast<const MarkerBase*>(marker.get()); base && base->IsPreload())
            track->DeleteMarker(*marker);
}

void CameraTimelineSpawner::RegisterPreloadMarker(Engine::Timeline& timeline) {
    // Twins from an earlier registration go first, so registering a timeline again neither doubles
    // them nor makes twins of twins.
    ClearPreloadMarkers(timeline);
    auto* track = timeline.MarkerTrack();
    if (!track) return;
    const auto markers = track->Markers();
    for (const auto& marker : markers) {
        auto* reaction = dynamic_cast<const TokenReactionMarker*>(marker.get());
        // A reaction at the very start has no earlier moment to preload in, so it gets no twin.
        if (!reaction || reaction->Time() <= 0.0) continue;
        auto twin = std::make_shared<TokenReactionMarker>();
        twin->Setup(*reaction);
        // Set after Setup, so the twin's own flag and time stand whatever was taken over from the
        // reaction.
        twin->SetIsPreload(true);
        // A reaction at half the lead would put its twin before the start, so the time is held at
        // 0.
        twin->SetTime(std::max(reaction->Time() - k_preloadLead, 0.0));
        track->AddMarker(std::move(twin));
    }
}

void CameraTimelineSpawner::ClearPreloadMarkersAll() {
    for (const auto& timeline : m_timelines) ClearPreloadMarkers(*timeline);
}

// The index handed to each binder counts tracks of its own kind, as the record's lists do. With
// output tracks animation, camera, control, animation, the last one is animation 1, not 3. Tracks
// of other kinds are left as they are.
void CameraTimelineSpawner::BindTrackObjects(Engine::ClipDirector& director, const ZeltKit::TimelineBinding* record) {
    const auto& timeline = director.GetTimeline();
    if (!timeline) return;
    std::vector<const Engine::Track*> cameras, animations, controls;
    for (const auto* track : timeline->OutputTracks()) {
        if (track->Kind() == Engine::TrackKind::Animation) animations.push_back(track);
        else if (track->Kind() == Engine::TrackKind::Control) controls.push_back(track);
        else if (track->KindName() == "camera") cameras.push_back(track);
    }
    for (std::size_t i = 0; i < animations.size(); ++i) BindToComponentClip(director, *animations[i], i, record);
    for (std::size_t i = 0; i < controls.size(); ++i) BindToControlTrackClip(director, *controls[i], i, record);
    for (std::size_t i = 0; i < cameras.size(); ++i) BindToCameraClip(director, *cameras[i], i, record);
}

void CameraTimelineSpawner::BindToComponentClip(Engine::ClipDirector& director, const Engine::Track& track,
                                                std::size_t i, const ZeltKit::TimelineBinding* record) {
    if (!record) return;
    // With two stored paths the third animation track has index 2 and is logged as [2/2]. The
    // track stays unbound and the load goes on.
    if (i >= record->m_sceneObjectPaths.size()) {
        Engine::Log::Error("CameraTimelineSpawner : binding record out of range [" +
                           std::to_string(record->m_sceneObjectPaths.size()) + "/" + std::to_string(i) + "]");
        return;
    }
    const std::string& name = record->m_sceneObjectPaths[i];
    // An empty path leaves the track unbound without a message.
    if (name.empty()) return;
    Engine::Animator* animator = nullptr;
    if (auto it = m_sceneBindComponents.find(name); it != m_sceneBindComponents.end()) animator = it->second.Get();
    // Reached for a name not seen before and also for a remembered animator that is gone by now.
    // The scene search then refreshes the table entry; the first animator on a node of that name
    // wins.
    if (!animator) {
        for (auto* candidate : Engine::FindAll<Engine::Animator>(Engine::IncludeInactive::Yes))
            if (candidate->GetNode().Name() == name) {
                animator = candidate;
                break;
            }
        if (!animator) {
            Engine::Log::Error("CameraTimelineSpawner > [" + director.GetNode().Name() + "/" + name +
                               "] names no object of this scene; the binding may have been saved with a wrong name");
            return;
        }
        m_sceneBindComponents[name] = Engine::Handle<Engine::Animator>(animator);
    }
    director.Bind(track, animator);
}

namespace {

// Walks the scene's transforms, inactive ones included, and takes the first match. The caller asks
// its own table first and comes here when that has no living node.
Engine::SceneNode* FindSceneNode(const std::string& name) {
    for (auto* transform : Engine::FindAll<Engine::Transform>(Engine::IncludeInactive::Yes))
        if (transform->GetNode().Name() == name) return &transform->GetNode();
    return nullptr;
}

}  // namespace

void CameraTimelineSpawner::BindToControlTrackClip(Engine::ClipDirector& director, const Engine::Track& track,
                                                   std::size_t i, const ZeltKit::TimelineBinding* record) {
    if (!record) return;
    if (i >= record->m_properties.size()) {
        Engine::Log::Error("CameraTimelineSpawner : [" + track.Name() + "] binding record out of range [" +
                           std::to_string(record->m_properties.size()) + "/" + std::to_string(i) + "]");
        return;
    }
    const auto& parents = record->m_properties[i].m_clipParents;
    if (parents.empty()) {
        ZELT_LOG_WARNING("CameraTimelineSpawner : [" + track.Name() + "] has no entries; skipped");
        return;
    }
    const auto& clips = track.Clips();
    // Names go with clips by position in the track's own order, and a clip of another kind still
    // uses up its place: with control, other, control, the third clip takes the third name. The
    // shorter list ends the loop.
    for (std::size_t p = 0; p < clips.size() && p < parents.size(); ++p) {
        if (clips[p].kind != "control") continue;
        const std::string& name = parents[p];
        Engine::SceneNode* node = nullptr;
        if (auto it = m_sceneBindObjects.find(name); it != m_sceneBindObjects.end()) node = it->second.Get();
        if (!node) node = FindSceneNode(name);
        if (!node) {
            Engine::Log::Error("CameraTimelineSpawner > [" + director.GetNode().Name() + "/" + name +
                               "] names no object of the scene");
            // One missing object costs its own clip; the remaining clips are still bound.
            continue;
        }
        m_sceneBindObjects[name] = Engine::Handle<Engine::SceneNode>(node);
        director.SetExposed(clips[p].exposedName, node);
    }
}

void CameraTimelineSpawner::ApplyCamera(Engine::ClipDirector& director, const Engine::TimelineClip& clip,
                                        const std::string& name) {
    const auto it = m_virtualCameras.find(name);
    // A camera that was found at start but is gone by now counts as not found.
    if (it == m_virtualCameras.end() || !it->second.Get()) {
        Engine::Log::Error("<color=red> virtual camera not found: " + name + "</color>");
        return;
    }
    // The shot looks its camera up under the exposed name, so a clip without one is entered under
    // its display name.
    director.SetExposed(clip.exposedName.empty() ? clip.displayName : clip.exposedName, it->second.Get());
}

void CameraTimelineSpawner::BindToCameraClip(Engine::ClipDirector& director, const Engine::Track& track,
                                             std::size_t i, const ZeltKit::TimelineBinding* record) {
    // The brain is bound with or without a record; what the record decides is the camera of each
    // shot.
    director.Bind(track, m_brainCamera.Get());
    std::vector<const Engine::TimelineClip*> shots;
    for (const auto& clip : track.Clips()) shots.push_back(&clip);
    // The record's camera names are read in order of start time, unlike the control clips' names.
    // Shots at 4.0, 0.0 and 2.0 take names 2, 0 and 1; equal starts keep the track's order.
    // Sorting pointers leaves the track itself untouched.
    std::stable_sort(shots.begin(), shots.end(), [](auto* a, auto* b) { return a->start < b->start; });
    const std::vector<std::string>* names = nullptr;
    if (record && !record->m_cameraProperties.empty() && i < record->m_cameraProperties.size())
        names = &record->m_cameraProperties[i].m_clipParents;
    if (!names) ZELT_LOG_WARNING("<color=yellow>CameraTimelineSpawner > the camera track's cameras were not saved; "
                                 "found by clip names</color>");
    for (std::size_t p = 0; p < shots.size(); ++p) {
        if (shots[p]->kind != "cameraShot") continue;
        // The fallback works shot by shot: with the stored names "A" and "" for three shots, the
        // first uses A and the other two their display names.
        const bool stored = names && p < names->size() && !(*names)[p].empty();
        ApplyCamera(director, *shots[p], stored ? (*names)[p] : shots[p]->displayName);
    }
}

}  // namespace Zelt::App::Battle::Direction
