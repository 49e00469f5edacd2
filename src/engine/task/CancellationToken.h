#pragma once
// Cooperative cancellation: a source cancels, tokens observe, registrations react inline.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Zelt::Engine {

namespace detail {
struct CancellationState;
}

// Unregisters its callback when disposed or destroyed. Move-only.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : m_state(std::move(state)), m_id(id) {}

    std::weak_ptr<detail::CancellationState> m_state;
    std::uint64_t m_id = 0;
};

// A cheap copyable view of a source. The default token is None: it never cancels.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return m_state != nullptr; }
    // Throws OperationCanceledError(*this) once cancelled.
    void ThrowIfCancellationRequested() const;
    // Runs fn when the token is cancelled, or at once if it already is.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> fn) const;

    bool operator==(const CancellationToken& other) const { return m_state == other.m_state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> m_state;
};

class OperationCanceledError : public std::runtime_error {
public:
    explicit OperationCanceledError(CancellationToken token = {});
    // The token that fired (None when the canceller named none).
    CancellationToken Token() const { return m_token; }

private:
    CancellationToken m_token;
};

// Owns a cancellation state. Move-only; destroying or disposing it never cancels.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    CancellationTokenSource(CancellationTokenSource&& other) noexcept = default;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource();

    CancellationToken Token() const { return CancellationToken(m_state); }
    // Runs the registrations inline in registration order. If some throw, the rest still run and the
    // first exception is rethrown afterwards. A second call does nothing.
    void Cancel();
    bool IsCancellationRequested() const;

    // Cancelled as soon as any of the tokens is (at once if one already is).
    static CancellationTokenSource CreateLinked(std::vector<CancellationToken> tokens);

    // Detaches from the linked tokens without cancelling. Cancel() still works afterwards.
    void Dispose();

private:
    std::shared_ptr<detail::CancellationState> m_state;
    std::vector<CancellationRegistration> m_links;
};

}  // namespace Zelt::Engine
