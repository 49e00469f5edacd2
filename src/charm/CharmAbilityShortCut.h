#pragma once
// Ready-made charm queries for the run's moments outside battle: heals at a shop or a rest site, the
// rest's extra heal, the shop discount, the cards a charm adds at a treasure, the battle reward card
// count and the rest locks. Without a run given, each reads the save store's run.

#include <memory>
#include <utility>
#include <vector>

#include "charm/CharmAbilityProcessData.h"
#include "engine/runtime/Random.h"
#include "save/records/CardData.h"

namespace Zelt::App::CharmCommon {

struct CharmAbilityShortCut {
    using Run = Save::Parameter::MapParameter;
    using CardPtr = std::shared_ptr<Save::Parameter::CardData>;
    static constexpr float k_percentToRate = 0.01f;

    static CharmAbilityPairs FindEquippedCharmAbilities(AbilityType abilityType, AbilityTiming abilityTiming,
                                                        const Run* run = nullptr) {
        return CharmAbilityProcessData(abilityType, abilityTiming, run).FindPossessionEquippedCharmAbilities();
    }
    // Tells each pair's charm, in order, that it was used; a given run also shows it last.
    static void UseAbilityNotifications(const CharmAbilityPairs& pairs, Run* run = nullptr);
    // The ability's TypeValue as an integer; 0 when it does not parse.
    static int Value(const MstCharmAbility& ability);

    // HP + the Heal charms of the timing (clamped by the run), then notifies them.
    static void Heal(AbilityTiming timing, Run* run = nullptr);
    static void ApplyEnhanceHeal(AbilityTiming timing, int& healValue, Run* run = nullptr);
    // The summed passive discounts as a rate in 0..1; false and 0 without a discount charm.
    static bool TryGetDiscountRate(float& rate, Run* run = nullptr);
    // New cards (level 1, fresh GUIDs) the AddToDeck charms of the timing grant, each with its charm.
    // The card ID is drawn from random once per ability; nothing is added or notified.
    static std::vector<std::pair<CharmPtr, CardPtr>> GetCardToDeck(AbilityTiming timing,
                                                                   Engine::IGameRandom& random,
                                                                   const Run* run = nullptr);
    // The first such charm's count; false and -1 without one.
    static bool TryGetOverwriteBattleRewardCardCount(int& count, const Run* run = nullptr);
    static bool HasRestHealLockingCharm(const Run* run = nullptr);
    static bool HasRestEnhanceLockingCharm(const Run* run = nullptr);
};

}  // namespace Zelt::App::CharmCommon
