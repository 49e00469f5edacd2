#pragma once
// The current run apart from the deck and the battle carry-over: HP, money, the map and the position
// in it, the history, the charms and their display order, the run clock and the resume point.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/data/JsonWrite.h"
#include "engine/rx/ReactiveCollection.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"
#include "save/records/PlayerParameter.h"
#include "save/records/SharedRecordJson.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

class DrawnStageData {
public:
    DrawnStageData() = default;
    const std::string& MissionLevelID() const { return m_missionLevelID; }
    void SetMissionLevelID(std::string id) { m_missionLevelID = std::move(id); }
    const std::string& MissionNodeID() const { return m_missionNodeID; }
    void SetMissionNodeID(std::string id) { m_missionNodeID = std::move(id); }
    bool IsCleared() const { return m_isCleared; }
    void SetIsCleared(bool value) { m_isCleared = value; }

    ZELT_JSON_FIELDS(DrawnStageData, ZELT_NO_BASE, m_missionLevelID, m_missionNodeID, m_isCleared)
private:
    std::string m_missionLevelID;
    std::string m_missionNodeID;
    bool m_isCleared = false;
};

// The resume point: the scene to reopen and its arguments as JSON text. An empty name means none.
// It also keeps the commission and achievement progress as it was when it was written (the JSON of
// the progress slot; empty in older saves), so that a run continued here counts the scene's
// progress once.
class SceneTransitionData {
public:
    SceneTransitionData() = default;
    SceneTransitionData(std::string sceneName, std::string argsJson, std::string progressJson = std::string())
        : m_sceneName(std::move(sceneName)), m_argsJson(std::move(argsJson)), m_progressJson(std::move(progressJson)) {}
    template <class Args>
    static SceneTransitionData From(std::string sceneName, const Args& sceneArgs) {
        return SceneTransitionData(std::move(sceneName), Engine::Json::ToJson(sceneArgs));
    }
    const std::string& SceneName() const { return m_sceneName; }
    const std::string& ArgsJson() const { return m_argsJson; }
    const std::string& ProgressJson() const { return m_progressJson; }

    ZELT_JSON_FIELDS(SceneTransitionData, ZELT_NO_BASE, m_sceneName, m_argsJson, m_progressJson)
private:
    std::string m_sceneName;
    std::string m_argsJson;
    std::string m_progressJson;
};

class AchievedCommission {
public:
    AchievedCommission() = default;
    AchievedCommission(std::string id, bool isRevived, int points)
        : m_Id(std::move(id)), m_isRevived(isRevived), m_points(points) {}
    const std::string& ID() const { return m_Id; }
    bool IsRevived() const { return m_isRevived; }
    int Points() const { return m_points; }

    ZELT_JSON_FIELDS(AchievedCommission, ZELT_NO_BASE, m_Id, m_isRevived, m_points)
private:
    std::string m_Id;
    bool m_isRevived = false;
    int m_points = 0;
};

class MapParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "MapParameter";
    static constexpr int k_standardMaxHP = 100;
    using CharmPtr = std::shared_ptr<CharmData>;

    enum class NodeType {
        Default = 0, Start = 1, Battle = 2, EliteBattle = 3, BossBattle = 4, Event = 5,
        Treasure = 6, Shop = 7, Rest = 8, Clear = 9, Failed = 10
    };

    MapParameter();
    MapParameter(const MapParameter&) = delete;
    MapParameter& operator=(const MapParameter&) = delete;

    static int MaxMaxHP();
    static int MaxMaxMoney();
    static int MaxMaxItem();

    int HP() const { return m_hp; }
    void SetHP(int value);
    int MaxHP() const { return m_maxHP; }
    void SetMaxHP(int value);
    bool IsMaxHP() const { return m_hp >= m_maxHP; }
    float GetHPPercent() const { return static_cast<float>(m_hp) / static_cast<float>(m_maxHP); }
    int Money() const { return m_money; }
    void SetMoney(int value);

    const std::string& MapID() const { return m_mapID; }
    bool IsCircuit() const { return m_isCircuit; }
    void SetMapID(const std::string& mapID, const std::string& playableCharID);
    int MissionOrder() const { return m_missionOrder; }
    void SetMissionOrder(int value) { m_missionOrder = value; }
    const std::string& CurrentMissionID() const { return m_currentMissionID; }
    void SetCurrentMissionID(const std::string& id);
    const std::string& PreviousMissionID() const { return m_previousMissionID; }
    void SetPreviousMissionID(std::string id) { m_previousMissionID = std::move(id); }
    int CurrentNodeIndex() const { return m_currentNodeIndex; }
    void SetCurrentNodeIndex(int value) { m_currentNodeIndex = value; }
    std::vector<DrawnStageData>& DrawnStageDataList() { return m_drawnStageDataList; }
    void SetDrawnStageDataList(std::vector<DrawnStageData> list) { m_drawnStageDataList = std::move(list); }
    void UpdateMissionID(const std::string& nextMissionID);
    void SetStartMissionID(const std::string& nextMissionID);
    int DungeonProgress();
    void SetDungeonProgress(int value);

    const std::vector<NodeType>& PassedNodeTypes() const { return m_passedNodeTypes; }
    void AddPassedNodeType(NodeType type) { m_passedNodeTypes.push_back(type); }
    const std::vector<std::string>& ExecutedEventIDs() const { return m_executedEventIDList; }
    void AddExecutedEventID(const std::string& eventID);
    void ClearExecutedEventID() { m_executedEventIDList.clear(); }
    const std::vector<AchievedCommission>& AchievedCommissions() const { return m_achievedCommissions; }
    void AddAchievedCommission(const std::string& id, bool isRevived, int points) {
        m_achievedCommissions.emplace_back(id, isRevived, points);
    }
    const std::vector<std::string>& UseSpecialCardIds() const { return m_usedSpecialCardIds; }
    void AddUseSpecialCardId(const std::string& id) { m_usedSpecialCardIds.push_back(id); }

    const std::vector<CharmPtr>& CharmList() const { return m_charmDataList; }
    std::vector<CharmPtr> EquippedCharms() const;
    const Engine::ReactiveCollection<CharmPtr>& ReadonlyDisplayCharmListRx() const { return *m_displayCharms; }
    std::vector<CharmPtr> DisplayCharms() const;
    bool TryAddCharm(const CharmPtr& charmData);
    bool TryAddCharm(const std::string& charmID);
    // The run's gain of a charm (a reward, a shop, the run's set-up): TryAddCharm, and with it the
    // charm's always-on maximum HP when this marks it equipped. TryAddCharm alone only records it.
    bool GainCharm(const CharmPtr& charmData);
    bool TryMoveCharmToEnd(const CharmData& charmData);
    void SetEquippedPassive(CharmData& charmData);
    void ClearCharmList();

    const std::string& StyleID() const { return m_styleID; }
    void SetStyleID(std::string id) { m_styleID = std::move(id); }
    const std::string& CostumeID() const { return m_costumeID; }
    void SetCostumeID(std::string id) { m_costumeID = std::move(id); }
    // The stored character, else the first Default character (then stored).
    const std::string& PlayableCharacterID();
    void SetPlayableCharacterID(std::string id) { m_playableCharacterID = std::move(id); }
    DifficultyType Difficulty() const { return m_difficulty; }
    void SetDifficulty(DifficultyType value) { m_difficulty = value; }
    // The seed of the run's map draws, drawn when the run was set up; 0 in a save written before runs
    // had one.
    int RunSeed() const { return m_runSeed; }
    void SetRunSeed(int value) { m_runSeed = value; }
    int CardRemovalCount() const { return m_cardRemovalCount; }
    void SetCardRemovalCount(int value) { m_cardRemovalCount = value < 0 ? 0 : value; }
    int FreeBuyCount() const { return m_freeBuyCount; }
    void SetFreeBuyCount(int value) { m_freeBuyCount = value < 0 ? 0 : value; }
    int RestRateUP() const { return m_restRateUP; }
    void SetRestRateUP(int value) { m_restRateUP = value < 0 ? 0 : value; }
    const std::shared_ptr<CardData>& UpgradeCardData() const { return m_upgradeCardData; }
    void SetUpgradeCardData(std::shared_ptr<CardData> card) { m_upgradeCardData = std::move(card); }
    // Null or an empty scene name: no resume point.
    const std::shared_ptr<SceneTransitionData>& GetSceneTransitionData() const { return m_sceneTransitionData; }
    void SetSceneTransitionData(std::shared_ptr<SceneTransitionData> data) { m_sceneTransitionData = std::move(data); }

    float ElapsedTime() const { return m_elapsedTime; }
    bool IsUpdateTime() const { return m_isUpdateTime; }
    double AdditionalTimeOrigin() const { return m_additionalTimeOrigin; }
    void ResetElapsedTime();
    void StartUpdateTimer();
    void StopUpdateTimer();
    // Writing the record takes the elapsed time up to now. A save whose text is made later takes it
    // at the save instead, and the later text holds the time of that save, as a text made then would.
    void TakeTimeForLaterText();
    std::string LaterText();

    ZELT_JSON_FIELDS(MapParameter, ZELT_NO_BASE, m_hp, m_maxHP, m_mapID, m_missionOrder, m_currentMissionID,
                     m_previousMissionID, m_currentNodeIndex, m_drawnStageDataList, m_passedNodeTypes,
                     m_executedEventIDList, m_isCircuit, m_money, m_charmDataList, m_charmIndexsInOrderUsed,
                     m_styleID, m_costumeID, m_playableCharacterID, m_cardRemovalCount, m_freeBuyCount,
                     m_restRateUP, m_upgradeCardData, m_achievedCommissions, m_usedSpecialCardIds, m_elapsedTime,
                     m_difficulty, m_sceneTransitionData, m_runSeed)
