#pragma once
// Every charm ability class, built once per battle in the fixed order that is the container's order.

#include <memory>
#include <vector>

#include "battle/flow/IAction.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class CharmAbilityContainer;

namespace CharmAbility {

// Each object joins the container as it is built; the caller registers them as battle actions.
std::vector<std::shared_ptr<IAction<BattleActionContext>>> CreateCharmAbilities(CharmAbilityContainer& container);
// The same objects appended to a list the caller is filling.
void AppendCharmAbilities(CharmAbilityContainer& container, std::vector<std::shared_ptr<IAction<BattleActionContext>>>& out);

}  // namespace CharmAbility
}  // namespace Zelt::App::Battle
