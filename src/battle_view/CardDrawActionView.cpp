/*
 * Turns the battle's draw and destroy streams into changes of the hand view. A draw event starts a
 * forgotten coroutine that rents a card view, waits for its setup, adds it to the hand, completes
 * the step's handler and then runs the flight tweens. A destroy event is handled at once by
 * passing the card's GUID to the hand.
 */
#include "battle_view/CardDrawActionView.h"

#include "battle/flow/CardMoveActions.h"
#include "engine/anim/Tween.h"
#include "engine/anim/Tweener.h"

namespace Zelt::App::Battle::View {

void CardDrawActionView::SetParts(const Parts& parts) {
    m_cardSpawner = parts.cardSpawner;
    m_cardDeckView = parts.cardDeckView;
    m_cardHandView = parts.cardHandView;
}

void CardDrawActionView::Setup(IManageableBattleAction& manageable) {
    if (auto* draw = manageable.GetAction<CardDrawAction>()) {
        m_subscriptions->Add(draw->OnCardDrawAsObservable().Subscribe([this](const CardDrawAction::DrawEvent& e) {
            OnDrawCard(std::get<0>(e), std::get<1>(e), std::get<2>(e)).Forget();
        }));
    }
    // The battle's end group shares ownership of the subscriptions, so they can be disposed from
    // there or by OnDestroy, whichever comes first.
    manageable.BattleEndDisposables().Add(m_subscriptions);
}

// Everything the flight needs is copied out first: the view may be gone when a wait ends.
Engine::Task<> CardDrawActionView::OnDrawCard(BattleCardPtr card, ITaskHandler* handler,
                                              CardDrawAction::DrawType) {
    Engine::Handle<CardHandView> hand = m_cardHandView;
    // A raw pointer is enough for the spawner: it is used only before the first wait.
    CardSpawner* spawner = m_cardSpawner.Get();
    if (!card || !hand || !spawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    const Engine::Ease ease = m_drawCardEase;
    const float seconds = m_drawToHandSec;
    const Engine::Vector3 from =
        m_cardDeckView ? m_cardDeckView.Get()->EntryCardPoint().Position() : hand.Get()->CardEntryPoint();
    Engine::Handle<CardView> view(&spawner->Rent(from, {0.5f, 0.5f}, Engine::Quaternion::Identity()));
    try {
        auto setup = view.Get()->SetupTask(*card);
        co_await setup;
    } catch (...) {
        // The step goes on without its card in the hand view.
        if (handler) handler->DoComplete();
        throw;
    }
    // Setup may outlast the card view or the hand, so both handles are tested again; the handler
    // is still completed, or the draw step would keep waiting.
    if (!view || !hand) {
        if (handler) handler->DoComplete();
        co_return;
    }
    view.Get()->Open(card.get(), OpenCardAnimType::Normal);
    hand.Get()->AddCard(*view.Get());
    if (handler) handler->DoComplete();

    auto& t = view.Get()->GetTransform();
    Engine::Tween::Scale(t, Engine::Vector3{1.0f, 1.0f, 1.0f}, seconds).SetEase(ease);
    auto& move = Engine::Tween::Move(t, hand.Get()->CardEntryPoint(), seconds).SetEase(ease);
    // A later arrangement of the hand stops the move early and so ends this wait.
    auto flight = move.ToTask();
    // Input is enabled after the wait, and the handle is read again because the card may have been
    // destroyed in flight.
    co_await flight;
    if (auto* landed = view.Get()) landed->SetInteractable(true);
}

void CardDestroyActionView::Setup(IManageableBattleAction& manageable) {
    if (auto* destroy = manageable.GetAction<CardDestroyAction>()) {
        m_subscriptions->Add(destroy->OnCardDestroyAsObservable().Subscribe([this](const BattleCardPtr& card) {
            if (card) OnDestroyHandCard(*card);
        }));
    }
    manageable.BattleEndDisposables().Add(m_subscriptions);
}

void CardDestroyActionView::OnDestroyHandCard(const BattleCardData& card) {
    if (auto* hand = m_cardHandView.Get()) hand->RemoveAndArrangeCard(card.Guid());
}

}  // namespace Zelt::App::Battle::View
