#pragma once
// The charm answers the battle flow asks for at the moment it needs them: hidden enemy actions,
// inherited energy, the sabotage lock, and the enemies' and the protection's numbers. Nothing is
// cached; every call looks the equipped charms up again, in the run the battle was given (its
// context's RunMap): never in the save store's, which may be another run. Without a run, no charm.

#include "master/records/Battle.h"
#include "save/records/MapParameter.h"

namespace Zelt::App::Battle {
namespace TokenOperator {
class Token;
}

namespace CharmAbility {

struct BattleCharmAbilityShortCut {
    using Run = Save::Parameter::MapParameter;
    static bool HasHideEnemyActionCharm(const Run* run);
    static bool HasInheritEnergyCharm(const Run* run);
    static bool HasDisableSabotageCardLockCharm(const Run* run);
    // The first magnification charm sets both values to value × maxHp (ties to even).
    static void ApplyHPMagnification(Run* run, bool isEnemy, int& maxHp, int& baseHp);
    // Every HP-down charm together lowers baseHp by up to the whole of maxHp.
    static void ApplyHPDown(Run* run, const Mst::Class::Battle* mstBattle, bool isEnemy, int maxHp, int& baseHp);
    // The partner's protection loses at most the smallest limit per count-down (the run: the
    // partner's battle's).
    static void ApplyDecrementProtectionLimit(TokenOperator::Token* affectToToken, int& decrementProtection);
};

}  // namespace CharmAbility

using CharmAbility::BattleCharmAbilityShortCut;

}  // namespace Zelt::App::Battle
