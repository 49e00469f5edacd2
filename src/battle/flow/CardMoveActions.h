#pragma once
// Card moves between the battle's piles. A move the player sees is handed to its view with a
// completion handle; whether the pile changes before or after that wait is part of each move.

#include <cstdint>
#include <tuple>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "battle/tokens/ITaskHandler.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

using CardHandOffEvent = std::tuple<BattleCardPtr, ITaskHandler*>;

class CardToCemeteryAction final : public IAction<BattleActionContext> {
public:
    CardToCemeteryAction(BattleActionContext& context, Engine::CancellationToken ct)
        : m_context(&context), m_ct(std::move(ct)) {}

    // False for a card fixed for exclusion or already in the deck or the discard pile. The discard
    // pile's observers are paused while the view plays, and resumed however the wait ends.
    Engine::Task<bool> ExecuteAsync(const BattleCardPtr& card);
    Engine::Observable<CardHandOffEvent> OnCardToCemeteryAsObservable() const {
        return m_onCardToCemetery.AsObservable();
    }

private:
    BattleActionContext* m_context;
    Engine::CancellationToken m_ct;
    Engine::Subject<CardHandOffEvent> m_onCardToCemetery;
};

class CardDiscardAction final : public IAction<BattleActionContext> {
public:
    enum class DiscardType : std::int32_t { CardAbility = 0, TurnEnd = 1 };

    explicit CardDiscardAction(CardToCemeteryAction& cardToCemeteryAction)
        : m_cardToCemeteryAction(&cardToCemeteryAction) {}

    // Subscribers of the discard stream still see the counters of before this discard.
    Engine::Task<> ExecuteAsync(DiscardType discardType, BattleCardPtr card);
    void ResetTurnData() override { m_turnCardDiscardCountRP.SetValue(0); }

    Engine::ReadOnlyReactiveProperty<int> TurnCardDiscardCountRP() const { return m_turnCardDiscardCountRP; }
    Engine::ReadOnlyReactiveProperty<int> TotalCardDiscardCountRP() const { return m_totalCardDiscardCountRP; }
    const BattleCardPtr& LatestDumpCard() const { return m_latestDumpCard; }
    Engine::Observable<DiscardType> OnDiscardAsObservable() const { return m_onDiscard.AsObservable(); }

private:
    Engine::Task<> FinishTask(Engine::Task<bool> move, DiscardType discardType, BattleCardPtr card);
    void Discarded(DiscardType discardType, BattleCardPtr card);

    CardToCemeteryAction* m_cardToCemeteryAction;
    BattleCardPtr m_latestDumpCard;
    Engine::ReactiveProperty<int> m_turnCardDiscardCountRP{0};
    Engine::ReactiveProperty<int> m_totalCardDiscardCountRP{0};
    Engine::Subject<DiscardType> m_onDiscard;
};

class CardToExcludeAction final : public IAction<BattleActionContext> {
public:
    CardToExcludeAction(BattleActionContext& context, Engine::CancellationToken ct)
        : m_context(&context), m_ct(std::move(ct)) {}

    // From the hand to the exclusion pile; the card can never reach the discard pile afterwards.
    Engine::Task<> ExecuteAsync(BattleCardPtr card);
    Engine::ReadOnlyReactiveProperty<int> ExcludeCountRP() const { return m_excludeCountRP; }
    bool IsExcludeCard() const { return m_excludeCountRP.Value() > 0; }
    Engine::Observable<CardHandOffEvent> OnCardToExcludeAsObservable() const {
        return m_onCardToExclude.AsObservable();
    }

private:
    BattleActionContext* m_context;
    Engine::CancellationToken m_ct;
    Engine::Subject<CardHandOffEvent> m_onCardToExclude;
    Engine::ReactiveProperty<int> m_excludeCountRP{0};
};

class CardToAssignmentAction final : public IAction<BattleActionContext> {
public:
    CardToAssignmentAction(BattleActionContext& context, Engine::CancellationToken ct)
        : m_context(&context), m_ct(std::move(ct)) {}

    Engine::Task<> ExecuteAsync(BattleCardPtr card);
    Engine::Observable<CardHandOffEvent> OnCardToAssignmentAsObservable() const {
        return m_onCardToAssignment.AsObservable();
    }

private:
    BattleActionContext* m_context;
    Engine::CancellationToken m_ct;
    Engine::Subject<CardHandOffEvent> m_onCardToAssignment;
};

class AssignmentToUsedAssignmentAction final : public IAction<BattleActionContext> {
public:
    explicit AssignmentToUsedAssignmentAction(BattleActionContext& context) : m_context(&context) {}
    void Execute(const BattleCardPtr& card);

private:
    BattleActionContext* m_context;
};

class CardToDeckAction final : public IAction<BattleActionContext> {
public:
    enum class CardPosition : std::int32_t { Top = 0 };

    CardToDeckAction(BattleActionContext& context, Engine::CancellationToken ct)
        : m_context(&context), m_ct(std::move(ct)) {}

    Engine::Task<> ExecuteAsync(BattleCardPtr card, CardPosition position);
    Engine::Observable<CardHandOffEvent> OnCardToDeckAsObservable() const { return m_onCardToDeck.AsObservable(); }

private:
    BattleActionContext* m_context;
    Engine::CancellationToken m_ct;
    Engine::Subject<CardHandOffEvent> m_onCardToDeck;
};

// Takes a card out of the battle at once; it is in no pile afterwards.
class CardDestroyAction final : public IAction<BattleActionContext> {
public:
    explicit CardDestroyAction(BattleActionContext& context) : m_context(&context) {}

    void DestroyToHand(const BattleCardPtr& card);
    void DestroyToDeck(const BattleCardPtr& card);
    void DestroyToCementery(const BattleCardPtr& card);

    Engine::Observable<BattleCardPtr> OnCardDestroyAsObservable() const { return m_onCardDestroy.AsObservable(); }
    Engine::Observable<int> OnUpdateDeckCountAsObservable() const { return m_onUpdateDeckCardCount.AsObservable(); }
    Engine::Observable<int> OnUpdateCemeteryCountAsObservable() const {
        return m_onUpdateCemeteryCardCount.AsObservable();
    }

private:
    BattleActionContext* m_context;
    Engine::Subject<int> m_onUpdateDeckCardCount;
    Engine::Subject<int> m_onUpdateCemeteryCardCount;
    Engine::Subject<BattleCardPtr> m_onCardDestroy;
};

}  // namespace Zelt::App::Battle
