#pragma once
// From an assignment card: every later use of a card of the personality hits a random enemy.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingPersonalityUsingDamageCardAbility final : public AssignmentDamageCardAbilityBase<UsingPersonalityUsingDamageCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::PersonalityUsingDamage;

    explicit UsingPersonalityUsingDamageCardAbility(CardAbilityContainer& container) : AssignmentDamageCardAbilityBase(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    // One hit for the card C that triggered it; holds the record for as long as the hit runs.
    Engine::Task<> HitTask(BattleActionContext& context, int damage, std::string reactionGroupID, BattleCardPtr card,
                           CardAbilityRecordPtr cardAbility);
};

}  // namespace Zelt::App::Battle::CardAbility
