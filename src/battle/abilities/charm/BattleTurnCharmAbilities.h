/*
 * Declares the timed charm classes, most of them through two macros that differ in how events
 * reach the class. Battle-turn classes override both Setup and RegisterBattleTrunAbilityEvent,
 * which receives the stream and the pairs to register. Step classes override Setup alone and do
 * their registration there. The effects themselves, such as damage, buffs or draws, come from the
 * shared base named in each row, so a class adds little more than its timing.
 */
#pragma once
// Charms that act once on the player turn their timing value names, and charms that act on every
// N-th turn start, turn end, energy reset or deck shuffle.

#include "battle/abilities/charm/CharmAbilityBases.h"

namespace Zelt::App::Battle {
// A forward declaration is enough, since the header uses the type through a pointer only.
class CardMakeAction;
}

namespace Zelt::App::Battle::CharmAbility {

// For classes whose effect lies wholly in the base. The third argument is a bare AbilityTiming
// enumerator; the macro adds the scope. Each class declared here needs both methods defined in the
// source file.
#define ZELT_CHARM_BATTLE_TURN(Name, Base, timing)                                                              \
    class Name final : public Base {                                                                            \
    public:                                                                                                     \
        using Base::Base;                                                                                       \
        AbilityTiming Timing() const override { return AbilityTiming::timing; }                                 \
        void Setup(BattleActionContext& context) override;                                                      \
        void RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream,                    \
                                            const CharmAbilityPairs& datas, bool isMainAbility) override;       \
    };

// BattleTurnEndDamageCharmAbility shares its base with the first row and differs in timing:
// BattleTurnEnd instead of BattleTurn.
ZELT_CHARM_BATTLE_TURN(BattleTurnDamageCharmAbility, DamageCharmAbilityBase, BattleTurn)
ZELT_CHARM_BATTLE_TURN(BattleTurnBuffDebuffCharmAbility, BuffDebuffCharmAbilityBase, BattleTurn)
ZELT_CHARM_BATTLE_TURN(BattleTurnAddEnergyCharmAbility, AddEnergyCharmAbilityBase, BattleTurn)
ZELT_CHARM_BATTLE_TURN(BattleTurnDrawCharmAbility, DrawCharmAbilityBase, BattleTurn)
ZELT_CHARM_BATTLE_TURN(BattleTurnCardMakeCharmAbility, CardMakeCharmAbilityBase, BattleTurn)
ZELT_CHARM_BATTLE_TURN(BattleTurnEndDamageCharmAbility, DamageCharmAbilityBase, BattleTurnEnd)

#undef ZELT_CHARM_BATTLE_TURN

class BattleTurnHealCharmAbility final : public HealCharmAbilityBase {
public:
    using HealCharmAbilityBase::HealCharmAbilityBase;
    AbilityTiming Timing() const override { return AbilityTiming::BattleTurn; }
    void Setup(BattleActionContext& context) override;
    void RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream, const CharmAbilityPairs& datas,
                                        bool isMainAbility) override;
    // The reason this class is written out by hand: it needs one more method than the macro
    // declares. Charm and ability are taken by value, so the task holds its own copies.
    Engine::Task<> OnHealTask(BattleActionContext& context, CharmPtr charmData, CharmAbilityPtr charmAbility,
                              int healValue);
};

// Has no effect base of its own and derives directly from the generic one, so it must also name
// its ability type.
class BattleTurnAddToDeckCharmAbility final : public CharmAbilityActionBaseOf<BattleTurnAddToDeckCharmAbility> {
public:
    using CharmAbilityActionBaseOf::CharmAbilityActionBaseOf;
    AbilityType CharmAbilityType() const override { return AbilityType::AddToDeck; }
    AbilityTiming Timing() const override { return AbilityTiming::BattleTurn; }
    void Setup(BattleActionContext& context) override;
    void RegisterBattleTrunAbilityEvent(BattleActionContext& context, UnitStream stream, const CharmAbilityPairs& datas,
                                        bool isMainAbility) override;
    // Static, so the registered lambda needs no this. cardMakeAction may be null, and cardID may
    // be empty; both mean that no card is added.
    static Engine::Task<> OnCardToDeckTask(BattleActionContext& context, CardMakeAction* cardMakeAction,
                                           std::string cardID, int num, CharmPtr charmData);
};

// Leaves out RegisterBattleTrunAbilityEvent, because step classes repeat through the battle and
// have no single turn to wait for.
#define ZELT_CHARM_STEP(Name, Base, timing)                                      \
    class Name final : public Base {                                             \
    public:                                                                      \
        using Base::Base;                                                        \
        AbilityTiming Timing() const override { return AbilityTiming::timing; } \
        void Setup(BattleActionContext& context) override;                       \
    };

// The last row is the one tied to turn ends; the others use BattleTurnStep.
ZELT_CHARM_STEP(BattleTurnStepBuffDebuffCharmAbility, BuffDebuffCharmAbilityBase, BattleTurnStep)
ZELT_CHARM_STEP(BattleTurnStepAddEnergyCharmAbility, AddEnergyCharmAbilityBase, BattleTurnStep)
ZELT_CHARM_STEP(BattleTurnStepDrawCharmAbility, DrawCharmAbilityBase, BattleTurnStep)
ZELT_CHARM_STEP(BattleTurnStepCardMakeCharmAbility, CardMakeCharmAbilityBase, BattleTurnStep)
ZELT_CHARM_STEP(BattleTurnEndStepBuffDebuffCharmAbility, BuffDebuffCharmAbilityBase, BattleTurnEndStep)

#undef ZELT_CHARM_STEP

class DeckShuffleStepAddEnergyCharmAbility final : public AddEnergyCharmAbilityBase {
public:
    using AddEnergyCharmAbilityBase::AddEnergyCharmAbilityBase;
    // Counts shuffles and not turns, hence a timing value of its own.
    AbilityTiming Timing() const override { return AbilityTiming::DeckShuffleStep; }
    void Setup(BattleActionContext& context) override;
    // Takes the charm by reference because it finishes before returning, unlike the tasks above; a
    // null charm is accepted.
    void OnShuffleStepAddEnergy(BattleActionContext& context, int energy, const CharmPtr& charmData);
};

}  // namespace Zelt::App::Battle::CharmAbility
