#pragma once
// Stand-in for the equipped charms' battle queries until the charm abilities land: no charm changes
// anything, and none inherits energy unless a test says so.

#include "master/records/Battle.h"

namespace Zelt::App::Battle {

struct BattleCharmAbilityShortCut {
    static void ApplyHPMagnification(bool /*isEnemy*/, int& /*maxHp*/, int& /*currentHp*/) {}
    static void ApplyHPDown(const Mst::Class::Battle* /*mstBattle*/, bool /*isEnemy*/, int /*maxHp*/,
                            int& /*currentHp*/) {}
    // A protection charm of the partner may lower the loss at decay; without charms nothing changes.
    template <class TToken>
    static void ApplyDecrementProtectionLimit(TToken* /*holder*/, int& /*loss*/) {}
    static bool HasInheritEnergyCharm() { return InheritEnergyForTests(); }
    static bool HasDisableSabotageCardLockCharm() { return DisableSabotageCardLockForTests(); }
    static bool& DisableSabotageCardLockForTests() {
        static bool s_disable = false;
        return s_disable;
    }
    static bool& InheritEnergyForTests() {
        static bool s_inherit = false;
        return s_inherit;
    }
};

}  // namespace Zelt::App::Battle
