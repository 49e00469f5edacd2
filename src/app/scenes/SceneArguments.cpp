/*
 * Builds the arguments of event scenes and looks up master data for events, stories and treasures.
 * An EventArgs works out its asset address when made and remembers the scene to return to. The
 * return arguments are kept either as a copied object or as JSON text; the text of a copy is made
 * only when ReturnSceneArgsJson or OnBeforeWrite asks for it.
 */
#include "app/scenes/SceneArguments.h"

#include <utility>

#include "app/scenes/SceneArgumentUtility.h"
#include "engine/runtime/Errors.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::SceneManagement {

EventArgs::EventArgs(const std::string& dungeonEventID, std::string returnSceneName)
    : m_type(EventType::Event), m_returnSceneName(std::move(returnSceneName)) {
    auto table = Mst::MstMemoryManager::DungeonEvent();
    auto record = table ? table->FindByID(Mst::MstString(dungeonEventID)) : nullptr;
    // A missing table and a missing record end the same way, with no object made.
    if (!record) throw Engine::KeyNotFoundError("DungeonEvent " + dungeonEventID + " has no master record.");
    m_assetAddress = GetAssetAddress(record->Address().Str());
}

EventArgs::EventArgs(const Mst::Class::Story& story, std::string returnSceneName, SceneArgumentPtr returnSceneArgs,
                     bool isTransitionSave)
    : m_type(EventType::Story), m_returnSceneName(std::move(returnSceneName)) {
    // m_returnSceneName must be set before this call, because it selects which type is copied.
    SetReturnSceneArgs(returnSceneArgs);
    m_assetAddress = GetAssetAddress(story.Address().Str());
    m_storyID = story.ID().Str();
    SetIsTransitionSave(isTransitionSave);
}

SceneArgumentPtr EventArgs::ReturnSceneArgs() const {
    // Each call makes a new object, so a caller's changes do not reach the stored arguments.
    if (m_returnSceneArgsAsWritten) return SceneArgumentUtility::CopyAsRead(m_returnSceneName, *m_returnSceneArgsAsWritten);
    return SceneArgumentUtility::JsonParseArgs(m_returnSceneName, m_returnSceneArgsJson);
}

void EventArgs::SetReturnSceneArgs(const SceneArgumentPtr& value) {
    // Null does not clear arguments set earlier.
    if (!value) return;
    m_returnSceneArgsAsWritten = SceneArgumentUtility::CopyAsRead(m_returnSceneName, *value);
    // The copy writes the same text (it keeps every stored field), so the text waits until asked.
    m_returnSceneArgsJsonDue = m_returnSceneArgsAsWritten != nullptr;
    // Without a copy the text must be made now, as nothing else keeps the object's contents.
    m_returnSceneArgsJson = m_returnSceneArgsJsonDue ? std::string() : SceneArgumentUtility::ToJson(*value);
}

const std::string& EventArgs::ReturnSceneArgsJson() const {
    OnBeforeWrite();
    return m_returnSceneArgsJson;
}

void EventArgs::OnBeforeWrite() const {
    // The flag is cleared as it is read, so the text is made once. It is set only together with a
    // copy, so the pointer below is not null.
    if (!std::exchange(m_returnSceneArgsJsonDue, false)) return;
    m_returnSceneArgsJson = SceneArgumentUtility::ToJson(*m_returnSceneArgsAsWritten);
}

std::shared_ptr<const Mst::Class::Story> EventArgs::MstStory() const {
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
    auto table = Mst::MstMemoryManager::Story();
    return table ? table->FindByID(Mst::MstString(m_storyID)) : nullptr;
}

void EventArgs::SetMstStory(const Mst::Class::Story& story) { m_storyID = story.ID().Str(); }

const EventArgs::JumpData* EventArgs::GetJumpData(int commandIndex) const {
    // The first match wins, and the returned pointer leads into m_jumpDataList itself.
    for (const auto& entry : m_jumpDataList)
        if (entry.CommandIndex() == commandIndex) return &entry;
    return nullptr;
}

std::string EventArgs::GetAssetAddress(const std::string& baseAddress) const {
    // An empty base stays empty instead of becoming a bare prefix with a slash.
    if (baseAddress.empty()) return {};
    return (m_type == EventType::Event ? k_eventPrefix : k_storyPrefix) + "/" + baseAddress;
}

std::string TreasureArgs::GetTreasureTimelineName() const {
    if (!Mst::MstMemoryManager::Instance().IsDatabaseAvailable()) return {};
    auto table = Mst::MstMemoryManager::Treasure();
    std::shared_ptr<const Mst::Class::Treasure> treasure;
    // A missing table or an unknown ID gives an empty name, as an unavailable database does.
    if (!table || !table->TryFindByID(Mst::MstString(m_treasureID), treasure)) return {};
    return treasure->Timeline().Str();
}

}  // namespace Zelt::App::SceneManagement
