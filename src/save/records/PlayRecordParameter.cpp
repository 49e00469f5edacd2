/*
 * Builds the record of a finished run from the current map and deck, and keeps the list of such
 * records within its limit. AddRecord makes room, lets Setup fill a new record, then appends it,
 * so the list runs from oldest to newest; both trimming steps rely on that order. Locked records
 * are passed over when space is needed. After loading, OnAfterRead drops null entries, enforces
 * the limit again and recounts the totals from the list itself.
 */
#include "save/records/PlayRecordParameter.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "save/records/LoadRepair.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Parameter {

using Engine::Log;

void PlayRecordData::Setup(ReasonID reason, const std::string& enemyID) {
    auto& user = UserData::Instance();
    auto map = user.Map().Data();
    auto deck = user.Deck().Data();
    m_reason = reason;
    // Without map data the fields below keep the values they had; reason, enemy, cards and
    // creation time are set regardless.
    if (map) {
        m_charaID = map->PlayableCharacterID();
        m_styleID = map->StyleID();
        m_costumeID = map->CostumeID();
        m_difficulty = map->Difficulty();
        m_hp = map->HP();
        m_maxHp = map->MaxHP();
        m_money = map->Money();
        auto area = GetAreaInfo(*map);
        m_areaNameID = area.areaNameID;
        m_nodeCount = area.nodeCount;
        m_dungeonProgress = map->DungeonProgress();
        m_time = map->ElapsedTime();
        m_charms = map->CharmList();
        m_nodeTypes = map->PassedNodeTypes();
        m_specialCardIDs = map->UseSpecialCardIds();
        m_achievedCommissions = map->AchievedCommissions();
    }
    m_enemyID = enemyID;
    // Cleared before the deck is tested, so a missing deck gives an empty list and a second Setup
    // does not add the cards twice.
    m_cards.clear();
    if (deck)
        for (const auto& card : deck->CardDataList()) m_cards.emplace_back(card->CardID(), card->Level());
    SetCreateTime();
}

Engine::DateTime PlayRecordData::GetCreateTime() const {
    // The stored ticks are UTC and the offset is added on reading, so the shown time follows the
    // local offset the clock reports now.
    return Engine::DateTime{m_createTimeUtcTicks + Engine::DateTime::Clock().LocalOffsetTicks()};
}

PlayRecordData::AreaInfo PlayRecordData::GetAreaInfo(MapParameter& map) {
    const auto& master = SaveMaster::Get();
    AreaInfo info;
    std::optional<MstMissionLevelRow> level;
    std::string mission;
    // Order 2 at node 3 uses the current mission and gives area 3. Order 2 at node 0 uses the
    // previous mission and gives area 2. Order 0 has no earlier area, so it takes this branch even
    // at node 0.
    if (map.MissionOrder() == 0 || map.CurrentNodeIndex() != 0) {
        mission = map.CurrentMissionID();
        for (const auto& row : master.MissionLevels(mission)) {
            if (row.index == map.CurrentNodeIndex()) {
                level = row;
                break;
            }
        }
        info.areaNumber = map.MissionOrder() + 1;
    } else {
        // At the first node of a later area the player still stands at the end of the previous one,
        // so its own last level gives the count.
        mission = map.PreviousMissionID();
        for (const auto& row : master.MissionLevels(mission))
            if (!level || row.level > level->level) level = row;
        info.areaNumber = map.MissionOrder();
    }
    info.areaNameID = master.MissionAreaNameID(mission).value_or("");
    // Stands in when no level row was found, which leads to a node count of 1.
    int depth = 1;
    if (level)
        depth = level->level;
    else
        Log::Warning("PlayRecordData: no mission level for " + mission + "; the node count assumes the first level.");
    // A map may start on a node of level 0; no place on the road counts fewer than one step.
    info.nodeCount = std::max(1, (info.areaNumber == 1 && depth == 1) ? 1 : depth - 1);
    return info;
}

