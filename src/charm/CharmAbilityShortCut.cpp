/*
 * Turns the pairs found for a fixed ability type into a finished result: healed HP, a discount
 * rate, new cards, a count or a yes or no. Heal, ApplyEnhanceHeal and TryGetDiscountRate also
 * notify the charms they used, after the values have been read. The card, reward count and lock
 * queries change neither charm nor run.
 */
#include "charm/CharmAbilityShortCut.h"

#include <cstdint>

#include "engine/runtime/Log.h"
#include "save/store/UserData.h"

namespace Zelt::App::CharmCommon {

namespace {

// The store's run when none is given; the holder keeps it alive for the call.
Save::Parameter::MapParameter* Resolve(Save::Parameter::MapParameter* run,
                                       std::shared_ptr<Save::Parameter::MapParameter>& holder) {
    if (run) return run;
    holder = Save::UserData::Instance().Map().Data();
    return holder.get();
}

}  // namespace

void CharmAbilityShortCut::UseAbilityNotifications(const CharmAbilityPairs& pairs, Run* run) {
    for (const auto& pair : pairs) {
        if (!pair.charm) continue;
        // The charm moves itself in the stored run; a session's own run is moved here.
        pair.charm->UseAbility();
        if (run) run->TryMoveCharmToEnd(*pair.charm);
    }
}

int CharmAbilityShortCut::Value(const MstCharmAbility& ability) { return ability.ParseTypeValue<std::int32_t>(0); }

void CharmAbilityShortCut::Heal(AbilityTiming timing, Run* run) {
    std::shared_ptr<Run> holder;
    Run* target = Resolve(run, holder);
    if (!target) return;
    auto pairs = FindEquippedCharmAbilities(AbilityType::Heal, timing, target);
    if (pairs.empty()) return;
    std::int32_t sum = 0;
    // Find keeps only pairs with a resolved ability, so the pointer needs no check here.
    for (const auto& pair : pairs) sum += Value(*pair.ability);
    target->SetHP(target->HP() + sum);
    // Passes run, not target: with the store's run the charm has already moved itself, and a null
    // run skips the second move.
    UseAbilityNotifications(pairs, run);
}

void CharmAbilityShortCut::ApplyEnhanceHeal(AbilityTiming timing, int& healValue, Run* run) {
    auto pairs = FindEquippedCharmAbilities(AbilityType::Heal, timing, run);
    // Adds to the caller's value, so without a matching charm it stays as it was.
    for (const auto& pair : pairs) healValue += Value(*pair.ability);
    UseAbilityNotifications(pairs, run);
}

bool CharmAbilityShortCut::TryGetDiscountRate(float& rate, Run* run) {
    auto pairs = FindEquippedCharmAbilities(AbilityType::Discount, AbilityTiming::Passive, run);
    rate = 0.0f;
    if (pairs.empty()) return false;
    double total = 0.0;
    for (const auto& pair : pairs) {
        const float contribution = k_percentToRate * static_cast<float>(Value(*pair.ability));
        total += static_cast<double>(contribution);
    }
    const float summed = static_cast<float>(total);
    // Charms of 20 and 15 give about 0.35; 70 and 50 sum to 1.2 and are cut to 1. A negative sum
    // becomes 0, yet the call still returns true and notifies.
    rate = summed < 0.0f ? 0.0f : (summed > 1.0f ? 1.0f : summed);
    UseAbilityNotifications(pairs, run);
    return true;
}

std::vector<std::pair<CharmPtr, CharmAbilityShortCut::CardPtr>> CharmAbilityShortCut::GetCardToDeck(
    AbilityTiming timing, Engine::IGameRandom& random, const Run* run) {
    std::vector<std::pair<CharmPtr, CardPtr>> result;
    for (const auto& pair : FindEquippedCharmAbilities(AbilityType::AddToDeck, timing, run)) {
        const int count = Value(*pair.ability);
        const auto& ids = pair.ability->GetTargetIDs();
        // The master check refuses such a row; a save from other data still must not break a node.
        if (ids.empty()) {
            Engine::Log::Error("AddToDeck without a target card: " + pair.ability->ID().Str());
            continue;
        }
        // One draw serves the whole ability, so a count of 3 yields three separate card objects
        // with the same ID. The draw is made even when the count is 0, which keeps the random
        // sequence independent of the count.
        const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(ids.size())));
        // An index outside the list, including a negative draw made huge by the cast, falls back
        // to the first ID.
        const std::string& cardID = ids[index < ids.size() ? index : 0];
        for (int i = 0; i < count; ++i)
            result.emplace_back(pair.charm, std::make_shared<Save::Parameter::CardData>(cardID));
    }
    return result;
}

bool CharmAbilityShortCut::TryGetOverwriteBattleRewardCardCount(int& count, const Run* run) {
    auto pairs = FindEquippedCharmAbilities(AbilityType::OverwriteBattleRewardCard, AbilityTiming::Passive, run);
    if (pairs.empty()) {
        count = -1;
        return false;
    }
    // First means the run's charm order, main abilities before sub ones; the values of later
    // matches are ignored.
    count = Value(*pairs.front().ability);
    return true;
}

bool CharmAbilityShortCut::HasRestHealLockingCharm(const Run* run) {
    return !FindEquippedCharmAbilities(AbilityType::RestHealLock, AbilityTiming::Passive, run).empty();
}

bool CharmAbilityShortCut::HasRestEnhanceLockingCharm(const Run* run) {
    return !FindEquippedCharmAbilities(AbilityType::RestCardEnhanceLock, AbilityTiming::Passive, run).empty();
}

}  // namespace Zelt::App::CharmCommon
