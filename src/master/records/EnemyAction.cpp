/*
 * Decides from Type alone whether an action counts as player damage; Target and PowerPercent play
 * no part, and unlisted types give false.
 */
#include "master/records/EnemyAction.h"

namespace Zelt::App::Mst::Class {

bool EnemyAction::IsPlayerDamageAction() const {
    switch (Type()) {
        case ActionType::Attack:
        case ActionType::LifeDrain:
        case ActionType::ArmorPenetration:
        case ActionType::Sacrifice:
        case ActionType::SelfDestruction:
            return true;
        default:
            return false;
    }
}

}  // namespace Zelt::App::Mst::Class
