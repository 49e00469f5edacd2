/*
 * Holds the fixed chapter entries with their activity IDs, and a manager whose operations do no
 * more than log and return completed tasks. A map ID leads to a chapter entry, which can list its
 * own ID together with its task IDs. The manager's methods keep no record of what was enabled or
 * started, so they can be called in any order.
 */
#include "sound_settings/activity/ActivityManager.h"

#include "engine/runtime/Log.h"

namespace Zelt::App::PS5::Activity {

namespace {

// Episodes count from 1: Tasks(1, 5) gives Story_1_1 to Story_1_5, and a count of zero gives an
// empty list.
std::vector<std::string> Tasks(int chapter, int episodes) {
    std::vector<std::string> ids;
    for (int i = 1; i <= episodes; ++i) ids.push_back("Story_" + std::to_string(chapter) + "_" + std::to_string(i));
    return ids;
}

constexpr const char* k_unavailable = "このプラットフォームでは利用できない機能です";

}  // namespace

// These are built at run time during static initialisation, so a static initialiser in another
// source file can't rely on them being ready.
const ActivityObjectData ActivityObjectData::ChapterPrologue{"ChapterPrologue"};
const ActivityObjectData ActivityObjectData::ChapterOne{"Chapter1", Tasks(1, 5)};
const ActivityObjectData ActivityObjectData::ChapterTwo{"Chapter2", Tasks(2, 5)};
const ActivityObjectData ActivityObjectData::ChapterThree{"Chapter3", Tasks(3, 7)};
const ActivityObjectData ActivityObjectData::ChapterFour{"Chapter4", Tasks(4, 7)};
const ActivityObjectData ActivityObjectData::ChapterFive{"Chapter5", Tasks(5, 9)};

std::vector<std::string> ActivityObjectData::GetAllIDs() const {
    std::vector<std::string> ids{m_objectID};
    ids.insert(ids.end(), m_taskIDs.begin(), m_taskIDs.end());
    return ids;
}

// The result points at one of the static entries above, so the caller must not delete it. No map
// leads to the prologue.
const ActivityObjectData* ActivityObjectData::TryFindMapIDToActivityObjectData(std::string_view mapID) {
    static const std::pair<std::string_view, const ActivityObjectData*> table[] = {
        {"MAP1", &ChapterOne}, {"MAP2", &ChapterTwo}, {"MAP3", &ChapterThree}, {"MAP4", &ChapterFour}, {"MAP5", &ChapterFive}};
    for (const auto& [id, data] : table)
        if (id == mapID) return data;
    return nullptr;
}

Engine::Task<> ActivityManager::InitializeTask() { return Engine::Task<>::Completed(); }

Engine::Task<> ActivityManager::EnableActivityTask(const ActivityObjectData&) {
    Engine::Log::Warning(k_unavailable);
    return Engine::Task<>::Completed();
}

Engine::Task<> ActivityManager::DisableActivityTask(const ActivityObjectData&) {
    Engine::Log::Warning(k_unavailable);
    return Engine::Task<>::Completed();
}

Engine::Task<> ActivityManager::ActivityStartTask(const std::string& activityID) {
    ZELT_LOG_INFO("このアクティビティを開始: " + activityID);
    return Engine::Task<>::Completed();
}

Engine::Task<> ActivityManager::ActivityEndTask(const std::string& activityID) {
    ZELT_LOG_INFO("このアクティビティを終了: " + activityID);
    return Engine::Task<>::Completed();
}

}  // namespace Zelt::App::PS5::Activity
