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

// One battle's running personality changes, one group each; all end with the battle at the latest.
class LiveGroups {
public:
    GroupPtr New(BattleActionContext& context);
    std::size_t Count() const { return m_live ? m_live->size() : 0; }

private:
    std::shared_ptr<std::vector<GroupPtr>> m_live;
    const BattleActionContext* m_context = nullptr;
};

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

public:
    // The personality changes this battle still keeps; an ended one is dropped at the next use.
    std::size_t KeptGroupCount() const { return m_groups.Count(); }
    void ForgetBattle() override { m_groups = {}; }

private:
    AttackPowerChange::LiveGroups m_groups;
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

    void ForgetBattle() override { m_groups = {}; }

private:
    static void SetupDuringBattleSelfAttackUp(const BattleCardPtr& card, int amount);

    AttackPowerChange::LiveGroups m_groups;
};

}  // namespace Zelt::App::Battle::CardAbility
