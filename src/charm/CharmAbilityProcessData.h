#pragma once
// Which abilities of the run's equipped charms serve one (type, timing) pair. The battle's charm
// abilities, the rest, the shop, the treasure and the reward panel all ask through here.

#include <memory>
#include <vector>

#include "master/records/CharmAbility.h"
#include "master/records/CharmAbilityTypeReaction.h"
#include "save/records/CharmData.h"
#include "save/records/MapParameter.h"

namespace Zelt::App::CharmCommon {

using MstCharmAbility = Mst::Class::CharmAbility;
using CharmPtr = std::shared_ptr<Save::Parameter::CharmData>;
using CharmAbilityPtr = std::shared_ptr<const MstCharmAbility>;
using AbilityType = MstCharmAbility::AbilityType;
using AbilityTiming = MstCharmAbility::AbilityTiming;
using AbilityTarget = MstCharmAbility::AbilityTarget;

struct CharmAbilityPair {
    CharmPtr charm;
    CharmAbilityPtr ability;
};
using CharmAbilityPairs = std::vector<CharmAbilityPair>;

// The type and timing of an ability.
struct AbilityKind {
    AbilityType type;
    AbilityTiming timing;
    bool operator==(const AbilityKind&) const = default;
};

// Looks the charms up again at every call. Without a run given it reads the save store's run, and
// finds nothing before the store has a run.
class CharmAbilityProcessData {
public:
    CharmAbilityProcessData(AbilityType abilityType, AbilityTiming abilityTiming,
                            const Save::Parameter::MapParameter* run = nullptr)
        : m_type(abilityType), m_timing(abilityTiming), m_run(run) {}
    AbilityType Type() const { return m_type; }
    AbilityTiming Timing() const { return m_timing; }

    // Charm by charm in the run's order: its main abilities, then its sub abilities. A run given to
    // the call is read instead of the one given at construction.
    using Run = const Save::Parameter::MapParameter*;
    CharmAbilityPairs FindPossessionEquippedCharmAbilities(Run run = nullptr) const;
    CharmAbilityPairs FindPossessionEquippedMainCharmAbilities(Run run = nullptr) const;
    CharmAbilityPairs FindPossessionEquippedSubCharmAbilities(Run run = nullptr) const;
    std::shared_ptr<const Mst::Class::CharmAbilityTypeReaction> FindBattleReaction(AbilityTarget target) const;
    // Into kinds (cleared first), each once: the kinds of every ability, main or sub, of the run's
    // equipped charms, those a pair search finds for some type and timing. False, with kinds
    // unfinished, when an equipped charm has no record (a search of its kind reports it).
    static bool EquippedAbilityKinds(const Save::Parameter::MapParameter& run, std::vector<AbilityKind>& kinds);

private:
    CharmAbilityPairs Find(bool main, bool sub, Run given) const;
    AbilityType m_type;
    AbilityTiming m_timing;
    const Save::Parameter::MapParameter* m_run;
};

}  // namespace Zelt::App::CharmCommon
