/*
 * Declares the abilities that combat events set off, each a final class bound to one trigger and
 * type. Two of them also implement IEnemyDamageSelfCardAbility, because the run override has no
 * parameter for the enemy that was hit: the enemy is stored first, the run reads it, and
 * ForgetBattle clears it. The others keep no fields of their own.
 */
#pragma once
// Records that answer hits: the card's own hit or kill of an enemy, a hit on the partner, and a
// played card that deals damage whenever the partner receives a given status effect.

#include "battle/abilities/card/ResourceAbilityBases.h"
#include "battle/flow/CardAbilityAffectAction.h"

namespace Zelt::App::Battle::CardAbility {

// Same declaration as the macro in the card-move header but under its own name, so a source file
// can include both headers without a macro redefinition. Each use adds the semicolon.
#define ZELT_COMBAT_ABILITY_RUN                                                                                  \
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,          \
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,      \
                                            int executeCount,                                                    \
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override

// Whether the damaged enemy carries the buff type the record's gate names.
bool PassesEnemyBuffGate(const TokenOperator::Token* damagedEnemy, const Mst::Class::CardAbility& cardAbility);

// Gives energy only if the enemy last stored here carries the buff type named by the record.
class EnemyDamageSelfAddEnergyCardAbility final : public CardAbilityActionBaseOf<EnemyDamageSelfAddEnergyCardAbility>,
                                                  public IEnemyDamageSelfCardAbility {
public:
    static constexpr Condition k_abilityCondition = Condition::EnemyDamageSelf;
    static constexpr Type k_abilityType = Type::AddEnergy;
    explicit EnemyDamageSelfAddEnergyCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    ZELT_COMBAT_ABILITY_RUN;
    // Replaces the previous enemy, so a run sees just the latest one; it has to be called before
    // each run that concerns a different enemy.
    void SetDamagedEnemy(TokenOperator::Token* enemy) override { m_damagedEnemy = enemy; }
    // Drops the pointer so that an object kept after the battle does not refer to a token that is
    // gone. A run after this fails the gate.
    void ForgetBattle() override { m_damagedEnemy = nullptr; }

private:
    // Not owned; null means no enemy has been stored, and the gate treats that as not passed.
    TokenOperator::Token* m_damagedEnemy = nullptr;
};

class EnemyDamageSelfBuffDebuffCardAbility final
    : public BuffDebuffCardAbilityBase<EnemyDamageSelfBuffDebuffCardAbility>,
      public IEnemyDamageSelfCardAbility {
public:
    static constexpr Condition k_abilityCondition = Condition::EnemyDamageSelf;
    static constexpr Type k_abilityType = Type::BuffDebuff;
    explicit EnemyDamageSelfBuffDebuffCardAbility(CardAbilityContainer& container)
        : BuffDebuffCardAbilityBase(container) {}
    ZELT_COMBAT_ABILITY_RUN;
    void SetDamagedEnemy(TokenOperator::Token* enemy) override { m_damagedEnemy = enemy; }
    void ForgetBattle() override { m_damagedEnemy = nullptr; }

private:
    // Separate from the field of the energy ability: each object has to be told of the enemy
    // itself.
    TokenOperator::Token* m_damagedEnemy = nullptr;
};

class EnemyKillSelfAddEnergyCardAbility final : public CardAbilityActionBaseOf<EnemyKillSelfAddEnergyCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::EnemyKillSelf;
    static constexpr Type k_abilityType = Type::AddEnergy;
    explicit EnemyKillSelfAddEnergyCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    ZELT_COMBAT_ABILITY_RUN;
};

// The gain goes to the run's map data as well as to the partner, so it is not limited to the
// current battle's health object.
class EnemyKillSelfMaxHPUpCardAbility final : public CardAbilityActionBaseOf<EnemyKillSelfMaxHPUpCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::EnemyKillSelf;
    static constexpr Type k_abilityType = Type::MaxHPUp;
    explicit EnemyKillSelfMaxHPUpCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    ZELT_COMBAT_ABILITY_RUN;
};

// Changes the cost of the card that holds the record, and accepts no target but Self.
class PlayerDamageCostChangeCardAbility final : public CardAbilityActionBaseOf<PlayerDamageCostChangeCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::PlayerDamage;
    static constexpr Type k_abilityType = Type::CostChange;
    explicit PlayerDamageCostChangeCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    ZELT_COMBAT_ABILITY_RUN;
};

// The trigger is the playing of the card, yet the damage comes later: the run only installs a
// listener on the partner, and the assignment-damage base supplies the task that the listener
// starts.
class BuffDebuffDamageCardAbility final : public AssignmentDamageCardAbilityBase<BuffDebuffDamageCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::BuffDebuffDamage;
    explicit BuffDebuffDamageCardAbility(CardAbilityContainer& container) : AssignmentDamageCardAbilityBase(container) {}
    ZELT_COMBAT_ABILITY_RUN;
};

}  // namespace Zelt::App::Battle::CardAbility
