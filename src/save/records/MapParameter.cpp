/*
 * Holds the state of a run and keeps it consistent through its setters, its charm methods and its
 * load and save hooks. Charms live in m_charmDataList, while m_displayCharms shares the same
 * objects in display order; storage keeps that order as indexes into the list. OnBeforeWrite makes
 * those indexes and brings the clock up to date. OnAfterRead turns them back into pointers before
 * RepairOnLoad removes bad charms, since removal shifts positions.
 */
#include "save/records/MapParameter.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/text/NumberParse.h"
#include "save/records/LoadRepair.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Parameter {

using Engine::Log;

namespace {

// SetEquippedPassive acts only on abilities that match both of these values and skips the rest.
constexpr int k_passiveTiming = 0;
constexpr int k_maxHPAbilityType = 3;

}  // namespace

// The collection exists from construction on, so the charm methods use it without a null check. A
// read replaces it, which ends any reference taken earlier from ReadonlyDisplayCharmListRx.
MapParameter::MapParameter() : m_displayCharms(std::make_unique<Engine::ReactiveCollection<CharmPtr>>()) {}

int MapParameter::MaxMaxHP() { return SaveMaster::Get().SettingInt("MaxHP", 999); }
int MapParameter::MaxMaxMoney() { return SaveMaster::Get().SettingInt("MaxMoney", 9999); }
int MapParameter::MaxMaxItem() { return SaveMaster::Get().SettingInt("MaxItem", 6); }

// m_maxHP is kept at 1 or more by SetMaxHP and the load repair, so the range is not empty, as
// std::clamp requires.
void MapParameter::SetHP(int value) { m_hp = std::clamp(value, 0, m_maxHP); }

void MapParameter::SetMaxHP(int value) {
    int newMax = value < 1 ? 1 : std::min(value, MaxMaxHP());
    if (newMax < 1) newMax = 1;  // a master limit below 1 must not make the range empty
    // Taken before m_maxHP changes, because full HP follows the maximum: 100/100 set to 120
    // becomes 120/120, but 40/100 becomes 40/120. Lowering 80/100 to 60 gives 60/60. On the path
    // for HP that was not full, 0 is raised to 1.
    bool wasFull = m_hp == m_maxHP;
    m_maxHP = newMax;
    if (wasFull)
        m_hp = newMax;
    else
        m_hp = std::clamp(m_hp, 1, newMax);
}

// A negative limit counts as 0, since std::clamp needs an upper bound no lower than the lower one.
void MapParameter::SetMoney(int value) { m_money = std::clamp(value, 0, std::max(0, MaxMaxMoney())); }

void MapParameter::SetMapID(const std::string& mapID, const std::string& playableCharID) {
    m_mapID = mapID;
    const auto& master = SaveMaster::Get();
    auto player = UserData::Instance().Player().Data();
    int progress = player ? player->GetDungeonProgress(playableCharID) : 0;
    const char* key = playableCharID == master.DefaultCharacterID() ? "MaxMapNumber" : "MaxDLCMapNumber";
    // The progress must exceed the setting: with a setting of 3, progress 3 gives false and 4
    // gives true. Without player data the progress counts as 0.
    m_isCircuit = master.SettingInt(key, 0) < progress;
}

void MapParameter::SetCurrentMissionID(const std::string& id) {
    m_currentMissionID = id;
    ZELT_LOG_INFO(">>>>> CurrentMissionID <= " + id);
}

void MapParameter::UpdateMissionID(const std::string& nextMissionID) {
    ZELT_LOG_INFO("<color=orange>マップ更新:" + m_currentMissionID + " -> " + nextMissionID + "</color>");
    // Must come before SetCurrentMissionID, which overwrites the ID being left. The node index and
    // the drawn stages belong to that mission and start afresh.
    m_previousMissionID = m_currentMissionID;
    SetCurrentMissionID(nextMissionID);
    m_currentNodeIndex = 0;
    m_drawnStageDataList.clear();
}

void MapParameter::SetStartMissionID(const std::string& nextMissionID) {
    // Emptied first so that UpdateMissionID copies an empty previous ID: starting B after A leaves
    // current B and previous empty, not A.
    SetCurrentMissionID("");
    UpdateMissionID(nextMissionID);
}

