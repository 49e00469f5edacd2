#pragma once
// The combatants' status effects at the turn boundaries: the turn-start runs, the decay at turn ends,
// and the buffs a battle starts with at the first player turn.

#include <memory>
#include <vector>

#include "battle/flow/IAction.h"
#include "battle/tokens/StatusAffectBase.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Enemy;
}

class BattleActionContext;

class EnemyStatusAffectAction final : public IAction<BattleActionContext> {
public:
    explicit EnemyStatusAffectAction(BattleActionContext& context) : m_context(&context) {}
    // The enemies alive at the call, in slot order, one after another, each waiting for its reactions.
    Engine::Task<> DoTurnStartStatusAffectTask();
    void DoDecrement(StatusAffects::AffectDecrementTimingType timing);

private:
    BattleActionContext* m_context;
    // The snapshot of a turn start that ends in the call, kept for the next turn's (empty between).
    std::vector<std::shared_ptr<TokenOperator::Enemy>> m_snapshot;
    bool m_snapshotInUse = false;
};

class PartnerStatusAffectAction final : public IAction<BattleActionContext> {
public:
    explicit PartnerStatusAffectAction(BattleActionContext& context) : m_context(&context) {}
    Engine::Task<> DoTurnStartStatusAffectTask();
    void DoDecrement(StatusAffects::AffectDecrementTimingType timing);

private:
    BattleActionContext* m_context;
};

// At the first player turn: the buffs an event granted for the next battle, then the style's bonus
// buffs of every battle. After the result the next-battle list is emptied.
class PartnerFirstTurnStatusAffectAction final : public IAction<BattleActionContext> {
public:
    explicit PartnerFirstTurnStatusAffectAction(BattleActionContext& context) : m_context(&context) {}
    // Once per battle, after the charm abilities have put their own first-turn work on the stack.
    void Setup();
    Engine::Task<> OnBuffTask();
    void OnGameResult();

private:
    BattleActionContext* m_context;
};

}  // namespace Zelt::App::Battle
