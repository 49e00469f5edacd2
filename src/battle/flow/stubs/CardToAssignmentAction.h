#pragma once
// Stand-in until the card moves land: puts a card on the assignment pile at once.

#include <memory>

#include "battle/flow/IAction.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class BattleCardData;

class CardToAssignmentAction final : public IAction<BattleActionContext> {
public:
    explicit CardToAssignmentAction(BattleActionContext& context) : m_context(context) {}
    Engine::Task<bool> ExecuteAsync(std::shared_ptr<BattleCardData> card);

private:
    BattleActionContext& m_context;
};

}  // namespace Zelt::App::Battle
