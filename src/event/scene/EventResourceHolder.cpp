/*
 * Loads the objects an event puts on its stage and keeps them by name until Release.
 * PreloadAssetTask reads the stage settings, collects what the scenario's spawn commands name,
 * lets SpawnAllTask create it all, and then places the characters. Characters, backgrounds, icons
 * and the event's 2D background share one table, so a name stands for one object whatever its
 * kind. The owner must set the spawn points before preloading, since they become the parents of
 * the new nodes.
 */
#include "event/scene/EventResourceHolder.h"

#include <exception>

#include "battle_view/effects/StageEffects.h"
#include "core/util/SceneNodeExtensions.h"
#include "engine/assets/Stowage.h"
#include "event/scene/StageArt.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Transform.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemVoice.h"

namespace Zelt::App::Event {

namespace {

constexpr const char* k_openingVoiceGroup = "other/opening_Voice";

// The names of the commands of one spawn type, in scenario order, each once.
template <class Command>
std::vector<std::string> NamesOf(const ScenarioData& scenario) {
    // The set tells whether a name is new and the vector keeps the order: commands naming A and B,
    // then B and C, give A, B, C.
    std::vector<std::string> names;
    std::set<std::string, std::less<>> seen;
    for (const auto& command : scenario.Commands())
        if (auto* spawn = dynamic_cast<const Command*>(command.get()))
            for (const auto& name : spawn->Names())
                if (seen.insert(name).second) names.push_back(name);
    return names;
}

}  // namespace

// Null for an unknown name and also for a known one whose node has been destroyed since, so
// callers must test the result.
Engine::SceneNode* EventResourceHolder::GetInstance(const std::string& name) const {
    auto it = m_instanceTable.find(name);
    return it == m_instanceTable.end() ? nullptr : it->second.Get();
}

// The pointer leads into the table and must not be kept past Release, which clears it.
const CharacterData* EventResourceHolder::GetCharacterData(const std::string& name) const {
    auto it = m_characterDataTable.find(name);
    return it == m_characterDataTable.end() ? nullptr : &it->second;
}

// An empty name counts as not found, and on false the caller's reference keeps its old value.
bool EventResourceHolder::TryGetTransitionReference(const std::string& name, std::string& reference) const {
    auto it = name.empty() ? m_transitionTable.end() : m_transitionTable.find(name);
    if (it == m_transitionTable.end()) return false;
    reference = it->second;
    return true;
}

// Nodes that Stowage does not take back are destroyed directly, and those already gone are
// skipped. m_voiceGroups is not cleared, so a later preload does not request the same voice groups
// again.
void EventResourceHolder::Release() {
    for (auto& [name, instance] : m_instanceTable)
        if (auto* node = instance.Get())
            if (!Engine::Stowage::ReleaseInstance(*node)) Engine::Destroy(node);
    m_instanceTable.clear();
    m_instanceOrder.clear();
    m_transitionTable.clear();
    m_characterDataTable.clear();
}

void EventResourceHolder::Add(const std::string& name, Engine::SceneNode& node) {
    // A name already taken keeps its first object; the newcomer goes again.
    if (!m_instanceTable.emplace(name, &node).second) {
        if (!Engine::Stowage::ReleaseInstance(node)) Engine::Destroy(&node);
        return;
    }
    m_instanceOrder.push_back(name);
}

// Chooses the model: the playable character appears in the costume worn, everyone else in the
// prefab of the settings. The gallery reads character and costume from the player's save, a run
// from the map's.
std::string EventResourceHolder::CharacterPrefab(const CharacterData& data, const EventContext& context) {
    auto& store = Save::UserData::Instance();
    std::string character, costume;
    if (context.IsGalleryMode()) {
        if (auto player = store.Player().Data()) {
            character = player->PlayableCharacterID();
            costume = player->CostumeID();
        }
    } else if (auto map = store.Map().Data()) {
        character = map->PlayableCharacterID();
        costume = map->CostumeID();
    }
    // The costume counts only if its row exists and belongs to the same character; a costume of
    // someone else, or an unknown ID, falls back to the prefab in the settings.
    if (data.IsPlayableCharacterCompair(character))
        if (auto table = Mst::MstMemoryManager::Costume())
            if (auto row = table->FindByID(Mst::MstString::Borrow(costume)); row && row->CharacterID().Str() == character)
                return row->Prefab().Str();
    return data.Prefab();
}

void EventResourceHolder::SetUpCharacter(Engine::SceneNode& model, const CharacterData& data) {
    // The offsets are local to the spawn point and replace the position and rotation the prefab
    // came with.
    model.GetTransform().SetLocalPosition(data.OffsetPosition());
    model.GetTransform().SetLocalEulerAngles(data.OffsetRotation());
    if (data.DisintegrateEffectAttach())
        Engine::SceneNode::Create("DisintegrateEffect", &model).AddComponent<Battle::Effects::DisintegrateEffectForProgressControl>();
    if (data.AuraEffectAttach()) ZeltKit::SceneNodeExtensions::GetAddComponent<Battle::Effects::AuraEffectController>(model);
}

Engine::Task<> EventResourceHolder::SpawnAllTask(std::vector<Spawn> spawns, Engine::CancellationToken ct) {
    // Every load starts at once; the results enter the table in the names' order, so timing never
    // changes it. A failure surfaces after the others ended, and what they made is kept for Release.
    std::vector<Engine::Task<Engine::Handle<Engine::SceneNode>>> loads;
    loads.reserve(spawns.size());
    for (const auto& spawn : spawns)
        loads.push_back(Engine::Stowage::InstantiateAsync(StageArt::TemplateFor(spawn.prefab), spawn.parent, {}, ct));
    std::exception_ptr failure;
    // Each load is awaited in its own try, so one failure does not leave later loads unattended.
    // If the second of three fails, the first and third still enter the table, and the error is
    // thrown after the loop; of several errors the first is kept.
    for (std::size_t i = 0; i < loads.size(); ++i) {
        try {
            auto node = co_await std::move(loads[i]);
            if (!node) continue;
            if (!spawns[i].active) node->SetActive(false);
            Add(spawns[i].name, *node);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void EventResourceHolder::VoiceSetup(const EventContext& context, const EventResourceSettings& settings,
                                     const std::vector<std::string>& characterNames) {
    if (characterNames.empty()) return;
    const auto& global = context.Settings();
    // Stories and events each have their own voice switch, and only the one for the current type
    // is read.
    if (context.Type() == EventContext::EventType::Story ? !global.isStoryScenarioPlayVoice
                                                         : !global.isEventScenarioPlayVoice)
        return;
    std::vector<std::string> ids;
    // The opening uses its single group in place of the characters' prefixes. Otherwise each
    // prefix is taken once and empty ones are left out: prefixes A, A and an empty one give just
    // A.
    if (context.IsOpening()) {
        ids.push_back(k_openingVoiceGroup);
    } else {
        for (const auto& name : characterNames)
            if (auto* data = settings.GetCharacterData(name))
                if (!data->VoicePrefix().empty() && std::find(ids.begin(), ids.end(), data->VoicePrefix()) == ids.end())
                    ids.push_back(data->VoicePrefix());
    }
    std::vector<std::string> fresh;
    for (auto& id : ids)
        if (m_voiceGroups.insert(id).second) fresh.push_back(id);
    if (fresh.empty()) return;
    auto* voices = Sound::VoiceManager::TryInstance();
    // Not awaited, so the stage does not wait for its voices.
    if (voices && baseSpawnPoint) voices->AddDynamicSoundGroupCreatorsTask(*baseSpawnPoint, std::move(fresh)).Forget();
}

Engine::Task<> EventResourceHolder::PreloadAssetTask(std::shared_ptr<const ScenarioData> scenario, EventContext& context,
                                                     Engine::CancellationToken ct) {
    // Returns before Release, so a null scenario leaves the present objects in place.
    if (!scenario) co_return;
    Release();
    auto asset = co_await Engine::Stowage::LoadAsync<Engine::TextAsset>(resourceSettingsKey, ct);
    std::string error;
    auto settings = EventResourceSettings::Parse(asset->Text(), error);
    if (!settings) throw Engine::AssetLoadError("The event stage settings " + resourceSettingsKey + " do not read: " + error);

    // With emplace the first entry of a name wins, and transitions are entered before telops.
    for (const auto* list : {&settings->TransitionDatas(), &settings->TelopDatas()})
        for (const auto& entry : *list) m_transitionTable.emplace(entry.Name(), entry.Prefab());

    const auto characters = NamesOf<SpawnCharacterCommand>(*scenario);
    std::vector<Spawn> spawns;
    std::vector<std::string> characterNames;
    // A name the settings do not know is passed over without an error. Characters start visible,
    // while the scenario's backgrounds and icons start inactive.
    for (const auto& name : characters)
        if (auto* data = settings->GetCharacterData(name)) {
            spawns.push_back({name, CharacterPrefab(*data, context), baseSpawnPoint.Get(), true});
            characterNames.push_back(name);
        }
    for (const auto& name : NamesOf<SpawnBackgroundCommand>(*scenario))
        if (auto* data = settings->GetBackgroundData(name)) spawns.push_back({name, data->Prefab(), backgroundSpawnPoint.Get(), false});
    for (const auto& name : NamesOf<SpawnIconCommand>(*scenario))
        if (auto* data = settings->GetIconData(name)) spawns.push_back({name, data->Prefab(), iconSpawnPoint.Get(), false});
    const std::string& background2d = context.EventBackground();
    const EventResourceData* background = background2d.empty() ? nullptr : settings->GetEventBackground2dData(background2d);
    if (background) {
        // In the shared table the second object of a name would be dropped, and GetInstance would
        // then return the scenario's object instead of the background, so the clash is refused
        // before anything is created.
        if (std::any_of(spawns.begin(), spawns.end(), [&](const Spawn& s) { return s.name == background2d; }))
            throw Engine::InvalidOperationError("The event's 2D background \"" + background2d +
                                                "\" is named like an object of the scenario");
        spawns.push_back({background2d, background->Prefab(), backgroundSpawnPoint.Get(), true});
    }
    VoiceSetup(context, *settings, characterNames);
    co_await SpawnAllTask(std::move(spawns), ct);
    // Has to follow SpawnAllTask, as the background's node does not exist earlier.
    if (background)
        if (auto* node = GetInstance(background2d)) StageArt::SendBehindScenarioBackdrops(*node);
    for (const auto& name : characterNames) {
        auto* data = settings->GetCharacterData(name);
        // The table takes its own copy, because data points into the settings, which are released
        // below and end with this coroutine.
        if (!m_characterDataTable.emplace(name, *data).second) continue;
        if (auto* model = GetInstance(name)) SetUpCharacter(*model, *data);
    }
    settings->ReleaseTable();
}

}  // namespace Zelt::App::Event
