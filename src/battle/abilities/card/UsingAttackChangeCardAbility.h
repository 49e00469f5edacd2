#pragma once
// Attack-power changes of a played card: a personality's cards for the turn, until the next use of
// one of them, or for the battle; the played card itself; the cards of one master ID.

#include <memory>
#include <string>
#include <vector>

#include "battle/abilities/card/CardAbilityBases.h"

namespace Zelt::App::Battle::CardAbility {

// The work shared by the two classes.
namespace AttackPowerChange {
using CardListPtr = std::shared_ptr<std::vector<BattleCardPtr>>;
using GroupPtr = std::shared_ptr<Engine::CompositeDisposable>;

CardListPtr SetupPersonalityAttackChangeCommon(BattleActionContext& context, const BattleCardPtr& card,
                                               std::string personality, int amount, const GroupPtr& group);
void SetupTurnPersonalityAttackChange(BattleActionContext& context, const BattleCardPtr& card,
                                      std::string personality, int amount, const GroupPtr& group);
void SetupNextPersonalityAttackChange(BattleActionContext& context, const BattleCardPtr& card,
                                      std::string personality, int amount, const GroupPtr& group);
void SetupDuringBattlePersonalityAttackChange(BattleActionContext& context, const BattleCardPtr& card,
                                              std::string personality, int amount, const GroupPtr& group);
void ChangeAttackPower(const std::vector<BattleCardPtr>& cards, int amount);
}  // namespace AttackPowerChange

class UsingAttackChangeCardAbility final : public CardAbilityActionBaseOf<UsingAttackChangeCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::AttackChange;

    explicit UsingAttackChangeCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    static void OnDuringBattleSelfAttackChange(const BattleCardPtr& card, int amount);
    static void SetupDiscardAllNumSelfAttackChange(BattleActionContext& context, const BattleCardPtr& card,
                                                   int amount);
    static void OnDuringBattleIDCardAttackChange(BattleActionContext& context, std::string cardID, int amount);
};

class UsingAttackUpCardAbility final : public CardAbilityActionBaseOf<UsingAttackUpCardAbility> {
public:
    static constexpr Condition k_abilityCondition = Condition::CardUsing;
    static constexpr Type k_abilityType = Type::AttackUp;

    explicit UsingAttackUpCardAbility(CardAbilityContainer& container) : CardAbilityActionBaseOf(container) {}

    Engine::Task<> ExecuteAbilityActionTask(BattleActionContext& context, Engine::CancellationToken ct,
                                            BattleCardPtr battleCardData, CardAbilityRecordPtr cardAbility,
                                            int executeCount,
                                            std::shared_ptr<CardAbilityReactionData> reactionData) override;

private:
    static void SetupDuringBattleSelfAttackUp(const BattleCardPtr& card, int amount);
};

}  // namespace Zelt::App::Battle::CardAbility
