#pragma once
// Hit points of one combatant, and the results of one hit or heal.

#include <memory>
#include <vector>

#include "battle/tokens/StatusAffects.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/task/FramePool.h"
#include "master/records/CardAbility.h"
#include "master/records/EnemyAction.h"

namespace Zelt::App::Battle {

class BattleCardData;
class IToken;
namespace TokenOperator {
class Token;
}

class DamageResult : public StatusAffects::IAffectableValue {
public:
    // A negative value is stored as 0.
    DamageResult(int value, TokenOperator::Token* attackedToken,
                 std::vector<StatusAffects::BuffType> skipBuffTypes = {}, bool hasSkipList = false)
        : m_value(value < 0 ? 0 : value),
          m_attackedToken(attackedToken),
          m_skipBuffTypes(std::move(skipBuffTypes)),
          m_hasSkipList(hasSkipList) {}
    virtual ~DamageResult() = default;

    int Value() const { return m_value; }
    void SetValue(int value) { m_value = value < 0 ? 0 : value; }
    int DamageRemovedValue() const { return m_damageRemovedValue; }
    void AddDamageRemovedValue(int value) { m_damageRemovedValue += value; }
    // The one that dealt the hit; the empty token for hits without a source.
    TokenOperator::Token* AttackedToken() const { return m_attackedToken; }
    const std::vector<StatusAffects::BuffType>* SkipBuffTypes() const override {
        return m_hasSkipList ? &m_skipBuffTypes : nullptr;
    }

private:
    int m_value;
    int m_damageRemovedValue = 0;
    TokenOperator::Token* m_attackedToken;
    std::vector<StatusAffects::BuffType> m_skipBuffTypes;
    bool m_hasSkipList;
};

// A hit of an enemy action order.
class DamageResultByAttackOption final : public DamageResult {
public:
    using AttackOptionType = Mst::Class::EnemyAction::AttackOptionType;
    DamageResultByAttackOption(int value, TokenOperator::Token* attackedToken, AttackOptionType attackOption,
                               std::vector<StatusAffects::BuffType> skipBuffTypes = {}, bool hasSkipList = false)
        : DamageResult(value, attackedToken, std::move(skipBuffTypes), hasSkipList), m_attackOption(attackOption) {}
    AttackOptionType AttackOption() const { return m_attackOption; }

private:
    AttackOptionType m_attackOption;
};

// A hit of a card ability.
class DamageResultByCardAbility final : public DamageResult {
public:
    using AttackOptionType = Mst::Class::CardAbility::AttackOption;
    DamageResultByCardAbility(int value, TokenOperator::Token* attackedToken, BattleCardData* attackedCard,
                              AttackOptionType attackOption)
        : DamageResult(value, attackedToken), m_attackedCard(attackedCard), m_attackOption(attackOption) {}
    BattleCardData* AttackedCard() const { return m_attackedCard; }
    AttackOptionType AttackOption() const { return m_attackOption; }

private:
    BattleCardData* m_attackedCard;
    AttackOptionType m_attackOption;
};

class HealResult final : public StatusAffects::IAffectableValue {
public:
    // Stored as given; only the setter clamps.
    explicit HealResult(int value, std::vector<StatusAffects::BuffType> skipBuffTypes = {}, bool hasSkipList = false)
        : m_value(value), m_skipBuffTypes(std::move(skipBuffTypes)), m_hasSkipList(hasSkipList) {}
    int Value() const { return m_value; }
    void SetValue(int value) { m_value = value < 0 ? 0 : value; }
    const std::vector<StatusAffects::BuffType>* SkipBuffTypes() const override {
        return m_hasSkipList ? &m_skipBuffTypes : nullptr;
    }

private:
    int m_value;
    std::vector<StatusAffects::BuffType> m_skipBuffTypes;
    bool m_hasSkipList;
};

class Health final : public StatusAffects::IAffectableValue {
public:
    Health(int max, int currentValue);
    Health(const Health&) = delete;
    Health& operator=(const Health&) = delete;

    int Max() const { return m_max; }
    void SetMax(int max) { m_max = max; }
    void AddMaxHP(int value) { m_max += value; }
    int CurrentValue() const { return m_currentValueRP.Value(); }
    bool IsAlive() const { return m_isAliveRP.Value(); }
    bool IsInvisible() const { return m_isInvisibleRP.Value(); }
    Engine::ReadOnlyReactiveProperty<int> CurrentValueRP() const { return m_currentValueRP; }
    Engine::ReadOnlyReactiveProperty<bool> IsAliveRP() const { return m_isAliveRP; }
    Engine::ReadOnlyReactiveProperty<bool> IsInvisibleRP() const { return m_isInvisibleRP; }
    Engine::Observable<std::shared_ptr<DamageResult>> OnTakeDamage() const { return m_onTakeDamage.AsObservable(); }
    // The hit that left the combatant dead.
    const std::shared_ptr<DamageResult>& LastDamage() const { return m_lastDamage; }

    // Single precision, 0..1; 0 for a maximum of 0.
    float Rate() const;
    // Rate × 100 in single precision, truncated.
    int Percent() const;

    // damagedToken owns this health: its guts effect and, for the partner, the run's revival get a
    // chance after a lethal hit.
    void TakeDamage(const std::shared_ptr<DamageResult>& damageResult, TokenOperator::Token& damagedToken);
    // Never above the maximum; a negative amount heals nothing. The alive flag stays as it is.
    void TakeHeal(int value);
    void ForceSetHealth(int value, TokenOperator::Token* attackedToken);
    void SetInvisible(bool isInvisible) { m_isInvisibleRP.SetValue(isInvisible); }

    const std::vector<StatusAffects::BuffType>* SkipBuffTypes() const override { return nullptr; }

    // Expires when this health is destroyed, for watchers that may outlive it.
    std::weak_ptr<const void> LifeToken() const { return m_life; }

private:
    void ApplyRevivalAbility(TokenOperator::Token& damagedToken);

    std::shared_ptr<const void> m_life = Engine::MakePooled<int>(0);

    Engine::ReactiveProperty<int> m_currentValueRP;
    Engine::ReactiveProperty<bool> m_isAliveRP;
    Engine::ReactiveProperty<bool> m_isInvisibleRP{false};
    Engine::Subject<std::shared_ptr<DamageResult>> m_onTakeDamage;
    int m_max;
    std::shared_ptr<DamageResult> m_lastDamage;
};

}  // namespace Zelt::App::Battle
