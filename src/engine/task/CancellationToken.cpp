/*
 * Carries a cancellation from a source to its listeners. Source and tokens share one
 * CancellationState, which links listeners without owning them; a registration owns its node, and
 * dropping it takes the node off the list. Cancel marks the state, then fires the listeners one by
 * one. A linked source holds registrations on its parent tokens that cancel its own state.
 */
#include "engine/task/CancellationToken.h"

#include <exception>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/task/FramePool.h"

namespace Zelt::Engine {
namespace detail {

CancellationState::~CancellationState() {
    // Listeners outliving every token simply stop listening.
    while (auto* node = listeners.PopFront()) node->m_state = nullptr;
}

void CancellationState::Cancel() {
    if (canceled) return;
    // Set before the loop, so a nested Cancel returns at once and a listener added by a callback
    // fires immediately instead of joining the list.
    canceled = true;
    std::exception_ptr first;
    // The front is read afresh each turn because a callback may remove other listeners. If the
    // second and third of three throw, all three run and the second's error is rethrown.
    while (auto* node = listeners.Front()) {
        Unlink(*node);
        try {
            node->OnCanceled();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

}  // namespace detail

CancellationRegistration::CancellationRegistration(std::unique_ptr<detail::FunctionListener> listener)
    : m_listener(std::move(listener)) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : m_listener(std::move(other.m_listener)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() = default;

// Destroying the node unlinks it; one that has fired is already off the list and is just freed.
void CancellationRegistration::Dispose() { m_listener.reset(); }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledError(*this);
}

CancellationRegistration CancellationToken::Register(InlineFunction<void()> fn) const {
    if (!fn) throw ArgumentError("A cancellation callback must not be empty.");
    if (!m_state) return {};
    if (m_state->canceled) {
        // Runs inside this call, so whatever fn throws reaches the caller of Register.
        fn();
        return {};
    }
    auto listener = std::make_unique<detail::FunctionListener>(std::move(fn));
    m_state->Link(*listener);
    return CancellationRegistration(std::move(listener));
}

OperationCanceledError::OperationCanceledError(CancellationToken token)
    : std::runtime_error("The operation was canceled."), m_token(std::move(token)) {}

OperationCanceledError::OperationCanceledError(const std::string& message, CancellationToken token)
    : std::runtime_error(message), m_token(std::move(token)) {}

TaskAbandonedError::TaskAbandonedError(const std::string& reason) : OperationCanceledError(reason, {}) {}

CancellationTokenSource::CancellationTokenSource()
    : m_state(std::allocate_shared<detail::CancellationState>(detail::PoolAllocator<detail::CancellationState>())) {}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        // Drops the old links without cancelling the old state, which other tokens may still
        // share.
        Dispose();
        m_state = std::move(other.m_state);
        m_links = std::move(other.m_links);
    }
    return *this;
}

CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

void CancellationTokenSource::Cancel() {
    if (!m_state) return;
    // A callback may destroy this source; the state must outlive the loop.
    auto state = m_state;
    state->Cancel();
}

bool CancellationTokenSource::HasRegistrations() const { return m_state && !m_state->listeners.Empty(); }

CancellationTokenSource CancellationTokenSource::CreateLinked(const std::vector<CancellationToken>& tokens) {
    return Link(tokens.data(), tokens.size());
}

CancellationTokenSource CancellationTokenSource::CreateLinked(std::initializer_list<CancellationToken> tokens) {
    return Link(tokens.begin(), tokens.size());
}

CancellationTokenSource CancellationTokenSource::Link(const CancellationToken* first, std::size_t count) {
    CancellationTokenSource linked;
    // The callbacks refer to the state, not to this local source, so they still work after it
    // moves to the caller.
    std::weak_ptr<detail::CancellationState> weak = linked.m_state;
    linked.m_links.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CancellationToken& token = first[i];
        if (!token.CanBeCanceled()) continue;
        linked.m_links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        }));
        // With None, a live A, a cancelled B and then C: None is skipped, A is registered, B's
        // callback cancels the new state inside Register, and C is not looked at.
        if (linked.IsCancellationRequested()) break;
    }
    return linked;
}

void CancellationTokenSource::Dispose() { m_links.clear(); }

}  // namespace Zelt::Engine
