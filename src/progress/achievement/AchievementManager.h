#pragma once
// The achievement hub: the 35 achievement definitions, the events game code raises, the live
// achievements that count them, and the platform handler that receives their progress.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rx/Subscription.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "save/records/StoryParameter.h"

namespace Zelt::App::Achievement {

using AchievementData = Save::Parameter::AchievementData;

// The platform's achievement service. Every operation completes; the reports are not awaited. A key
// is lent for the call: a handler that suspends keeps its own copy.
class IAchievementHandler {
public:
    virtual ~IAchievementHandler() = default;
    virtual Engine::Task<> InitializeTask(int count) = 0;
    virtual Engine::Task<> AchievedTask(const std::string& achievementKey) = 0;
    virtual Engine::Task<> SetAchievedProgressTask(const std::string& achievementKey, int count) = 0;
    virtual Engine::Task<> ClearAchievementTask(const std::string& achievementKey) = 0;
    virtual Engine::Task<> ClearAllAchievementTask() = 0;
};

// No store client is built: the reports stay local and are logged. Its tasks are complete when given.
class EmptyAchievementHandler final : public IAchievementHandler {
public:
    Engine::Task<> InitializeTask(int count) override;
    Engine::Task<> AchievedTask(const std::string& achievementKey) override;
    Engine::Task<> SetAchievedProgressTask(const std::string& achievementKey, int count) override;
    Engine::Task<> ClearAchievementTask(const std::string& achievementKey) override;
    Engine::Task<> ClearAllAchievementTask() override;
};

enum class Event {
    AddMoney, AllAchievementCompleted, AllCommissionCompleted, Attack, BattleStart, CardUpgrade, Choose,
    CostumeChanged, CostumeUnlocked, DefeatEnemy, DungeonClear, DungeonStart, EquipCharm, PayMoney, Rest, TreasureOpened,
    TurnStart, UpdateBuff, UseNormalCard, UseSpecialCard, WinBattle, Count
};
constexpr unsigned EventBit(Event event) { return 1u << static_cast<unsigned>(event); }

class AchievementManager;

class IAchievement {
public:
    virtual ~IAchievement() = default;
    virtual AchievementData& Data() const = 0;
    virtual void SetupEvent() = 0;
};

class AchievementBase : public IAchievement {
public:
    ~AchievementBase() override;
    AchievementData& Data() const final { return *m_data; }
    const std::shared_ptr<AchievementData>& DataPtr() const { return m_data; }
    void SetupEvent() final;
    // The events this achievement listens to once set up (EventBit of each).
    unsigned Events() const { return m_events; }
    bool IsClosed() const { return m_closed; }

    std::function<void(IAchievement&)> OnUpdate;
    std::function<void(IAchievement&)> OnCompleted;

    virtual void OnAddMoney(int) {}
    virtual void OnAllAchievementCompleted() {}
    virtual void OnAllCommissionCompleted() {}
    virtual void OnAttacked(int) {}
    virtual void OnBattleStart() {}
    virtual void OnCardUpgrade() {}
    virtual void OnChoose() {}
    virtual void OnCostumeChanged() {}
    virtual void OnCostumeUnlocked() {}
    virtual void OnEnemyDefeated(const std::string&) {}
    virtual void OnDungeonClear() {}
    virtual void OnDungeonStart() {}
    virtual void OnEquipCharm() {}
    virtual void OnPayMoney() {}
    virtual void OnRest() {}
    virtual void OnTreasureOpened() {}
    virtual void OnTurnStart() {}
    virtual void OnUpdateBuff(int, int) {}
    virtual void OnUseNormalCard() {}
    virtual void OnUseSpecialCard() {}
    virtual void OnWinBattle() {}
    // What it waits for by ID (an enemy, a style); the content check holds its list to these.
    virtual std::vector<std::string> TargetIDs() const { return {}; }

protected:
    explicit AchievementBase(std::shared_ptr<AchievementData> data) : m_data(std::move(data)) {}
    // Fills the events of the kind (and starts what it watches).
    virtual unsigned SetupEventImpl() = 0;
    // Runs when it completes, before the hub hears of it.
    virtual void OnClosed() {}
    int ProgressingValue() const { return m_data->ProgressingValue().Value(); }
    void SetProgressingValue(int value) {
        if (!m_closed) m_data->ProgressingValue().SetValue(value);
    }

private:
    friend class AchievementManager;
    void OnProgressingValueUpdated(int value);
    void Close();

