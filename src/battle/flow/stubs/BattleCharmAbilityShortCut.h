#pragma once
// Stand-in for the equipped charms' battle queries: no charm changes anything.

#include "master/records/Battle.h"

namespace Zelt::App::Battle {

class BattleCharmAbilityShortCut {
public:
    static void ApplyHPMagnification(bool /*isEnemy*/, int& /*maxHp*/, int& /*currentHp*/) {}
    static void ApplyHPDown(const Mst::Class::Battle* /*mstBattle*/, bool /*isEnemy*/, int /*maxHp*/,
                            int& /*currentHp*/) {}
};

}  // namespace Zelt::App::Battle
