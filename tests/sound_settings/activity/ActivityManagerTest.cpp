// The console activities' table and the service that only logs.

#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "sound_settings/activity/ActivityManager.h"

namespace Zelt::App::PS5::Activity {
namespace {

// The table holds references to the shared chapter objects, so each row checks the object itself.
// An object's full ID list is its own ID plus its tasks, hence tasks + 1: 0 gives 1 for the
// prologue, 9 gives 10 for the fifth chapter.
TEST(ConsoleActivities, TheChaptersAndTheirTasks) {
    struct Case {
        const ActivityObjectData& data;
        const char* id;
        std::size_t tasks;
    };
    const Case cases[] = {{ActivityObjectData::ChapterPrologue, "ChapterPrologue", 0}, {ActivityObjectData::ChapterOne, "Chapter1", 5},
                          {ActivityObjectData::ChapterTwo, "Chapter2", 5},           {ActivityObjectData::ChapterThree, "Chapter3", 7},
                          {ActivityObjectData::ChapterFour, "Chapter4", 7},          {ActivityObjectData::ChapterFive, "Chapter5", 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.data.ObjectID(), c.id);
        EXPECT_EQ(c.data.TaskIDs().size(), c.tasks) << c.id;
        EXPECT_EQ(c.data.GetAllIDs().size(), c.tasks + 1) << c.id;
    }
    // The object's own ID comes first and its tasks follow in story order.
    EXPECT_EQ(ActivityObjectData::ChapterOne.GetAllIDs(),
              (std::vector<std::string>{"Chapter1", "Story_1_1", "Story_1_2", "Story_1_3", "Story_1_4", "Story_1_5"}));
    EXPECT_EQ(ActivityObjectData::ChapterFive.TaskIDs().back(), "Story_5_9");
    // Comparing addresses requires the lookup to hand back the shared object, not an equal copy.
    EXPECT_EQ(ActivityObjectData::TryFindMapIDToActivityObjectData("MAP3"), &ActivityObjectData::ChapterThree);
    // Exact keys only; the prologue has no map.
    EXPECT_EQ(ActivityObjectData::TryFindMapIDToActivityObjectData("map3"), nullptr);
    EXPECT_EQ(ActivityObjectData::TryFindMapIDToActivityObjectData(""), nullptr);
}

TEST(ConsoleActivities, TheServiceLogsAndCompletesAtOnce) {
    Engine::CaptureSink log;
    // The sink is registered by address and lives on this stack frame, so it has to be removed
    // before the test returns. Removing it ahead of the expectations also limits the capture to
    // the three calls.
    Engine::Log::AddSink(&log);
    auto& manager = ActivityManager::Instance();
    auto start = manager.ActivityStartTask("story_vale_start");
    auto end = manager.ActivityEndTask("story_vale_start");
    auto disable = manager.DisableActivityTask(ActivityObjectData::ChapterPrologue);
    Engine::Log::RemoveSink(&log);
    EXPECT_TRUE(start.IsDone() && end.IsDone() && disable.IsDone());
    EXPECT_FALSE(manager.IsActivityGameStart());
    // Comparing whole lists per level shows that disabling adds no Info line and that starting and
    // ending raise no warning.
    EXPECT_EQ(log.Lines(Engine::LogLevel::Info),
              (std::vector<std::string>{"このアクティビティを開始: story_vale_start", "このアクティビティを終了: story_vale_start"}));
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning), (std::vector<std::string>{"このプラットフォームでは利用できない機能です"}));
}

}  // namespace
}  // namespace Zelt::App::PS5::Activity