std::vector<MapParameter::NodeType> PlayRecordData::GetNodeTypesAddResult() const {
    // Works on a copy, so the result is not added to the record and repeated calls return the same
    // list. Three passed nodes give four entries, the last being Clear or Failed.
    auto types = m_nodeTypes;
    bool cleared = m_reason == ReasonID::ClearChapter || m_reason == ReasonID::ClearCircuit;
    types.push_back(cleared ? MapParameter::NodeType::Clear : MapParameter::NodeType::Failed);
    return types;
}

std::vector<std::pair<std::string, int>> PlayRecordData::GetCommissionsTitleAndPoints() const {
    std::vector<std::pair<std::string, int>> result;
    // A commission without a glossary name keeps its place with an empty title, so its points are
    // not lost.
    for (const auto& commission : m_achievedCommissions)
        result.emplace_back(SaveMaster::Get().GlossaryName(commission.ID()).value_or(""), commission.Points());
    return result;
}

std::shared_ptr<PlayRecordData> PlayRecordParameter::AddRecord(PlayRecordData::ReasonID reason,
                                                               const std::string& enemyID) {
    m_recordCount = static_cast<int>(m_records.size());
    // Counts one place for the record about to be added. If the limit were 10, then 9 records give
    // 0 and nothing is removed, 10 give 1, and 12 give 3.
    int excess = m_recordCount - (k_recordCountMax - 1);
    while (excess > 0) {
        auto oldest = std::find_if(m_records.begin(), m_records.end(),
                                   [](const std::shared_ptr<PlayRecordData>& r) { return !r->IsLock(); });
        // Only unlocked records may go. When none is left the loop has to stop, and the new record
        // is still appended below.
        if (oldest == m_records.end()) {
            Log::Warning("PlayRecordParameter: every stored record is locked; none is removed.");
            break;
        }
        m_records.erase(oldest);
        --excess;
    }
    auto record = std::make_shared<PlayRecordData>();
    record->Setup(reason, enemyID);
    m_records.push_back(record);
    m_recordCount = static_cast<int>(m_records.size());
    // The list holds the same object, so changes the caller makes to it are changes to the stored
    // record.
    return record;
}

void PlayRecordParameter::DumpLog() const {
    ZELT_LOG_INFO("<color=yellow>--- プレイレコードログ 開始 ---</color>");
    for (const auto& record : m_records) ZELT_LOG_INFO(Engine::Json::ToJson(*record));
    ZELT_LOG_INFO("<color=yellow>--- プレイレコードログ 終了---</color>");
}

void PlayRecordParameter::OnAfterRead() {
    // Has to come first: the steps below call IsLock() on each entry.
    std::erase(m_records, nullptr);
    // Edited storage: no more records than the slot keeps, the oldest unlocked ones going first (the
    // oldest locked ones when nothing else is left).
    const auto bound = static_cast<std::size_t>(k_recordCountMax);
    if (m_records.size() > bound) {
        LoadRepair::LogExcess(k_saveKey, "m_records", m_records.size(), bound, "oldest");
        std::size_t excess = m_records.size() - bound;
        // The count is captured by reference, so what remains after the pass is the number that
        // unlocked records could not cover. With a limit of 10, 13 records and 2 of them unlocked,
        // both go and excess ends at 1.
        std::erase_if(m_records, [&excess](const std::shared_ptr<PlayRecordData>& r) {
            if (excess == 0 || r->IsLock()) return false;
            --excess;
            return true;
        });
        // Reached with excess above 0 only when all remaining records are locked, so cutting from
        // the front removes the oldest locked ones.
        if (excess > 0) m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    // Both totals are taken from the trimmed list, so values read from storage cannot disagree
    // with it.
    m_recordCount = static_cast<int>(m_records.size());
    m_lockCount = static_cast<int>(
        std::count_if(m_records.begin(), m_records.end(), [](const auto& r) { return r->IsLock(); }));
}

}  // namespace Zelt::App::Save::Parameter
