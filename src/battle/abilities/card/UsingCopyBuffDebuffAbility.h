/*
 * Ties copying to Condition::CardUsing and Type::CopyBuffDebuff; the task override is the entry
 * point, and a static helper takes the enemy whose protection counts.
 */
#pragma once
// The partner gains an effect worth the focused enemy's current protection.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::TokenOperator {
// A forward declaration is enough here, because Token appears only as a reference.
class Token;
}

namespace Zelt::App::Battle::CardAbility {

class UsingCopyBuffDebuffAbility final : public CardAbilityActionBaseOf<UsingCopyBuffDebuffAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::CopyBuffDebuff;

    explicit UsingCopyBuffDebuffAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    // Static, so it works from its arguments alone; the enemy comes as a reference, so the caller
    // must have found one before calling.
    static void AddProtectionStatusAffect(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility,
                                          TokenOperator::Token& enemy);
};

}  // namespace Zelt::App::Battle::CardAbility