int MapParameter::DungeonProgress() {
    auto player = UserData::Instance().Player().Data();
    return player ? player->GetDungeonProgress(PlayableCharacterID()) : 0;
}

void MapParameter::SetDungeonProgress(int value) {
    auto player = UserData::Instance().Player().Data();
    if (player) player->SetDungeonProgress(PlayableCharacterID(), value);
}

void MapParameter::AddExecutedEventID(const std::string& eventID) {
    if (std::find(m_executedEventIDList.begin(), m_executedEventIDList.end(), eventID) == m_executedEventIDList.end())
        m_executedEventIDList.push_back(eventID);
}

std::vector<MapParameter::CharmPtr> MapParameter::EquippedCharms() const {
    // Asked at every reward and charm check: one buffer of the right size, none for no charm.
    std::vector<CharmPtr> result;
    result.reserve(static_cast<std::size_t>(
        std::count_if(m_charmDataList.begin(), m_charmDataList.end(), [](const CharmPtr& c) { return c->Equipped(); })));
    for (const auto& charm : m_charmDataList)
        if (charm->Equipped()) result.push_back(charm);
    return result;
}

std::vector<MapParameter::CharmPtr> MapParameter::DisplayCharms() const {
    std::vector<CharmPtr> result;
    // The collection also holds charms no longer equipped, which keep their place there and are
    // left out of the result.
    for (const auto& charm : *m_displayCharms)
        if (charm->Equipped()) result.push_back(charm);
    return result;
}

// Compares addresses, not IDs: another object with the same charm ID gives -1.
int MapParameter::DisplayIndexOf(const CharmData& charm) const {
    for (int i = 0; i < m_displayCharms->Count(); ++i)
        if ((*m_displayCharms)[i].get() == &charm) return i;
    return -1;
}

// Three cases by ID: an equipped charm of the same ID refuses the gain; an unequipped one is
// equipped again and goes to the end of the display; otherwise the given object joins both lists.
// In the second case the held object stays in use and the given one is not stored.
bool MapParameter::TryAddCharm(const CharmPtr& charmData) {
    if (!charmData) return false;
    const std::string& id = charmData->CharmID();
    auto same = [&](bool equipped) {
        return std::find_if(m_charmDataList.begin(), m_charmDataList.end(), [&](const CharmPtr& charm) {
            return charm->CharmID() == id && charm->Equipped() == equipped;
        });
    };
    if (same(true) != m_charmDataList.end()) {
        Log::Warning("このチャームは既に入手しているため、重複して入手できません");
        return false;
    }
    auto unequipped = same(false);
    if (unequipped != m_charmDataList.end()) {
        (*unequipped)->SetEquipped(true);
        // The move fails when the held charm has no place in the display, and then it is added
        // there instead.
        if (!TryMoveCharmToEnd(**unequipped)) m_displayCharms->Add(*unequipped);
    } else {
        m_charmDataList.push_back(charmData);
        m_displayCharms->Add(charmData);
    }
    auto& playerSlot = UserData::Instance().Player();
    if (playerSlot.Data() && playerSlot.Data()->AddAcquiredCharm(id)) playerSlot.Save();
    // For a new charm the list shares this object, so this also equips the stored one.
    charmData->SetEquipped(true);
    return true;
}

bool MapParameter::GainCharm(const CharmPtr& charmData) {
    if (!charmData) return false;
    // The charm TryAddCharm marks equipped: the first of the same one lost before, else this one.
    CharmData* marked = charmData->Equipped() ? nullptr : charmData.get();
    // Has to run before TryAddCharm, which sets the flags this search reads. A held, unequipped
    // charm takes precedence because that object will be equipped again. When there is none and
    // the given charm arrives already equipped, marked stays null and no maximum HP is added.
    for (const auto& charm : m_charmDataList) {
        if (charm->CharmID() == charmData->CharmID() && !charm->Equipped()) {
            marked = charm.get();
            break;
        }
    }
    if (!TryAddCharm(charmData)) return false;
    if (marked) SetEquippedPassive(*marked);
    return true;
}

bool MapParameter::TryAddCharm(const std::string& charmID) { return TryAddCharm(std::make_shared<CharmData>(charmID, true)); }

