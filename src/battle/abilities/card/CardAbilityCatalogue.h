#pragma once
// Every card ability class with its base and the (trigger, type) pair it serves, in the order the
// battle builds them; and the builder of the classes that exist.

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "battle/flow/IAction.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class CardAbilityContainer;

struct CardAbilityCatalogueEntry {
    std::string_view className;
    std::string_view baseName;
    Mst::Class::CardAbility::CardAbilityCondition condition;
    Mst::Class::CardAbility::CardAbilityType type;
};

class CardAbilityCatalogue {
public:
    // All classes in construction order: within one trigger this is the container's order, which the
    // whole-trigger run follows (the turn-end removal before the turn-end damage).
    static std::span<const CardAbilityCatalogueEntry> Entries();
    // The row of a class, or null.
    static const CardAbilityCatalogueEntry* Find(std::string_view className);
    // Builds one object of every class that exists, in catalogue order; each files itself in the
    // container once, and the caller registers the returned objects in the context.
    static std::vector<std::shared_ptr<IAction<BattleActionContext>>> CreateCardAbilities(
        BattleActionContext& context, CardAbilityContainer& container);
    // The same objects appended to a list the caller is filling.
    static void AppendCardAbilities(BattleActionContext& context, CardAbilityContainer& container,
                                    std::vector<std::shared_ptr<IAction<BattleActionContext>>>& out);
    // The objects AppendCardAbilities makes, one by one: how many, whether the one at a position keeps
    // the context it is made with (the others may serve another battle), and the one at a position.
    static std::size_t MadeCount();
    static bool HoldsContext(std::size_t position);
    static std::shared_ptr<IAction<BattleActionContext>> MakeAt(std::size_t position, BattleActionContext& context,
                                                                CardAbilityContainer& container);
};

}  // namespace Zelt::App::Battle
