#pragma once
// The argument objects of the scenes. Kept fields are written to JSON (the resume point and an event's
// return arguments); the others live only in memory.

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "engine/data/JsonRecord.h"
#include "save/records/BattleParameter.h"
#include "save/records/CardData.h"
#include "save/records/CharmData.h"
#include "save/records/SharedRecordJson.h"

namespace Zelt::App::Mst::Class {
class Story;
}

namespace Zelt::App::SceneManagement {

enum class FirstOpenWindowTypeInHomeScene { None = 0, History = 1, ChallengePreparation = 2 };

// The base of the run-scene arguments.
class DungeonArgsBase : public SceneArgument {
public:
    const std::string& Background() const { return m_background; }
    void SetBackground(std::string value) { m_background = std::move(value); }
    const std::shared_ptr<Save::Parameter::DrawnRewardPackData>& DrawnRewardPack() const { return m_drawnRewardPack; }
    void SetDrawnRewardPack(std::shared_ptr<Save::Parameter::DrawnRewardPackData> value) {
        m_drawnRewardPack = std::move(value);
    }
    virtual bool IsTransitionSave() const { return m_isTransitionSave; }
    virtual void SetIsTransitionSave(bool value) { m_isTransitionSave = value; }

    ZELT_JSON_FIELDS(DungeonArgsBase, ZELT_NO_BASE, m_background, m_drawnRewardPack, m_isTransitionSave)

protected:
    DungeonArgsBase() = default;

private:
    std::string m_background;
    std::shared_ptr<Save::Parameter::DrawnRewardPackData> m_drawnRewardPack;
    bool m_isTransitionSave = true;
};

class BattleArgs : public DungeonArgsBase {
public:
    BattleArgs() = default;
    const std::string& MissionLevelID() const { return m_missionLevelID; }
    void SetMissionLevelID(std::string v) { m_missionLevelID = std::move(v); }
    const std::string& BattleStageID() const { return m_battleStageID; }
    void SetBattleStageID(std::string v) { m_battleStageID = std::move(v); }
    bool IsLastBattle() const { return m_isLastBattle; }
    void SetIsLastBattle(bool v) { m_isLastBattle = v; }
    bool IsLastMap() const { return m_isLastMap; }
    void SetIsLastMap(bool v) { m_isLastMap = v; }
    bool IsCleared() const { return m_isCleared; }
    void SetIsCleared(bool v) { m_isCleared = v; }
    int EnemyKillCount() const { return m_enemyKillCount; }
    void SetEnemyKillCount(int v) { m_enemyKillCount = v; }
    const std::vector<std::string>& UsedSpecialCardIDs() const { return m_usedSpecialCardIDs; }
    void SetUsedSpecialCardIDs(std::vector<std::string> v) { m_usedSpecialCardIDs = std::move(v); }

    ZELT_JSON_FIELDS(BattleArgs, DungeonArgsBase, m_missionLevelID, m_battleStageID, m_isLastBattle, m_isLastMap,
                     m_isCleared, m_enemyKillCount, m_usedSpecialCardIDs)

private:
    std::string m_missionLevelID;
    std::string m_battleStageID;
    bool m_isLastBattle = false;
    bool m_isLastMap = false;
    bool m_isCleared = false;
    int m_enemyKillCount = 0;
    std::vector<std::string> m_usedSpecialCardIDs;
};

class DivinationArgs : public DungeonArgsBase {
public:
    DivinationArgs() = default;
    bool IsAnimationSkip = false;  // in memory only

    ZELT_JSON_FIELDS(DivinationArgs, DungeonArgsBase)
};

class EventArgs : public DungeonArgsBase {
public:
    enum class EventType { Story = 0, Event = 1 };
    static inline const std::string k_eventPrefix = "ScenarioAssets/EventScenario";
    static inline const std::string k_storyPrefix = "ScenarioAssets/StoryScenario";

    // One branching command's outcome (a choice or a random jump).
    class JumpData {
    public:
        JumpData() = default;
        JumpData(int commandIndex, int selectedIndex) : m_commandIndex(commandIndex), m_selectedIndex(selectedIndex) {}
        int CommandIndex() const { return m_commandIndex; }
        int SelectedIndex() const { return m_selectedIndex; }
        ZELT_JSON_FIELDS(JumpData, ZELT_NO_BASE, m_commandIndex, m_selectedIndex)
    private:
        int m_commandIndex = 0;
        int m_selectedIndex = 0;
    };

