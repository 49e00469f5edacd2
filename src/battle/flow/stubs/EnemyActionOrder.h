/*
 * Wraps the package for one enemy action as an order the turn flow can hold and query. Executing
 * it finishes with no effect; the one thing that changes after construction is the execute index,
 * which timeline updates count down.
 */
#pragma once
// Stand-in for the enemy action order: the package it is made from and its read access.

#include <memory>
#include <string_view>

#include "battle/flow/IActionOrder.h"
#include "battle/tokens/Enemy.h"
#include "engine/task/Task.h"
#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"

namespace Zelt::App::Battle {
class BattleActionContext;
}

namespace Zelt::App::Battle::TokenActionOrder {

class EnemyActionOrder : public IActionOrder {
public:
    struct Package {
        BattleActionContext* Context = nullptr;
        int ExecuteIndex = 0;
        bool IsMultiAction = false;
        // Borrowed, not owned, and it must be set and still alive when Token() is called, because
        // that dereferences it unchecked.
        TokenOperator::Enemy* Enemy = nullptr;
        std::shared_ptr<const Mst::Class::EnemyAction> EnemyAction;
        std::shared_ptr<const Mst::Class::EnemyActionPattern> EnemyActionPattern;
    };

    explicit EnemyActionOrder(Package package)
        : m_enemyActionPackage(std::move(package)), m_executeIndex(m_enemyActionPackage.ExecuteIndex) {}

    IToken& Token() const override { return *m_enemyActionPackage.Enemy; }
    int ExecuteIndex() const override { return m_executeIndex; }
    Engine::Task<> ExecuteAsync() override { co_return; }
    // An index of 2 reads 1 after one update and 0 after two. There is no floor, and the package
    // keeps the starting value.
    void OnUpdateTimeline() override { --m_executeIndex; }
    std::string_view ToString() const override { return "Zelt.App.Battle.TokenActionOrder.EnemyActionOrder"; }

    TokenOperator::Enemy* Enemy() const { return m_enemyActionPackage.Enemy; }
    const std::shared_ptr<const Mst::Class::EnemyAction>& EnemyAction() const {
        return m_enemyActionPackage.EnemyAction;
    }
    const std::shared_ptr<const Mst::Class::EnemyActionPattern>& EnemyActionPattern() const {
        return m_enemyActionPackage.EnemyActionPattern;
    }

private:
    // Must stay declared before m_executeIndex, whose initializer reads the index from this member
    // after the parameter has been moved from.
    Package m_enemyActionPackage;
    int m_executeIndex;
};

}  // namespace Zelt::App::Battle::TokenActionOrder
