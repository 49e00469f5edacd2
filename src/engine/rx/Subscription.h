#pragma once
// Subscription: the RAII handle of one subscription to a stream.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/rx/Disposables.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Lifetime.h"
#include "engine/task/TaskFrame.h"

namespace Zelt::Engine {

namespace RxDetail {

class ObserverListBase;

// Where an entry's holder (a subscription's own sink, a remover) finds it on an observer list. The
// list sets both when it adds the entry and clears `list` when it ends the entry without the holder
// (it ends every observer, or is destroyed).
struct ListLink {
    ObserverListBase* list = nullptr;
    std::uint64_t entry = 0;
};

// The state one Subscribe() call leaves behind. The source keeps it alive while it may still emit;
// the handle (or the owner it was bound to) disposes it. A core straight on an observer list that is
// bound to a token is itself the token's listener (linked in place: no registration block, no weak
// reference to lock), since disposing it keeps the list's reference to it to the end.
class SubscriptionCore : public IDisposable, private detail::CancellationListener {
public:
    SubscriptionCore() = default;
    SubscriptionCore(const SubscriptionCore&) = delete;
    SubscriptionCore& operator=(const SubscriptionCore&) = delete;
    ~SubscriptionCore() override;
    void Dispose() final;
    bool IsDisposed() const { return (m_state & k_disposed) != 0; }

    // Takes what disposing must undo; if the subscription ended while it was being made, disposes it at once.
    void SetUpstream(DisposablePtr upstream);
    // Subscribed straight to an observer list: disposing takes the linked entry off it (no remover
    // block). The list sets and clears the link.
    ListLink& Link() { return m_link; }
    // The entry on the owner; disposing takes it off, so an ended subscription leaves its owner.
    // Only a subscription with an owner has one.
    void SetOwner(Lifetime* owner, Lifetime::Binding binding) {
        m_owner = owner;
        m_binding = std::move(binding);
    }
    // Disposed when the token is cancelled; the token must not be cancelled yet. `self` owns this core.
    void DisposeOnCancel(const CancellationToken& token, const std::shared_ptr<SubscriptionCore>& self);

protected:
    // Brackets each user callback: the bound owner is ambient, and callbacks are released only once
    // none of them runs.
    class CallScope {
    public:
        // Inline: every value a subscriber receives passes here.
        explicit CallScope(SubscriptionCore& core) : m_core(core) {
            m_core.m_state += k_oneCall;
            if (m_core.m_owner) {
                m_previous = detail::AmbientAccess::Exchange(m_core.m_owner);
                m_swapped = true;
            }
        }
        ~CallScope() {
            if (m_swapped) detail::AmbientAccess::Exchange(m_previous);
            // Disposed and no other call left: one compare.
            if ((m_core.m_state -= k_oneCall) == k_disposed) [[unlikely]]
                m_core.ReleaseCallbacks();
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        SubscriptionCore& m_core;
        // The ambient owner outside the callback, put back after it (as Lifetime::AmbientScope does).
        Lifetime* m_previous = nullptr;
        bool m_swapped = false;
    };

    Lifetime* Owner() const { return m_owner; }
    // Called once, from the first Dispose(), after the upstream is disposed.
    virtual void OnDisposed() {}
    // Drops the user's callbacks once disposed and no callback runs.
    virtual void ReleaseCallbacks() {}

private:
    void OnCanceled() final { Dispose(); }

    // The disposed flag and, above it, the number of callbacks running.
    static constexpr std::uint32_t k_disposed = 1;
    static constexpr std::uint32_t k_oneCall = 2;
    std::uint32_t m_state = 0;
    Lifetime* m_owner = nullptr;
    Lifetime::Binding m_binding;
    DisposablePtr m_upstream;
    ListLink m_link;
    // A core reached through an upstream (an operator stage may hold the last reference to it) is
    // bound to a token by a registration that holds it weakly.
    std::optional<CancellationRegistration> m_registration;
};

}  // namespace RxDetail

// Disposed on destruction or by Dispose(). AddTo hands the subscription to an owner and consumes the handle.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<RxDetail::SubscriptionCore> core) : m_core(std::move(core)) {}
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            m_core = std::move(other.m_core);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    // Most handles die empty (moved on, bound with AddTo), so only a held core goes out of line.
    ~Subscription() {
        if (m_core) DisposeCore();
    }

    void Dispose() {
        if (m_core) DisposeCore();
    }
    // True once disposed, once the stream has ended, and for an empty handle.
    bool IsDisposed() const { return !m_core || m_core->IsDisposed(); }

    // Disposed when the owner ends (at once if it has ended); its callbacks run with the owner ambient.
    // Until then it lives as long as its source; ended first (disposed, completed, its source gone),
    // it leaves the owner.
    void AddTo(Lifetime& owner) &&;
    void AddTo(CompositeDisposable& composite) &&;
    // Disposed when the token is cancelled (at once if it is); until then it lives as long as its source.
    void AddTo(const CancellationToken& token) &&;

private:
    friend class CompositeDisposable;
    friend class SerialDisposable;
    void DisposeCore();
    std::shared_ptr<RxDetail::SubscriptionCore> TakeCore() && { return std::move(m_core); }

    std::shared_ptr<RxDetail::SubscriptionCore> m_core;
};

}  // namespace Zelt::Engine
