#pragma once
// A one-slot asynchronous lock: `auto held = co_await lock.LockAsync(ct);` waiters get it in FIFO order.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/task/CancellationToken.h"
#include "engine/task/IntrusiveList.h"
#include "engine/task/TaskFrame.h"

namespace Zelt::Engine {

namespace detail {
struct LockState;
class LockAwaiter;
}  // namespace detail

// What LockAsync returns; only a Task's co_await can use it.
class [[nodiscard]] LockAwaitable {
public:
    LockAwaitable(std::shared_ptr<detail::LockState> state, CancellationToken token)
        : m_state(std::move(state)), m_token(std::move(token)) {}

private:
    friend class detail::LockAwaiter;
    std::shared_ptr<detail::LockState> m_state;
    CancellationToken m_token;
};

class AsyncLock {
public:
    // Holds the slot until released or destroyed; then the oldest waiter gets it, inline. Move-only.
    class [[nodiscard]] Releaser {
    public:
        Releaser() = default;
        Releaser(Releaser&& other) noexcept = default;
        Releaser& operator=(Releaser&& other) noexcept;
        Releaser(const Releaser&) = delete;
        Releaser& operator=(const Releaser&) = delete;
        ~Releaser() { Release(); }

        void Release();
        bool OwnsLock() const { return m_state != nullptr; }

    private:
        friend class detail::LockAwaiter;
        explicit Releaser(std::shared_ptr<detail::LockState> state) : m_state(std::move(state)) {}
        std::shared_ptr<detail::LockState> m_state;
    };

    AsyncLock();
    // Frames still waiting can never get the slot: they resume with TaskAbandonedError (one warning).
    ~AsyncLock();
    AsyncLock(const AsyncLock&) = delete;
    AsyncLock& operator=(const AsyncLock&) = delete;

    // Takes the slot at once if free; else waits in line. A cancelled wait leaves the line.
    LockAwaitable LockAsync(CancellationToken ct = {});
    bool IsLocked() const;

private:
    std::shared_ptr<detail::LockState> m_state;
};

namespace detail {

class LockAwaiter : public ListNode<LockAwaiter> {
public:
    LockAwaiter(LockAwaitable request, TaskFrame& frame);
    LockAwaiter(const LockAwaiter&) = delete;
    LockAwaiter& operator=(const LockAwaiter&) = delete;
    ~LockAwaiter();

    bool await_ready();
    void await_suspend(std::coroutine_handle<>);
    AsyncLock::Releaser await_resume();

    // Called by the lock, already off its line.
    void Grant();
    void Abandon(std::exception_ptr error);

private:
    friend struct LockState;
    void OnCanceled(const CancellationToken& token);
    static void OnTokenCanceled(void* self);
    static void OnOwnerCanceled(void* self);

    LockAwaitable m_request;
    TaskFrame& m_frame;
    CancellationHook m_tokenHook;
    CancellationHook m_ownerHook;
    // In the lock's line of waiters, linked in place.
    bool m_waiting = false;
    const CancellationToken* m_canceledBy = nullptr;
    std::exception_ptr m_error;
};

}  // namespace detail
}  // namespace Zelt::Engine
