/*
 * Shows the deck's refill as a row of flights from the discard pile to the deck and releases the
 * waiting step afterwards. Setup subscribes to the replenish action; each move event starts
 * OnMoveCardsAsync, which launches one MoveCardTask per card without awaiting it. The two share
 * m_moveCompletedTaskCount, the number of flights still open: each flight lowers it at its end,
 * and the handler completes once it reaches zero.
 */
#include "battle_view/CardReplenishActionView.h"

#include <exception>

#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View {

void CardReplenishActionView::SetParts(const Parts& parts) {
    m_cardSpawner = parts.cardSpawner;
    m_cardEffectView = parts.cardEffectView;
    m_cardCemeteryView = parts.cardCemeteryView;
    m_cardDeckView = parts.cardDeckView;
}

void CardReplenishActionView::Setup(IManageableBattleAction& manageable) {
    if (auto* replenish = manageable.GetAction<CardReplenishAction>()) {
        m_subscriptions->Add(
            replenish->OnMoveAsObservable().Subscribe([this](const CardReplenishAction::MoveEvent& e) {
                OnMoveCardsAsync(std::get<0>(e), std::get<1>(e)).Forget();
            }));
    }
    manageable.BattleEndDisposables().Add(m_subscriptions);
}

// The view is only reached through a handle after a wait: it may be gone by then.
Engine::Task<> CardReplenishActionView::OnMoveCardsAsync(std::vector<BattleCardPtr> cards, ITaskHandler* handler) {
    Engine::Handle<CardReplenishActionView> self(this);
    const Engine::CancellationToken ct = DestroyToken();
    const Engine::Vector3 from =
        m_cardCemeteryView ? m_cardCemeteryView.Get()->EntryCardPoint().Position() : GetTransform().Position();
    const float delay = m_moveDelaySec;
    const int count = static_cast<int>(cards.size());
    // Set before the first launch, because early flights can land while later ones are still being
    // started. With no cards it is 0 and the wait below is already satisfied.
    m_moveCompletedTaskCount = count;
    try {
        for (int i = 0; i < count; ++i) {
            if (auto* me = self.Get()) me->MoveCardTask(from, me->m_cardDeckView.Get()).Forget();
            // The gap follows the last card too: three cards at 0.2 s spend 0.6 s here before the
            // wait begins.
            co_await Engine::Delay(delay, ct);
        }
        co_await Engine::WaitUntil(
            [self] {
                const auto* me = self.Get();
                return !me || me->m_moveCompletedTaskCount <= 0;
            },
            ct);
    } catch (...) {
        // The refill is released also when its flights cannot end.
        if (handler) handler->DoComplete();
        throw;
    }
    if (handler) handler->DoComplete();
}

Engine::Task<> CardReplenishActionView::MoveCardTask(Engine::Vector3 from, CardMovePointViewBase* to) {
    Engine::Handle<CardReplenishActionView> self(this);
    Engine::Handle<CardSpawner> spawner = m_cardSpawner;
    Engine::Handle<CardEffectView> effect = m_cardEffectView;
    Engine::Handle<CardMovePointViewBase> target(to);
    std::exception_ptr failure;
    // Without a spawner, effect view or deck there is no flight, and the card counts as landed at
    // once.
    if (spawner && effect && target) {
        Engine::Handle<CardView> view(&spawner.Get()->Rent(from, {1.0f, 1.0f}, Engine::Quaternion::Identity()));
        try {
            auto flight = effect.Get()->ImmediateMoveEffectAsync(*view.Get(), *target.Get());
            co_await flight;
        } catch (...) {
            // Kept rather than thrown on, so that the view goes back to the pool and the count
            // drops before the error leaves the task.
            failure = std::current_exception();
        }
        if (spawner && view) spawner.Get()->Return(*view.Get());
    }
    // A failed flight still counts as landed, so that the refill is released.
    if (auto* me = self.Get()) --me->m_moveCompletedTaskCount;
    if (failure) std::rethrow_exception(failure);
}

}  // namespace Zelt::App::Battle::View
