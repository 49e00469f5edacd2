/*
 * Keeps a process-wide set of command buffers: one list owns them, a second holds the idle ones as
 * a stack. Get moves a buffer off the stack or creates one, and Release puts it back, so its
 * address stays the same between loans.
 */
#include "engine/render/CommandBuffer.h"

#include <algorithm>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine {

namespace {

struct Pool {
    std::vector<std::unique_ptr<CommandBuffer>> all;
    std::vector<CommandBuffer*> inactive;  // the last returned at the back
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

CommandBuffer& CommandBufferPool::Get(std::string name) {
    Pool& pool = ThePool();
    CommandBuffer* buffer = nullptr;
    // Taking from the back reuses the buffer returned last.
    if (!pool.inactive.empty()) {
        buffer = pool.inactive.back();
        pool.inactive.pop_back();
    } else {
        buffer = pool.all.emplace_back(std::make_unique<CommandBuffer>()).get();
    }
    // Cleared on lending, not on return, so a released buffer keeps its commands and their
    // textures until then.
    buffer->Clear();
    buffer->SetName(std::move(name));
    return *buffer;
}

void CommandBufferPool::Release(CommandBuffer& buffer) {
    Pool& pool = ThePool();
    // Searched by address: a buffer made elsewhere or released twice throws.
    const bool ours = std::any_of(pool.all.begin(), pool.all.end(), [&](const auto& b) { return b.get() == &buffer; });
    if (!ours || std::find(pool.inactive.begin(), pool.inactive.end(), &buffer) != pool.inactive.end()) {
        throw InvalidOperationError("The command buffer '" + buffer.Name() + "' is not lent out by the pool.");
    }
    pool.inactive.push_back(&buffer);
}

int CommandBufferPool::CountAll() { return static_cast<int>(ThePool().all.size()); }

int CommandBufferPool::CountInactive() { return static_cast<int>(ThePool().inactive.size()); }

void CommandBufferPool::Reset() {
    // The idle list holds plain pointers into the owning list, so it is emptied first.
    ThePool().inactive.clear();
    ThePool().all.clear();
}

}  // namespace Zelt::Engine
