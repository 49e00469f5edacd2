/*
 * Declares four charm actions that all answer to Passive timing, so only the ability type tells
 * them apart. Each derives from CharmAbilityActionBaseOf with itself as the template argument and
 * is entered through Setup, which is given the battle's context. The private methods take that
 * same context, and those named SetupAttackUp or SetupDefenceUp also take one charm and one
 * ability, so a call works on a single pair.
 */
#pragma once
// Charms that change the battle once it is set up, and keep watching cards made or changed later.

#include "battle/flow/CharmAbilityActionBase.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle::CharmAbility {

class PassiveAttackUpCharmAbility final : public CharmAbilityActionBaseOf<PassiveAttackUpCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::AttackUp; }
    AbilityTiming Timing() const override { return AbilityTiming::Passive; }
    void Setup(BattleActionContext& context) override;

private:
    void AssignSetupProcess(BattleActionContext& context);
    void SetupAttackUpCard(BattleActionContext& context, const CharmPtr& charm, const CharmAbilityPtr& ability);
    void SetupAttackUpPersonalityCard(BattleActionContext& context, const CharmPtr& charm,
                                      const CharmAbilityPtr& ability);
    // The flag lets one method serve two opposite cases, so the caller has to settle which case an
    // ability is before calling. The other SetupAttackUp methods take no such switch.
    void SetupAttackUpCostBorder(BattleActionContext& context, const CharmPtr& charm, const CharmAbilityPtr& ability,
                                 bool isGreaterCondition);
    void SetupAttackUpCardCost(BattleActionContext& context, const CharmPtr& charm, const CharmAbilityPtr& ability);
};

class PassiveDefenceUpCharmAbility final : public CharmAbilityActionBaseOf<PassiveDefenceUpCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    // The enumerator is spelled DefenseUp while the class and its method say Defence, so a text
    // search for one spelling misses the other.
    AbilityType CharmAbilityType() const override { return AbilityType::DefenseUp; }
    AbilityTiming Timing() const override { return AbilityTiming::Passive; }
    void Setup(BattleActionContext& context) override;

private:
    void AssignSetupProcess(BattleActionContext& context);
    void SetupDefenceUpCard(BattleActionContext& context, const CharmPtr& charm, const CharmAbilityPtr& ability);
};

class PassiveEnhanceBuffDebuffCharmAbility final
    : public CharmAbilityActionBaseOf<PassiveEnhanceBuffDebuffCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::EnhanceBuffDebuff; }
    AbilityTiming Timing() const override { return AbilityTiming::Passive; }
    void Setup(BattleActionContext& context) override;

private:
    void AssignProcess(BattleActionContext& context);
    // Gets the ability alone, by reference and without its charm, so a charm's UseAbility cannot
    // be reached from these arguments.
    void OnBuffDebuffEnhance(BattleActionContext& context, const MstCharmAbility& ability);
};

class PassiveSuppressDamageCharmAbility final : public CharmAbilityActionBaseOf<PassiveSuppressDamageCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::SuppressDamage; }
    AbilityTiming Timing() const override { return AbilityTiming::Passive; }
    void Setup(BattleActionContext& context) override;

private:
    void SetupProcess(BattleActionContext& context);
};

}  // namespace Zelt::App::Battle::CharmAbility
