/*
 * Declares the charms driven by single battle events. Each picks an effect base, reports the
 * timing it answers to, and hooks its event in Setup, which has to run for a battle before the
 * charm can react. Most are stateless; the discard charm keeps a counter in the object, while the
 * condition charm keeps its state per pair outside the object.
 */
#pragma once
// Charms that answer single battle events: enemy defeats, ability discards, the won battle, and the
// partner's HP crossing a threshold.

#include "battle/abilities/charm/CharmAbilityBases.h"

namespace Zelt::App::Battle::CharmAbility {

// OnAddEnergy gives no use signal, so the trigger set up here has to call UseAbility itself.
class EnemyDeadAddEnergyCharmAbility final : public AddEnergyCharmAbilityBase {
public:
    using AddEnergyCharmAbilityBase::AddEnergyCharmAbilityBase;
    AbilityTiming Timing() const override { return AbilityTiming::EnemyDead; }
    void Setup(BattleActionContext& context) override;
};

class EnemyDeadDrawCharmAbility final : public DrawCharmAbilityBase {
public:
    using DrawCharmAbilityBase::DrawCharmAbilityBase;
    AbilityTiming Timing() const override { return AbilityTiming::EnemyDead; }
    void Setup(BattleActionContext& context) override;
};

class BattleCardDiscardBuffDebuffCharmAbility final : public BuffDebuffCharmAbilityBase {
public:
    using BuffDebuffCharmAbilityBase::BuffDebuffCharmAbilityBase;
    AbilityTiming Timing() const override { return AbilityTiming::BattleCardDiscard; }
    void Setup(BattleActionContext& context) override;

private:
    // Discards other than those at turn end since the last payout. All pairs share it, and Setup
    // resets it for each battle.
    int m_discardCount = 0;
};

class BattleEndHealCharmAbility final : public HealCharmAbilityBase {
public:
    using HealCharmAbilityBase::HealCharmAbilityBase;
    AbilityTiming Timing() const override { return AbilityTiming::BattleEnd; }
    void Setup(BattleActionContext& context) override;
    // Runs once the won battle's result timeline has ended; each pair's condition is checked at
    // that moment.
    void OnHealBattleEnd(BattleActionContext& context);
};

class DuringConditionBuffDebuffCharmAbility final : public BuffDebuffCharmAbilityBase {
public:
    using BuffDebuffCharmAbilityBase::BuffDebuffCharmAbilityBase;
    // Replaces the inherited BuffDebuff type, so that this charm can be told apart from those
    // whose buff is not taken back.
    AbilityType CharmAbilityType() const override { return AbilityType::DuringConditionBuffDebuff; }
    AbilityTiming Timing() const override { return AbilityTiming::Passive; }
    void Setup(BattleActionContext& context) override;

    // Per pair: whether the buff is on, and how much of it this charm put on.
    struct AppliedState {
        bool isAffected = false;
        // Only meaningful while isAffected is true. It is not reset on removal, but overwritten by
        // the next application.
        int appliedValue = 0;
    };
    // The shared pointers are taken by value because the coroutine may suspend after the callback
    // that started it has gone.
    Engine::Task<> OnUpdateBuffDebuff(BattleActionContext& context, CharmPtr charmData, CharmAbilityPtr charmAbility,
                                      std::shared_ptr<const Mst::Class::Buff> buff,
                                      std::shared_ptr<AppliedState> state);
};

}  // namespace Zelt::App::Battle::CharmAbility
