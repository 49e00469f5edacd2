/*
 * Builds the full set of charm abilities for one container. CreateCharmAbilities starts an empty
 * list and hands it to AppendCharmAbilities, which names the concrete types once and lets a
 * variadic helper construct them. The order of that type list is the order of construction and of
 * the resulting vector.
 */
#include "battle/abilities/charm/CharmAbilityCatalogue.h"

#include "battle/abilities/charm/BattleTurnCharmAbilities.h"
#include "battle/abilities/charm/EventCharmAbilities.h"
#include "battle/abilities/charm/PassiveCharmAbilities.h"
#include "battle/abilities/charm/TurnCharmAbilities.h"
#include "battle/flow/BattleCard.h"
#include "engine/task/FramePool.h"

namespace Zelt::App::Battle::CharmAbility {

namespace {

// The comma fold runs left to right, so objects are built and pushed in the order of the template
// arguments. Each type needs a constructor that accepts the container.
template <class... T>
void MakeCharmAbilitiesInto(CharmAbilityContainer& container, std::vector<std::shared_ptr<IAction<BattleActionContext>>>& out) {
    // Room is added to what the caller already holds: a list with 4 entries and 36 types reserves
    // 40, so the pushes below cause no reallocation.
    out.reserve(out.size() + sizeof...(T));
    (out.push_back(Engine::MakePooled<T>(container)), ...);
}

}  // namespace

// Goes through the append version so that both entry points share a single type list and cannot
// drift apart in order.
std::vector<std::shared_ptr<IAction<BattleActionContext>>> CreateCharmAbilities(CharmAbilityContainer& container) {
    std::vector<std::shared_ptr<IAction<BattleActionContext>>> made;
    AppendCharmAbilities(container, made);
    return made;
}

// Entries already in the list stay in front, untouched.
void AppendCharmAbilities(CharmAbilityContainer& container, std::vector<std::shared_ptr<IAction<BattleActionContext>>>& out) {
    // A new charm class has to be added here to be built. Inserting it in the middle shifts the
    // position of every later one.
    MakeCharmAbilitiesInto<BattleTurnDamageCharmAbility, BattleTurnBuffDebuffCharmAbility, BattleEndHealCharmAbility,
                BattleTurnStepBuffDebuffCharmAbility, BattleTurnAddEnergyCharmAbility,
                BattleTurnStepAddEnergyCharmAbility, EnemyDeadAddEnergyCharmAbility, TurnAttackBuffDebuffCharmAbility,
                TurnSpellBuffDebuffCharmAbility, PassiveAttackUpCharmAbility, PassiveDefenceUpCharmAbility,
                TurnSpellDamageCharmAbility, BattleCardDiscardBuffDebuffCharmAbility, BattleTurnCardMakeCharmAbility,
                BattleTurnStepCardMakeCharmAbility, BattleTurnDrawCharmAbility, EnemyDeadDrawCharmAbility,
                BattleTurnStepDrawCharmAbility, TurnAttackNextTurnAddEnergyCharmAbility,
                TurnSpellNextTurnAddEnergyCharmAbility, UsingAttackStepAddEnergyCharmAbility,
                TurnBattleCardDiscardAddEnergyCharmAbility, UsingAttackStepAttackMagnificationCharmAbility,
                BattleTurnEndDamageCharmAbility, UsingCardStepDrawCharmAbility, ReduceHPDrawCharmAbility,
                DuringConditionBuffDebuffCharmAbility, BattleTurnAddToDeckCharmAbility, BattleTurnHealCharmAbility,
                DeckShuffleStepAddEnergyCharmAbility, PassiveSuppressDamageCharmAbility,
                BattleTurnEndStepBuffDebuffCharmAbility, UsingAssignmentStepSetCostCharmAbility,
                PassiveEnhanceBuffDebuffCharmAbility, UsingAssignmentStepHealCharmAbility,
                UsingPersonalityDamageCharmAbility>(container, out);
}

}  // namespace Zelt::App::Battle::CharmAbility
