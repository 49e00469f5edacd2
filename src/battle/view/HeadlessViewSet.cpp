#include "battle/view/HeadlessViewSet.h"

#include "battle/flow/CardDrawActions.h"
#include "battle/flow/CardMakeAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardMoveActions.h"
#include "battle/tokens/Token.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle::View {

namespace {

Engine::Task<> DelayThenComplete(ITaskHandler* handler, float seconds, Engine::CancellationToken ct,
                                 std::function<void()> onCompleted) {
    co_await Engine::Delay(seconds, ct);
    handler->DoComplete();
    onCompleted();
}

template <class TEvent>
ITaskHandler* SecondOf(const TEvent& e) {
    return std::get<1>(e);
}

ITaskHandler* Itself(ITaskHandler* const& handler) { return handler; }

template <class TMenu>
void FollowMenu(HeadlessViewSet& views, IManageableBattleAction& manageable) {
    if (auto* menu = manageable.GetAction<TMenu>()) {
        views.Follow<ITaskHandler*>(manageable, menu->OnShowCardMenuAsObservable(), &Itself);
    }
}

}  // namespace

HeadlessViewSet::~HeadlessViewSet() {
    m_subscriptions->Dispose();
    m_lifetime.Cancel();
}

void HeadlessViewSet::Setup(IManageableBattleAction& manageable) {
    Follow<TokenOperator::DamagedEvent>(manageable, TokenOperator::Token::OnAnyDamagedAsObservable(),
                                        [](const TokenOperator::DamagedEvent& e) { return std::get<0>(e); });
    Follow<TokenOperator::StatusAffectEvent>(manageable, TokenOperator::Token::OnAnyStatusAffectAsObservable(),
                                             [](const TokenOperator::StatusAffectEvent& e) { return std::get<0>(e); });

    // The card actions that are registered; each move's event carries its handle second.
    if (auto* draw = manageable.GetAction<CardDrawAction>()) {
        Follow<CardDrawAction::DrawEvent>(manageable, draw->OnCardDrawAsObservable(),
                                          &SecondOf<CardDrawAction::DrawEvent>);
    }
    if (auto* replenish = manageable.GetAction<CardReplenishAction>()) {
        Follow<CardReplenishAction::MoveEvent>(manageable, replenish->OnMoveAsObservable(),
                                               &SecondOf<CardReplenishAction::MoveEvent>);
    }
    if (auto* deckToHand = manageable.GetAction<DeckToHandAction>()) {
        Follow<DeckToHandAction::DeckToHandEvent>(manageable, deckToHand->OnDeckToHandAsObservable(),
                                                  &SecondOf<DeckToHandAction::DeckToHandEvent>);
    }
    if (auto* make = manageable.GetAction<CardMakeAction>()) {
        Follow<CardMakeAction::CardMakeEvent>(manageable, make->OnCardMakeAsObservable(),
                                              &SecondOf<CardMakeAction::CardMakeEvent>);
    }
    if (auto* toCemetery = manageable.GetAction<CardToCemeteryAction>()) {
        Follow<CardHandOffEvent>(manageable, toCemetery->OnCardToCemeteryAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    if (auto* toExclude = manageable.GetAction<CardToExcludeAction>()) {
        Follow<CardHandOffEvent>(manageable, toExclude->OnCardToExcludeAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    if (auto* toAssignment = manageable.GetAction<CardToAssignmentAction>()) {
        Follow<CardHandOffEvent>(manageable, toAssignment->OnCardToAssignmentAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    if (auto* toDeck = manageable.GetAction<CardToDeckAction>()) {
        Follow<CardHandOffEvent>(manageable, toDeck->OnCardToDeckAsObservable(),
                                 &SecondOf<CardHandOffEvent>);
    }
    FollowMenu<CardDeckMenuAction>(*this, manageable);
    FollowMenu<CardCemeteryMenuAction>(*this, manageable);
    FollowMenu<CardExcludeMenuAction>(*this, manageable);
    FollowMenu<CardAssignmentMenuAction>(*this, manageable);
    FollowMenu<CardDeckSearchMenuAction>(*this, manageable);
}

void HeadlessViewSet::Receive(ITaskHandler* handler) {
    // A stream item without a handle is waited on by nobody.
    if (!handler) return;
    ++m_received;
    if (m_options.completeDelaySec <= 0.0f) {
        handler->DoComplete();
        ++m_completed;
        return;
    }
    CompleteLater(handler);
}

void HeadlessViewSet::CompleteLater(ITaskHandler* handler) {
    DelayThenComplete(handler, m_options.completeDelaySec, m_lifetime.Token(), [this] { ++m_completed; }).Forget();
}

}  // namespace Zelt::App::Battle::View
