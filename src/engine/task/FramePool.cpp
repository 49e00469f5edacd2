#include "engine/task/FramePool.h"

#include <new>

namespace Zelt::Engine::detail {
namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kClasses = FramePool::kLargest / FramePool::kGranule;

// One set of lists per thread: frames are made and ended on the thread that runs them. The lists
// are plain data; the reaper empties them when the thread ends, after which blocks go straight back
// to the heap (static objects may still drop tasks while the process exits).
struct Lists {
    FreeBlock* heads[kClasses];
    std::size_t idle;
    bool closed;
};
thread_local Lists t_lists{};

struct Reaper {
    bool armed = false;
    Reaper() = default;
    Reaper(const Reaper&) = delete;
    Reaper& operator=(const Reaper&) = delete;
    ~Reaper() {
        t_lists.closed = true;
        for (auto*& head : t_lists.heads) {
            while (auto* block = head) {
                head = block->next;
                ::operator delete(block);
            }
        }
        t_lists.idle = 0;
    }
};
thread_local Reaper t_reaper;

constexpr std::size_t ClassOf(std::size_t size) { return (size + FramePool::kGranule - 1) / FramePool::kGranule - 1; }

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    auto& lists = t_lists;
    if (auto* block = lists.heads[index]) {
        lists.heads[index] = block->next;
        --lists.idle;
        return block;
    }
    // The first block of a thread arms its reaper.
    if (!lists.closed) t_reaper.armed = true;
    return ::operator new((index + 1) * kGranule);
}

void FramePool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    auto& lists = t_lists;
    if (lists.closed) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeBlock*>(block);
    const std::size_t index = ClassOf(size);
    node->next = lists.heads[index];
    lists.heads[index] = node;
    ++lists.idle;
}

std::size_t FramePool::IdleBlocks() { return t_lists.idle; }

}  // namespace Zelt::Engine::detail
