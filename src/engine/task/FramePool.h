#pragma once
// Memory for coroutine frames and task states: free lists by size class, so that a task's one block
// is reused by the next task of its size instead of going back to the heap. The lists hold at most
// the peak of live blocks of each class; larger blocks come from the heap directly.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Zelt::Engine::detail {

class FramePool {
public:
    static constexpr std::size_t kGranule = 32;
    static constexpr std::size_t kLargest = 4096;

    static void* Allocate(std::size_t size);
    // size: the size given to Allocate.
    static void Free(void* block, std::size_t size) noexcept;
    // Blocks of this thread's lists that wait for reuse (for tests).
    static std::size_t IdleBlocks();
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
