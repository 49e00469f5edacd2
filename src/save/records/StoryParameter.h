/*
 * Keeps what the player has already seen or achieved, as records that are read and written as
 * JSON. Finished stories are a list that lookups check before offering a story, while tutorials
 * live in a set that is copied to and from a list around each write and read. Commissions and
 * achievements are shared entries found by ID and updated in place, so a caller's pointer stays
 * good across an update. Achievement progress is nested in the commission record and is saved with
 * it.
 */
#pragma once
// Read stories, completed tutorials, the commission board's saved state and achievement progress.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "engine/rx/ReactivePropertyJson.h"
#include "save/records/SharedRecordJson.h"
#include "save/records/SaveMaster.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

enum class StoryTimingType { Invalid = -1, Opening = 0, DungeonStart = 1, MissionLevelBefore = 2,
                             MissionLevelAfter = 3, StoryAfterEnding = 4 };

class StoryParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "StoryParameter";

    const std::vector<std::string>& FinishedStoryIDList() const { return m_finishedStoryIDList; }
    bool IsFinishedStory(const std::string& storyID) const;
    // Appends the story and offers the style levels it unlocks (saving the player slot).
    bool TryAddFinishedStoryID(const std::string& storyID);

    // The TryUnread methods below fix the character and timing and end here. False covers three
    // cases: no such story, already finished, or no asset address given.
    bool TryUnreadStoryWithCharacter(const std::string& character, StoryTimingType timing,
                                     const std::string& timingValue, MstStoryRow& unreadStory) const;
    // The opening story is looked up with an empty character and an empty timing value.
    bool TryUnreadOpeningStory(MstStoryRow& unreadStory) const;
    bool TryUnreadDungeonStartStory(const std::string& timingValue, MstStoryRow& unreadStory) const;
    bool TryUnreadMissionBeforeStory(const std::string& timingValue, MstStoryRow& unreadStory) const;
    bool TryUnreadMissionAfterStory(const std::string& timingValue, MstStoryRow& unreadStory) const;
    bool TryUnreadStoryAfterEnding(const std::string& timingValue, MstStoryRow& unreadStory) const;
    void ClearList(const std::string&) {}

    ZELT_JSON_FIELDS(StoryParameter, ZELT_NO_BASE, m_finishedStoryIDList)
private:
    // In the order the stories were finished; TryAddFinishedStoryID keeps out duplicates.
    std::vector<std::string> m_finishedStoryIDList;
};

// Works on a set in memory and turns it into a list for JSON: only the list is in the field list,
// so the two hooks below must keep them in step.
class TutorialParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "TutorialParameter";

    bool CheckCompleted(const std::string& id) const { return m_completedTutorialIdHshSet.count(id) != 0; }
    void AddCompleted(const std::string& id) { m_completedTutorialIdHshSet.insert(id); }

    ZELT_JSON_FIELDS(TutorialParameter, ZELT_NO_BASE, m_completedTutorialIdList)
private:
    // Replaces the list with the set's contents, sorted because std::set is: adding "b", then "a"
    // gives a, b. Without it the tutorials added since loading would be missing from the text.
    void OnBeforeWrite() {
        m_completedTutorialIdList.assign(m_completedTutorialIdHshSet.begin(), m_completedTutorialIdHshSet.end());
    }
    // Without this step a loaded record would answer false for every saved tutorial, as
    // CheckCompleted looks only in the set. A duplicate in the text collapses into one.
    void OnAfterRead() {
        m_completedTutorialIdHshSet = {m_completedTutorialIdList.begin(), m_completedTutorialIdList.end()};
    }

    std::vector<std::string> m_completedTutorialIdList;
    std::set<std::string> m_completedTutorialIdHshSet;
};

// None has no test of its own on CommissionData, so the four state tests there are all false for
// it. Clear and Completed are separate states: IsCompleted is false while the state is Clear.
enum class CommissionState { None = 0, Pending = 1, InProgress = 2, Clear = 3, Completed = 4 };

class CommissionData {
public:
    CommissionData() = default;
    // An entry made from an ID alone starts Pending with progress 0, not in state None.
    explicit CommissionData(std::string id) : m_id(std::move(id)) {}

    const std::string& ID() const { return m_id; }
    CommissionState State() const { return m_state; }
    void SetState(CommissionState state) { m_state = state; }
    // Mutable access to the live property, neither capped nor tied to m_state: raising the number
    // does not move the state, which the caller changes with SetState.
    Engine::ReactiveProperty<int>& ProgressingValue() { return m_progressingValue; }
    const Engine::ReactiveProperty<int>& ProgressingValue() const { return m_progressingValue; }
    bool IsRevived() const { return m_isRevived; }
    void SetIsRevived(bool value) { m_isRevived = value; }
    float SpareValue() const { return m_spareValue; }
    void SetSpareValue(float value) { m_spareValue = value; }
    bool IsSpareFlag() const { return m_isSpareFlag; }
    void SetIsSpareFlag(bool value) { m_isSpareFlag = value; }
    bool IsPending() const { return m_state == CommissionState::Pending; }
    bool IsInProgress() const { return m_state == CommissionState::InProgress; }
    bool IsClear() const { return m_state == CommissionState::Clear; }
    bool IsCompleted() const { return m_state == CommissionState::Completed; }
    void SetData(const CommissionData& data);

    ZELT_JSON_FIELDS(CommissionData, ZELT_NO_BASE, m_id, m_state, m_progressingValue, m_isRevived, m_spareValue,
                     m_isSpareFlag)
private:
    std::string m_id;
    CommissionState m_state = CommissionState::Pending;
    Engine::ReactiveProperty<int> m_progressingValue{0};
    bool m_isRevived = false;
    float m_spareValue = 0.0f;
    bool m_isSpareFlag = false;
};

