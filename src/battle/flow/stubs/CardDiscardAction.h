#pragma once
// Stand-in until the card moves land: a discard from the hand onto the discard pile, the last card
// an ability discarded, and the discard stream.

#include <cstdint>
#include <memory>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class CardDiscardAction final : public IAction<BattleActionContext> {
public:
    enum class DiscardType : std::int32_t { CardAbility = 0, TurnEnd = 1 };

    explicit CardDiscardAction(BattleActionContext& context) : m_context(context) {}
    Engine::Task<> ExecuteAsync(DiscardType discardType, BattleCardPtr card);
    const BattleCardPtr& LatestDumpCard() const { return m_latestDumpCard; }
    Engine::Observable<DiscardType> OnDiscardAsObservable() const { return m_onDiscard.AsObservable(); }

private:
    BattleActionContext& m_context;
    BattleCardPtr m_latestDumpCard;
    Engine::Subject<DiscardType> m_onDiscard;
};

}  // namespace Zelt::App::Battle