    // For reading back from JSON, which then sets every kept field.
    EventArgs() = default;
    // A dungeon event: its master record must exist (KeyNotFoundError otherwise).
    EventArgs(const std::string& dungeonEventID, std::string returnSceneName);
    // A story, with the arguments of the scene to return to (may be null).
    EventArgs(const Mst::Class::Story& story, std::string returnSceneName, SceneArgumentPtr returnSceneArgs,
              bool isTransitionSave);

    EventType Type() const { return m_type; }
    const std::string& AssetAddress() const { return m_assetAddress; }
    const std::string& ReturnSceneName() const { return m_returnSceneName; }

    // A new object on every read, as its stored JSON reads back; null for return scenes without an
    // argument type.
    SceneArgumentPtr ReturnSceneArgs() const;
    // Null leaves the stored text.
    void SetReturnSceneArgs(const SceneArgumentPtr& value);
    const std::string& ReturnSceneArgsJson() const;

    // The story record of the stored ID, or null.
    std::shared_ptr<const Mst::Class::Story> MstStory() const;
    void SetMstStory(const Mst::Class::Story& story);
    const std::string& StoryID() const { return m_storyID; }

    // The first recorded entry with that command index, or null.
    const JumpData* GetJumpData(int commandIndex) const;
    void AddJumpData(int commandIndex, int selectedIndex) { m_jumpDataList.emplace_back(commandIndex, selectedIndex); }
    const std::vector<JumpData>& JumpDataList() const { return m_jumpDataList; }

    ZELT_JSON_FIELDS(EventArgs, DungeonArgsBase, m_type, m_assetAddress, m_returnSceneName, m_returnSceneArgsJson,
                     m_storyID, m_jumpDataList)

private:
    std::string GetAssetAddress(const std::string& baseAddress) const;
    // The return arguments' text, written from the copy kept when it is first needed.
    void OnBeforeWrite() const;

    EventType m_type = EventType::Story;
    std::string m_assetAddress;
    std::string m_returnSceneName;
    // Empty while m_returnSceneArgsJsonDue: an event that is played and never stored (a headless
    // run's) writes no text.
    mutable std::string m_returnSceneArgsJson;
    mutable bool m_returnSceneArgsJsonDue = false;
    std::string m_storyID;
    std::vector<JumpData> m_jumpDataList;
    // The return arguments as their JSON was written, when a copy reads the same (not kept in the
    // JSON): an event starts without reading that text back. Copies of these arguments share it.
    std::shared_ptr<const SceneArgument> m_returnSceneArgsAsWritten;
};

class RestArgs : public DungeonArgsBase {
public:
    enum class Status { Select = 0, Rest = 1, CardEnhance = 2 };
    RestArgs() = default;
    const std::string& RestID() const { return m_restID; }
    void SetRestID(std::string v) { m_restID = std::move(v); }
    Status CurrentStatus() const { return m_currentStatus; }
    void SetCurrentStatus(Status v) { m_currentStatus = v; }

    ZELT_JSON_FIELDS(RestArgs, DungeonArgsBase, m_restID, m_currentStatus)

private:
    std::string m_restID;
    Status m_currentStatus = Status::Select;
};

class ShopArgs : public DungeonArgsBase {
public:
    ShopArgs() = default;
    const std::shared_ptr<Save::Parameter::DrawnShopData>& DrawnShopData() const { return m_drawnShopData; }
    void SetDrawnShopData(std::shared_ptr<Save::Parameter::DrawnShopData> v) { m_drawnShopData = std::move(v); }

    ZELT_JSON_FIELDS(ShopArgs, DungeonArgsBase, m_drawnShopData)

private:
    std::shared_ptr<Save::Parameter::DrawnShopData> m_drawnShopData;
};

class TreasureArgs : public DungeonArgsBase {
public:
    class AppendCardData {
    public:
        AppendCardData() = default;
        AppendCardData(std::shared_ptr<Save::Parameter::CharmData> charm, std::shared_ptr<Save::Parameter::CardData> card)
            : m_charmData(std::move(charm)), m_cardData(std::move(card)) {}
        const std::shared_ptr<Save::Parameter::CharmData>& UseAbilityCharmData() const { return m_charmData; }
        const std::shared_ptr<Save::Parameter::CardData>& CardData() const { return m_cardData; }
        ZELT_JSON_FIELDS(AppendCardData, ZELT_NO_BASE, m_charmData, m_cardData)
    private:
        std::shared_ptr<Save::Parameter::CharmData> m_charmData;
        std::shared_ptr<Save::Parameter::CardData> m_cardData;
    };

