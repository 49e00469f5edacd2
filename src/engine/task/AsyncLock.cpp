/*
 * Passes one slot from frame to frame through a LockState that the lock, its releasers and its
 * awaiters share, so it outlives whichever goes first. An awaiter takes a free slot in
 * await_ready, or joins the state's line and listens to two tokens. A release, a cancellation or
 * the lock's destruction takes it off the line and resumes its frame, where await_resume yields a
 * Releaser or throws.
 */
#include "engine/task/AsyncLock.h"

#include <string>
#include <utility>

#include "engine/runtime/Log.h"

namespace Zelt::Engine {
namespace detail {

struct LockState {
    bool held = false;
    IntrusiveList<LockAwaiter> waiters;

    void Push(LockAwaiter& waiter) {
        waiter.m_waiting = true;
        waiters.PushBack(waiter);
    }

    // Does nothing for a waiter already off the line, so the awaiter's destructor can call it
    // after any outcome.
    void Remove(LockAwaiter& waiter) {
        if (!waiter.m_waiting) return;
        waiters.Remove(waiter);
        waiter.m_waiting = false;
    }

    int Count() const {
        int count = 0;
        for (auto* waiter = waiters.Front(); waiter; waiter = waiters.Next(*waiter)) ++count;
        return count;
    }

    LockAwaiter* PopFront() {
        auto* first = waiters.Front();
        if (first) Remove(*first);
        return first;
    }

    // The slot passes straight to the oldest waiter, so nobody can cut in line.
    void Release() {
        if (auto* next = PopFront()) {
            // held stays true through the handover: if A releases while B and C wait, B resumes as
            // holder and a new request still queues behind C.
            next->Grant();
        } else {
            held = false;
        }
    }
};

}  // namespace detail

AsyncLock::Releaser& AsyncLock::Releaser::operator=(Releaser&& other) noexcept {
    if (this != &other) {
        Release();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void AsyncLock::Releaser::Release() {
    // Emptying m_state first makes a second call do nothing; the local reference keeps the state
    // alive while the next frame runs.
    if (auto state = std::exchange(m_state, nullptr)) state->Release();
}

AsyncLock::AsyncLock() : m_state(std::make_shared<detail::LockState>()) {}

AsyncLock::~AsyncLock() {
    if (m_state->waiters.Empty()) return;
    const int count = m_state->Count();
    Log::Warning("An AsyncLock was destroyed with " + std::to_string(count) + " waiting frame" +
                 (count == 1 ? "." : "s."));
    const auto error =
        std::make_exception_ptr(TaskAbandonedError("The AsyncLock was destroyed while the frame waited."));
    while (auto* waiter = m_state->PopFront()) waiter->Abandon(error);
}

LockAwaitable AsyncLock::LockAsync(CancellationToken ct) { return LockAwaitable(m_state, std::move(ct)); }

bool AsyncLock::IsLocked() const { return m_state->held; }

namespace detail {

LockAwaiter::LockAwaiter(LockAwaitable request, TaskFrame& frame)
    : m_request(std::move(request)),
      m_frame(frame),
      m_tokenHook(this, &LockAwaiter::OnTokenCanceled),
      m_ownerHook(this, &LockAwaiter::OnOwnerCanceled) {}

LockAwaiter::~LockAwaiter() { m_request.m_state->Remove(*this); }

bool LockAwaiter::await_ready() {
    // Cancellation is checked before the slot, so a cancelled request fails even when the lock is
    // free.
    const CancellationToken* tokens[] = {&m_request.m_token, &m_frame.OwnerToken()};
    for (const auto* token : tokens) {
        if (token->IsCancellationRequested()) {
            m_canceledBy = token;
            return true;
        }
    }
    if (m_request.m_state->held) return false;
    m_request.m_state->held = true;
    return true;
}

void LockAwaiter::await_suspend(std::coroutine_handle<>) {
    m_frame.OnSuspend();
    m_request.m_state->Push(*this);
    m_tokenHook.Listen(m_request.m_token);
    m_ownerHook.Listen(m_frame.OwnerToken());
}

AsyncLock::Releaser LockAwaiter::await_resume() {
    if (m_canceledBy) throw OperationCanceledError(*m_canceledBy);
    if (m_error) std::rethrow_exception(m_error);
    return AsyncLock::Releaser(m_request.m_state);
}

void LockAwaiter::Grant() {
    // A later cancellation must not reach a waiter that has the slot. Resume comes last because
    // the frame may run on and destroy this awaiter.
    m_tokenHook.Unlisten();
    m_ownerHook.Unlisten();
    m_frame.Resume();
}

void LockAwaiter::Abandon(std::exception_ptr error) {
    m_tokenHook.Unlisten();
    m_ownerHook.Unlisten();
    m_error = std::move(error);
    m_frame.Resume();
}

void LockAwaiter::OnTokenCanceled(void* self) {
    auto& awaiter = *static_cast<LockAwaiter*>(self);
    awaiter.OnCanceled(awaiter.m_request.m_token);
}

void LockAwaiter::OnOwnerCanceled(void* self) {
    auto& awaiter = *static_cast<LockAwaiter*>(self);
    awaiter.OnCanceled(awaiter.m_frame.OwnerToken());
}

void LockAwaiter::OnCanceled(const CancellationToken& token) {
    // Makes await_resume throw instead of returning a Releaser for a slot this waiter never got.
    m_canceledBy = &token;
    m_request.m_state->Remove(*this);
    m_tokenHook.Unlisten();
    m_ownerHook.Unlisten();
    m_frame.Resume();
}

}  // namespace detail
}  // namespace Zelt::Engine
