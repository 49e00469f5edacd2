#pragma once
// Runs card abilities: one record of a card for a trigger, every object of a trigger at once, a
// card's record against the enemy it just damaged, or a given ability class directly.

#include <cstddef>
#include <memory>
#include <typeindex>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "engine/rx/Subject.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

namespace TokenOperator {
class Token;
}

// The role of the abilities that act on the enemy their card just damaged.
class IEnemyDamageSelfCardAbility {
public:
    virtual ~IEnemyDamageSelfCardAbility() = default;
    virtual void SetDamagedEnemy(TokenOperator::Token* enemy) = 0;
};

class CardAbilityAffectAction final : public IAction<BattleActionContext> {
public:
    using Condition = Mst::Class::CardAbility::CardAbilityCondition;

    CardAbilityAffectAction(BattleActionContext& context, CardAbilityContainer& cardAbilityContainer)
        : m_context(context), m_cardAbilityContainer(cardAbilityContainer) {}

    Engine::Task<> ExecuteCardAbilityTask(Condition condition, CardAbilityRecordPtr mstCardAbility,
                                          BattleCardPtr battleCardData, int executeCount,
                                          std::shared_ptr<CardAbilityReactionData> reactionData);
    Engine::Task<> ExecuteCardAbilityTask(Condition condition, Engine::CancellationToken ct);
    Engine::Task<> ExecuteEnemyDamageSelfCardAbilityTask(CardAbilityRecordPtr mstCardAbility,
                                                         BattleCardPtr battleCardData,
                                                         TokenOperator::Token* damagedEnemy,
                                                         std::shared_ptr<CardAbilityReactionData> reactionData);
    template <class T>
    Engine::Task<> ExecuteCardAbilityTask(CardAbilityRecordPtr mstCardAbility, BattleCardPtr battleCardData,
                                          int executeCount, std::shared_ptr<CardAbilityReactionData> reactionData) {
        return ExecuteTypedTask(std::type_index(typeid(T)), std::move(mstCardAbility), std::move(battleCardData),
                                executeCount, std::move(reactionData));
    }
    // The same for the ability registered under type (its CardAbilityActionType), for callers that may
    // not name its class.
    Engine::Task<> ExecuteCardAbilityTask(std::type_index type, CardAbilityRecordPtr mstCardAbility,
                                          BattleCardPtr battleCardData, int executeCount,
                                          std::shared_ptr<CardAbilityReactionData> reactionData) {
        return ExecuteTypedTask(type, std::move(mstCardAbility), std::move(battleCardData), executeCount,
                                std::move(reactionData));
    }

    // Each record just before it runs; null for a whole-trigger run.
    Engine::Observable<CardAbilityRecordPtr> OnAffectCardAbilityAsObservable() const {
        return m_onAffectCardAbility.AsObservable();
    }

private:
    Engine::Task<> ExecuteTypedTask(std::type_index type, CardAbilityRecordPtr mstCardAbility,
                                    BattleCardPtr battleCardData, int executeCount,
                                    std::shared_ptr<CardAbilityReactionData> reactionData);
    // Log, publish, then the registered object max(1, executeCount) times.
    Engine::Task<> RunTask(CardAbilityActionBase& found, CardAbilityRecordPtr mstCardAbility,
                           BattleCardPtr battleCardData, int executeCount,
                           std::shared_ptr<CardAbilityReactionData> reactionData);
    Engine::Task<> RepeatTask(CardAbilityActionBase& action, CardAbilityRecordPtr mstCardAbility,
                              BattleCardPtr battleCardData, int executeCount,
                              std::shared_ptr<CardAbilityReactionData> reactionData);
    // One object of a whole-trigger run: log, publish, then its run.
    Engine::Task<> RunObjectTask(CardAbilityActionBase* object, const Engine::CancellationToken& ct);
    // The rest of a whole-trigger run once running, the object before next, has to be waited for.
    Engine::Task<> RunObjectsTask(CardAbilityContainer::AbilityList objects, std::size_t next,
                                  Engine::Task<> running, Engine::CancellationToken ct);
    CardAbilityActionBase* Registered(std::type_index type) const;
    // The object registered under found's class, else found.
    CardAbilityActionBase& RegisteredOr(CardAbilityActionBase& found) const;

    BattleActionContext& m_context;
    CardAbilityContainer& m_cardAbilityContainer;
    Engine::Subject<CardAbilityRecordPtr> m_onAffectCardAbility;
};

// Sets up every charm ability object once, before the battle starts.
class CharmAbilityAffectAction final : public IAction<BattleActionContext> {
public:
    CharmAbilityAffectAction(BattleActionContext& context, CharmAbilityContainer& container)
        : m_context(context), m_container(container) {}
    void Setup();

private:
    BattleActionContext& m_context;
    CharmAbilityContainer& m_container;
};

}  // namespace Zelt::App::Battle
