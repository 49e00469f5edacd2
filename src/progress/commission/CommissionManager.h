#pragma once
// The commission board: every commission of the master data as a small state machine over its saved
// record, at most five normal ones running at a time, and the notices the run, battle and home raise.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/flow/BattleServices.h"
#include "engine/runtime/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/task/Task.h"
#include "master/records/Commission.h"
#include "master/records/CommissionReward.h"
#include "save/records/MapParameter.h"
#include "save/records/StoryParameter.h"

namespace Zelt::App::Commission {

using CommissionRecord = Mst::Class::Commission;
using CommissionRecordPtr = std::shared_ptr<const CommissionRecord>;
using RewardRecordPtr = std::shared_ptr<const Mst::Class::CommissionReward>;
using CommissionData = Save::Parameter::CommissionData;
using CommissionState = Save::Parameter::CommissionState;
using NodeType = Save::Parameter::MapParameter::NodeType;
using BattleResult = Battle::BattleResult;

// What the clear scene hands to the commissions of a cleared run.
struct DungeonResult {
    std::vector<std::string> CardIDList;
    std::string StyleID;
    std::vector<std::string> CharmIDList;
};

// The notices a commission kind may handle, in the order the board connects them.
enum class Notice {
    EnemyDefeated, EnterSpace, PayMoney, CardUpgrade, UseSpecialCard, UseNormalCard, UpdateCharmEquipment,
    UpdateBuff, Rest, DungeonStart, DungeonEnd, AreaStart, AreaEnd, BattleStart, BattleEnd, TurnStart, TurnEnd,
    Count
};
constexpr unsigned NoticeBit(Notice notice) { return 1u << static_cast<unsigned>(notice); }

class CommissionManager;

class ICommission {
public:
    virtual ~ICommission() = default;
    virtual const CommissionRecord& Master() const = 0;
    virtual CommissionData& Data() const = 0;
    virtual const std::vector<RewardRecordPtr>& Rewards() const = 0;
    virtual void StartEvent(bool isRevived) = 0;
    virtual void CancelEvent() = 0;
    virtual void CompleteEvent() = 0;
};

class CommissionBase : public ICommission {
public:
    enum class AchievementConditionType { Invalid = 0, GreaterThanOrEqual = 1, LessThanOrEqual = 2 };

    ~CommissionBase() override = default;
    const CommissionRecord& Master() const final { return *m_master; }
    CommissionData& Data() const final { return *m_data; }
    const std::shared_ptr<CommissionData>& DataPtr() const { return m_data; }
    const std::vector<RewardRecordPtr>& Rewards() const final { return m_rewards; }
    void StartEvent(bool isRevived) final;
    void CancelEvent() final;
    void CompleteEvent() final;
    bool CanUpdateCommission() const;
    AchievementConditionType ConditionType() const { return m_achievementConditionType; }
    // The notices this kind handles (NoticeBit of each).
    unsigned Notices() const { return m_notices; }
    // The sum of the reputation points among the rewards.
    int ReputationPoints() const;

    // Handlers; a kind overrides those of its notices.
    virtual void OnEnemyDefeated(const std::string&) {}
    virtual void OnEnterSpace(NodeType) {}
    virtual void OnDungeonStart() {}
    virtual void OnDungeonEnd(const DungeonResult&) {}
    virtual void OnAreaStart(const std::string&) {}
    virtual void OnAreaEnd() {}
    virtual void OnPayMoney(int) {}
    virtual void OnCardUpgrade() {}
    virtual void OnUseSpecialCard(const std::string&) {}
    virtual void OnUpdateCharmEquipment() {}
    virtual void OnBattleStart() {}
    virtual void OnBattleEnd(const BattleResult&) {}
    virtual void OnUpdateBuff(int, int) {}
    virtual void OnUseNormalCard(std::string_view) {}
    virtual void OnTurnStart() {}
    virtual void OnTurnEnd() {}
    virtual void OnRest() {}

protected:
    CommissionBase(CommissionRecordPtr master, std::shared_ptr<CommissionData> data, AchievementConditionType condition,
                   unsigned notices);
    void SetProgress(int value) { m_data->ProgressingValue().SetValue(value); }
    void AddProgress(int delta) { SetProgress(m_data->ProgressingValue().Value() + delta); }
    int Progress() const { return m_data->ProgressingValue().Value(); }
    void SetConditionType(AchievementConditionType condition) { m_achievementConditionType = condition; }

private:
    friend class CommissionManager;
    void OnProgress(int value);
    void EndEvent();
    void NotifyRewards() const;

    CommissionRecordPtr m_master;
    std::shared_ptr<CommissionData> m_data;
    std::vector<RewardRecordPtr> m_rewards;
    AchievementConditionType m_achievementConditionType = AchievementConditionType::Invalid;
    unsigned m_notices = 0;
    Engine::Subscription m_disposable;
    std::vector<Engine::Connection> m_connections;
    CommissionManager* m_manager = nullptr;
};

class CommissionManager {
public:
    static constexpr int k_maxProgressingNormalCommissionCount = 5;

    CommissionManager();
    ~CommissionManager();
    CommissionManager(const CommissionManager&) = delete;
    CommissionManager& operator=(const CommissionManager&) = delete;

