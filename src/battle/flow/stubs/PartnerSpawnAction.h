#pragma once
// Stand-in until the spawn actions land: the partner's entry shows nothing.

#include "battle/flow/IAction.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;

class PartnerSpawnAction final : public IAction<BattleActionContext> {
public:
    explicit PartnerSpawnAction(BattleActionContext& context) : m_context(&context) {}
    Engine::Task<> ExecuteAsync() { co_return; }

private:
    BattleActionContext* m_context;
};

}  // namespace Zelt::App::Battle
