#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "FrameTestFixture.h"
#include "engine/task/FramePool.h"
#include "engine/task/Task.h"
#include "engine/task/TaskCompletionSource.h"

namespace Zelt::Engine::Test {
namespace {

using detail::FramePool;

class FramePoolTest : public FrameTest {};

Task<int> PooledAnswer(std::shared_ptr<int> held) { co_return *held; }

Task<int> PooledAnswerLater(std::shared_ptr<int> held, TaskCompletionSource<> gate) {
    co_await gate.Task();
    co_return *held;
}

TEST_F(FramePoolTest, AnEndedTaskGivesItsOneBlockToTheNextTaskOfItsSize) {
    auto value = std::make_shared<int>(7);
    { EXPECT_EQ(PooledAnswer(value).Result(), 7); }
    const std::size_t idle = FramePool::IdleBlocks();
    {
        Task<int> task = PooledAnswer(value);
        // Frame and state share the one block taken from the pool.
        EXPECT_EQ(FramePool::IdleBlocks(), idle - 1);
        EXPECT_EQ(task.Result(), 7);
    }
    EXPECT_EQ(FramePool::IdleBlocks(), idle);
    // However many tasks run one after another, the pool does not grow.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(PooledAnswer(value).Result(), 7);
    EXPECT_EQ(FramePool::IdleBlocks(), idle);
}

TEST_F(FramePoolTest, TheFrameEndsWithTheBodyWhileTheHandleKeepsTheResult) {
    auto value = std::make_shared<int>(9);
    TaskCompletionSource<> gate;
    Task<int> task = PooledAnswerLater(value, gate);
    EXPECT_EQ(value.use_count(), 2);
    gate.TrySetResult();
    // The parameter went with the frame; the state in front of it stays for the handle.
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_EQ(task.Result(), 9);
    EXPECT_EQ(task.Result(), 9);
}

TEST(FramePoolBlocksTest, SizeClassesAreSharedAndLargeBlocksBypassThePool) {
    struct Case {
        std::size_t first, second;
        bool reused;
    };
    const Case cases[] = {
        {40, 64, true},                          // one 32-byte class
        {64, 65, false},                         // neighbouring classes
        {FramePool::kLargest, FramePool::kLargest, true},
        {FramePool::kLargest + 1, FramePool::kLargest + 1, false},  // from the heap, not kept
    };
    for (const auto& c : cases) {
        void* a = FramePool::Allocate(c.first);
        const std::size_t idle = FramePool::IdleBlocks();
        FramePool::Free(a, c.first);
        EXPECT_EQ(FramePool::IdleBlocks(), c.first > FramePool::kLargest ? idle : idle + 1) << c.first;
        void* b = FramePool::Allocate(c.second);
        if (c.reused) {
            EXPECT_EQ(a, b) << c.first << " then " << c.second;
        }
        FramePool::Free(b, c.second);
    }
}

}  // namespace
}  // namespace Zelt::Engine::Test
