/*
 * Supplies the shared effect operations for charm abilities, one base class per kind of effect. A
 * concrete charm derives from a base, overrides Timing and, where it reacts to something, Setup,
 * which hooks battle events and later calls the inherited operation with a charm and its ability.
 * The bases themselves report AbilityTiming::Invalid, and a charm that does not override Timing
 * keeps that value. Operations that return Engine::Task take shared pointers and strings by value,
 * while BattleActionContext is passed by reference and has to outlive them.
 */
#pragma once
// The typed charm bases and their effect operations: draw, energy, heal, damage, buff or debuff and
// card making, and the two per-turn card-category bases.

#include <memory>
#include <string>

#include "battle/flow/CharmAbilityActionBase.h"
#include "battle/tokens/StatusAffectBase.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {
class CardDrawAction;
}

namespace Zelt::App::Battle::CharmAbility {

// The class passes itself to CharmAbilityActionBaseOf and inherits its constructors, so a concrete
// charm needs only a using-declaration to be built from the container. The other effect bases
// follow the same pattern.
class DrawCharmAbilityBase : public CharmAbilityActionBaseOf<DrawCharmAbilityBase> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::Draw; }
    AbilityTiming Timing() const override { return AbilityTiming::Invalid; }
    void Setup(BattleActionContext&) override {}

    // The cards to draw: the type value, at least 1.
    static int ParseDrawNum(const MstCharmAbility& ability);
    // Signals the use first, then draws one card after another as ability draws.
    static Engine::Task<> OnDrawTask(CardDrawAction* drawAction, int drawNum, CharmPtr charmData);
};

class AddEnergyCharmAbilityBase : public CharmAbilityActionBaseOf<AddEnergyCharmAbilityBase> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::AddEnergy; }
    AbilityTiming Timing() const override { return AbilityTiming::Invalid; }
    void Setup(BattleActionContext&) override {}

    // No use signal: every caller signals right after.
    void OnAddEnergy(BattleActionContext& context, int energy);

protected:
    // The category is a parameter so that charms for different card categories can share one
    // implementation; a derived Setup picks it.
    void OnSetupCategoryCountNextTurnAddEnergy(BattleActionContext& context, CardCategory targetCategory);
    void OnSetupUsingCategoryAddEnergy(BattleActionContext& context, CardCategory targetCategory);
};

class HealCharmAbilityBase : public CharmAbilityActionBaseOf<HealCharmAbilityBase> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::Heal; }
    AbilityTiming Timing() const override { return AbilityTiming::Invalid; }
    void Setup(BattleActionContext&) override {}

    // The plain health change (no heal streams), then the use signal and the log line.
    void OnHeal(BattleActionContext& context, const CharmPtr& charmData, int healValue);
};

// Unlike the draw, energy and heal bases, this one provides no empty Setup.
// TurnCardCategoryDamageCharmAbilityBase adds one for its own branch.
class DamageCharmAbilityBase : public CharmAbilityActionBaseOf<DamageCharmAbilityBase> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::Damage; }
    AbilityTiming Timing() const override { return AbilityTiming::Invalid; }

    Engine::Task<> OnDamage(BattleActionContext& context, CharmPtr charmData, CharmAbilityPtr ability);

protected:
    // The group ID is taken by value, so a task that suspends does not depend on the caller's
    // string staying alive.
    static Engine::Task<> OnDamagedRandomEnemyTask(BattleActionContext& context, CharmAbilityPtr ability,
                                                   std::string reactionGroupID);
    static Engine::Task<> OnDamagedAllEnemyTask(BattleActionContext& context, CharmAbilityPtr ability,
                                                std::string reactionGroupID);
};

class BuffDebuffCharmAbilityBase : public CharmAbilityActionBaseOf<BuffDebuffCharmAbilityBase> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    using PackagePtr = StatusAffects::AdditionalPackagePtr;
    AbilityType CharmAbilityType() const override { return AbilityType::BuffDebuff; }
    AbilityTiming Timing() const override { return AbilityTiming::Invalid; }

    // Callers choose isReaction: the discard charm passes true for its first pair alone, and the
    // condition charm passes false.
    Engine::Task<> OnBuffTask(BattleActionContext& context, CharmPtr charmData, CharmAbilityPtr ability,
                              bool isReaction);
    // The three targeted variants return void, so a caller cannot await them; OnBuffTask is the
    // entry point that can be awaited.
    void OnBuffPlayer(BattleActionContext& context, const std::string& buffID, const PackagePtr& package);
    void OnBuffRandomEnemy(BattleActionContext& context, const std::string& buffID, const PackagePtr& package);
    void OnBuffAllEnemy(BattleActionContext& context, const std::string& buffID, const PackagePtr& package);
};

class CardMakeCharmAbilityBase : public CharmAbilityActionBaseOf<CardMakeCharmAbilityBase> {
public:
    static constexpr int k_makeCardLevel = 1;
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::CardMake; }
    AbilityTiming Timing() const override { return AbilityTiming::Invalid; }
    void Setup(BattleActionContext&) override {}

    static Engine::Task<> MakeCardTask(BattleActionContext& context, CharmPtr charmData, std::string cardID,
                                       int makeNum);
};

// CharmAbilityType is inherited, so these charms still count as BuffDebuff; only the action type
// below sets them apart.
class TurnCardCategoryBuffDebuffCharmAbilityBase : public BuffDebuffCharmAbilityBase {
public:
    using BuffDebuffCharmAbilityBase::BuffDebuffCharmAbilityBase;
    // Names this class instead of BuffDebuffCharmAbilityBase. A subclass that does not override it
    // again reports this same type, so the whole branch shares one key.
    std::type_index CharmAbilityActionType() const override {
        return std::type_index(typeid(TurnCardCategoryBuffDebuffCharmAbilityBase));
    }

protected:
    void OnSetupCategoryCountTriggerBuff(BattleActionContext& context, CardCategory targetCategory);
};

class TurnCardCategoryDamageCharmAbilityBase : public DamageCharmAbilityBase {
public:
    using DamageCharmAbilityBase::DamageCharmAbilityBase;
    // As in the buff branch, subclasses share this type and are told apart from charms built
    // directly on DamageCharmAbilityBase.
    std::type_index CharmAbilityActionType() const override {
        return std::type_index(typeid(TurnCardCategoryDamageCharmAbilityBase));
    }
    // Lets a subclass exist without hooks; one that should react overrides it and calls the
    // protected helper with its category.
    void Setup(BattleActionContext&) override {}

protected:
    void OnSetupCategoryCountTriggerDamage(BattleActionContext& context, CardCategory targetCategory);
    Engine::Task<> OnDamageTask(BattleActionContext& context, CharmPtr charmData, CharmAbilityPtr ability);
};

}  // namespace Zelt::App::Battle::CharmAbility
