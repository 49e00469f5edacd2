#pragma once
// The event stage's objects. Before a scenario starts the holder reads its spawn commands, looks each
// name up in the stage settings, instantiates what they name (all at once) and keeps every object
// under its scenario name: characters and the event node's 2D background shown, backgrounds and
// icons hidden until their commands show them. It releases all of it at the next preload and when it
// goes with the scene.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "event/scenario/EventContext.h"
#include "event/scenario/EventResourceSettings.h"

namespace Zelt::App::Event {

class EventResourceHolder {
public:
    // The settings' asset key (a text asset of EventResourceSettings' JSON form).
    std::string resourceSettingsKey = std::string(EventResourceSettings::k_defaultKey);
    // Parents of the characters, of the backgrounds and the 2D background, of the icons.
    Engine::Handle<Engine::SceneNode> baseSpawnPoint, backgroundSpawnPoint, iconSpawnPoint;

    EventResourceHolder() = default;
    EventResourceHolder(const EventResourceHolder&) = delete;
    EventResourceHolder& operator=(const EventResourceHolder&) = delete;
    ~EventResourceHolder() { Release(); }

    // Prepares the stage for the scenario; nothing without a scenario. A load or instantiation that
    // fails, or settings that do not read or repeat a name, fail the preload.
    Engine::Task<> PreloadAssetTask(std::shared_ptr<const ScenarioData> scenario, EventContext& context,
                                    Engine::CancellationToken ct = {});
    // Destroys every spawned object; the stage is empty again.
    void Release();

    bool Contains(const std::string& name) const { return m_instanceTable.contains(name); }
    Engine::SceneNode* GetInstance(const std::string& name) const;
    const CharacterData* GetCharacterData(const std::string& name) const;
    // A transition's or telop's template key; false for an empty or unknown name.
    bool TryGetTransitionReference(const std::string& name, std::string& reference) const;
    // The voice groups registered for the stage's characters; they stay with the holder.
    const std::set<std::string>& VoiceGroups() const { return m_voiceGroups; }
    // The names of the spawned objects, in the order they entered the table.
    const std::vector<std::string>& InstanceNames() const { return m_instanceOrder; }

private:
    struct Spawn {
        std::string name;
        std::string prefab;
        Engine::SceneNode* parent;
        bool active;
    };
    Engine::Task<> SpawnAllTask(std::vector<Spawn> spawns, Engine::CancellationToken ct);
    void Add(const std::string& name, Engine::SceneNode& node);
    void SetUpCharacter(Engine::SceneNode& model, const CharacterData& data);
    void VoiceSetup(const EventContext& context, const EventResourceSettings& settings,
                    const std::vector<std::string>& characterNames);
    static std::string CharacterPrefab(const CharacterData& data, const EventContext& context);

    std::map<std::string, Engine::Handle<Engine::SceneNode>, std::less<>> m_instanceTable;
    std::vector<std::string> m_instanceOrder;
    std::map<std::string, std::string, std::less<>> m_transitionTable;
    std::map<std::string, CharacterData, std::less<>> m_characterDataTable;
    std::set<std::string> m_voiceGroups;
};

}  // namespace Zelt::App::Event
