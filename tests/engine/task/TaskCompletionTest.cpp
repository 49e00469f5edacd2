/*
 * These tests cover the setting side of a task: a completion hands out a task, and the first
 * accepted setting ends it and resumes its awaiters before the call returns. CompletionAwaiter
 * logs what it saw and passes the ending on through its own task, so each test can check both the
 * log and the status. The last tests cover a completion dropped unset, one that was moved from,
 * and the pool block that a completion shares with its task.
 */
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "engine/runtime/Errors.h"
#include "engine/task/FramePool.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletion.h"

namespace Zelt::Engine::Test {
namespace {

using Calls = std::vector<std::string>;

class TaskCompletionTest : public FrameTest {};

// Cancellation is logged and rethrown so that this task ends Canceled too. Other errors pass
// through without a line and fault it.
Task<int> CompletionAwaiter(std::string name, Task<int> task, Calls& log) {
    try {
        const int value = co_await task;
        log.push_back(name + " got " + std::to_string(value));
        co_return value;
    } catch (const OperationCanceledError&) {
        log.push_back(name + " canceled");
        throw;
    }
}

TEST_F(TaskCompletionTest, TheFirstSettingResumesTheAwaitersInlineInWaitingOrder) {
    TaskCompletion<int> completion;
    Calls log;
    // b is started before a so that the expected order follows the time of waiting and cannot be
    // mistaken for the order of names.
    auto b = CompletionAwaiter("b", completion.Task(), log);
    auto a = CompletionAwaiter("a", completion.Task(), log);
    EXPECT_FALSE(completion.IsDone());
    EXPECT_TRUE(completion.TrySetResult(4));
    log.push_back("set returned");
    EXPECT_EQ(log, (Calls{"b got 4", "a got 4", "set returned"}));

    // Later settings change nothing.
    EXPECT_FALSE(completion.TrySetResult(9));
    EXPECT_FALSE(completion.TrySetCanceled());
    EXPECT_FALSE(completion.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(completion.Task().Result(), 4);
    EXPECT_TRUE(LoggedExceptions().empty());

    TaskCompletion<> done;
    auto task = done.Task();
    EXPECT_TRUE(done.TrySetResult());
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

// One way to end a completion, with the status expected of both its task and the awaiter;
// tokenCarried picks which of the two error checks applies.
struct CompletionEnding {
    const char* name;
    std::function<bool(TaskCompletion<int>&, const CancellationToken&)> end;
    TaskStatus status;
    bool tokenCarried;
};

TEST_F(TaskCompletionTest, CancellingCarriesTheTokenAndOnlyOtherErrorsFault) {
    // This source is never cancelled. Its token serves only as an identity to be found again in
    // the error.
    CancellationTokenSource source;
    const CompletionEnding endings[] = {
        {"canceled with a token", [](auto& c, const auto& token) { return c.TrySetCanceled(token); },
         TaskStatus::Canceled, true},
        {"a cancellation error",
         [](auto& c, const auto& token) {
             // The type of the error decides the ending: an OperationCanceledError given as an
             // exception makes the task Canceled, not Faulted, and its token is kept.
             return c.TrySetException(std::make_exception_ptr(OperationCanceledError(token)));
         },
         TaskStatus::Canceled, true},
        {"another error",
         [](auto& c, const auto&) {
             return c.TrySetException(std::make_exception_ptr(std::runtime_error("broken")));
         },
         TaskStatus::Faulted, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        TaskCompletion<int> completion;
        Calls log;
        auto awaiter = CompletionAwaiter("a", completion.Task(), log);
        EXPECT_TRUE(ending.end(completion, source.Token()));
        EXPECT_EQ(completion.Task().Status(), ending.status);
        EXPECT_EQ(awaiter.Status(), ending.status);
        if (ending.tokenCarried) {
            EXPECT_EQ(log, Calls{"a canceled"});
            try {
                awaiter.Result();
                ADD_FAILURE() << "no cancellation";
            } catch (const OperationCanceledError& error) {
                EXPECT_TRUE(error.Token() == source.Token());
            }
        } else {
            EXPECT_THROW(awaiter.Result(), std::runtime_error);
        }
    }
    TaskCompletion<int> completion;
    // A null exception is refused before anything changes, so the completion can still be set
    // afterwards.
    EXPECT_THROW(completion.TrySetException(nullptr), ArgumentError);
    EXPECT_FALSE(completion.IsDone());
    EXPECT_TRUE(LoggedExceptions().empty());
}

// The inner awaiter takes the scope as its ambient owner.
Task<int> OwnedCompletionAwaiter(TaskScope&, Task<int> task, Calls& log) {
    auto inner = CompletionAwaiter("owned", std::move(task), log);
    co_return co_await inner;
}

TEST_F(TaskCompletionTest, DroppedUnsetItLeavesTheTaskPendingUntilTheAwaitersOwnerEnds) {
    Calls log;
    TaskScope scope;
    std::optional<Task<int>> awaiter;
    {
        // The completion dies at the end of this block without being set. That alone neither ends
        // the task nor logs anything; the awaiter goes on waiting.
        TaskCompletion<int> completion;
        awaiter = OwnedCompletionAwaiter(scope, completion.Task(), log);
    }
    StepFrames(2);
    EXPECT_EQ(awaiter->Status(), TaskStatus::Pending);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(m_log.Lines().empty());
    // The scope is the first parameter of the outer frame and was ambient when the inner one
    // started, so it owns both, and ending it cancels them.
    scope.End();
    EXPECT_EQ(log, Calls{"owned canceled"});
    EXPECT_EQ(awaiter->Status(), TaskStatus::Canceled);

    // A moved-from completion refuses every use.
    TaskCompletion<int> from;
    // The move takes the state away from `from`, so even asking it for a task throws, while `to`
    // can be set as usual.
    TaskCompletion<int> to = std::move(from);
    EXPECT_THROW(from.Task(), InvalidOperationError);
    EXPECT_THROW(from.TrySetResult(1), InvalidOperationError);
    EXPECT_TRUE(to.TrySetResult(1));
}

TEST_F(TaskCompletionTest, ACompletionAndItsTaskTakeOnePoolBlock) {
    // Warm the state's size class, so the count below shows the one block.
    { TaskCompletion<int> warm; }
    const std::size_t idle = detail::FramePool::IdleBlocks();
    {
        TaskCompletion<int> completion;
        auto task = completion.Task();
        // With 5 idle blocks before, 4 must be left here: a separate block for the task handle
        // would leave 3.
        EXPECT_EQ(detail::FramePool::IdleBlocks(), idle - 1);
        completion.TrySetResult(3);
        EXPECT_EQ(task.Result(), 3);
    }
    // The block goes back to the pool once both the completion and the task handle are gone.
    EXPECT_EQ(detail::FramePool::IdleBlocks(), idle);
}

}  // namespace
}  // namespace Zelt::Engine::Test
