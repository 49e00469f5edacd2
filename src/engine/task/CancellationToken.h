#pragma once
// Cooperative cancellation: a source cancels, tokens observe, registrations react inline.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/FramePool.h"
#include "engine/task/InlineFunction.h"
#include "engine/task/IntrusiveList.h"

namespace Zelt::Engine {

class CancellationToken;

namespace detail {
struct CancellationState;

// A registration linked into a token's list in place: registering, unregistering and firing allocate
// nothing. Waits keep theirs inside the awaiter. Unlinks itself when destroyed.
class CancellationListener : public ListNode<CancellationListener> {
public:
    CancellationListener() = default;
    CancellationListener(const CancellationListener&) = delete;
    CancellationListener& operator=(const CancellationListener&) = delete;

    // Calls OnCanceled when the token is cancelled, or at once if it already is; None never fires.
    // A listener listens to one token at a time.
    void Listen(const CancellationToken& token);  // inline below, as Unlisten: every await has both
    void Unlisten();
    bool IsListening() const { return m_state != nullptr; }

protected:
    ~CancellationListener() { Unlisten(); }
    // Already unlinked when called; may destroy the listener.
    virtual void OnCanceled() = 0;

private:
    friend struct CancellationState;
    CancellationState* m_state = nullptr;
};

// The registrations are an intrusive list in registration order. A listener removed before it is
// reached is skipped; one added during Cancel() runs at once. Defined here so that the checks run on
// every await (IsCancellationRequested, Unlisten) compile inline.
struct CancellationState {
    bool canceled = false;
    IntrusiveList<CancellationListener> listeners;

    CancellationState() = default;
    CancellationState(const CancellationState&) = delete;
    CancellationState& operator=(const CancellationState&) = delete;
    ~CancellationState();

    void Link(CancellationListener& node) {
        node.m_state = this;
        listeners.PushBack(node);
    }

    void Unlink(CancellationListener& node) {
        listeners.Remove(node);
        node.m_state = nullptr;
    }

    void Cancel();
};

inline void CancellationListener::Unlisten() {
    if (m_state) m_state->Unlink(*this);
}

// A listener calling a plain function with a context pointer (awaiters pass `this`).
class CancellationHook final : public CancellationListener {
public:
    using Callback = void (*)(void* context);
    CancellationHook(void* context, Callback callback) : m_context(context), m_callback(callback) {}
    ~CancellationHook() = default;

private:
    void OnCanceled() override { m_callback(m_context); }
    void* m_context;
    Callback m_callback;
};

// The node behind a public Register(fn); owned by its CancellationRegistration.
class FunctionListener final : public CancellationListener {
public:
    explicit FunctionListener(InlineFunction<void()> fn) : m_fn(std::move(fn)) {}
    ~FunctionListener() = default;
    // Registrations come and go with every step: their nodes are pooled.
    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* node, std::size_t size) noexcept { FramePool::Free(node, size); }

private:
    void OnCanceled() override {
        // The callback may dispose its own registration, which frees this node.
        auto fn = std::move(m_fn);
        fn();
    }
    InlineFunction<void()> m_fn;
};
}  // namespace detail

// Unregisters its callback when disposed or destroyed. Move-only.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    void Dispose();

private:
    friend class CancellationToken;
    explicit CancellationRegistration(std::unique_ptr<detail::FunctionListener> listener);

    std::unique_ptr<detail::FunctionListener> m_listener;
};

// A cheap copyable view of a source. The default token is None: it never cancels.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return m_state && m_state->canceled; }
    bool CanBeCanceled() const { return m_state != nullptr; }
    // Throws OperationCanceledError(*this) once cancelled.
    void ThrowIfCancellationRequested() const;
    // Runs fn when the token is cancelled, or at once if it already is.
    [[nodiscard]] CancellationRegistration Register(InlineFunction<void()> fn) const;

    bool operator==(const CancellationToken& other) const { return m_state == other.m_state; }

private:
    friend class CancellationTokenSource;
    friend class detail::CancellationListener;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : m_state(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> m_state;
};

inline void detail::CancellationListener::Listen(const CancellationToken& token) {
    Unlisten();
    auto* state = token.m_state.get();
    if (!state) return;
    if (state->canceled) [[unlikely]] {
        OnCanceled();
        return;
    }
    state->Link(*this);
}

class OperationCanceledError : public std::runtime_error {
public:
    explicit OperationCanceledError(CancellationToken token = {});
    // The token that fired (None when the canceller named none).
    CancellationToken Token() const { return m_token; }

protected:
    OperationCanceledError(const std::string& message, CancellationToken token);

private:
    CancellationToken m_token;
};

// A frame that nothing could resume any more (its completion source dropped unset, its lock destroyed,
// its wait forgotten by FrameScheduler::Reset) resumes with this. A kind of cancellation: the frame's
// handlers run, its task ends Canceled, and whatever awaits it learns the same.
class TaskAbandonedError : public OperationCanceledError {
public:
    explicit TaskAbandonedError(const std::string& reason);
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
    bool IsCancellationRequested() const { return m_state && m_state->canceled; }
    // True while some registration still waits for Cancel().
    bool HasRegistrations() const;

    // Cancelled as soon as any of the tokens is (at once if one already is).
    static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);
    static CancellationTokenSource CreateLinked(std::initializer_list<CancellationToken> tokens);

    // Detaches from the linked tokens without cancelling. Cancel() still works afterwards.
    void Dispose();

private:
    static CancellationTokenSource Link(const CancellationToken* first, std::size_t count);

    std::shared_ptr<detail::CancellationState> m_state;
    // Linked sources come and go with every step: their lists are pooled.
    PooledVector<CancellationRegistration> m_links;
};

}  // namespace Zelt::Engine
