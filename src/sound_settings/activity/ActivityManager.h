#pragma once
// The console's story activities: one activity object per chapter (the prologue and chapters one to
// five) with one task per story episode, the map that opens each chapter, and the service the game
// flow reports to. No console service is bound: every operation logs a line and completes at once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/task/Task.h"

namespace Zelt::App::PS5::Activity {

class ActivityObjectData {
public:
    ActivityObjectData(std::string objectID, std::vector<std::string> taskIDs = {})
        : m_objectID(std::move(objectID)), m_taskIDs(std::move(taskIDs)) {}
    const std::string& ObjectID() const { return m_objectID; }
    const std::vector<std::string>& TaskIDs() const { return m_taskIDs; }
    // The object's ID followed by its task IDs in order.
    std::vector<std::string> GetAllIDs() const;

    static const ActivityObjectData ChapterPrologue;
    static const ActivityObjectData ChapterOne;
    static const ActivityObjectData ChapterTwo;
    static const ActivityObjectData ChapterThree;
    static const ActivityObjectData ChapterFour;
    static const ActivityObjectData ChapterFive;
    // The chapter a map opens ("MAP1" to "MAP5", exact); null for any other.
    static const ActivityObjectData* TryFindMapIDToActivityObjectData(std::string_view mapID);

private:
    std::string m_objectID;
    std::vector<std::string> m_taskIDs;
};

struct GameIntentData {};

class ActivityManager final : public ZeltKit::Singleton<ActivityManager> {
public:
    Engine::Task<> InitializeTask();
    Engine::Task<> EnableActivityTask(const ActivityObjectData& data);
    Engine::Task<> DisableActivityTask(const ActivityObjectData& data);
    Engine::Task<> ActivityStartTask(const std::string& activityID);
    Engine::Task<> ActivityEndTask(const std::string& activityID);
    bool IsActivityGameStart() const { return false; }
    std::optional<GameIntentData> IntentData;
};

}  // namespace Zelt::App::PS5::Activity
