#include "engine/task/FramePool.h"

#include <new>

namespace Zelt::Engine::detail {

// The reaper empties the lists when the thread ends, after which blocks go straight back to the heap
// (static objects may still drop tasks while the process exits).
constinit thread_local FramePoolLists t_framePoolLists{};

namespace {

struct FramePoolReaper {
    bool armed = false;
    FramePoolReaper() = default;
    FramePoolReaper(const FramePoolReaper&) = delete;
    FramePoolReaper& operator=(const FramePoolReaper&) = delete;
    ~FramePoolReaper() {
        auto& lists = t_framePoolLists;
        lists.closed = true;
        for (auto*& head : lists.heads) {
            while (auto* block = head) {
                head = block->next;
                ::operator delete(block);
            }
        }
        lists.idle = 0;
    }
};
thread_local FramePoolReaper t_framePoolReaper;

constexpr std::size_t ClassOf(std::size_t size) { return (size + FramePool::kGranule - 1) / FramePool::kGranule - 1; }

}  // namespace

void* FramePool::AllocateSlow(std::size_t size) {
    if (size == 0) size = 1;
    if (size > kLargest) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    auto& lists = t_framePoolLists;
    if (auto* block = lists.heads[index]) {
        lists.heads[index] = block->next;
        --lists.idle;
        return block;
    }
    // The first block of a thread arms its reaper.
    if (!lists.closed) t_framePoolReaper.armed = true;
    return ::operator new((index + 1) * kGranule);
}

void FramePool::FreeSlow(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0) size = 1;
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    auto& lists = t_framePoolLists;
    if (lists.closed) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FramePoolBlock*>(block);
    const std::size_t index = ClassOf(size);
    node->next = lists.heads[index];
    lists.heads[index] = node;
    ++lists.idle;
}

std::size_t FramePool::IdleBlocks() { return t_framePoolLists.idle; }

}  // namespace Zelt::Engine::detail