    TreasureArgs() = default;
    const std::string& TreasureID() const { return m_treasureID; }
    void SetTreasureID(std::string v) { m_treasureID = std::move(v); }
    const std::vector<AppendCardData>& AppendCardDatas() const { return m_appendCardDatas; }
    void SetAppendCardDatas(std::vector<AppendCardData> v) { m_appendCardDatas = std::move(v); }
    // The treasure's timeline name, or "" when the treasure has no master record.
    std::string GetTreasureTimelineName() const;

    ZELT_JSON_FIELDS(TreasureArgs, DungeonArgsBase, m_treasureID, m_appendCardDatas)

private:
    std::string m_treasureID;
    std::vector<AppendCardData> m_appendCardDatas;
};

class HomeArgs : public SceneArgument {
public:
    HomeArgs() = default;
    FirstOpenWindowTypeInHomeScene FirstOpenWindowType() const { return m_firstOpenWindowType; }
    void SetFirstOpenWindowType(FirstOpenWindowTypeInHomeScene v) { m_firstOpenWindowType = v; }
    const std::string& PrevSceneName() const { return m_prevSceneName; }
    void SetPrevSceneName(std::string v) { m_prevSceneName = std::move(v); }
    ZELT_JSON_FIELDS(HomeArgs, ZELT_NO_BASE, m_firstOpenWindowType, m_prevSceneName)
private:
    FirstOpenWindowTypeInHomeScene m_firstOpenWindowType = FirstOpenWindowTypeInHomeScene::None;
    std::string m_prevSceneName;
};

// A scene the in-run menu adds (the map, the commission board) draws over the run's scene and the open
// menu, below the toasts and the dialogs.
inline constexpr int k_calledFromMenuSortingOrder = 70;

class MapArgs : public SceneArgument {
public:
    bool CallFromMenu = false;
};

class CommissionArgs : public SceneArgument {
public:
    std::string PreSceneName;
    bool CallFromMenu = false;
};

class ClosetArgs : public SceneArgument {
public:
    ClosetArgs() = default;
    bool IsFromChallengePreparation() const { return m_isFromChallengePreparation; }
    void SetIsFromChallengePreparation(bool v) { m_isFromChallengePreparation = v; }
    ZELT_JSON_FIELDS(ClosetArgs, ZELT_NO_BASE, m_isFromChallengePreparation)
private:
    bool m_isFromChallengePreparation = false;
};

class StyleArgs : public SceneArgument {
public:
    StyleArgs() = default;
    bool IsFromChallengePreparation() const { return m_isFromChallengePreparation; }
    void SetIsFromChallengePreparation(bool v) { m_isFromChallengePreparation = v; }
    ZELT_JSON_FIELDS(StyleArgs, ZELT_NO_BASE, m_isFromChallengePreparation)
private:
    bool m_isFromChallengePreparation = false;
};

class StoryGalleryArgs : public SceneArgument {
public:
    StoryGalleryArgs() = default;
    const std::string& FirstFocusStoryID() const { return m_firstFocusStoryID; }
    void SetFirstFocusStoryID(std::string v) { m_firstFocusStoryID = std::move(v); }
    float FirstScrollPos() const { return m_firstScrollPos; }
    void SetFirstScrollPos(float v) { m_firstScrollPos = v; }
    ZELT_JSON_FIELDS(StoryGalleryArgs, ZELT_NO_BASE, m_firstFocusStoryID, m_firstScrollPos)
private:
    std::string m_firstFocusStoryID;
    float m_firstScrollPos = 0.0f;
};

class EndingArgs : public SceneArgument {
public:
    std::string NextSceneName;
    SceneArgumentPtr NextSceneArgs;
    bool IsPlayStaffedRollScroll = true;
    bool IsEndRun = true;
    std::string VoiceTag;
};

}  // namespace Zelt::App::SceneManagement
