/*
 * Decides whether a story is due, records it as read, and merges incoming commission and
 * achievement entries into their lists. Each story lookup picks a character and a timing, then
 * TryUnreadStoryWithCharacter searches SaveMaster and rejects a story already finished. Finding a
 * story does not mark it: it can be offered again until TryAddFinishedStoryID takes its ID. The
 * merges copy into an entry with the same ID, so pointers handed out earlier still point at the
 * live entry.
 */
#include "save/records/StoryParameter.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Parameter {

using Engine::Log;

namespace {

const char* TimingName(StoryTimingType timing) {
    switch (timing) {
        case StoryTimingType::Invalid: return "Invalid";
        case StoryTimingType::Opening: return "Opening";
        case StoryTimingType::DungeonStart: return "DungeonStart";
        case StoryTimingType::MissionLevelBefore: return "MissionLevelBefore";
        case StoryTimingType::MissionLevelAfter: return "MissionLevelAfter";
        case StoryTimingType::StoryAfterEnding: return "StoryAfterEnding";
    }
    return "";
}

// Taken from the map slot, unlike the dungeon start lookup, which asks the player slot. Without a
// map record the ID is empty and the lookup runs with that.
std::string RunCharacter() {
    auto map = UserData::Instance().Map().Data();
    return map ? map->PlayableCharacterID() : std::string();
}

}  // namespace

bool StoryParameter::IsFinishedStory(const std::string& storyID) const {
    return std::find(m_finishedStoryIDList.begin(), m_finishedStoryIDList.end(), storyID) !=
           m_finishedStoryIDList.end();
}

bool StoryParameter::TryAddFinishedStoryID(const std::string& storyID) {
    // A repeated ID stops here, so style levels are offered once per story and the player slot is
    // not saved again.
    if (IsFinishedStory(storyID)) return false;
    m_finishedStoryIDList.push_back(storyID);
    auto& player = UserData::Instance().Player();
    // Still true: the story is in the list, but there is no player record to receive the unlocks.
    if (!player.Data()) return true;
    // The save must follow the append, or the new entries would stay in memory only. This saves
    // the player slot; the finished list belongs to another slot and is not saved here.
    SaveMaster::Get().AppendStyleLevelIDsUnlockedBy(storyID, player.Data()->UnconfirmedPointExchangeList());
    player.Save();
    return true;
}

// unreadStory is written only when the result is true, so callers must not use it after false.
bool StoryParameter::TryUnreadStoryWithCharacter(const std::string& character, StoryTimingType timing,
                                                 const std::string& timingValue, MstStoryRow& unreadStory) const {
    auto story = SaveMaster::Get().FindStory(character, static_cast<int>(timing), timingValue);
    if (!story) {
        Log::Warning(std::string("関連するストーリーが無い ") + TimingName(timing) + " " + timingValue);
        return false;
    }
    if (IsFinishedStory(story->id)) {
        ZELT_LOG_INFO("既に確認済み " + story->id);
        return false;
    }
    // An after-ending story counts even with an empty address; with any other timing an empty
    // address means no asset is given, and the result is false.
    if (story->timing == static_cast<int>(StoryTimingType::StoryAfterEnding) || !story->address.empty()) {
        unreadStory = *story;
        return true;
    }
    ZELT_LOG_INFO("アセットの指定がありません " + story->id);
    return false;
}

bool StoryParameter::TryUnreadOpeningStory(MstStoryRow& unreadStory) const {
    return TryUnreadStoryWithCharacter("", StoryTimingType::Opening, "", unreadStory);
}

bool StoryParameter::TryUnreadDungeonStartStory(const std::string& timingValue, MstStoryRow& unreadStory) const {
    auto player = UserData::Instance().Player().Data();
    std::string character = player ? player->PlayableCharacterID() : std::string();
    return TryUnreadStoryWithCharacter(character, StoryTimingType::DungeonStart, timingValue, unreadStory);
}

bool StoryParameter::TryUnreadMissionBeforeStory(const std::string& timingValue, MstStoryRow& unreadStory) const {
    return TryUnreadStoryWithCharacter(RunCharacter(), StoryTimingType::MissionLevelBefore, timingValue,
                                       unreadStory);
}

bool StoryParameter::TryUnreadMissionAfterStory(const std::string& timingValue, MstStoryRow& unreadStory) const {
    return TryUnreadStoryWithCharacter(RunCharacter(), StoryTimingType::MissionLevelAfter, timingValue,
                                       unreadStory);
}

bool StoryParameter::TryUnreadStoryAfterEnding(const std::string& timingValue, MstStoryRow& unreadStory) const {
    return TryUnreadStoryWithCharacter(RunCharacter(), StoryTimingType::StoryAfterEnding, timingValue,
                                       unreadStory);
}

// Writes the number through SetValue on the property this entry already has. At that moment ID and
// state are new, while the fields assigned below still hold their old values.
void CommissionData::SetData(const CommissionData& data) {
    m_id = data.m_id;
    m_state = data.m_state;
    m_progressingValue.SetValue(data.m_progressingValue.Value());
    m_isRevived = data.m_isRevived;
    m_spareValue = data.m_spareValue;
    m_isSpareFlag = data.m_isSpareFlag;
}

CommissionData* CommissionParameter::GetCommissionData(const std::string& id) {
    for (const auto& entry : m_commissionDataList)
        if (entry && entry->ID() == id) return entry.get();
    return nullptr;
}

void CommissionParameter::SetCommissionData(std::shared_ptr<CommissionData> data) {
    if (!data) return;
    // The entry in the list stays the same object and takes the new values. A separate object
    // passed in is not kept, so later edits to it do not reach the list.
    if (CommissionData* existing = GetCommissionData(data->ID())) {
        existing->SetData(*data);
        return;
    }
    m_commissionDataList.push_back(std::move(data));
}

void SlackMessengerParameter::Set(const SlackMessengerParameter& parameter) {
    m_channelName = parameter.m_channelName;
    m_isSendScreenshot = parameter.m_isSendScreenshot;
    m_isSendErrorLog = parameter.m_isSendErrorLog;
    m_isUsePreTimeStamp = parameter.m_isUsePreTimeStamp;
    m_keepCurrentSettings = parameter.m_keepCurrentSettings;
    m_userName = parameter.m_userName;
    m_sendFixedPhrase = parameter.m_sendFixedPhrase;
    m_sendCustomMessage = parameter.m_sendCustomMessage;
    m_timeStamp = parameter.m_timeStamp;
}

void AchievementData::SetData(const AchievementData& data) {
    m_id = data.m_id;
    m_progressingValue.SetValue(data.m_progressingValue.Value());
    m_requestValue = data.m_requestValue;
    m_isShowProgressing = data.m_isShowProgressing;
}

AchievementData* AchievementParameter::GetAchievementData(const std::string& id) {
    // Linear search, first match wins; a null entry is skipped, since AddAchievementData does not
    // check for one.
    for (const auto& entry : m_achievementDataList)
        if (entry && entry->ID() == id) return entry.get();
    return nullptr;
}

void AchievementParameter::SetAchievementData(std::shared_ptr<AchievementData> data) {
    if (!data) return;
    if (AchievementData* existing = GetAchievementData(data->ID())) {
        existing->SetData(*data);
        return;
    }
    m_achievementDataList.push_back(std::move(data));
}

}  // namespace Zelt::App::Save::Parameter