    std::shared_ptr<AchievementData> m_data;
    Engine::Subscription m_subscription;
    // The hub whose event lists hold it (it leaves them when it goes), and for which events.
    AchievementManager* m_hub = nullptr;
    unsigned m_listening = 0;
    unsigned m_events = 0;
    bool m_closed = false;
    bool m_skipFirst = false;
};

class AchievementManager {
public:
    static constexpr const char* k_getAllAchievement = "Achievements_001";
    static constexpr const char* k_allClearedCommission = "Achievements_002";

    AchievementManager();
    ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // The game's hub, or the one a run session bound for the time it runs; a fresh game's hub (tests).
    static AchievementManager& Instance();
    static void ResetInstance();
    // Instance() gives this hub from now on (nullptr: the game's own again); returns the hub bound
    // before (nullptr: the game's own).
    static AchievementManager* Bind(AchievementManager* hub);

    Engine::Task<> InitializeTask();

    std::shared_ptr<AchievementData> CreateAchievementData(const std::string& id) const;
    std::unique_ptr<AchievementBase> CreateAchievement(std::shared_ptr<AchievementData> data) const;
    // The live achievements, which the completion check reads; the hub owns them.
    const std::vector<std::unique_ptr<AchievementBase>>& Achievements() const { return m_achievements; }
    void SetAchievements(std::vector<std::unique_ptr<AchievementBase>> achievements);
    AchievementBase* Find(const std::string& id) const;
    void AddAchievementEvent(AchievementBase& achievement);
    void RemoveAchievementEvent(AchievementBase& achievement);

    // Every achievement from its saved record (progress restored before its set-up), set up and
    // connected unless already completed. Called after the save data has loaded.
    void SetupAchievements(Save::Parameter::AchievementParameter& saved);
    // Called after each update (false) or completion (true) was handled; the caller writes the save.
    void SetOnProgressSaved(std::function<void(bool completed)> hook) { m_onProgressSaved = std::move(hook); }

    // Reporting (started, not awaited).
    void Achieved(const std::string& key);
    void SetAchievedProgress(const std::string& key, int count);
    void ClearAchievement(const std::string& key);
    void ClearAllAchievement();
    IAchievementHandler& CachedAchievementHandler();
    void SetAchievementHandler(std::unique_ptr<IAchievementHandler> handler) { m_achievementHandler = std::move(handler); }

    static const std::map<std::string, int>& AchievementToTrophyTable();
    static const std::map<std::string, std::string>& AchievementToStatTable();
    static int TrophyCount();
    static bool TryAchievementToTrophy(const std::string& key, int& trophy);
    static bool TryAchievementToStat(const std::string& key, std::string& statName);
    static std::vector<std::string> GetAchievementIds();

