#pragma once
// Passive records: each binds one number of its own card (attack, cost, playability, buff bonus) to a count the
// battle keeps changing, from the card's making to the battle end, whatever pile the card is in.

#include <memory>

#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/tokens/StatusAffectBase.h"
#include "engine/rx/ReactiveProperty.h"

namespace Zelt::App::Battle::CardAbility {

namespace PassiveAbility {
// Carries base × newCount on the card's attack without touching other changes of it.
void ChangeAttackPowerCommon(BattleCardData& card, int& prevCount, int newCount, int base);
// The same on the card's cost.
void CostChangeByCount(BattleCardData& card, int base, int newCount, int& prevCount);
// The same on the card's bonus to the buffs of buffType it applies.
void ChangeEnhanceValue(BattleCardData& card, StatusAffects::BuffType buffType, int base, int count, int& prevCount);
// True from this card's ready-to-use notice to its end-of-use notice. A use refused after the ready
// notice leaves it set until the card's next completed use.
std::shared_ptr<Engine::ReactiveProperty<bool>> CreateWhileCardUsingLockRP(BattleActionContext& context,
                                                                           const BattleCardPtr& card);
}  // namespace PassiveAbility

struct AttackBindingBase;

class PassiveAttackChangeCardAbility final : public CardAbilityActionBaseOf<PassiveAttackChangeCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::Passive;
    static constexpr Type k_abilityType = Type::AttackChange;

    explicit PassiveAttackChangeCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    struct EnemyCountPoll;
    void SetupEnemyNumAttackChange(BattleActionContext& context, const BattleCardPtr& card, int base);
    // The battle's one living-enemy poll, made with its first binding; its frame subscription ends
    // with the battle.
    std::shared_ptr<EnemyCountPoll> m_enemyCountPoll;

public:
    void ForgetBattle() override { m_enemyCountPoll.reset(); }
};

class PassiveAttackUpCardAbility final : public CardAbilityActionBaseOf<PassiveAttackUpCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::Passive;
    static constexpr Type k_abilityType = Type::AttackUp;

    explicit PassiveAttackUpCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

class PassiveCostChangeCardAbility final : public CardAbilityActionBaseOf<PassiveCostChangeCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::Passive;
    static constexpr Type k_abilityType = Type::CostChange;

    explicit PassiveCostChangeCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

class PassiveCardLockCardAbility final : public CardAbilityActionBaseOf<PassiveCardLockCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::Passive;
    static constexpr Type k_abilityType = Type::CardLock;

    explicit PassiveCardLockCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

class PassiveEnhanceBuffDebuffCardAbility final : public CardAbilityActionBaseOf<PassiveEnhanceBuffDebuffCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::Passive;
    static constexpr Type k_abilityType = Type::EnhanceBuffDebuff;

    explicit PassiveEnhanceBuffDebuffCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
