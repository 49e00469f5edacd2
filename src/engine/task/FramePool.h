#pragma once
// Memory for coroutine frames and task states: free lists by size class, so that a task's one block
// is reused by the next task of its size instead of going back to the heap. The lists hold at most
// the peak of live blocks of each class; larger blocks come from the heap directly.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Zelt::Engine::detail {

struct FramePoolBlock {
    FramePoolBlock* next;
};

// One set of lists per thread: frames are made and ended on the thread that runs them. Plain data, so
// the inline paths reach it without a TLS wrapper; `closed` once the thread's reaper emptied them.
struct FramePoolLists {
    static constexpr std::size_t kClasses = 4096 / 32;
    FramePoolBlock* heads[kClasses];
    std::size_t idle;
    bool closed;
};
extern constinit thread_local FramePoolLists t_framePoolLists;

class FramePool {
public:
    static constexpr std::size_t kGranule = 32;
    static constexpr std::size_t kLargest = 4096;
    static_assert(FramePoolLists::kClasses == kLargest / kGranule);

    // A block of a warm size class comes off its list inline; the rest goes out of line.
    static void* Allocate(std::size_t size) {
        // size 0 wraps round and takes the slow path, which counts it as 1.
        if (size - 1 < kLargest) {
            auto& lists = t_framePoolLists;
            const std::size_t index = (size - 1) / kGranule;
            if (auto* block = lists.heads[index]) {
                lists.heads[index] = block->next;
                --lists.idle;
                return block;
            }
        }
        return AllocateSlow(size);
    }
    // size: the size given to Allocate.
    static void Free(void* block, std::size_t size) noexcept {
        if (block && size - 1 < kLargest) {
            auto& lists = t_framePoolLists;
            if (!lists.closed) {
                auto* node = static_cast<FramePoolBlock*>(block);
                const std::size_t index = (size - 1) / kGranule;
                node->next = lists.heads[index];
                lists.heads[index] = node;
                ++lists.idle;
                return;
            }
        }
        FreeSlow(block, size);
    }
    // Blocks of this thread's lists that wait for reuse (for tests).
    static std::size_t IdleBlocks();

private:
    static void* AllocateSlow(std::size_t size);
    static void FreeSlow(void* block, std::size_t size) noexcept;
};

// For allocate_shared and containers of the task layer's small, short-lived objects.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(FramePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FramePool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Zelt::Engine::detail

namespace Zelt::Engine {

// A shared object whose block (object and counts together) comes from the pool: for the many small
// objects a battle makes and drops, so a later battle reuses the blocks of the one before.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
    return std::allocate_shared<T>(detail::PoolAllocator<T>{}, std::forward<Args>(args)...);
}

// A vector whose buffers come from the pool: for the short lists each battle object keeps.
template <class T>
using PooledVector = std::vector<T, detail::PoolAllocator<T>>;

}  // namespace Zelt::Engine
