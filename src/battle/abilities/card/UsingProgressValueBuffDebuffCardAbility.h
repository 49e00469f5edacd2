/*
 * Declares an ability with two ways in: the task run when the card is used, and a setup step that
 * restores earlier growth through the IDuringDungeonAbilitySetup interface. Separate static tasks
 * cover growth kept for the battle and growth kept for the run.
 */
#pragma once
// The partner gains a buff that grows by a step with every use, for the battle or the whole run.

#include <memory>
#include <string>

#include "battle/abilities/card/CardAbilityBases.h"
#include "battle/flow/CardAbilityInterfaces.h"

namespace Zelt::App::Battle::CardAbility {

// The second base lets code that knows only the setup interface reach this ability without its
// concrete type.
class UsingProgressValueBuffDebuffCardAbility final : public CardAbilityActionBaseOf<UsingProgressValueBuffDebuffCardAbility>,
                                                      public IDuringDungeonAbilitySetup {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::ProgressValueBuffDebuff;
    // For a card built from an owned card: the growth of the run's earlier uses.
    void SetupDuringDungeonAbility(const BattleCardPtr& battleCardData, const CardAbilityRecordPtr& cardAbility) override;
    // Takes no battle context, only the card data, a buff ID and a value, so it can be called
    // where no context is at hand.
    static void AddAdditionalPackageBuffEffectValue(const BattleCardData& battleCardData, const std::string& buffID,
                                                    int value);
    static Engine::Task<> OnDuringBattlePlayerBuffTask(BattleActionContext& context, BattleCardPtr battleCardData,
                                                       CardAbilityRecordPtr cardAbility, std::string buffID,
                                                       int changeValueBase);
    // Has the same parameters as the battle variant, so a caller can choose between the two by
    // lifetime alone. The card, record and buff ID are taken by value and can outlast the caller's
    // own copies.
    static Engine::Task<> OnDuringDungeonPlayerBuffTask(BattleActionContext& context, BattleCardPtr battleCardData,
                                                        CardAbilityRecordPtr cardAbility, std::string buffID,
                                                        int changeValueBase);

    explicit UsingProgressValueBuffDebuffCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}
    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;
};

}  // namespace Zelt::App::Battle::CardAbility
