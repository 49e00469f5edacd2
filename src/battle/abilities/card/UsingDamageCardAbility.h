#pragma once
// Damage records of a played card: at once, or again on later events (turn ends, heals, uses of a
// card with a personality) for as long as the record's life says.

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingDamageCardAbility final : public DamageCardAbilityBase<UsingDamageCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Damage;

    UsingDamageCardAbility(BattleActionContext& context, CardAbilityContainer& container)
        : DamageCardAbilityBase(context, container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

    bool AnyAliveTarget(Target target) const;

private:
    using ReactionPtr = std::shared_ptr<CardAbilityReactionData>;
    void RegisterEveryPlayerTurnEndDamage(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterEveryHealDamage(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterEveryDiscardDamage(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterPlayerAffectBuffDamage(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    // One hit on the player turn-start after stack.
    void RegisterDamageTask(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterBeforePersonalityUsingDamage(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterPersonalityUsingDamage(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterCardUsedAfterTask(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    void RegisterDamageTask2(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record);
    Engine::Task<> OnDamageAssignmentAbility(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record,
                                             Target target);
    // The hooked task of a personality re-trigger (the after-hook checks for a living target first).
    Engine::Task<> PersonalityHit(ReactionPtr reactionData, BattleCardPtr card, CardAbilityRecordPtr record,
                                  Target target, bool checkAlive);
};

// Filed under the invalid pair; nothing fires it.
class DummyCardAbility final : public CardAbilityActionBaseOf<DummyCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::InValid;
    static constexpr Type k_abilityType = Type::InValid;

    explicit DummyCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext&, Engine::CancellationToken, BattleCardPtr,
                                            CardAbilityRecordPtr, int,
                                            std::shared_ptr<CardAbilityReactionData>) override {
        co_return;
    }
};

}  // namespace Zelt::App::Battle::CardAbility
