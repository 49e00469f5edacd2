#pragma once
// Stand-in until the card moves land: puts a card on the discard pile at once.

#include <memory>

#include "battle/flow/IAction.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class BattleCardData;

class CardToCemeteryAction final : public IAction<BattleActionContext> {
public:
    explicit CardToCemeteryAction(BattleActionContext& context) : m_context(context) {}
    // Whether the card was added to the discard pile.
    Engine::Task<bool> ExecuteAsync(std::shared_ptr<BattleCardData> card);

private:
    BattleActionContext& m_context;
};

}  // namespace Zelt::App::Battle
