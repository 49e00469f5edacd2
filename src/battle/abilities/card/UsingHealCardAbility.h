#pragma once
// Heals of the partner by a played card: at once, at every player turn end, before every use of a
// personality's card, after a big enough hit, or (assignment cards) once the battle is won. The
// amount is fixed, a percentage of the maximum health, or a fraction of this run's enemy damage.

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

class UsingHealCardAbility final : public CardAbilityActionBaseOf<UsingHealCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::Heal;
    static constexpr std::string_view k_percentLabel = "Percent";

    explicit UsingHealCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

    // What HealPlayer heals by, worked out now.
    static int HealAmount(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);

private:
    static void OnBattleEndHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility);
    static void OnPlayerTurnEndHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility);
    void OnBeforePersonalityUsingHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                      std::shared_ptr<CardAbilityReactionData> reactionData);
    static void OnPlayerDamageGreaterHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility, int threshold);
    static void OnEnemyDamageGreaterHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility, int threshold);
    static void RegisterDisposeEventByLife(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility,
                                           Engine::DisposablePtr disposable);
    Engine::Task<> ReactionThenHeal(BattleActionContext& context, CardAbilityRecordPtr cardAbility,
                                    std::shared_ptr<CardAbilityReactionData> reactionData);
    static void OnHeal(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
    static void HealPlayer(BattleActionContext& context, const Mst::Class::CardAbility& cardAbility);
};

}  // namespace Zelt::App::Battle::CardAbility
