#pragma once
// Which cards, charms, home buttons and the second style are still locked.

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

class LockData {
public:
    enum class LockStatus { Unlock = 0, Lock = 1 };

    LockData() = default;
    LockData(LockStatus status, std::string id) : m_currentStatus(status), m_id(std::move(id)) {}
    LockStatus CurrentStatus() const { return m_currentStatus; }
    const std::string& ID() const { return m_id; }
    // Logs only when the status actually changes.
    void Unlock();

    ZELT_JSON_FIELDS(LockData, ZELT_NO_BASE, m_currentStatus, m_id)
private:
    LockStatus m_currentStatus = LockStatus::Unlock;
    std::string m_id;
};

class LockParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "LockParameter";

    // The queries take views: a reward lottery asks about every row it looks at.
    bool IsCardLockStatus(std::string_view cardID);
    // Whether any card has an entry, locked or not: without one no card is locked (a lottery asks this
    // once a draw instead of asking about every card it looks at).
    bool ListsCards();
    LockData::LockStatus GetCardLockStatus(std::string_view cardID);
    void UnlockCard(const std::string& cardID);
    bool IsCharmLockStatus(std::string_view charmID);
    LockData::LockStatus GetCharmLockStatus(std::string_view charmID);
    void UnlockCharm(const std::string& charmID);
    bool IsHomeButtonLockStatus();
    void UnlockHomeButton();
    bool IsMagicianStyleLockStatus();
    void UnlockMagicianStyle();

    ZELT_JSON_FIELDS(LockParameter, ZELT_NO_BASE, m_cardLockDataList, m_charmLockDataList, m_homeButtonLockData,
                     m_magicianStyleLockData)
private:
    void InitializeIfNeeded();

    std::vector<LockData> m_cardLockDataList;
    std::vector<LockData> m_charmLockDataList;
    LockData m_homeButtonLockData;
    LockData m_magicianStyleLockData;
};

class FirstSeenParameter : public User::ISaveData {
public:
    static constexpr const char* k_saveKey = "FirstSeenParameter";

    class FirstSeenData {
    public:
        FirstSeenData() = default;
        explicit FirstSeenData(std::string id) : m_id(std::move(id)) {}
        const std::string& ID() const { return m_id; }
        bool IsFirstSeen() const { return m_isFirstSeen; }
        void SetIsFirstSeen(bool value) { m_isFirstSeen = value; }

        ZELT_JSON_FIELDS(FirstSeenData, ZELT_NO_BASE, m_id, m_isFirstSeen)
    private:
        std::string m_id;
        bool m_isFirstSeen = true;
    };

    void AddCommissionData(const std::string& commissionID);
    bool HasCommissionData(const std::string& commissionID) const;
    bool IsCommissionDataFirstSeen(const std::string& commissionID) const;
    void SeenCommissionData(const std::string& commissionID);

    ZELT_JSON_FIELDS(FirstSeenParameter, ZELT_NO_BASE, m_commissionFirstSeenList)
private:
    std::vector<FirstSeenData> m_commissionFirstSeenList;
};

}  // namespace Zelt::App::Save::Parameter
