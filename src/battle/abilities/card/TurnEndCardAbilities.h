#pragma once
// The player turn end's records: hand cards that leave the battle, and hand cards that deal their
// damage. Each object runs once per turn end with no card and searches the hand itself.

#include <vector>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class TurnEndRemoveCardAbility final : public CardAbilityActionBaseOf<TurnEndRemoveCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::PlayerTurnEnd;
    static constexpr Type k_abilityType = Type::Exclude;

    explicit TurnEndRemoveCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

    void ForgetBattle() override { m_tasks.clear(); }

private:
    std::vector<Engine::Task<>> m_tasks;
};

class TurnEndDamageCardAbility final : public DamageCardAbilityBase<TurnEndDamageCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::PlayerTurnEnd;
    static constexpr Type k_abilityType = Type::Damage;

    TurnEndDamageCardAbility(BattleActionContext& context, CardAbilityContainer& container)
        : DamageCardAbilityBase(context, container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
