#pragma once
// Stand-in for the charm queries until the charm abilities land: no charm inherits energy unless a
// test says so.

namespace Zelt::App::Battle {

struct BattleCharmAbilityShortCut {
    static bool HasInheritEnergyCharm() { return InheritEnergyForTests(); }
    static bool& InheritEnergyForTests() {
        static bool s_inherit = false;
        return s_inherit;
    }
};

}  // namespace Zelt::App::Battle
