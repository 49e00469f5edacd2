#include "engine/rx/Subscription.h"

#include <utility>

#include "engine/rx/Observer.h"
#include "engine/rx/ObserverList.h"

namespace Zelt::Engine {
namespace RxDetail {
namespace {

// What an owner or a token holds of a subscription: it disposes the subscription if that still
// exists, and never keeps it alive.
class WeakCoreDisposer final : public IDisposable {
public:
    explicit WeakCoreDisposer(std::weak_ptr<SubscriptionCore> core) : m_core(std::move(core)) {}
    void Dispose() override {
        if (auto core = std::exchange(m_core, {}).lock()) core->Dispose();
    }

private:
    std::weak_ptr<SubscriptionCore> m_core;
};

// Out of line, so that the common path (a core on a list) sets up no frame for it.
[[gnu::noinline]] CancellationRegistration RegisterWeakly(const CancellationToken& token,
                                                         const std::shared_ptr<SubscriptionCore>& core) {
    std::weak_ptr<SubscriptionCore> weak = core;
    return token.Register([weak] {
        if (auto locked = weak.lock()) locked->Dispose();
    });
}

}  // namespace

SubscriptionCore::~SubscriptionCore() {
    Unlisten();
    if (m_owner) m_binding.Unbind();
}

void SubscriptionCore::Dispose() {
    if (IsDisposed()) return;
    m_state |= k_disposed;
    Unlisten();
    if (auto upstream = std::exchange(m_upstream, nullptr)) upstream->Dispose();
    // The list's reference to this sink, kept to the end: a token's cancel reaches this sink
    // through its link alone, so that reference may be the last.
    std::shared_ptr<void> self;
    // Read only now: disposing the upstream may have ended the list.
    if (auto* list = std::exchange(m_link.list, nullptr)) self = list->RemoveEntry(m_link.entry);
    OnDisposed();
    if (m_state == k_disposed) ReleaseCallbacks();  // no callback runs
    if (m_owner) m_binding.Unbind();
}

void SubscriptionCore::DisposeOnCancel(const CancellationToken& token, const std::shared_ptr<SubscriptionCore>& self) {
    if (m_link.list) [[likely]]
        Listen(token);
    else
        m_registration.emplace(RegisterWeakly(token, self));
}

void SubscriptionCore::SetUpstream(DisposablePtr upstream) {
    if (!upstream) return;
    if (IsDisposed()) {
        upstream->Dispose();
        return;
    }
    m_upstream = std::move(upstream);
}

}  // namespace RxDetail

void Subscription::DisposeCore() {
    auto core = std::exchange(m_core, nullptr);
    core->Dispose();
}

void Subscription::AddTo(Lifetime& owner) && {
    auto core = std::exchange(m_core, nullptr);
    if (!core || core->IsDisposed()) return;
    if (!owner.IsAlive()) {
        core->Dispose();
        return;
    }
    // Held weakly, like a token binding: the source keeps the subscription, and one whose source
    // is gone leaves the owner when it is destroyed.
    auto binding = owner.Bind(RxDetail::MakeShared<RxDetail::WeakCoreDisposer>(core));
    core->SetOwner(&owner, std::move(binding));
}

void Subscription::AddTo(CompositeDisposable& composite) && { composite.Add(std::move(*this)); }

void Subscription::AddTo(const CancellationToken& token) && {
    auto core = std::exchange(m_core, nullptr);
    if (!core || core->IsDisposed()) return;
    if (token.IsCancellationRequested()) {
        core->Dispose();
        return;
    }
    // The source keeps the subscription; the token only ends it early.
    core->DisposeOnCancel(token, core);
}

}  // namespace Zelt::Engine
