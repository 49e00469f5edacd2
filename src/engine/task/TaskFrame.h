#pragma once
// The part of a task's promise that owners, waits and awaiters need: owner, resumption, destruction.

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/task/CancellationToken.h"
#include "engine/task/Lifetime.h"

namespace Zelt::Engine::detail {

// The ambient owner (nullptr allowed); Exchange sets it and returns the previous one.
struct AmbientAccess {
    static Lifetime* Exchange(Lifetime* owner) noexcept { return std::exchange(current, owner); }
    static inline constinit Lifetime* current = nullptr;
};

class TaskFrame {
public:
    TaskFrame(const TaskFrame&) = delete;
    TaskFrame& operator=(const TaskFrame&) = delete;

    Lifetime* Owner() const { return m_owner; }
    // The owner's destroy token; None for an unowned frame.
    const CancellationToken& OwnerToken() const { return m_ownerToken; }

    // Every awaiter calls this first in await_suspend: it ends the eager segment's ambient owner.
    void OnSuspend() noexcept {
        if (!m_inStartSegment) return;
        m_inStartSegment = false;
        AmbientAccess::Exchange(m_outerAmbient);
    }
    // Resumes the suspended frame with its owner ambient. The frame may be gone afterwards.
    void Resume() {
        // The frame may be destroyed by the time resume() returns.
        auto handle = m_handle;
        Lifetime* previous = AmbientAccess::Exchange(m_owner);
        handle.resume();
        AmbientAccess::Exchange(previous);
    }
    // The frame to resume by symmetric transfer from a task that ended, with its owner made ambient.
    // Only from a frame that Resume resumed: that call restores its own ambient owner once the chain of
    // transfers suspends.
    std::coroutine_handle<> TransferTarget() noexcept {
        AmbientAccess::Exchange(m_owner);
        return m_handle;
    }

protected:
    // The token is kept so that waits never need to reach into the owner.
    explicit TaskFrame(Lifetime* owner)
        : m_owner(owner), m_ownerToken(owner ? owner->DestroyToken() : CancellationToken{}) {}
    ~TaskFrame() = default;
    // The eager segment runs with the frame's owner ambient.
    void OnStart() noexcept {
        m_outerAmbient = AmbientAccess::Exchange(m_owner);
        m_inStartSegment = true;
    }
    bool InStartSegment() const noexcept { return m_inStartSegment; }

    std::coroutine_handle<> m_handle;

private:
    Lifetime* m_owner;
    CancellationToken m_ownerToken;
    Lifetime* m_outerAmbient = nullptr;
    bool m_inStartSegment = false;
};

// The owner a frame adopts: its first parameter if that is a Lifetime, else the ambient owner.
template <class First>
Lifetime* OwnerOfFirstParameter(First& first) {
    using Plain = std::remove_cv_t<First>;
    if constexpr (std::is_convertible_v<Plain*, Lifetime*>) {
        return const_cast<Plain*>(std::addressof(first));
    } else {
        return AmbientAccess::current;
    }
}

}  // namespace Zelt::Engine::detail
