#pragma once
// The charm answers the battle flow asks for at the moment it needs them: hidden enemy actions,
// inherited energy, the sabotage lock, and the enemies' and the protection's numbers. Nothing is
// cached; every call looks the equipped charms up again.

#include "master/records/Battle.h"

namespace Zelt::App::Battle {
namespace TokenOperator {
class Token;
}

namespace CharmAbility {

struct BattleCharmAbilityShortCut {
    static bool HasHideEnemyActionCharm();
    static bool HasInheritEnergyCharm();
    static bool HasDisableSabotageCardLockCharm();
    // The first magnification charm sets both values to value × maxHp (ties to even).
    static void ApplyHPMagnification(bool isEnemy, int& maxHp, int& baseHp);
    // Every HP-down charm together lowers baseHp by up to the whole of maxHp.
    static void ApplyHPDown(const Mst::Class::Battle* mstBattle, bool isEnemy, int maxHp, int& baseHp);
    // The partner's protection loses at most the smallest limit per count-down.
    static void ApplyDecrementProtectionLimit(TokenOperator::Token* affectToToken, int& decrementProtection);
};

}  // namespace CharmAbility

using CharmAbility::BattleCharmAbilityShortCut;

}  // namespace Zelt::App::Battle