    // The events.
    void OnAddMoney(int value) {
        Raise(Event::AddMoney, [&](AchievementBase& a) { a.OnAddMoney(value); });
    }
    void OnAllAchievementCompleted() {
        Raise(Event::AllAchievementCompleted, [](AchievementBase& a) { a.OnAllAchievementCompleted(); });
    }
    void OnAllCommissionCompleted() {
        Raise(Event::AllCommissionCompleted, [](AchievementBase& a) { a.OnAllCommissionCompleted(); });
    }
    void OnAttacked(int damage) {
        Raise(Event::Attack, [&](AchievementBase& a) { a.OnAttacked(damage); });
    }
    void OnBattleStart() {
        Raise(Event::BattleStart, [](AchievementBase& a) { a.OnBattleStart(); });
    }
    void OnCardUpgrade() {
        Raise(Event::CardUpgrade, [](AchievementBase& a) { a.OnCardUpgrade(); });
    }
    void OnChoose() {
        Raise(Event::Choose, [](AchievementBase& a) { a.OnChoose(); });
    }
    void OnCostumeChanged() {
        Raise(Event::CostumeChanged, [](AchievementBase& a) { a.OnCostumeChanged(); });
    }
    void OnCostumeUnlocked() {
        Raise(Event::CostumeUnlocked, [](AchievementBase& a) { a.OnCostumeUnlocked(); });
    }
    void OnEnemyDefeated(const std::string& enemyID) {
        Raise(Event::DefeatEnemy, [&](AchievementBase& a) { a.OnEnemyDefeated(enemyID); });
    }
    void OnDungeonClear() {
        Raise(Event::DungeonClear, [](AchievementBase& a) { a.OnDungeonClear(); });
    }
    void OnDungeonStart() {
        Raise(Event::DungeonStart, [](AchievementBase& a) { a.OnDungeonStart(); });
    }
    void OnEquipCharm() {
        Raise(Event::EquipCharm, [](AchievementBase& a) { a.OnEquipCharm(); });
    }
    void OnPayMoney() {
        Raise(Event::PayMoney, [](AchievementBase& a) { a.OnPayMoney(); });
    }
    void OnRest() {
        Raise(Event::Rest, [](AchievementBase& a) { a.OnRest(); });
    }
    void OnTreasureOpened() {
        Raise(Event::TreasureOpened, [](AchievementBase& a) { a.OnTreasureOpened(); });
    }
    void OnTurnStart() {
        Raise(Event::TurnStart, [](AchievementBase& a) { a.OnTurnStart(); });
    }
    void OnUpdateBuff(int buffType, int value) {
        Raise(Event::UpdateBuff, [&](AchievementBase& a) { a.OnUpdateBuff(buffType, value); });
    }
    void OnUseNormalCard() {
        Raise(Event::UseNormalCard, [](AchievementBase& a) { a.OnUseNormalCard(); });
    }
    void OnUseSpecialCard() {
        Raise(Event::UseSpecialCard, [](AchievementBase& a) { a.OnUseSpecialCard(); });
    }
    void OnWinBattle() {
        Raise(Event::WinBattle, [](AchievementBase& a) { a.OnWinBattle(); });
    }
    std::size_t ListenerCount(Event event) const;

private:
    template <class Call>
    void Raise(Event event, const Call& call) {
        auto& list = m_listeners[static_cast<std::size_t>(event)];
        RaiseScope scope(*this);
        const std::size_t count = list.size();
        for (std::size_t i = 0; i < count; ++i)
            if (AchievementBase* listener = list[i]) call(*listener);
    }
    struct RaiseScope {
        explicit RaiseScope(AchievementManager& hub) : hub(hub) { ++hub.m_raising; }
        ~RaiseScope() {
            if (--hub.m_raising == 0 && hub.m_blanked) hub.DropBlanks();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        AchievementManager& hub;
    };
    void DropBlanks();
    void HandleUpdate(IAchievement& achievement);
    void HandleCompleted(AchievementBase& achievement);
    void RaiseAllCompletedWhenDone();

    struct Definition {
        int requestValue;
        bool isShowProgressing;
        std::function<std::unique_ptr<AchievementBase>(std::shared_ptr<AchievementData>)> create;
        std::string id = {};
    };
    // By trophy number (an ID's number less one). The same for every manager: constant, made once.
    static const std::vector<Definition>& Definitions();
    // The definition of an ID, or null for one that names none.
    const Definition* DefinitionOf(std::string_view id) const;
    const std::vector<Definition>& m_definitions;
    std::vector<std::unique_ptr<AchievementBase>> m_achievements;
    std::unique_ptr<IAchievementHandler> m_achievementHandler;
    std::function<void(bool)> m_onProgressSaved;

    // Each event's listeners in the order they joined. A raise walks the list by index up to its length
    // when it began: one that leaves meanwhile is only blanked (the blanks go once no raise runs), and
    // one that joins meanwhile hears the next raise.
    std::array<std::vector<AchievementBase*>, static_cast<std::size_t>(Event::Count)> m_listeners;
    int m_raising = 0;
    bool m_blanked = false;
};

}  // namespace Zelt::App::Achievement
