/*
 * Loads voice packs, looks up sound groups in them and plays voices by ID. A pack is read as JSON,
 * built into a scene object under the manager's node and entered in the cache table, which
 * playback searches. Voices chosen from the master table end in the same Play call as those named
 * directly, so a pack must be cached before its voices can be heard. The ID of the last voice
 * started is shared by all callers and can be handed to the table as the one to ignore. Loads may
 * outlast the objects involved, so handles are checked again after waiting.
 */
#include "sound_settings/sound/SystemVoice.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/util/SystemReadiness.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Stowage.h"
#include "engine/audio/SoundSetup.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/WhenAll.h"
#include "master/records/MstMemoryManager.h"
#include "sound_settings/sound/SoundPlayer.h"

namespace Zelt::App::Sound {

// ---- VoiceManager ----

std::string VoiceManager::AddressOf(std::string_view id) {
    // Spells out the pattern of k_addressFormat by hand, so the two must be changed together. For
    // example, "other/title_Voice" gives
    // "Voice/_DynamicSoundGroupCreator/other/title_Voice.prefab".
    return "Voice/_DynamicSoundGroupCreator/" + std::string(id) + ".prefab";
}

std::string VoiceManager::SystemVoicePackID(std::string_view characterID) {
    std::string id(characterID);
    return id + "/" + id + "_SystemVoice";
}

Engine::Task<> VoiceManager::AddSystemVoiceDynamicSoundGroupCreatorTask(Engine::SceneNode& addToSceneNode,
                                                                        std::vector<std::string> characters) {
    std::vector<std::string> ids;
    ids.reserve(characters.size());
    for (const auto& c : characters) ids.push_back(SystemVoicePackID(c));
    co_await AddDynamicSoundGroupCreatorsTask(addToSceneNode, std::move(ids));
}

Engine::Task<> VoiceManager::AddDynamicSoundGroupCreatorsTask(Engine::SceneNode& addToSceneNode,
                                                              std::vector<std::string> ids) {
    if (ids.empty()) co_return;
    // Used twice: before loading, to skip work already done, and after it, because the table can
    // change while the loads are awaited.
    auto isCached = [this](const std::string& id) {
        return std::any_of(m_cacheTable.begin(), m_cacheTable.end(), [&](const auto& e) { return e.first == id; });
    };
    std::vector<std::string> kept;
    for (auto& id : ids)
        if (!id.empty() && !isCached(id)) kept.push_back(std::move(id));
    if (kept.empty()) co_return;
    // The node and this manager can both be destroyed during the wait, so handles stand in for the
    // reference and for this.
    Engine::Handle<Engine::SceneNode> host(&addToSceneNode);
    Engine::Handle<VoiceManager> self(this);
    std::vector<Engine::Task<std::pair<std::string, Creator>>> loads;
    loads.reserve(kept.size());
    for (const auto& id : kept) loads.push_back(CreateTask(id, host));
    auto results = co_await Engine::WhenAll(std::move(loads));
    // With the manager gone, its cache table must not be touched.
    if (!self) co_return;
    for (auto& result : results) {
        const std::string id = result.first;
        // An empty ID marks a pack that failed or whose host ended. The cache check catches
        // duplicates: when the same ID is passed twice, both pass the first filter because nothing
        // is cached yet, then the first result is entered and the second is dropped here.
        if (id.empty() || !result.second || isCached(id)) continue;
        m_cacheTable.emplace_back(id, result.second);
        if (auto* node = host.Get()) {
            // Removes the table entry when the host ends. The lambda holds its own copy of the ID,
            // which the span points to during the call.
            node->OnEnd([self, id] {
                if (auto* manager = self.Get()) manager->RemoveDynamicSoundGroupCreator(std::span<const std::string>(&id, 1));
            });
        }
    }
}

// Builds one pack and reports failure as an empty pair rather than an exception, so one broken
// pack doesn't cost the caller the others loaded beside it. Cancellation is the exception to this
// and is passed on.
Engine::Task<std::pair<std::string, VoiceManager::Creator>> VoiceManager::CreateTask(std::string id,
                                                                                 Engine::Handle<Engine::SceneNode> host) {
    const std::string key = AddressOf(id);
    std::exception_ptr failure;
    Creator creator;
    try {
        // Throwing here sends a missing entry down the same path as a failed load: the catch
        // below, the warning and the empty pair.
        if (!Engine::Stowage::Locate(key, "TextAsset")) throw Engine::InvalidOperationError("no entry for " + key);
        auto handle = co_await Engine::Stowage::LoadAsync<Engine::TextAsset>(key);
        auto groups = Engine::SoundSetup::FromJson(handle->Text()).groups;
        // The host may have ended during the load. Parsing and this check both come before the
        // node is created, so neither a bad file nor a vanished host leaves an object behind.
        if (!host) co_return std::pair<std::string, Creator>{};
        // The pack hangs under the manager's node, not the host's, so destroying the host does not
        // take it along by itself; the end handler below does that.
        auto& node = Engine::SceneNode::Create(id, &GetNode());
        auto& component = node.AddComponent<Engine::DynamicSoundGroupCreator>(std::move(groups));
        component.CreateGroups();
        creator = Creator(&component);
        // The pack's object goes with the object it was loaded for, cached or not.
        Engine::Handle<Engine::SceneNode> packNode(&node);
        host->OnEnd([packNode] { Engine::Destroy(packNode.Get()); });
    } catch (const Engine::OperationCanceledError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Engine::Log::Warning("生成失敗 " + id);
        co_return std::pair<std::string, Creator>{};
    }
    co_return std::pair<std::string, Creator>{std::move(id), creator};
}

// Destroys the pack's object if it is still alive and drops its entry. IDs that are not cached are
// skipped, so this may run after the object has already gone.
void VoiceManager::RemoveDynamicSoundGroupCreator(std::span<const std::string> ids) {
    for (const auto& id : ids) {
        auto it = std::find_if(m_cacheTable.begin(), m_cacheTable.end(), [&](const auto& e) { return e.first == id; });
        if (it == m_cacheTable.end()) continue;
        if (auto* creator = it->second.Get()) Engine::Destroy(creator->GetNode());
        m_cacheTable.erase(it);
    }
}

// Matches by substring, so "v_01" also finds a group named "v_01_a", and the pack cached first
// wins. An empty name would match the first group there is; Play rejects it beforehand. The result
// points into the creator's own groups, so use it before that pack can be removed.
bool VoiceManager::TryGetDynamicSoundGroup(std::string_view cueName, const Engine::SoundGroupDefinition*& dsg) const {
    for (const auto& [id, handle] : m_cacheTable) {
        const auto* creator = handle.Get();
        if (!creator) continue;
        for (const auto& group : creator->Groups()) {
            if (group.name.find(cueName) != std::string::npos) {
                dsg = &group;
                return true;
            }
        }
    }
    dsg = nullptr;
    return false;
}

std::vector<std::string> VoiceManager::CachedIDs() const {
    std::vector<std::string> ids;
    for (const auto& entry : m_cacheTable) ids.push_back(entry.first);
    return ids;
}

// ---- SystemVoice ----

namespace {
std::string& LastVoice() {
    static std::string id;
    return id;
}
}  // namespace

const std::string& SystemVoice::LastPlayVoiceID() { return LastVoice(); }

bool SystemVoice::Play(std::string_view voiceID, std::function<void()> completedAction) {
    VoiceManager* manager = voiceID.empty() ? nullptr : VoiceManager::Instance();
    // Each failing path runs the action before returning false, so code waiting for the end of the
    // voice is not left hanging.
    if (!manager) {
        if (completedAction) completedAction();
        return false;
    }
    const Engine::SoundGroupDefinition* found = nullptr;
    if (!manager->TryGetDynamicSoundGroup(voiceID, found)) {
        Engine::Log::Info("<color=red>存在しないか読み込めていないボイスID [" + std::string(voiceID) + "]</color>");
        if (completedAction) completedAction();
        return false;
    }
    // Recorded only once a group has been found, so a voice that could not be played does not
    // replace the last one heard.
    LastVoice() = std::string(voiceID);
    Engine::Log::Info("<color=lime>PlayVoice = [" + std::string(voiceID) + "]</color>");
    SoundPlayer::PlayVoice(*found, voiceID, std::move(completedAction));
    return true;
}

std::string SystemVoice::SelectVoiceID(std::string_view voiceGroupID, std::string_view tag,
                                       std::span<const Mst::Tables::VoiceFormulaValue> formulaValues,
                                       bool includeIgnoreLastVoiceID) {
    // Without a database or a voice table the result is empty, which Play and PlayTask treat as
    // nothing to play.
    auto& master = Mst::MstMemoryManager::Instance();
    auto table = master.IsDatabaseAvailable() ? Mst::MstMemoryManager::Voice() : nullptr;
    if (!table) return {};
    const std::string ignore = includeIgnoreLastVoiceID ? LastVoice() : std::string();
    // Which line is heard is presentation: it never moves a stream of the rules.
    return table->SelectVoiceID(voiceGroupID, ignore, Mst::MstString(tag), formulaValues,
                                Engine::Random::Stream(Engine::RandomStream::Cosmetics))
        .Str();
}

void SystemVoice::PlayForMaster(std::string_view voiceGroupID, std::string_view tag,
                                Mst::Tables::VoiceFormulaValue formulaValue, std::function<void()> completedAction,
                                bool includeIgnoreLastVoiceID) {
    // The span covers the local parameter, which is enough because the selection finishes before
    // this call returns.
    PlayForMaster(voiceGroupID, tag, std::span<const Mst::Tables::VoiceFormulaValue>(&formulaValue, 1),
                  std::move(completedAction), includeIgnoreLastVoiceID);
}

void SystemVoice::PlayForMaster(std::string_view voiceGroupID, std::string_view tag,
                                std::span<const Mst::Tables::VoiceFormulaValue> formulaValues,
                                std::function<void()> completedAction, bool includeIgnoreLastVoiceID) {
    // When no voice qualifies, Play receives an empty ID and runs the action at once.
    Play(SelectVoiceID(voiceGroupID, tag, formulaValues, includeIgnoreLastVoiceID), std::move(completedAction));
}

Engine::Task<> SystemVoice::PlayTask(std::string voiceID, Engine::CancellationToken ct) {
    if (voiceID.empty()) co_return;
    auto signal = std::make_shared<Engine::Subject<Engine::Unit>>();
    // Subscribed before Play, because the completion may run inside it and would otherwise be
    // missed.
    auto ended = signal->AsObservable().FirstAsync(ct);
    std::exception_ptr failure;
    try {
        // When Play returns false nothing was started, so there is no end to wait for.
        if (Play(voiceID, [signal] { signal->OnNext(Engine::Unit{}); })) co_await std::move(ended);
    } catch (...) {
        // Holding the exception lets the stop below run on cancellation and failure as well as on
        // a normal end; it is rethrown afterwards.
        failure = std::current_exception();
    }
    Stop(voiceID);
    if (failure) std::rethrow_exception(failure);
}

// The strings and the value are taken by copy and so live in the coroutine for as long as it runs.
// The voice is chosen once, before any waiting.
Engine::Task<> SystemVoice::PlayForMasterTask(std::string voiceGroupID, std::string tag,
                                              Mst::Tables::VoiceFormulaValue formulaValue,
                                              bool includeIgnoreLastVoiceID, Engine::CancellationToken ct) {
    auto id = SelectVoiceID(voiceGroupID, tag, std::span<const Mst::Tables::VoiceFormulaValue>(&formulaValue, 1),
                            includeIgnoreLastVoiceID);
    co_await PlayTask(std::move(id), ct);
}

void SystemVoice::Stop() { SoundPlayer::StopVoice(); }

void SystemVoice::Stop(std::string_view voiceID) {
    // An empty ID is ignored here and does not turn into stopping every voice; the overload
    // without arguments is for that.
    if (!voiceID.empty()) SoundPlayer::StopVoice(voiceID, 0.0f);
}

// ---- scene components ----

Engine::Task<> SystemVoiceView::SetupSystemVoiceTask(std::vector<std::string> ids) {
    // Passing this component's node as the host ties the packs to it: they are dropped when it
    // ends. Without a manager the task completes at once.
    if (auto* manager = VoiceManager::Instance())
        co_await manager->AddSystemVoiceDynamicSoundGroupCreatorTask(GetNode(), std::move(ids));
}

// Awake does not wait, so the groups may not exist yet when it returns; they are created once the
// readiness wait is over.
void DynamicSound::Awake() { CreateWhenReadyTask().Forget(); }

Engine::Task<> DynamicSound::CreateWhenReadyTask() {
    co_await SystemReadiness::WaitAsync();
    if (auto* creator = m_dynamicSoundGroupCreator.Get()) creator->CreateGroups();
}

}  // namespace Zelt::App::Sound
