/*
 * Applies the effects of equipped passive charms to battle values the caller passes by reference,
 * and answers yes-or-no questions by whether a matching charm was found. The Apply functions share
 * one path: look up the charms in the given run, drop those aimed at another target, turn their
 * TypeValue into a number, change the value, then report the charms that took effect to that same
 * run. A charm that changes nothing through filtering or comparison is not reported as used.
 */
#include "battle/flow/BattleCharmAbilityShortCut.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CharmAbilityActionBase.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Battle::CharmAbility {

namespace {

// The store's run is the services' default for a missing run: the battle never takes it.
CharmAbilityPairs Passive(AbilityType type, const BattleCharmAbilityShortCut::Run* run) {
    // No run gives an empty list, so callers fall through their loops and never reach Used with a
    // null run.
    if (!run) return {};
    return CharmAbilityShortCut::FindEquippedCharmAbilities(type, AbilityTiming::Passive, run);
}

// A used charm shows last in the battle's run, as the store's run shows its own.
void Used(const CharmAbilityPair& pair, BattleCharmAbilityShortCut::Run* run) {
    CharmAbilityShortCut::UseAbilityNotifications({pair}, run);
}

void DataError(const MstCharmAbility& ability, const char* what) {
    Engine::Log::Error("<color=red>" + ability.ID().Str() + ": TypeValue \"" + ability.TypeValue().Str() + "\" " +
                       what + "</color>");
}

}  // namespace

bool BattleCharmAbilityShortCut::HasHideEnemyActionCharm(const Run* run) {
    return !Passive(AbilityType::HideEnemyAction, run).empty();
}
bool BattleCharmAbilityShortCut::HasInheritEnergyCharm(const Run* run) {
    return !Passive(AbilityType::InheritEnergy, run).empty();
}
bool BattleCharmAbilityShortCut::HasDisableSabotageCardLockCharm(const Run* run) {
    return !Passive(AbilityType::DisableSabotageCardLock, run).empty();
}

void BattleCharmAbilityShortCut::ApplyHPMagnification(Run* run, bool isEnemy, int& maxHp, int& baseHp) {
    for (const auto& pair : Passive(AbilityType::HPMagnification, run)) {
        // A charm aimed at all enemies is skipped for the partner's side; for an enemy every
        // target is accepted.
        if (!isEnemy && pair.ability->Target() == AbilityTarget::AllEnemy) continue;
        const float rate = pair.ability->ParseTypeValue<float>(0.0f);
        // A rate of 0 is only logged: the multiplication still runs and both values end at 0.
        if (rate == 0.0f) DataError(*pair.ability, "is a magnification of 0: the HP becomes 0");
        const float product = rate * static_cast<float>(maxHp);
        // Under the default rounding mode a rate of 1.5 turns 15 into 22 (from 22.5) and 17 into
        // 26 (from 25.5).
        const int value = static_cast<int>(std::nearbyint(product));
        maxHp = value;
        baseHp = value;
        Used(pair, run);
        return;
    }
}

void BattleCharmAbilityShortCut::ApplyHPDown(Run* run, const Mst::Class::Battle* mstBattle, bool isEnemy, int maxHp,
                                             int& baseHp) {
    const bool elite = isEnemy && mstBattle && mstBattle->IsEliteBattle();
    CharmAbilityPairs pairs;
    for (auto& pair : Passive(AbilityType::HPDown, run)) {
        // Charms aimed at elite enemies count only for an enemy in an elite battle; any other
        // target passes.
        if (pair.ability->Target() != AbilityTarget::EliteEnemy || elite) pairs.push_back(std::move(pair));
    }
    if (pairs.empty()) return;
    // The percentages add up first: a rate per charm would round each one on its own.
    long long percent = 0;
    for (const auto& pair : pairs) percent += pair.ability->ParseTypeValue<int>(0);
    // The clamp keeps the cut between nothing and the whole of maxHp, so a negative sum cannot
    // raise baseHp. The share is taken of maxHp, not of the current baseHp.
    const float rate = std::clamp(CharmAbilityShortCut::k_percentToRate * static_cast<float>(percent), 0.0f, 1.0f);
    const float product = rate * static_cast<float>(maxHp);
    baseHp -= static_cast<int>(std::nearbyint(product));
    CharmAbilityShortCut::UseAbilityNotifications(pairs, run);
}

void BattleCharmAbilityShortCut::ApplyDecrementProtectionLimit(TokenOperator::Token* affectToToken,
                                                               int& decrementProtection) {
    if (!affectToToken || !affectToToken->IsPartner() || !affectToToken->Context()) return;
    const auto run = affectToToken->Context()->RunMap();
    const CharmAbilityPairs pairs = Passive(AbilityType::ProtectionLimit, run.get());
    // Points into pairs, which must stay alive and unchanged until Used has run.
    const CharmAbilityPair* smallest = nullptr;
    int limit = 0;
    for (const auto& pair : pairs) {
        const int value = pair.ability->ParseTypeValue<int>(0);
        if (!smallest || value < limit) {
            smallest = &pair;
            limit = value;
        }
    }
    // A limit can only lower the count-down: with limits 3 and 2, a decrement of 5 becomes 2,
    // while a decrement of 2 stays and no charm shows as used.
    if (!smallest || limit >= decrementProtection) return;
    if (limit == 0)
        DataError(*smallest->ability, "is a protection limit of 0: the protection never counts down");
    decrementProtection = limit;
    Used(*smallest, run.get());
}

}  // namespace Zelt::App::Battle::CharmAbility
