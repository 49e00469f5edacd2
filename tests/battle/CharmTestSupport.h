/*
 * Turns short field lists into table rows, publishes a new master database made from them, and
 * then creates the matching charms for the save. The table slots are copied from the current
 * database, so other master data a test needs has to be set before the install. Tables are
 * replaced on every call while the run's charms only accumulate: a charm from an earlier call
 * stays in the save although its row is gone.
 */
#pragma once
// Charm abilities and charms added to whatever master data a test has set, and charms equipped in
// the run's save.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "master/records/BattleTables.h"
#include "master/records/Charm.h"
#include "master/records/CharmAbility.h"
#include "master/records/CharmAbilityTypeReaction.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/RecordTestSupport.h"
#include "save/records/CharmData.h"
#include "save/records/MapParameter.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle::Testing {

using MstCharm = Mst::Class::CharmAbility;

// Only the ID has to be given. An ability without a timing is Passive, and values stay text so
// that a test can also pass unreadable ones.
struct CharmAbilityFields {
    std::string id;
    MstCharm::AbilityType type = MstCharm::AbilityType::Invalid;
    std::string typeValue{};
    MstCharm::AbilityTiming timing = MstCharm::AbilityTiming::Passive;
    std::string timingValue{};
    MstCharm::AbilityCondition condition = MstCharm::AbilityCondition::Invalid;
    std::string conditionValue{};
    MstCharm::AbilityTarget target = MstCharm::AbilityTarget::Invalid;
    std::string targetValue{};
};

// The two lists end up in different places: the main IDs go into the charm's master row, the sub
// IDs into the save's CharmData.
struct CharmFields {
    std::string id;
    std::string mainAbilityIDs{};  // comma list
    std::vector<std::string> subAbilityIDs{};
};

struct ReactionFields {
    MstCharm::AbilityType type;
    MstCharm::AbilityTarget target;
    std::string casting;
    std::string onTargets;
};

// Replaces the charm tables of the current master data (rows sorted by ID here) and equips the
// charms in the given order.
inline std::vector<std::shared_ptr<Save::Parameter::CharmData>> InstallCharms(
    std::vector<CharmAbilityFields> abilities, std::vector<CharmFields> charms, std::vector<ReactionFields> reactions = {},
    std::vector<Mst::Class::Buff::Fields> buffs = {}) {
    using namespace Mst::Class;
    using namespace Mst::Tables;
    // The slots are taken by value, so the database in use stays untouched until the new one is
    // published. Without a current database the work starts from empty slots.
    auto current = Mst::MstMemoryManager::Instance().DB();
    auto slots = current ? current->Tables() : Mst::Testing::EmptyTableSlots();
    std::vector<CharmAbility::Fields> abilityRows;
    for (const auto& a : abilities) {
        CharmAbility::Fields f{};
        f.ID = a.id;
        f.Type = a.type;
        f.TypeValue = a.typeValue;
        f.Timing = a.timing;
        f.TimingValue = a.timingValue;
        f.Condition = a.condition;
        f.ConditionValue = a.conditionValue;
        f.Target = a.target;
        f.TargetValue = a.targetValue;
        abilityRows.push_back(std::move(f));
    }
    std::sort(abilityRows.begin(), abilityRows.end(),
              [](const auto& l, const auto& r) { return l.ID.Str() < r.ID.Str(); });
    std::vector<Charm::Fields> charmRows;
    for (const auto& c : charms) {
        Charm::Fields f{};
        f.ID = c.id;
        f.AbilityID = c.mainAbilityIDs;
        f.UnlockCondition = Charm::CharmUnlockCondition::Invalid;
        charmRows.push_back(std::move(f));
    }
    // Only the rows are sorted. The charms list itself keeps the caller's order, which the
    // equipping loop below relies on.
    std::sort(charmRows.begin(), charmRows.end(), [](const auto& l, const auto& r) { return l.ID.Str() < r.ID.Str(); });
    std::vector<CharmAbilityTypeReaction::Fields> reactionRows;
    int n = 0;
    for (const auto& r : reactions) {
        CharmAbilityTypeReaction::Fields f{};
        // The IDs come out as r0, r1, r2 in the order given, so they are unique within one call.
        f.ID = "r" + std::to_string(n++);
        f.Type = r.type;
        f.Target = r.target;
        f.BattleReactionGroupID = r.casting;
        f.BattleTargetReactionGroupID = r.onTargets;
        reactionRows.push_back(std::move(f));
    }
    // These three tables are replaced even when their list is empty, so no row of an earlier
    // install can leak into the next.
    slots[*Mst::TableSlot("CharmAbility")] = Mst::Testing::MakeTable<CharmAbilityTable>(std::move(abilityRows));
    slots[*Mst::TableSlot("Charm")] = Mst::Testing::MakeTable<CharmTable>(std::move(charmRows));
    slots[*Mst::TableSlot("CharmAbilityTypeReaction")] =
        Mst::Testing::MakeTable<CharmAbilityTypeReactionTable>(std::move(reactionRows));
    // With no buffs given, the test's existing Buff table stays. Otherwise the new rows replace it
    // completely, so a test has to list every buff it uses, not only the additional ones.
    if (!buffs.empty()) {
        std::sort(buffs.begin(), buffs.end(), [](const auto& l, const auto& r) { return l.ID.Str() < r.ID.Str(); });
        slots[*Mst::TableSlot("Buff")] = Mst::Testing::MakeTable<BuffTable>(std::move(buffs));
    }
    // Published before the charms are created and equipped, so any lookup by ID from here on meets
    // the new rows.
    Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));

    std::vector<std::shared_ptr<Save::Parameter::CharmData>> equipped;
    auto map = Save::UserData::Instance().Map().Data();
    for (const auto& c : charms) {
        // Each charm gets its own copy of the sub ability list, so later changes to one charm
        // cannot reach another.
        auto charm = std::make_shared<Save::Parameter::CharmData>(
            c.id, std::make_shared<std::vector<std::string>>(c.subAbilityIDs));
        // Without a run in the save the charms are still created and returned, just not equipped.
        if (map) map->TryAddCharm(charm);
        equipped.push_back(charm);
    }
    // Entry i belongs to the i-th charm of the argument, so tests can pick a charm by its place.
    return equipped;
}

}  // namespace Zelt::App::Battle::Testing