bool MapParameter::TryMoveCharmToEnd(const CharmData& charmData) {
    int index = DisplayIndexOf(charmData);
    if (index < 0) return false;
    m_displayCharms->Move(index, m_displayCharms->Count() - 1);
    return true;
}

// The sign follows the charm's present flag, so change Equipped first and call this once per
// change; a second call applies the amount again. With an amount of 10, equipping takes 100/100 to
// 110/110 and unequipping brings it back to 100/100.
void MapParameter::SetEquippedPassive(CharmData& charmData) {
    for (const auto& ability : charmData.FindAllCharmAbilities()) {
        if (ability.timing != k_passiveTiming || ability.type != k_maxHPAbilityType) continue;
        int amount = 0;
        // Text that is no integer counts as 0: the maximum stays as it is, but an equipped charm
        // still has UseAbility called.
        if (!Engine::TryParseInt32(ability.typeValue, amount)) amount = 0;
        if (charmData.Equipped()) {
            SetMaxHP(m_maxHP + amount);
            charmData.UseAbility();
        } else {
            SetMaxHP(m_maxHP - amount);
        }
    }
}

// Both containers share the charms, so they are emptied together. Maximum HP gained from the
// charms is not taken back here.
void MapParameter::ClearCharmList() {
    m_charmDataList.clear();
    m_displayCharms->Clear();
}

const std::string& MapParameter::PlayableCharacterID() {
    if (m_playableCharacterID.empty()) m_playableCharacterID = SaveMaster::Get().FirstDefaultCharacterID();
    return m_playableCharacterID;
}

void MapParameter::ResetElapsedTime() {
    m_elapsedTime = 0.0f;
    m_isUpdateTime = false;
}

void MapParameter::StartUpdateTimer() {
    // A second start must not move the origin, or the time since the first start would be lost.
    if (m_isUpdateTime) return;
    ZELT_LOG_INFO(">>>>> Start Timer");
    m_isUpdateTime = true;
    m_additionalTimeOrigin = Engine::Time::UnscaledTime();
}

void MapParameter::StopUpdateTimer() {
    if (!m_isUpdateTime) return;
    ZELT_LOG_INFO(">>>>> Stop Timer");
    // Must run while m_isUpdateTime is still set; otherwise it returns at once and the last
    // stretch goes uncounted.
    UpdateElapsedTime();
    m_isUpdateTime = false;
}

void MapParameter::UpdateElapsedTime() {
    if (!m_isUpdateTime) return;
    double now = Engine::Time::UnscaledTime();
    m_elapsedTime += static_cast<float>(now - m_additionalTimeOrigin);
    // Moving the origin keeps a stretch from being counted twice: from origin 100.0, a call at
    // 103.5 adds 3.5 and one at 104.0 adds 0.5.
    m_additionalTimeOrigin = now;
}

void MapParameter::TakeTimeForLaterText() {
    UpdateElapsedTime();
    m_timeForLaterText = m_elapsedTime;
}

std::string MapParameter::LaterText() {
    if (!m_timeForLaterText) return Engine::Json::ToJson(*this);
    // The clock's state is put back after: the text takes no time of its own.
    const float elapsed = std::exchange(m_elapsedTime, *m_timeForLaterText);
    // With the clock marked as stopped, the UpdateElapsedTime in OnBeforeWrite adds nothing and
    // leaves the origin alone. If the save took 60 seconds and 2 more have passed, the text holds
    // 60 and the running clock still counts those 2 later.
    const bool running = std::exchange(m_isUpdateTime, false);
    std::string text = Engine::Json::ToJson(*this);
    m_elapsedTime = elapsed;
    m_isUpdateTime = running;
    return text;
}

void MapParameter::OnBeforeWrite() {
    // Rebuilt on each write: with A, B, C in the list and C, A on display, it becomes 2, 0. A
    // displayed charm missing from the list gets no index.
    m_charmIndexsInOrderUsed.clear();
    for (const auto& charm : *m_displayCharms) {
        auto it = std::find(m_charmDataList.begin(), m_charmDataList.end(), charm);
        if (it != m_charmDataList.end()) m_charmIndexsInOrderUsed.push_back(static_cast<int>(it - m_charmDataList.begin()));
    }
    UpdateElapsedTime();
}

