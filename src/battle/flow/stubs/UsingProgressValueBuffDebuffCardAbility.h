#pragma once
// Stand-in until the card abilities land: arms nothing.

#include <memory>

#include "battle/flow/BattleCard.h"
#include "battle/flow/IAction.h"
#include "master/records/CardAbility.h"

namespace Zelt::App::Battle::CardAbility {

class UsingProgressValueBuffDebuffCardAbility final : public IAction<BattleActionContext> {
public:
    void SetupDuringDungeonAbility(const BattleCardPtr& /*battleCardData*/,
                                   const std::shared_ptr<const Mst::Class::CardAbility>& /*mstCardAbility*/) {}
};

}  // namespace Zelt::App::Battle::CardAbility