private:
    void OnBeforeWrite();
    void OnAfterRead();
    void RepairOnLoad();
    void UpdateElapsedTime();
    int DisplayIndexOf(const CharmData& charm) const;

    int m_hp = k_standardMaxHP;
    int m_maxHP = k_standardMaxHP;
    // The elapsed time a save that left its text for later took; none since the last read.
    std::optional<float> m_timeForLaterText;
    std::string m_mapID;
    int m_missionOrder = 0;
    std::string m_currentMissionID;
    std::string m_previousMissionID;
    int m_currentNodeIndex = 0;
    std::vector<DrawnStageData> m_drawnStageDataList;
    std::vector<NodeType> m_passedNodeTypes;
    std::vector<std::string> m_executedEventIDList;
    bool m_isCircuit = false;
    int m_money = 0;
    std::vector<CharmPtr> m_charmDataList;
    std::vector<int> m_charmIndexsInOrderUsed;
    std::string m_styleID;
    std::string m_costumeID;
    std::string m_playableCharacterID;
    int m_cardRemovalCount = 0;
    int m_freeBuyCount = 0;
    int m_restRateUP = 0;
    std::shared_ptr<CardData> m_upgradeCardData;
    std::vector<AchievedCommission> m_achievedCommissions;
    std::vector<std::string> m_usedSpecialCardIds;
    float m_elapsedTime = 0.0f;
    DifficultyType m_difficulty = DifficultyType::Default;
    std::shared_ptr<SceneTransitionData> m_sceneTransitionData;
    int m_runSeed = 0;

    std::unique_ptr<Engine::ReactiveCollection<CharmPtr>> m_displayCharms;
    double m_additionalTimeOrigin = 0.0;  // double: a float loses whole seconds after a few hours
    bool m_isUpdateTime = false;
};

}  // namespace Zelt::App::Save::Parameter
