#pragma once
// Loads the battle's camera timelines by name and keeps them for the battle: the director object from
// the catalogue (its timeline as JSON), the binding record that names the scene objects and virtual
// cameras its tracks drive, the two marker receivers on the object and a preload twin before every
// reaction marker. A spawn hands out a scope that activates the director object while it is open.
// One load per name: a spawn that comes while the name loads or rewinds waits for it; a name that
// failed to load fails again at once, without a second load.

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "battle/view/ViewContract.h"
#include "battle_view/direction/TimelineMarkers.h"
#include "core/timeline/TimelineBinding.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipDirector.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::Direction {

struct ReceiverContainer {
    Engine::Handle<Direction::TokenReactionReceiver> ReactionReceiver;
    Engine::Handle<Direction::TokenVoiceReceiver> VoiceReceiver;
};

// Counts the open scopes of one director object: it is active while any is open, so that an older
// scope's end never switches off the object a newer request plays on.
class DirectorActivation final : public Engine::Component {
public:
    static constexpr bool kCloneable = false;
    void Open();
    void Close();
    int OpenCount() const { return m_open; }

private:
    int m_open = 0;
};

// Open while a request plays on the director: its object is active.
class ExecuteCameraTimelineScope {
public:
    ExecuteCameraTimelineScope(Engine::ClipDirector* director, ReceiverContainer receivers);
    ~ExecuteCameraTimelineScope() { Dispose(); }
    ExecuteCameraTimelineScope(const ExecuteCameraTimelineScope&) = delete;
    ExecuteCameraTimelineScope& operator=(const ExecuteCameraTimelineScope&) = delete;

    Engine::ClipDirector* ClipDirector() const { return m_director.Get(); }
    const ReceiverContainer& Receivers() const { return m_receivers; }
    void Dispose();

private:
    Engine::Handle<Engine::ClipDirector> m_director;
    ReceiverContainer m_receivers;
    bool m_disposed = false;
};

class CameraTimelineSpawner final : public Engine::Component, public View::Helper::IViewInitializable {
public:
    static constexpr bool kCloneable = false;
    static constexpr double k_preloadLead = 0.2;

    // Without a context (the animation checker) nothing is preloaded.
    void Setup(IManageableBattleAction& manageable) override;
    void SetupWithoutBattle();

    bool HasCameraTimeline(std::string_view name) const { return m_clipDirectors.contains(std::string(name)); }
    // Fails (the error of the load) when the director object or its timeline cannot be loaded.
    Engine::Task<std::unique_ptr<ExecuteCameraTimelineScope>> SpawnAsync(std::string name);
    Engine::Task<> Add(std::string name);

    // The cached director whose running graph a reaction's origin names, or nullptr.
    Engine::ClipDirector* FindDirector(TokenOperator::PlayableHandle origin) const;
    // How many director objects were loaded for the name (tests: at most one).
    int LoadCount(std::string_view name) const;
    bool IsReserved(std::string_view name) const;

    static void RegisterPreloadMarker(Engine::Timeline& timeline);
    static void ClearPreloadMarkers(Engine::Timeline& timeline);
    void ClearPreloadMarkersAll();

protected:
    void OnDestroy() override;

private:
    void Initialize();
    ReceiverContainer CreateReceiverContainer(Engine::SceneNode& node);
    void BindTrackObjects(Engine::ClipDirector& director, const ZeltKit::TimelineBinding* record);
    void BindToComponentClip(Engine::ClipDirector& director, const Engine::Track& track, std::size_t i,
                             const ZeltKit::TimelineBinding* record);
    void BindToControlTrackClip(Engine::ClipDirector& director, const Engine::Track& track, std::size_t i,
                                const ZeltKit::TimelineBinding* record);
    void BindToCameraClip(Engine::ClipDirector& director, const Engine::Track& track, std::size_t i,
                          const ZeltKit::TimelineBinding* record);
    void ApplyCamera(Engine::ClipDirector& director, const Engine::TimelineClip& clip, const std::string& name);
    void Release(const std::string& name);

    bool m_initialized = false;
    std::map<std::string, Engine::Handle<Engine::ClipDirector>, std::less<>> m_clipDirectors;
    std::map<std::string, ReceiverContainer, std::less<>> m_receiverContainers;
    std::map<std::string, Engine::Handle<Engine::VirtualCamera>, std::less<>> m_virtualCameras;
    std::map<std::string, Engine::Handle<Engine::SceneNode>, std::less<>> m_sceneBindObjects;
    std::map<std::string, Engine::Handle<Engine::Animator>, std::less<>> m_sceneBindComponents;
    Engine::Handle<Engine::CameraBrain> m_brainCamera;
    std::vector<std::string> m_preserveList;
    std::set<std::string, std::less<>> m_adding;  // names whose director object is loading
    std::map<std::string, std::string, std::less<>> m_failed;  // name -> the load's error
    std::map<std::string, int, std::less<>> m_loads;
    std::vector<Engine::AssetHandle<Engine::TextAsset>> m_loaded;
    std::vector<std::shared_ptr<Engine::Timeline>> m_timelines;
};

}  // namespace Zelt::App::Battle::Direction
