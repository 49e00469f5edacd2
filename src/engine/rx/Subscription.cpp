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

}  // namespace

SubscriptionCore::~SubscriptionCore() {
    if (m_owner) m_binding.Unbind();
}

void SubscriptionCore::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    if (auto upstream = std::exchange(m_upstream, nullptr)) upstream->Dispose();
    // Read only now: disposing the upstream may have ended the list.
    if (auto* list = std::exchange(m_list, nullptr)) list->RemoveEntry(m_entry);
    OnDisposed();
    if (m_calls == 0) ReleaseCallbacks();
    if (m_owner) m_binding.Unbind();
}

void SubscriptionCore::SetUpstream(DisposablePtr upstream) {
    if (!upstream) return;
    if (m_disposed) {
        upstream->Dispose();
        return;
    }
    m_upstream = std::move(upstream);
}

void SubscriptionCore::KeepRegistration(CancellationRegistration registration) {
    m_registration.emplace(std::move(registration));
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
    // The source keeps the subscription; the registration only ends it early.
    std::weak_ptr<RxDetail::SubscriptionCore> weak = core;
    core->KeepRegistration(token.Register([weak] {
        if (auto c = weak.lock()) c->Dispose();
    }));
}

}  // namespace Zelt::Engine