    // The game's board (it lives as long as the program), or the one a run session bound for the time it
    // runs; and a fresh game's board in place of the old (tests).
    static CommissionManager& Instance();
    static void ResetInstance();
    // Instance() gives this board from now on (nullptr: the game's own again); returns the board bound
    // before (nullptr: the game's own).
    static CommissionManager* Bind(CommissionManager* board);

    // Waits, once per frame, for the save data, then builds the board (Setup).
    Engine::Task<> StartupTask();
    // Creation, release and filling with nothing excluded. Throws when a row names no kind or its
    // parameter does not read for its kind; the message names the row.
    void Setup();
    bool IsSetUp() const { return m_isSetUp; }

    // The kind's object for a row (throws as Setup does).
    static std::unique_ptr<CommissionBase> CreateCommission(CommissionRecordPtr master, std::shared_ptr<CommissionData> data);

    std::vector<ICommission*> ProgressingCommissions() const;
    std::vector<ICommission*> CompletedCommissions() const;
    int CommissionCount() const { return static_cast<int>(m_commissions.size()); }
    const std::vector<std::unique_ptr<CommissionBase>>& Commissions() const { return m_commissions; }
    void SaveCommissionData();

    // The notices. Each reaches the running commissions that handle it, in the order they started.
    void OnEnemyDefeated(const std::string& enemyID) { m_onEnemyDefeated.Invoke(enemyID); }
    void OnEnterSpace(NodeType nodeType) { m_onEnterSpace.Invoke(nodeType); }
    void OnDungeonStart() { m_onDungeonStart.Invoke(); }
    void OnDungeonEnd(const DungeonResult& result) { m_onDungeonEnd.Invoke(result); }
    void OnAreaStart(const std::string& missionID) { m_onAreaStart.Invoke(missionID); }
    void OnAreaEnd() { m_onAreaEnd.Invoke(); }
    void OnPayMoney(int money) { m_onPayMoney.Invoke(money); }
    void OnCardUpgrade() { m_onCardUpgrade.Invoke(); }
    void OnUseSpecialCard(const std::string& specialCardID) { m_onUseSpecialCard.Invoke(specialCardID); }
    void OnUpdateCharmEquipment() { m_onUpdateCharmEquipment.Invoke(); }
    void OnBattleStart() { m_onBattleStart.Invoke(); }
    void OnBattleEnd(const BattleResult& result) { m_onBattleEnd.Invoke(result); }
    void OnUpdateBuff(int buffType, int value) { m_onUpdateBuff.Invoke(buffType, value); }
    void OnUseNormalCard(std::string_view cardID) { m_onUseNormalCard.Invoke(cardID); }
    void OnTurnStart() { m_onTurnStart.Invoke(); }
    void OnTurnEnd() { m_onTurnEnd.Invoke(); }
    void OnRest() { m_onRest.Invoke(); }
    // How many running commissions listen to a notice.
    std::size_t ListenerCount(Notice notice) const;

    // Shows the clear toast (icon address, text, seconds, sound cue); unset: the text is only logged.
    using Notifier = std::function<void(const std::string&, const std::string&, float, const std::string&)>;
    void SetNotifier(Notifier notifier) { m_notifier = std::move(notifier); }
    // Called when every commission is Clear, Completed or revived after a clear (the achievement hub's
    // all-commissions event).
    void SetAllCommissionCompleted(std::function<void()> hook) { m_allCompleted = std::move(hook); }

private:
    friend class CommissionBase;
    void CreateCommissions();
    void ReleaseCommissions();
    void StartNormalCommissions(const ICommission* excluded);
    bool IsReleased(const CommissionRecord& master) const;
    void AddCommissionEvent(CommissionBase& commission);
    void RemoveCommissionEvent(CommissionBase& commission);
    void HandleStart(CommissionBase& commission);
    void HandleUpdate(CommissionBase& commission);
    void HandleCancel(CommissionBase& commission);
    void HandleClear(CommissionBase& commission);
    void HandleCompleted(CommissionBase& commission);
    void CopyToSlot(CommissionBase& commission);

    std::vector<std::unique_ptr<CommissionBase>> m_commissions;
    bool m_isSetUp = false;
    Notifier m_notifier;
    std::function<void()> m_allCompleted;

    Engine::Signal<const std::string&> m_onEnemyDefeated;
    Engine::Signal<NodeType> m_onEnterSpace;
    Engine::Signal<> m_onDungeonStart;
    Engine::Signal<const DungeonResult&> m_onDungeonEnd;
    Engine::Signal<const std::string&> m_onAreaStart;
    Engine::Signal<> m_onAreaEnd;
    Engine::Signal<int> m_onPayMoney;
    Engine::Signal<> m_onCardUpgrade;
    Engine::Signal<const std::string&> m_onUseSpecialCard;
    Engine::Signal<> m_onUpdateCharmEquipment;
    Engine::Signal<> m_onBattleStart;
    Engine::Signal<const BattleResult&> m_onBattleEnd;
    Engine::Signal<int, int> m_onUpdateBuff;
    Engine::Signal<std::string_view> m_onUseNormalCard;
    Engine::Signal<> m_onTurnStart;
    Engine::Signal<> m_onTurnEnd;
    Engine::Signal<> m_onRest;
};

}  // namespace Zelt::App::Commission
