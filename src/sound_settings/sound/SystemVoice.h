#pragma once
// Voices: VoiceManager keeps the loaded voice packs (one per pack ID, each dropped with the scene object
// it was loaded for) and finds a voice's sound group in them; SystemVoice plays a voice by its ID or
// picks one from the voice table; SystemVoiceView and DynamicSound load packs with their scene.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/util/SingletonActor.h"
#include "engine/audio/SoundComponents.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/Voice.h"

namespace Zelt::App::Sound {

class VoiceManager : public ZeltKit::SingletonActor<VoiceManager> {
public:
    static constexpr const char* k_addressFormat = "Voice/_DynamicSoundGroupCreator/{0}.prefab";
    static inline const std::string k_titleVoicesID = "other/title_Voice";

    static std::string AddressOf(std::string_view id);
    // The pack of a character's system voices: "c/c_SystemVoice".
    static std::string SystemVoicePackID(std::string_view characterID);
    // "c/c_SystemVoice" for every character c.
    Engine::Task<> AddSystemVoiceDynamicSoundGroupCreatorTask(Engine::SceneNode& addToSceneNode,
                                                              std::vector<std::string> characters);
    // Loads, in parallel, every ID that is not empty and not cached; each cached one leaves again when
    // addToSceneNode is destroyed. A pack that cannot be made: warning "生成失敗 " + ID.
    Engine::Task<> AddDynamicSoundGroupCreatorsTask(Engine::SceneNode& addToSceneNode, std::vector<std::string> ids);
    void RemoveDynamicSoundGroupCreator(std::span<const std::string> ids);
    // The first definition, in cache order, whose name contains cueName.
    bool TryGetDynamicSoundGroup(std::string_view cueName, const Engine::SoundGroupDefinition*& dsg) const;
    // The cached pack IDs in the order they were added.
    std::vector<std::string> CachedIDs() const;

protected:
    void AwakeChild() override {}

private:
    using Creator = Engine::Handle<Engine::DynamicSoundGroupCreator>;
    Engine::Task<std::pair<std::string, Creator>> CreateTask(std::string id, Engine::Handle<Engine::SceneNode> host);

    std::vector<std::pair<std::string, Creator>> m_cacheTable;
};

class SystemVoice {
public:
    static const std::string& LastPlayVoiceID();
    // False (the action run at once) when the ID is empty, no voice manager exists or no pack has it.
    static bool Play(std::string_view voiceID, std::function<void()> completedAction = {});
    static void PlayForMaster(std::string_view voiceGroupID, std::string_view tag, Mst::Tables::VoiceFormulaValue formulaValue,
                              std::function<void()> completedAction = {}, bool includeIgnoreLastVoiceID = false);
    static void PlayForMaster(std::string_view voiceGroupID, std::string_view tag,
                              std::span<const Mst::Tables::VoiceFormulaValue> formulaValues,
                              std::function<void()> completedAction = {}, bool includeIgnoreLastVoiceID = false);
    // Completes when the voice ends; however it ends, the voice is stopped.
    static Engine::Task<> PlayTask(std::string voiceID, Engine::CancellationToken ct = {});
    static Engine::Task<> PlayForMasterTask(std::string voiceGroupID, std::string tag,
                                            Mst::Tables::VoiceFormulaValue formulaValue, bool includeIgnoreLastVoiceID,
                                            Engine::CancellationToken ct = {});
    static void Stop();
    static void Stop(std::string_view voiceID);
    // The voice the table gives for the group, tag and values; empty when none qualifies.
    static std::string SelectVoiceID(std::string_view voiceGroupID, std::string_view tag,
                                     std::span<const Mst::Tables::VoiceFormulaValue> formulaValues,
                                     bool includeIgnoreLastVoiceID);
};

// Loads the system voices of characters onto its own node.
class SystemVoiceView : public Engine::Component {
public:
    Engine::Task<> SetupSystemVoiceTask(std::vector<std::string> ids);
};

// Creates its creator's sound groups once the system has started.
class DynamicSound : public Engine::Component {
public:
    explicit DynamicSound(Engine::Handle<Engine::DynamicSoundGroupCreator> creator) : m_dynamicSoundGroupCreator(creator) {}

protected:
    void Awake() override;

private:
    Engine::Task<> CreateWhenReadyTask();
    Engine::Handle<Engine::DynamicSoundGroupCreator> m_dynamicSoundGroupCreator;
};

}  // namespace Zelt::App::Sound
