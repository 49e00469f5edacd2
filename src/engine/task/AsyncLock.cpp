#include "engine/task/AsyncLock.h"

#include <utility>

#include "engine/task/OrderedCallbacks.h"

namespace Zelt::Engine {
namespace detail {

struct LockState {
    bool held = false;
    OrderedCallbacks<LockAwaiter*> waiters;

    // The slot passes straight to the oldest waiter, so nobody can cut in line.
    void Release() {
        if (auto next = waiters.PopFront()) {
            (*next)->Grant();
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
    if (auto state = std::exchange(m_state, nullptr)) state->Release();
}

AsyncLock::AsyncLock() : m_state(std::make_shared<detail::LockState>()) {}

AsyncLock::~AsyncLock() {
    while (auto waiter = m_state->waiters.PopFront()) (*waiter)->Abandon();
}

LockAwaitable AsyncLock::LockAsync(CancellationToken ct) { return LockAwaitable(m_state, std::move(ct)); }

bool AsyncLock::IsLocked() const { return m_state->held; }

namespace detail {

LockAwaiter::LockAwaiter(LockAwaitable request, TaskFrame& frame)
    : m_request(std::move(request)), m_frame(frame) {}

LockAwaiter::~LockAwaiter() {
    if (m_waiterId != 0) m_request.m_state->waiters.Remove(m_waiterId);
}

bool LockAwaiter::await_ready() {
    m_ownerToken = m_frame.OwnerToken();
    for (const auto* token : {&m_request.m_token, &m_ownerToken}) {
        if (token->IsCancellationRequested()) {
            m_canceled = true;
            m_canceledBy = *token;
            return true;
        }
    }
    if (m_request.m_state->held) return false;
    m_request.m_state->held = true;
    return true;
}

void LockAwaiter::await_suspend(std::coroutine_handle<>) {
    m_frame.OnSuspend();
    m_waiterId = m_request.m_state->waiters.Add(this);
    m_tokenRegistration = m_request.m_token.Register([this] { OnCanceled(m_request.m_token); });
    m_ownerRegistration = m_ownerToken.Register([this] { OnCanceled(m_ownerToken); });
}

AsyncLock::Releaser LockAwaiter::await_resume() {
    if (m_canceled) throw OperationCanceledError(m_canceledBy);
    return AsyncLock::Releaser(m_request.m_state);
}

void LockAwaiter::Grant() {
    m_waiterId = 0;
    m_tokenRegistration.Dispose();
    m_ownerRegistration.Dispose();
    m_frame.Resume();
}

void LockAwaiter::Abandon() {
    m_waiterId = 0;
    m_frame.Destroy();
}

void LockAwaiter::OnCanceled(const CancellationToken& token) {
    m_canceled = true;
    m_canceledBy = token;
    if (m_waiterId != 0) m_request.m_state->waiters.Remove(std::exchange(m_waiterId, 0));
    m_tokenRegistration.Dispose();
    m_ownerRegistration.Dispose();
    m_frame.Resume();
}

}  // namespace detail
}  // namespace Zelt::Engine
