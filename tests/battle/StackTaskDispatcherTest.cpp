/*
 * Pins down on which dispatches StackTaskDispatcher runs a stored task, when the task leaves it
 * and what is logged. The parameterized test adds one task, applies a case's conditions to the
 * returned container and compares the numbers of the dispatches that ran it. The flow tests cover
 * order, waiting, adding during a dispatch, logging, failure and WhenAll. Both fixtures own a
 * TestApp, which supplies the frames to step and the log to read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/flow/helper/StackTaskDispatcher.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/testkit/TestApp.h"

namespace Zelt::App::Battle::Helper {
namespace {

// Dispatches are numbered from 1 in runsOn. A null conditions leaves the container as AddTask
// returned it.
struct ConditionCase {
    const char* name;
    std::function<void(TaskContainer)> conditions;
    int dispatches;
    std::vector<int> runsOn;
    std::size_t leftAfter;
};

class StackTaskDispatcherTest : public ::testing::TestWithParam<ConditionCase> {
protected:
    Engine::Test::TestApp app{{.seed = 7}};
};

TEST_P(StackTaskDispatcherTest, ConditionsDecideOnWhichDispatchesTheTaskRuns) {
    const ConditionCase& c = GetParam();
    StackTaskDispatcher dispatcher;
    std::vector<int> runs;
    // Captured by reference and reused as the loop variable below, so the task records the number
    // of the dispatch it runs in.
    int dispatch = 0;
    TaskContainer container = dispatcher.AddTask([&]() {
        runs.push_back(dispatch);
        return Engine::Task<>::Completed();
    });
    if (c.conditions) c.conditions(container);
    for (dispatch = 1; dispatch <= c.dispatches; ++dispatch) dispatcher.DispatchAsync().Result();
    EXPECT_EQ(runs, c.runsOn);
    EXPECT_EQ(dispatcher.Count(), c.leftAfter);
}

// Repeat counts extra runs: Repeat(2) gives three. SkipInterval(2, false) passes over two
// dispatches before each run, hence 3, 6, 9; with 0 and true only the first is passed over. Finite
// tasks leave the dispatcher, RepeatInfinity keeps its one entry.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StackTaskDispatcherTest,
    ::testing::Values(
        ConditionCase{"Plain", nullptr, 3, {1}, 0},
        ConditionCase{"Skip2", [](TaskContainer t) { t.Skip(2); }, 5, {3}, 0},
        ConditionCase{"Repeat2", [](TaskContainer t) { t.Repeat(2); }, 5, {1, 2, 3}, 0},
        ConditionCase{"Skip1RepeatInfinity", [](TaskContainer t) { t.Skip(1).RepeatInfinity(); }, 4, {2, 3, 4}, 1},
        ConditionCase{"SkipInterval2", [](TaskContainer t) { t.SkipInterval(2, false); }, 5, {3}, 0},
        ConditionCase{"SkipInterval2RepeatInfinity",
                      [](TaskContainer t) { t.SkipInterval(2, false).RepeatInfinity(); }, 9, {3, 6, 9}, 1},
        ConditionCase{"SkipInterval0RepeatInfinity",
                      [](TaskContainer t) { t.SkipInterval(0, false).RepeatInfinity(); }, 3, {1, 2, 3}, 1},
        ConditionCase{"SkipInterval0FirstRepeatInfinity",
                      [](TaskContainer t) { t.SkipInterval(0, true).RepeatInfinity(); }, 3, {2, 3}, 1}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

class StackTaskDispatcherFlow : public ::testing::Test {
protected:
    Engine::Test::TestApp app{{.seed = 7}};
};

TEST_F(StackTaskDispatcherFlow, ATaskAddedDuringADispatchRunsInTheNextOne) {
    StackTaskDispatcher dispatcher;
    std::vector<std::string> runs;
    dispatcher.AddTask([&]() {
        runs.push_back("first");
        dispatcher.AddTask([&]() {
            runs.push_back("added");
            return Engine::Task<>::Completed();
        });
        return Engine::Task<>::Completed();
    });
    dispatcher.DispatchAsync().Result();
    EXPECT_EQ(runs, (std::vector<std::string>{"first"}));
    dispatcher.DispatchAsync().Result();
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "added"}));
}

TEST_F(StackTaskDispatcherFlow, TasksRunInOrderAndOneThatWaitsHoldsTheRest) {
    StackTaskDispatcher dispatcher;
    std::vector<int> runs;
    auto waiting = [&]() -> Engine::Task<> {
        runs.push_back(1);
        co_await Engine::DelayFrame(2);
        runs.push_back(2);
    };
    dispatcher.AddTask(waiting);
    dispatcher.AddTask([&]() {
        runs.push_back(3);
        return Engine::Task<>::Completed();
    });
    // The task is kept instead of waited on, since it needs frames stepped below. Its first part
    // has already run when DispatchAsync returns.
    auto task = dispatcher.DispatchAsync();
    EXPECT_EQ(runs, (std::vector<int>{1}));
    app.StepFrames(3);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3}));
}

TEST_F(StackTaskDispatcherFlow, LogsAroundADispatchButNotForAnEmptyOne) {
    StackTaskDispatcher empty;
    // The empty dispatch comes first because both dispatchers share the app's log, and later lines
    // would spoil the check for none.
    empty.DispatchAsync().Result();
    EXPECT_TRUE(app.Log().Lines(Engine::LogLevel::Warning).empty());

    StackTaskDispatcher dispatcher;
    dispatcher.AddTask([] { return Engine::Task<>::Completed(); });
    dispatcher.DispatchAsync().Result();
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Warning), (std::vector<std::string>{"タスク開始", "タスク終了"}));
}

TEST_F(StackTaskDispatcherFlow, AFailingTaskStaysAndTheEndIsNotLogged) {
    StackTaskDispatcher dispatcher;
    dispatcher.AddTask([]() -> Engine::Task<> {
        throw Engine::InvalidOperationError("broken");
        // Never reached, but it makes the lambda a coroutine, so the error travels in the task and
        // not out of the plain call.
        co_return;
    });
    EXPECT_THROW(dispatcher.DispatchAsync().Result(), Engine::InvalidOperationError);
    // A task leaves after it succeeds, so the failed one still counts.
    EXPECT_EQ(dispatcher.Count(), 1u);
    EXPECT_EQ(app.Log().Lines(Engine::LogLevel::Warning), (std::vector<std::string>{"タスク開始"}));
}

TEST_F(StackTaskDispatcherFlow, WhenAllRunsNothing) {
    StackTaskDispatcher dispatcher;
    int runs = 0;
    dispatcher.AddTask([&] {
        ++runs;
        return Engine::Task<>::Completed();
    });
    dispatcher.DispatchAsync(TaskDispatchOption::WhenAll).Result();
    EXPECT_EQ(runs, 0);
    // The dispatch completes normally, yet the task is neither run nor removed.
    EXPECT_EQ(dispatcher.Count(), 1u);
}

}  // namespace
}  // namespace Zelt::App::Battle::Helper
