/*
 * Joins a run's equipped charms with the master tables to answer which abilities match a type and
 * timing. The three public searches only choose main or sub IDs and hand over to Find, which picks
 * the run, resolves each ID and returns charm and ability together. EquippedAbilityKinds makes the
 * same walk without a filter and gathers distinct kinds instead. FindBattleReaction leaves the
 * charms aside and looks up one row by type and target. Nothing is cached here between calls, and
 * a closed database gives empty results.
 */
#include "charm/CharmAbilityProcessData.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::CharmCommon {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// By reference: most candidates are of another type or timing, and a copy would count a reference
// for each.
const CharmAbilityPtr& FindAbility(const Mst::Tables::CharmAbilityTable* table, const std::string& id) {
    // The result is a reference, so the null case needs an object that outlives the call; a
    // temporary would dangle.
    static const CharmAbilityPtr none;
    return table ? table->FindByID(MstString::Borrow(id)) : none;
}

}  // namespace

CharmAbilityPairs CharmAbilityProcessData::Find(bool main, bool sub, Run given) const {
    CharmAbilityPairs pairs;
    std::shared_ptr<Save::Parameter::MapParameter> stored;
    // A run given to the call wins over the constructor's, and the store is asked only when both
    // are null. The shared pointer declared above keeps the store's run alive until the search
    // returns.
    const Save::Parameter::MapParameter* run = given ? given : m_run;
    if (!run) {
        stored = Save::UserData::Instance().Map().Data();
        run = stored.get();
    }
    if (!run || !MstMemoryManager::Instance().IsDatabaseAvailable()) return pairs;
    // Asked by every charm ability at every trigger: the tables are read without taking a
    // reference, the run's charm list in place.
    const auto* abilities = MstMemoryManager::Peek<Mst::Tables::CharmAbilityTable>();
    const auto* charms = MstMemoryManager::Peek<Mst::Tables::CharmTable>();
    auto keep = [&](const CharmPtr& charm, const std::string& id) {
        const auto& ability = FindAbility(abilities, id);
        if (ability && ability->Type() == m_type && ability->Timing() == m_timing) pairs.push_back({charm, ability});
    };
    for (const auto& charm : run->CharmList()) {
        if (!charm || !charm->Equipped()) continue;
        if (main) {
            const Mst::Class::Charm* mstCharm = charms ? charms->FindByID(MstString::Borrow(charm->CharmID())).get() : nullptr;
            if (!mstCharm) {
                // A charm without a record loses only its main abilities; its sub abilities are
                // still searched below.
                Engine::Log::Error("チャームが見つかりません: " + charm->CharmID());
            } else {
                for (const auto& id : mstCharm->AbilityIDs()) keep(charm, id);
            }
        }
        if (sub) {
            for (const auto& id : charm->SubCharmAbilityIDList()) keep(charm, id);
        }
    }
    return pairs;
}

CharmAbilityPairs CharmAbilityProcessData::FindPossessionEquippedCharmAbilities(Run run) const {
    return Find(true, true, run);
}
CharmAbilityPairs CharmAbilityProcessData::FindPossessionEquippedMainCharmAbilities(Run run) const {
    return Find(true, false, run);
}
CharmAbilityPairs CharmAbilityProcessData::FindPossessionEquippedSubCharmAbilities(Run run) const {
    return Find(false, true, run);
}

bool CharmAbilityProcessData::EquippedAbilityKinds(const Save::Parameter::MapParameter& run, std::vector<AbilityKind>& kinds) {
    kinds.clear();
    // True with no kinds agrees with Find, which returns no pairs in this state.
    if (!MstMemoryManager::Instance().IsDatabaseAvailable()) return true;
    const auto* abilities = MstMemoryManager::Peek<Mst::Tables::CharmAbilityTable>();
    const auto* charms = MstMemoryManager::Peek<Mst::Tables::CharmTable>();
    auto add = [&](const std::string& id) {
        const auto& ability = FindAbility(abilities, id);
        if (!ability) return;
        const AbilityKind kind{ability->Type(), ability->Timing()};
        // Two charms that share a type and timing leave one entry, in the order first met.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    };
    for (const auto& charm : run.CharmList()) {
        if (!charm || !charm->Equipped()) continue;
        const Mst::Class::Charm* mstCharm = charms ? charms->FindByID(MstString::Borrow(charm->CharmID())).get() : nullptr;
        // Unlike Find, this gives up at once: without the record the main abilities are unknown,
        // so the list could miss a kind.
        if (!mstCharm) return false;
        for (const auto& id : mstCharm->AbilityIDs()) add(id);
        for (const auto& id : charm->SubCharmAbilityIDList()) add(id);
    }
    return true;
}

std::shared_ptr<const Mst::Class::CharmAbilityTypeReaction> CharmAbilityProcessData::FindBattleReaction(
    AbilityTarget target) const {
    if (!MstMemoryManager::Instance().IsDatabaseAvailable()) return nullptr;
    auto table = MstMemoryManager::CharmAbilityTypeReaction();
    Mst::Tables::CharmAbilityTypeReactionTable::Ptr row;
    // Timing plays no part in the key, so objects that differ only in timing get the same row.
    if (!table || !table->TryFindByTypeAndTarget(std::make_tuple(m_type, target), row)) return nullptr;
    return row;
}

}  // namespace Zelt::App::CharmCommon