class AchievementData {
public:
    AchievementData() = default;
    AchievementData(std::string id, int requestValue, bool isShowProgressing)
        : m_id(std::move(id)), m_requestValue(requestValue), m_isShowProgressing(isShowProgressing) {}

    const std::string& ID() const { return m_id; }
    Engine::ReactiveProperty<int>& ProgressingValue() { return m_progressingValue; }
    int RequestValue() const { return m_requestValue; }
    bool IsShowProgressing() const { return m_isShowProgressing; }
    // Progress capped at the request value: 12 of 10 gives 10, 7 of 10 gives 7. The property
    // itself keeps the uncapped 12.
    int CurrentProgressingValue() const {
        return m_progressingValue.Value() < m_requestValue ? m_progressingValue.Value() : m_requestValue;
    }
    // Compares the uncapped number: 10 of 10 is already complete, and so is 0 of 0, which is what
    // a default-constructed entry holds.
    bool IsCompleted() const { return m_progressingValue.Value() >= m_requestValue; }
    void SetData(const AchievementData& data);

    ZELT_JSON_FIELDS(AchievementData, ZELT_NO_BASE, m_id, m_progressingValue, m_requestValue, m_isShowProgressing)
private:
    std::string m_id;
    Engine::ReactiveProperty<int> m_progressingValue{0};
    int m_requestValue = 0;
    bool m_isShowProgressing = false;
};

class AchievementParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "AchievementParameter";

    // Borrowed pointer, null for an unknown ID. The list holds shared_ptr, so appending further
    // entries does not move the object it points to.
    AchievementData* GetAchievementData(const std::string& id);
    // Null is ignored. A known ID is updated in place, progress included; a new one is appended
    // and then shared with the caller.
    void SetAchievementData(std::shared_ptr<AchievementData> data);
    // Appends an entry whose ID the list does not hold yet.
    void AddAchievementData(std::shared_ptr<AchievementData> data) { m_achievementDataList.push_back(std::move(data)); }
    const std::vector<std::shared_ptr<AchievementData>>& GetAchievementDatas() const { return m_achievementDataList; }

    ZELT_JSON_FIELDS(AchievementParameter, ZELT_NO_BASE, m_achievementDataList)
private:
    // JSON has no null here: a null entry would be written as a default record with an empty ID
    // and come back as a real object.
    std::vector<std::shared_ptr<AchievementData>> m_achievementDataList;
};

// The debug tools' report sender settings (a chat channel and what goes with a report). Not a slot:
// nothing creates or stores it.
class SlackMessengerParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "SlackMessengerParameter";

    const std::string& ChannelName() const { return m_channelName; }
    void SetChannelName(std::string value) { m_channelName = std::move(value); }
    bool IsSendScreenshot() const { return m_isSendScreenshot; }
    void SetIsSendScreenshot(bool value) { m_isSendScreenshot = value; }
    bool IsSendErrorLog() const { return m_isSendErrorLog; }
    void SetIsSendErrorLog(bool value) { m_isSendErrorLog = value; }
    bool IsUsePreTimeStamp() const { return m_isUsePreTimeStamp; }
    void SetIsUsePreTimeStamp(bool value) { m_isUsePreTimeStamp = value; }
    bool KeepCurrentSettings() const { return m_keepCurrentSettings; }
    void SetKeepCurrentSettings(bool value) { m_keepCurrentSettings = value; }
    const std::string& UserName() const { return m_userName; }
    void SetUserName(std::string value) { m_userName = std::move(value); }
    const std::string& SendFixedPhrase() const { return m_sendFixedPhrase; }
    void SetSendFixedPhrase(std::string value) { m_sendFixedPhrase = std::move(value); }
    const std::string& SendCustomMessage() const { return m_sendCustomMessage; }
    void SetSendCustomMessage(std::string value) { m_sendCustomMessage = std::move(value); }
    const std::string& TimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(std::string value) { m_timeStamp = std::move(value); }
    // Copies all nine fields.
    void Set(const SlackMessengerParameter& parameter);

    ZELT_JSON_FIELDS(SlackMessengerParameter, ZELT_NO_BASE, m_channelName, m_isSendScreenshot, m_isSendErrorLog,
                     m_isUsePreTimeStamp, m_keepCurrentSettings, m_userName, m_sendFixedPhrase, m_sendCustomMessage,
                     m_timeStamp)
private:
    std::string m_channelName = "#general";
    bool m_isSendScreenshot = false;
    bool m_isSendErrorLog = false;
    bool m_isUsePreTimeStamp = true;
    bool m_keepCurrentSettings = false;
    std::string m_userName;
    std::string m_sendFixedPhrase;
    std::string m_sendCustomMessage;
    std::string m_timeStamp;
};

class CommissionParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "CommissionParameter";

    CommissionData* GetCommissionData(const std::string& id);
    // Copies into the existing entry of that ID, else appends `data` itself.
    void SetCommissionData(std::shared_ptr<CommissionData> data);
    const std::vector<std::shared_ptr<CommissionData>>& CommissionDataList() const { return m_commissionDataList; }

    // The achievements' progress rides in this slot: the store keeps exactly twelve slots, and an older
    // file without it reads as no progress.
    AchievementParameter& Achievements() { return m_achievementParameter; }

    ZELT_JSON_FIELDS(CommissionParameter, ZELT_NO_BASE, m_commissionDataList, m_achievementParameter)
private:
    std::vector<std::shared_ptr<CommissionData>> m_commissionDataList;
    // Held by value, so a reference from Achievements() lives only as long as this record. Load
    // and Reset give a new record object, so fetch it again after them.
    AchievementParameter m_achievementParameter;
};

}  // namespace Zelt::App::Save::Parameter
