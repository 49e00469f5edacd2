/*
 * Declares one small final class for each combination of effect and timing: the base brings what
 * the effect needs, the ZELT_CHARM_TIMING line names the moment, and Setup joins the two. Where a
 * base helper does the wiring, Setup is a single call that picks the card category; the others
 * have their Setup in the source file. Classes may share a base or a timing, but no two here share
 * both.
 */
#pragma once
// Charms that count within a player turn (cards of a category used, ability discards) and charms that
// react to single card uses over the whole battle or to the partner's hits.

#include "battle/abilities/charm/CharmAbilityBases.h"
#include "battle/flow/BattleCard.h"

namespace Zelt::App::Battle::CharmAbility {

// The argument is pasted in as an enumerator of AbilityTiming, so a misspelled one fails to
// compile. The macro must stand in a public section, as it writes a member function without an
// access label.
#define ZELT_CHARM_TIMING(timing) \
    AbilityTiming Timing() const override { return AbilityTiming::timing; }

class TurnAttackBuffDebuffCharmAbility final : public TurnCardCategoryBuffDebuffCharmAbilityBase {
public:
    using TurnCardCategoryBuffDebuffCharmAbilityBase::TurnCardCategoryBuffDebuffCharmAbilityBase;
    ZELT_CHARM_TIMING(TurnAttack)
    void Setup(BattleActionContext& context) override { OnSetupCategoryCountTriggerBuff(context, CardCategory::Attack); }
};

class TurnSpellBuffDebuffCharmAbility final : public TurnCardCategoryBuffDebuffCharmAbilityBase {
public:
    using TurnCardCategoryBuffDebuffCharmAbilityBase::TurnCardCategoryBuffDebuffCharmAbilityBase;
    ZELT_CHARM_TIMING(TurnSpell)
    void Setup(BattleActionContext& context) override { OnSetupCategoryCountTriggerBuff(context, CardCategory::Spell); }
};

// Has the same timing as the spell buff class above and differs through its base, so one turn's
// spells can serve both.
class TurnSpellDamageCharmAbility final : public TurnCardCategoryDamageCharmAbilityBase {
public:
    using TurnCardCategoryDamageCharmAbilityBase::TurnCardCategoryDamageCharmAbilityBase;
    ZELT_CHARM_TIMING(TurnSpell)
    void Setup(BattleActionContext& context) override { OnSetupCategoryCountTriggerDamage(context, CardCategory::Spell); }
};

// The timing is separate from TurnAttack, since attacks are counted in one turn and the energy
// belongs to the next.
class TurnAttackNextTurnAddEnergyCharmAbility final : public AddEnergyCharmAbilityBase {
public:
    using AddEnergyCharmAbilityBase::AddEnergyCharmAbilityBase;
    ZELT_CHARM_TIMING(TurnAttackNextTurn)
    void Setup(BattleActionContext& context) override {
        OnSetupCategoryCountNextTurnAddEnergy(context, CardCategory::Attack);
    }
};

class TurnSpellNextTurnAddEnergyCharmAbility final : public AddEnergyCharmAbilityBase {
public:
    using AddEnergyCharmAbilityBase::AddEnergyCharmAbilityBase;
    ZELT_CHARM_TIMING(TurnSpellNextTurn)
    void Setup(BattleActionContext& context) override {
        OnSetupCategoryCountNextTurnAddEnergy(context, CardCategory::Spell);
    }
};

// Pays at most once per player turn for each charm ability, however many cards are discarded.
class TurnBattleCardDiscardAddEnergyCharmAbility final : public AddEnergyCharmAbilityBase {
public:
    using AddEnergyCharmAbilityBase::AddEnergyCharmAbilityBase;
    ZELT_CHARM_TIMING(TurnBattleCardDiscard)
    void Setup(BattleActionContext& context) override;
};

// The bonus is a temporary change to the partner's power, added after enough attacks and taken off
// when the next attack ends.
class UsingAttackStepAttackMagnificationCharmAbility final
    : public CharmAbilityActionBaseOf<UsingAttackStepAttackMagnificationCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::AttackMagnification; }
    ZELT_CHARM_TIMING(UsingAttackStep)
    void Setup(BattleActionContext& context) override;
};

class UsingAttackStepAddEnergyCharmAbility final : public AddEnergyCharmAbilityBase {
public:
    using AddEnergyCharmAbilityBase::AddEnergyCharmAbilityBase;
    ZELT_CHARM_TIMING(UsingAttackStep)
    void Setup(BattleActionContext& context) override { OnSetupUsingCategoryAddEnergy(context, CardCategory::Attack); }
};

class UsingAssignmentStepHealCharmAbility final : public HealCharmAbilityBase {
public:
    using HealCharmAbilityBase::HealCharmAbilityBase;
    ZELT_CHARM_TIMING(UsingAssignmentStep)
    void Setup(BattleActionContext& context) override;
};

class UsingAssignmentStepSetCostCharmAbility final
    : public CharmAbilityActionBaseOf<UsingAssignmentStepSetCostCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    // Stated here because the base is the general one; classes built on an effect base such as
    // HealCharmAbilityBase leave the type to it.
    AbilityType CharmAbilityType() const override { return AbilityType::SetCost; }
    ZELT_CHARM_TIMING(UsingAssignmentStep)
    void Setup(BattleActionContext& context) override;

    // True only when a hand card's cost really changed.
    static bool TryChangeRandomHandCost(BattleActionContext& context, int plannedCost);

private:
    // The amount is what gets added when the card is used, so the caller passes the negated
    // change: +2 after a cost was lowered by 2.
    static void RegisterCostResetEvent(BattleActionContext& context, BattleCardPtr card, int amount);
};

class UsingCardStepDrawCharmAbility final : public DrawCharmAbilityBase {
public:
    using DrawCharmAbilityBase::DrawCharmAbilityBase;
    ZELT_CHARM_TIMING(UsingCardStep)
    void Setup(BattleActionContext& context) override;

private:
    // A static coroutine, so the running task does not depend on this object. The charm and
    // ability come by value to stay alive while the draw is awaited, but the context is a
    // reference and must outlast the task.
    static Engine::Task<> OnDrawCardStepTask(BattleActionContext& context, CardDrawAction* drawAction, int drawNum,
                                             CharmPtr charmData, CharmAbilityPtr ability);
};

// Reacts to each used card that has the personality named in the ability's timing value, with no
// counter and no limit per turn.
class UsingPersonalityDamageCharmAbility final : public DamageCharmAbilityBase {
public:
    using DamageCharmAbilityBase::DamageCharmAbilityBase;
    ZELT_CHARM_TIMING(UsingPersonality)
    void Setup(BattleActionContext& context) override;
};

// Listens to damage taken by the partner and tests each hit's result against the ability's
// condition, so a hit that fails it draws nothing.
class ReduceHPDrawCharmAbility final : public DrawCharmAbilityBase {
public:
    using DrawCharmAbilityBase::DrawCharmAbilityBase;
    ZELT_CHARM_TIMING(ReduceHP)
    void Setup(BattleActionContext& context) override;
};

}  // namespace Zelt::App::Battle::CharmAbility
