/*
 * Keeps a history of runs as JSON snapshots: PlayRecordParameter holds the list, and each
 * PlayRecordData holds the details of one run. AddRecord takes the same reason and enemy ID as
 * Setup and hands the new record back as a shared pointer. Most details are read through plain
 * getters, while the local creation time and the commission titles are worked out on request. Only
 * the lock flag and the creation time have setters of their own.
 */
#pragma once
// The record of each finished run, at most 100 of them, the oldest unlocked one making room.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/runtime/DateTime.h"
#include "save/records/MapParameter.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

class PlayRecordData {
public:
    // The value becomes part of the JSON record through m_reason, so keep the existing numbers
    // when adding a reason.
    enum class ReasonID { Default = 0, ClearChapter = 1, ClearCircuit = 2, DefeatByEnemy = 3, Defeat = 4, Retire = 5 };

    // Holds a card by ID and level only, so a record does not refer to the live deck.
    class CardRecord {
    public:
        CardRecord() = default;
        CardRecord(std::string cardId, int level) : m_cardID(std::move(cardId)), m_level(level) {}
        const std::string& CardID() const { return m_cardID; }
        int Level() const { return m_level; }

        ZELT_JSON_FIELDS(CardRecord, ZELT_NO_BASE, m_cardID, m_level)
    private:
        std::string m_cardID;
        int m_level = 0;
    };

    struct AreaInfo {
        std::string areaNameID;
        int areaNumber = 0;
        int nodeCount = 0;
    };

    PlayRecordData() = default;

    bool IsLock() const { return m_lock; }
    void SetIsLock(bool value) { m_lock = value; }
    ReasonID Reason() const { return m_reason; }
    const std::string& CharaID() const { return m_charaID; }
    const std::string& StyleID() const { return m_styleID; }
    const std::string& CostumeID() const { return m_costumeID; }
    DifficultyType Difficulty() const { return m_difficulty; }
    int HP() const { return m_hp; }
    int MaxHp() const { return m_maxHp; }
    int Money() const { return m_money; }
    int DungeonProgress() const { return m_dungeonProgress; }
    const std::string& AreaNameID() const { return m_areaNameID; }
    int NodeCount() const { return m_nodeCount; }
    const std::string& EnemyID() const { return m_enemyID; }
    float Time() const { return m_time; }
    const std::vector<CardRecord>& Cards() const { return m_cards; }
    // Copying a PlayRecordData copies these pointers, so both copies then share the same charm
    // objects; the cards are copied by value.
    const std::vector<std::shared_ptr<CharmData>>& Charms() const { return m_charms; }
    const std::vector<MapParameter::NodeType>& NodeTypes() const { return m_nodeTypes; }
    const std::vector<std::string>& SpecialCardIDs() const { return m_specialCardIDs; }
    const std::vector<AchievedCommission>& AchievedCommissions() const { return m_achievedCommissions; }
    std::int64_t CreateTimeUtcTicks() const { return m_createTimeUtcTicks; }

    // Fills the record from the store's run record and deck and stamps the creation time.
    void Setup(ReasonID reason, const std::string& enemyID);
    // Ticks are taken in UTC, so the stored moment does not shift when the time zone changes.
    void SetCreateTime() { m_createTimeUtcTicks = Engine::DateTime::UtcNow().ticks; }
    // The creation time in the local time zone.
    Engine::DateTime GetCreateTime() const;
    static AreaInfo GetAreaInfo(MapParameter& map);
    std::vector<MapParameter::NodeType> GetNodeTypesAddResult() const;
    // (request name in the current language, points) per achieved commission; a missing name is empty.
    std::vector<std::pair<std::string, int>> GetCommissionsTitleAndPoints() const;

    // A member missing from this list is not part of the JSON record, so a new field has to be
    // added both here and below.
    ZELT_JSON_FIELDS(PlayRecordData, ZELT_NO_BASE, m_lock, m_reason, m_charaID, m_styleID, m_costumeID, m_difficulty,
                     m_hp, m_maxHp, m_money, m_dungeonProgress, m_areaNameID, m_nodeCount, m_enemyID, m_time, m_cards,
                     m_charms, m_nodeTypes, m_specialCardIDs, m_achievedCommissions, m_createTimeUtcTicks)
private:
    bool m_lock = false;
    ReasonID m_reason = ReasonID::Default;
    std::string m_charaID;
    std::string m_styleID;
    std::string m_costumeID;
    DifficultyType m_difficulty = DifficultyType::Default;
    int m_hp = 0;
    int m_maxHp = 0;
    int m_money = 0;
    int m_dungeonProgress = 0;
    std::string m_areaNameID;
    int m_nodeCount = 0;
    std::string m_enemyID;
    float m_time = 0.0f;
    std::vector<CardRecord> m_cards;
    std::vector<std::shared_ptr<CharmData>> m_charms;
    std::vector<MapParameter::NodeType> m_nodeTypes;
    std::vector<std::string> m_specialCardIDs;
    std::vector<AchievedCommission> m_achievedCommissions;
    // Stays 0 until a creation time is stamped or read.
    std::int64_t m_createTimeUtcTicks = 0;
};

class PlayRecordParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "PlayRecordParameter";
    static constexpr int k_recordCountMax = 100;
    // With 20 locked out of 100, a full list still has 80 unlocked records that can make room.
    static constexpr int k_lockCountMax = 20;

    // The list cannot be changed through this reference, but the records it points to can, for
    // example with SetIsLock.
    const std::vector<std::shared_ptr<PlayRecordData>>& Records() const { return m_records; }
    int RecordCount() const { return m_recordCount; }
    // Makes room (the oldest unlocked records go), then appends a record of the current run.
    std::shared_ptr<PlayRecordData> AddRecord(PlayRecordData::ReasonID reason, const std::string& enemyID);
    void DumpLog() const;

    // Only the records are listed, so neither count below comes back from stored data.
    ZELT_JSON_FIELDS(PlayRecordParameter, ZELT_NO_BASE, m_records)
private:
    void OnAfterRead();

    std::vector<std::shared_ptr<PlayRecordData>> m_records;
    // RecordCount returns this field and not m_records.size(), so code that changes the list has
    // to keep it in step.
    int m_recordCount = 0;
    int m_lockCount = 0;
};

}  // namespace Zelt::App::Save::Parameter
