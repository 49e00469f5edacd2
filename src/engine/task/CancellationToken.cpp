#include "engine/task/CancellationToken.h"

#include <exception>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/task/OrderedCallbacks.h"

namespace Zelt::Engine {
namespace detail {

struct CancellationState {
    bool canceled = false;
    OrderedCallbacks<std::function<void()>> registrations;

    void Cancel() {
        if (canceled) return;
        canceled = true;
        std::exception_ptr first;
        while (auto fn = registrations.PopFront()) {
            try {
                (*fn)();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }
};

}  // namespace detail

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (auto state = m_state.lock()) state->registrations.Remove(m_id);
    m_state.reset();
    m_id = 0;
}

bool CancellationToken::IsCancellationRequested() const { return m_state && m_state->canceled; }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledError(*this);
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
    if (!fn) throw ArgumentError("A cancellation callback must not be empty.");
    if (!m_state) return {};
    if (m_state->canceled) {
        fn();
        return {};
    }
    return CancellationRegistration(m_state, m_state->registrations.Add(std::move(fn)));
}

OperationCanceledError::OperationCanceledError(CancellationToken token)
    : std::runtime_error("The operation was canceled."), m_token(std::move(token)) {}

CancellationTokenSource::CancellationTokenSource() : m_state(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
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

bool CancellationTokenSource::IsCancellationRequested() const { return m_state && m_state->canceled; }

CancellationTokenSource CancellationTokenSource::CreateLinked(std::vector<CancellationToken> tokens) {
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancellationState> weak = linked.m_state;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) continue;
        linked.m_links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        }));
        if (linked.IsCancellationRequested()) break;
    }
    return linked;
}

void CancellationTokenSource::Dispose() { m_links.clear(); }

}  // namespace Zelt::Engine
