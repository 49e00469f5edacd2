#pragma once
// What the actions call of particular card abilities, whose classes live above them; the abilities
// implement these and the actions find them with GetActionAs.

#include "battle/flow/BattleCard.h"
#include "battle/flow/CardAbilityActionBase.h"

namespace Zelt::App::Battle {

// The progress buff ability: a card made from an owned card takes the growth of the run's earlier uses.
class IDuringDungeonAbilitySetup {
public:
    virtual ~IDuringDungeonAbilitySetup() = default;
    virtual void SetupDuringDungeonAbility(const BattleCardPtr& battleCardData,
                                           const CardAbilityRecordPtr& cardAbility) = 0;
};

// The exclude-on-use ability, which a card use runs instead of discarding the card.
class IRemoveOnUseCardAbility {
public:
    virtual ~IRemoveOnUseCardAbility() = default;
};

}  // namespace Zelt::App::Battle
