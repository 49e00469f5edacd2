#include "battle_view/CardDrawActionView.h"

#include "battle/flow/CardMoveActions.h"

namespace Zelt::App::Battle::View {

void CardDrawActionView::Setup(IManageableBattleAction& manageable) {
    if (auto* draw = manageable.GetAction<CardDrawAction>()) {
        m_disposables->Add(
            draw->OnCardDrawAsObservable().Subscribe([this](const CardDrawAction::DrawEvent& e) {
                OnCardDraw(std::get<0>(e), std::get<1>(e)).Forget();
            }));
    }
    if (auto* destroy = manageable.GetAction<CardDestroyAction>()) {
        m_disposables->Add(destroy->OnCardDestroyAsObservable().Subscribe([this](const BattleCardPtr& card) {
            if (auto* hand = m_hand.Get(); hand && card) hand->RemoveAndArrangeCard(card->Guid());
        }));
    }
    manageable.BattleEndDisposables().Add(m_disposables);
}

Engine::Task<> CardDrawActionView::OnCardDraw(BattleCardPtr card, ITaskHandler* handler) {
    auto* hand = m_hand.Get();
    auto* spawner = hand ? hand->Spawner() : nullptr;
    if (!card || !spawner) {
        if (handler) handler->DoComplete();
        co_return;
    }
    auto& view = spawner->Rent(hand->CardEntryPoint(), {1.0f, 1.0f}, Engine::Quaternion::Identity());
    auto setup = view.SetupTask(*card);
    co_await setup;
    view.Open(card.get(), OpenCardAnimType::Spawned);
    if (auto* h = m_hand.Get()) h->AddCard(view);
    if (handler) handler->DoComplete();
}

}  // namespace Zelt::App::Battle::View
