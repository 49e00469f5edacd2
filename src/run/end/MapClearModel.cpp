/*
 * Turns a won run into its lasting results, working on the one UserData that the whole game
 * shares. BeginClear reads the map and deck slots for the notices and the play record;
 * UpdateProgress then advances the character, resets the run slots and saves. The order matters,
 * because the first half needs data that the reset takes away. The recorded enemy is not stored in
 * the run but found by following IDs through the master tables.
 */
#include "run/end/MapClearModel.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "master/records/Battle.h"
#include "master/records/Character.h"
#include "master/records/Enemy.h"
#include "master/records/EnemyGroup.h"
#include "master/records/EnemySpawn.h"
#include "master/records/MapDataUtility.h"
#include "master/records/MissionLevel.h"
#include "master/records/MissionNode.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"
#include "save/store/UserData.h"

namespace Zelt::App::MapClear {

using Engine::Log;
using Mst::MstMemoryManager;
using Mst::MstString;

// A circuit run counts as ClearCircuit even with the default character; ClearChapter needs both a
// normal run and that character.
MapClearModel::ReasonID MapClearModel::ClearReason(bool isCircuit, std::string_view characterID,
                                                   std::string_view defaultCharacterID) {
    return isCircuit || characterID != defaultCharacterID ? ReasonID::ClearCircuit : ReasonID::ClearChapter;
}

// Takes the list by value, so sorting leaves the caller's order alone. With priorities 1, 5 and 3,
// where only the last is a boss, the sorted order is 5, 3, 1 and the enemy with 3 is returned;
// without a boss it would be the one with 5.
std::string MapClearModel::PickRecordedEnemy(std::vector<EnemyCandidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const EnemyCandidate& a, const EnemyCandidate& b) { return a.targetPriority > b.targetPriority; });
    for (const auto& candidate : candidates)
        if (candidate.isBoss) return candidate.enemyID;
    return candidates.empty() ? std::string() : candidates.front().enemyID;
}

// Depends on the current mission ID, node index and drawn stages, so it must run before the run
// slots are reset.
std::string MapClearModel::LastBattleEnemyID(Save::Parameter::MapParameter& map) {
    // Logs and yields the empty ID in one expression, so each broken link can leave the function
    // with a single return.
    auto missing = [](const std::string& what) {
        Log::Warning("MapClear: " + what + "; the play record names no enemy");
        return std::string();
    };
    std::shared_ptr<const Mst::Class::MissionLevel> level;
    for (const auto& row : MstMemoryManager::MissionLevel()->FindByMissionID(MstString::Borrow(map.CurrentMissionID())))
        if (row->Index() == map.CurrentNodeIndex()) {
            level = row;
            break;
        }
    if (!level) return missing("the mission " + map.CurrentMissionID() + " has no level " + std::to_string(map.CurrentNodeIndex()));
    const auto& drawn = map.DrawnStageDataList();
    // The level gives only the position in the mission; the drawn entry tells which node this run
    // got there.
    auto stage = std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.MissionLevelID() == level->ID().Str(); });
    if (stage == drawn.end()) return missing("no node was drawn for the level " + level->ID().Str());
    auto node = MstMemoryManager::MissionNode()->FindByID(MstString::Borrow(stage->MissionNodeID()));
    if (!node) return missing("the mission node " + stage->MissionNodeID() + " is not in the master data");
    auto battle = MstMemoryManager::Battle()->FindByID(node->StageID());
    if (!battle) return missing("the battle " + node->StageID().Str() + " is not in the master data");
    auto spawn = MstMemoryManager::EnemySpawn()->FindByID(battle->SpawnEnemyID());
    if (!spawn) return missing("the enemy spawn " + battle->SpawnEnemyID().Str() + " is not in the master data");
    std::vector<EnemyCandidate> candidates;
    for (const auto& row : MstMemoryManager::EnemyGroup()->FindByGroupID(spawn->EnemyGroupID())) {
        auto enemy = MstMemoryManager::Enemy()->FindByID(row->EnemyID());
        // A group row without an enemy record is skipped silently; the warning comes only when no
        // candidate is left.
        if (!enemy) continue;
        candidates.push_back({enemy->ID().Str(), row->TargetPriority(), enemy->IsBossEnemy()});
    }
    if (candidates.empty()) return missing("the enemy group " + spawn->EnemyGroupID().Str() + " has no enemy");
    return PickRecordedEnemy(std::move(candidates));
}

void MapClearModel::NotifyCommission() {
    auto& user = Save::UserData::Instance();
    const auto& map = *user.Map().Data();
    Progress::RaiseAreaEnd();
    Commission::DungeonResult result;
    // Without deck data the card list stays empty. Each card adds its ID, so two copies of a card
    // appear twice.
    if (const auto& deck = user.Deck().Data())
        for (const auto& card : deck->CardDataList()) result.CardIDList.push_back(card->CardID());
    result.StyleID = map.StyleID();
    for (const auto& charm : map.EquippedCharms()) result.CharmIDList.push_back(charm->CharmID());
    Progress::RaiseDungeonEnd(result);
}

void MapClearModel::AddPlayRecord() {
    auto& user = Save::UserData::Instance();
    auto& map = *user.Map().Data();
    const ReasonID reason = ClearReason(map.IsCircuit(), map.PlayableCharacterID(), MstMemoryManager::Character()->DefaultID().View());
    user.PlayRecord().Data()->AddRecord(reason, LastBattleEnemyID(map));
}

void MapClearModel::UpdateProgress() {
    auto& user = Save::UserData::Instance();
    auto& map = *user.Map().Data();
    // Uses the run's character and circuit flag, so it comes before Reset.
    if (!map.IsCircuit())
        map.SetDungeonProgress(Mst::MapDataUtility::IncMapOrder(map.DungeonProgress(), map.PlayableCharacterID()));
    user.Reset();
    user.Save();
}

// The callback runs after the record is added and before the clear notice; an empty one is
// skipped.
void MapClearModel::BeginClear(const std::function<void()>& shown) {
    NotifyCommission();
    AddPlayRecord();
    if (shown) shown();
    Progress::RaiseDungeonClear();
}

void MapClearModel::EndClearedRun() {
    BeginClear();
    UpdateProgress();
}

}  // namespace Zelt::App::MapClear
