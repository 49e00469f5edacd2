/*
 * Declares the saved player state, together with the small records for an owned style and an owned
 * character. Most of it is lists of IDs, whose details are looked up in the master data when
 * needed. PlayerParameter offers plain access to many fields, and separate methods where a change
 * must avoid duplicates or touch two lists. Dungeon progress is the exception to direct saving: it
 * is kept in an array and copied to and from a saved vector by the two hooks, OnBeforeWrite and
 * OnAfterRead.
 */
#pragma once
// Everything that outlives a run: characters, styles, costumes, reputation, books, progress.

#include <array>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "master/records/DifficultyInfo.h"
#include "save/records/SaveMaster.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

using DifficultyType = Mst::Class::DifficultyType;

// IDs in the form StyleData stores, so they can be passed to HasStyle or SetStyleID.
struct StyleName {
    static constexpr const char* k_Diviner = "s0001";
    static constexpr const char* k_Magician = "s0002";
};

// Only the ID is saved. Maximum HP is computed on demand, so new master values or newly bought
// abilities count without any change to the stored style.
class StyleData {
public:
    StyleData() = default;
    explicit StyleData(std::string styleID) : m_styleID(std::move(styleID)) {}
    const std::string& StyleID() const { return m_styleID; }
    // The style's maximum HP plus the permanent MaxHP abilities bought for it.
    int CalcMaxHp() const;

    ZELT_JSON_FIELDS(StyleData, ZELT_NO_BASE, m_styleID)
private:
    std::string m_styleID;
};

// Pairs a character with its costume. The default constructor leaves both IDs empty; the one
// taking an ID also looks up a starting costume in the master data.
class CharacterData {
public:
    CharacterData() = default;
    explicit CharacterData(std::string characterID);
    const std::string& CharacterID() const { return m_characterID; }
    const std::string& CostumeID() const { return m_costumeID; }

    ZELT_JSON_FIELDS(CharacterData, ZELT_NO_BASE, m_characterID, m_costumeID)
private:
    std::string m_characterID;
    std::string m_costumeID;
};

class PlayerParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "PlayerParameter";
    // Valid slots are 0 to 8, matching the order field of the character rows. Lowering this drops
    // the stored progress of the highest slots at the next read.
    static constexpr int k_dungeonProgressCount = 9;

    // The stored ID, else the first Default character (stored, not saved); empty when none.
    const std::string& PlayableCharacterID();
    // Setting an empty ID makes the next PlayableCharacterID call choose the default character
    // again.
    void SetPlayableCharacterID(std::string id) { m_playableCharacterID = std::move(id); }
    // Adding through this reference skips the duplicate check and the unconfirmed entry that
    // UnlockPlayableCharacter takes care of.
    std::vector<std::string>& PlayableCharacterIDList() { return m_playableCharacterIDList; }
    const std::vector<std::string>& UnconfirmedPlayableCharacterIDList() const {
        return m_unconfirmedPlayableCharacterIDList;
    }
    std::vector<std::string>& UnconfirmedPlayableCharacterIDList() { return m_unconfirmedPlayableCharacterIDList; }
    int ReputationPoint() const { return m_reputationPoint; }
    void SetReputationPoint(int value) { m_reputationPoint = value; }
    const std::string& StyleID() const { return m_styleID; }
    void SetStyleID(std::string id) { m_styleID = std::move(id); }
    std::vector<StyleData>& StyleDataList() { return m_styleDataList; }
    // Holds style level IDs, the source of the GetBonus methods. The list below holds style level
    // IDs too, but feeds StyleData::CalcMaxHp.
    std::vector<std::string>& StrategyBonusList() { return m_strategyBonusList; }
    std::vector<std::string>& PointUnlockAbilityList() { return m_pointUnlockAbilityList; }
    const std::vector<std::string>& PointUnlockAbilityList() const { return m_pointUnlockAbilityList; }
    const std::string& CostumeID() const { return m_costumeID; }
    void SetCostumeID(std::string id) { m_costumeID = std::move(id); }
    // Read-only, unlike most lists here, so that additions go through UnlockCostume, which also
    // keeps the unconfirmed costumes.
    const std::vector<std::string>& CostumeIDList() const { return m_costumeIDList; }
    std::vector<std::string>& UnconfirmedCostumeIDList() { return m_unconfirmedCostumeIDList; }
    // The AddAcquired methods refuse an ID already present; code that pushes straight into this
    // list must check for itself.
    std::vector<std::string>& AcquiredCardList() { return m_acquiredCardList; }
    std::vector<std::string>& AcquiredSpecialCardList() { return m_acquiredSpecialCardList; }
    std::vector<std::string>& AcquiredCharmList() { return m_acquiredCharmList; }
    std::vector<std::string>& EncounteredEnemyList() { return m_encounteredEnemyList; }
    DifficultyType Difficulty() const { return m_difficulty; }
    void SetDifficulty(DifficultyType value) { m_difficulty = value; }
    std::vector<std::string>& UnconfirmedPointExchangeList() { return m_unconfirmedPointExchangeList; }

    void UnlockPlayableCharacter(const std::string& characterID);
    bool IsContainsStyle(const std::string& id) const;
    bool HasStyle(const std::string& styleID) const { return IsContainsStyle(styleID); }
    // Chooses the owned style after the chosen one (wrapping); false with fewer than two.
    bool ChangeStyle();

    // The type is the number in the master's ability row. An unmatched type gives an empty list
    // here and a sum of 0 from GetBonusIntValue.
    std::vector<MstStyleAbilityRow> GetBonusAbillitys(int type) const;
    std::vector<std::string> GetBonusStringValues(int type) const;
    int GetBonusIntValue(int type) const;

    // isInsertTop puts a new costume at the front of the list; one already owned keeps its place.
    void UnlockCostume(const std::string& costumeID, bool isInsertTop);
    void CostumeClear();
    bool AddAcquiredCard(const std::string& cardID);
    bool AddAcquiredSpecialCard(const std::string& specialCardID);
    bool AddAcquiredCharm(const std::string& charmID);
    // Returns true when at least one of the enemies was new, and false for an empty list.
    bool AddEncounteredEnemies(const std::vector<std::string>& enemyIDs);

    // An unknown character reads as 0, the same as one without progress, and setting progress for
    // it changes nothing.
    int GetDungeonProgress(const std::string& charaID) const;
    void SetDungeonProgress(const std::string& charaID, int progress);

    // Names the saved vector m_saveDungeonProgressList and not the array, so OnBeforeWrite has to
    // run before writing or old progress is stored.
    ZELT_JSON_FIELDS(PlayerParameter, ZELT_NO_BASE, m_playableCharacterID, m_playableCharacterIDList,
                     m_unconfirmedPlayableCharacterIDList, m_reputationPoint, m_styleID, m_styleDataList,
                     m_strategyBonusList, m_pointUnlockAbilityList, m_costumeID, m_costumeIDList,
                     m_unconfirmedCostumeIDList, m_acquiredCardList, m_acquiredSpecialCardList,
                     m_acquiredCharmList, m_saveDungeonProgressList, m_encounteredEnemyList, m_difficulty,
                     m_unconfirmedPointExchangeList)

private:
    void OnBeforeWrite();
    void OnAfterRead();
    // The progress slot of a character; -1 (logged) when its order is unknown or out of range.
    int ProgressIndex(const std::string& charaID) const;

    std::string m_playableCharacterID;
    std::vector<std::string> m_playableCharacterIDList;
    std::vector<std::string> m_unconfirmedPlayableCharacterIDList;
    int m_reputationPoint = 0;
    std::string m_styleID;
    std::vector<StyleData> m_styleDataList;
    std::vector<std::string> m_strategyBonusList;
    std::vector<std::string> m_pointUnlockAbilityList;
    std::string m_costumeID;
    std::vector<std::string> m_costumeIDList;
    std::vector<std::string> m_unconfirmedCostumeIDList;
    std::vector<std::string> m_acquiredCardList;
    std::vector<std::string> m_acquiredSpecialCardList;
    std::vector<std::string> m_acquiredCharmList;
    // Stored form of the progress. Its length comes from the data read and may differ from the
    // array's, so the getters do not use it.
    std::vector<int> m_saveDungeonProgressList;
    // Working copy that the progress methods read and change, indexed by character order.
    std::array<int, k_dungeonProgressCount> m_dungeonProgressList{};
    std::vector<std::string> m_encounteredEnemyList;
    DifficultyType m_difficulty = DifficultyType::Default;
    std::vector<std::string> m_unconfirmedPointExchangeList;
};

}  // namespace Zelt::App::Save::Parameter