void MapParameter::OnAfterRead() {
    m_displayCharms = std::make_unique<Engine::ReactiveCollection<CharmPtr>>();
    std::vector<CharmPtr> display;
    // Indexes already accepted; a failed insert reveals a repeat. The range is tested first, so
    // the list is accessed only with a valid index.
    std::set<int> used;
    for (int index : m_charmIndexsInOrderUsed) {
        // Edited or damaged storage: an index naming no charm, or one charm twice, is dropped.
        if (index < 0 || index >= static_cast<int>(m_charmDataList.size()) || !used.insert(index).second ||
            !m_charmDataList[static_cast<std::size_t>(index)]) {
            Log::Error("MapParameter: the charm display index " + std::to_string(index) + " is invalid and dropped.");
            continue;
        }
        display.push_back(m_charmDataList[static_cast<std::size_t>(index)]);
    }
    // Runs after the indexes are resolved. With A, X, B stored, order 2, 0 and X unknown to the
    // master, the display is B, A; resolved after the removal of X, index 2 would name nothing.
    RepairOnLoad();
    // The display keeps only charms the repaired list still holds.
    for (const auto& charm : display)
        if (std::find(m_charmDataList.begin(), m_charmDataList.end(), charm) != m_charmDataList.end())
            m_displayCharms->Add(charm);
    // The clock is stopped after a read until StartUpdateTimer sets a new origin.
    m_isUpdateTime = false;
    m_timeForLaterText.reset();
}

// Edited or damaged storage: values come back within the ranges their setters keep, and charms and
// the enhanced card the master does not know, or a charm held twice, are dropped.
void MapParameter::RepairOnLoad() {
    // The maximum comes first because it bounds m_hp on the next line: a stored 250/0 becomes 1/1.
    // A stored HP of 0 is also read as 1.
    m_maxHP = LoadRepair::Clamp(k_saveKey, "m_maxHP", m_maxHP, 1, MaxMaxHP());
    m_hp = LoadRepair::Clamp(k_saveKey, "m_hp", m_hp, 1, m_maxHP);
    m_money = LoadRepair::Clamp(k_saveKey, "m_money", m_money, 0, MaxMaxMoney());
    m_missionOrder = LoadRepair::Clamp(k_saveKey, "m_missionOrder", m_missionOrder, 0, INT_MAX);
    m_cardRemovalCount = LoadRepair::Clamp(k_saveKey, "m_cardRemovalCount", m_cardRemovalCount, 0, INT_MAX);
    m_freeBuyCount = LoadRepair::Clamp(k_saveKey, "m_freeBuyCount", m_freeBuyCount, 0, INT_MAX);
    m_restRateUP = LoadRepair::Clamp(k_saveKey, "m_restRateUP", m_restRateUP, 0, INT_MAX);
    m_elapsedTime = LoadRepair::Floor(k_saveKey, "m_elapsedTime", m_elapsedTime, 0.0f);
    // Works only while Default and VeryEasy are the lowest and highest values of DifficultyType.
    m_difficulty = static_cast<DifficultyType>(LoadRepair::Clamp(
        k_saveKey, "m_difficulty", static_cast<int>(m_difficulty), static_cast<int>(DifficultyType::Default),
        static_cast<int>(DifficultyType::VeryEasy)));

    const LoadRepair::MasterIDs ids;
    // Nulls must go first, since the next pass dereferences every entry.
    std::erase(m_charmDataList, nullptr);
    // One charm per ID, as gaining one keeps it: this also bounds the list by the master's charms.
    std::set<std::string> held;
    std::erase_if(m_charmDataList, [&](const CharmPtr& charm) {
        if (!ids.Charm(charm->CharmID())) {
            LoadRepair::LogUnknown(k_saveKey, "m_charmDataList", "charm", charm->CharmID());
            return true;
        }
        if (held.insert(charm->CharmID()).second) return false;
        LoadRepair::LogRepeated(k_saveKey, "m_charmDataList", "charm", charm->CharmID());
        return true;
    });
    // No enhanced card is written as a card of defaults, without ID: that one is left alone.
    if (m_upgradeCardData && !m_upgradeCardData->CardID().empty() &&
        !LoadRepair::RepairCard(k_saveKey, "m_upgradeCardData", *m_upgradeCardData, ids))
        m_upgradeCardData.reset();
}

}  // namespace Zelt::App::Save::Parameter
