/*
 * Keeps the number on a pile in step with the model's card list and answers where card flights
 * start and end. A pile view's Setup passes its own HUD kind on, hands its list to the counter and
 * adds the counter's subscriptions to the battle's, so they end with the battle or with the bound
 * view, whichever comes first.
 */
#include "battle_view/CardPileViews.h"

#include "engine/rx/ObservableSources.h"
#include "engine/scene/SceneObject.h"

namespace Zelt::App::Battle::View {

using ObservationState = IBattleCardList::ObservationState;

void CardCounter::Setup(Engine::SceneObject& bindTarget, const IBattleCardList& battleCardList) {
    const IBattleCardList* list = &battleCardList;
    UpdateText(list->Count());
    // Changes made while the list is paused are dropped here. If the count goes from 5 to 6 during
    // a pause, the stream below delivers the 6 once the state is Update again.
    auto counted = list->ObserveCountChanged().Where(
        [list](const int&) { return list->CurrentObservationState() == ObservationState::Update; });
    auto resumed = Engine::Rx::ObserveEveryValueChanged([list] { return list->CurrentObservationState(); },
                                                        bindTarget.DestroyToken())
                       .Where([](const ObservationState& state) { return state == ObservationState::Update; })
                       .Select([list](const ObservationState&) { return list->Count(); });
    m_subscriptions->Add(counted.Merge(resumed).Subscribe([this](const int& count) { UpdateText(count); }));
    // Held weakly, so the token's callback does not keep the subscriptions alive after the counter
    // is gone.
    std::weak_ptr<Engine::CompositeDisposable> weak = m_subscriptions;
    m_bindRegistration = bindTarget.DestroyToken().Register([weak] {
        if (auto subscriptions = weak.lock()) subscriptions->Dispose();
    });
}

void CardCounter::UpdateText(int count) {
    if (auto* text = m_text.Get()) text->SetText(std::to_string(count));
}

Engine::Transform& CardMovePointViewBase::EntryCardPoint() const {
    if (auto* point = m_entryCardPoint.Get()) return *point;
    return const_cast<CardMovePointViewBase*>(this)->GetTransform();
}

void CardMovePointViewBase::Setup(IManageableBattleAction& manageable) {
    SetupHUD(Kind());
    m_cardCounter.Setup(*this, Pile(manageable));
    // The pile belongs to the battle: the counter stops with it.
    manageable.BattleEndDisposables().Add(m_cardCounter.Subscriptions());
}

}  // namespace Zelt::App::Battle::View
