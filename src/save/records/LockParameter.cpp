/*
 * Keeps lock states and first-seen marks as lists searched by ID, where the first match counts.
 * The LockParameter methods fill missing entries from the master before they read or change
 * anything, so callers need no set-up call. An ID without an entry is unlocked, and unlocking it
 * does nothing. FirstSeenParameter has no such filling: a commission must be added before it can
 * count as first seen.
 */
#include "save/records/LockParameter.h"

#include "engine/runtime/Log.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Save::Parameter {

namespace {

// The pointer leads into the vector, so it must not be kept across anything that adds to or
// replaces the list.
LockData* FindEntry(std::vector<LockData>& list, std::string_view id) {
    for (auto& entry : list)
        if (entry.ID() == id) return &entry;
    return nullptr;
}

LockData::LockStatus StatusOf(std::vector<LockData>& list, std::string_view id) {
    LockData* entry = FindEntry(list, id);
    // Only the lockable IDs get entries, so a missing one has to mean unlocked.
    return entry ? entry->CurrentStatus() : LockData::LockStatus::Unlock;
}

}  // namespace

void LockData::Unlock() {
    if (m_currentStatus == LockStatus::Unlock) return;
    m_currentStatus = LockStatus::Unlock;
    ZELT_LOG_INFO("アンロック：" + m_id);
}

void LockParameter::InitializeIfNeeded() {
    const auto& master = SaveMaster::Get();
    // Each list is filled only while empty, which keeps unlocks already read from storage. A
    // lockable ID absent from a list that has entries is not added and so reads as unlocked.
    if (m_cardLockDataList.empty()) {
        for (const auto& id : master.LockableCardIDs()) m_cardLockDataList.emplace_back(LockData::LockStatus::Lock, id);
    }
    if (m_charmLockDataList.empty()) {
        for (const auto& id : master.LockableCharmIDs())
            m_charmLockDataList.emplace_back(LockData::LockStatus::Lock, id);
    }
    // An empty ID marks an entry that was never set up. Its default status is Unlock, so without
    // this step the button would start unlocked.
    if (m_homeButtonLockData.ID().empty()) m_homeButtonLockData = LockData(LockData::LockStatus::Lock, "HomeButton");
    if (m_magicianStyleLockData.ID().empty())
        m_magicianStyleLockData = LockData(LockData::LockStatus::Lock, "MagicianStyle");
}

bool LockParameter::IsCardLockStatus(std::string_view cardID) {
    return GetCardLockStatus(cardID) == LockData::LockStatus::Lock;
}
bool LockParameter::ListsCards() {
    InitializeIfNeeded();
    return !m_cardLockDataList.empty();
}
LockData::LockStatus LockParameter::GetCardLockStatus(std::string_view cardID) {
    InitializeIfNeeded();
    return StatusOf(m_cardLockDataList, cardID);
}
void LockParameter::UnlockCard(const std::string& cardID) {
    InitializeIfNeeded();
    if (LockData* entry = FindEntry(m_cardLockDataList, cardID)) entry->Unlock();
}
bool LockParameter::IsCharmLockStatus(std::string_view charmID) {
    return GetCharmLockStatus(charmID) == LockData::LockStatus::Lock;
}
LockData::LockStatus LockParameter::GetCharmLockStatus(std::string_view charmID) {
    InitializeIfNeeded();
    return StatusOf(m_charmLockDataList, charmID);
}
void LockParameter::UnlockCharm(const std::string& charmID) {
    InitializeIfNeeded();
    if (LockData* entry = FindEntry(m_charmLockDataList, charmID)) entry->Unlock();
}
bool LockParameter::IsHomeButtonLockStatus() {
    InitializeIfNeeded();
    return m_homeButtonLockData.CurrentStatus() == LockData::LockStatus::Lock;
}
void LockParameter::UnlockHomeButton() {
    InitializeIfNeeded();
    m_homeButtonLockData.Unlock();
}
bool LockParameter::IsMagicianStyleLockStatus() {
    InitializeIfNeeded();
    return m_magicianStyleLockData.CurrentStatus() == LockData::LockStatus::Lock;
}
void LockParameter::UnlockMagicianStyle() {
    InitializeIfNeeded();
    m_magicianStyleLockData.Unlock();
}

// Appends without looking for the same ID; HasCommissionData lets a caller check first. The other
// methods stop at the first match, so a second entry would have no effect on them.
void FirstSeenParameter::AddCommissionData(const std::string& commissionID) {
    m_commissionFirstSeenList.emplace_back(commissionID);
}

bool FirstSeenParameter::HasCommissionData(const std::string& commissionID) const {
    for (const auto& entry : m_commissionFirstSeenList)
        if (entry.ID() == commissionID) return true;
    return false;
}

bool FirstSeenParameter::IsCommissionDataFirstSeen(const std::string& commissionID) const {
    for (const auto& entry : m_commissionFirstSeenList)
        if (entry.ID() == commissionID) return entry.IsFirstSeen();
    // False covers both seen and never added. After AddCommissionData the answer is true, and
    // after SeenCommissionData it is false while the entry stays in the list.
    return false;
}

void FirstSeenParameter::SeenCommissionData(const std::string& commissionID) {
    for (auto& entry : m_commissionFirstSeenList) {
        if (entry.ID() == commissionID) {
            entry.SetIsFirstSeen(false);
            return;
        }
    }
}

}  // namespace Zelt::App::Save::Parameter
