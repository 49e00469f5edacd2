#pragma once
// The battle's ending: the result data before and after, the win or lose camera timeline, the reward
// after a win, and the end of every subscription bound to the battle.

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>

#include "battle/flow/IAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/ITaskHandler.h"
#include "battle/flow/BattleConditionAction.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "save/records/BattleParameter.h"

namespace Zelt::App::Battle {

class BattleActionContext;

// Compared by value; the text form names the type and its members.
struct BattleResultData {
    BattleResultData(Battle::BattleResultStatus status, int currentHealthValue, int maxHealthValue)
        : BattleResultStatus(status), CurrentHealthValue(currentHealthValue), MaxHealthValue(maxHealthValue) {}

    const Battle::BattleResultStatus BattleResultStatus;
    const int CurrentHealthValue;
    const int MaxHealthValue;

    bool operator==(const BattleResultData& other) const {
        return BattleResultStatus == other.BattleResultStatus && CurrentHealthValue == other.CurrentHealthValue &&
               MaxHealthValue == other.MaxHealthValue;
    }
    std::size_t Hash() const;
    std::string ToString() const;
};

using BattleResultDataPtr = std::shared_ptr<const BattleResultData>;

class BattleResultAction final : public IAction<BattleActionContext> {
public:
    explicit BattleResultAction(BattleActionContext& context) : m_context(&context) {}

    Engine::Task<> ExecuteAsync(BattleResultStatus status);

    Engine::Observable<BattleResultDataPtr> OnBeforeResultAsObservable() const { return m_onBeforeResult.AsObservable(); }
    Engine::Observable<BattleResultDataPtr> OnAfterResultAsObservable() const { return m_onAfterResult.AsObservable(); }
    Engine::Observable<Engine::Unit> OnGameClearAsObservable() const { return m_onGameClear.AsObservable(); }
    Engine::Observable<Engine::Unit> OnGameOverAsObservable() const { return m_onGameOver.AsObservable(); }
    Engine::Observable<ITaskHandler*> OnTimelineStartAsObservable() const { return m_onTimelineStart.AsObservable(); }
    Engine::Observable<BattleResultStatus> OnTimelineEndAsObservable() const { return m_onTimelineEnd.AsObservable(); }
    // A win: the deck slot has been written without the special cards that left the run.
    Engine::Observable<Engine::Unit> OnSpecialCardsLeftAsObservable() const { return m_onSpecialCardsLeft.AsObservable(); }

    // How long the ending waits at most for the result timeline and its handle.
    static constexpr float k_resultTimelineLimitSec = 5.0f;

private:
    Engine::Task<> ResultTimelineTask(BattleResultStatus status, std::string trigger, std::string timelineName,
                                      std::string loopTimelineName);
    Engine::Task<> PlayResultTimelineTask(BattleResultStatus status, std::string trigger, std::string timelineName,
                                          std::string loopTimelineName);
    void SaveDeckAfterSpecialCardRemoval();

    BattleActionContext* m_context;
    Engine::Subject<BattleResultDataPtr> m_onBeforeResult;
    Engine::Subject<BattleResultDataPtr> m_onAfterResult;
    Engine::Subject<Engine::Unit> m_onGameClear;
    Engine::Subject<Engine::Unit> m_onGameOver;
    Engine::Subject<ITaskHandler*> m_onTimelineStart;
    Engine::Subject<BattleResultStatus> m_onTimelineEnd;
    Engine::Subject<Engine::Unit> m_onSpecialCardsLeft;
    // The ending's handle is the action's own: two views complete it (the telop's and the win voice's),
    // the voice's late, and a pooled handle would by then serve the reward step and end it unseen.
    Helper::TaskHandler m_timelineHandler;
};

using RewardGetEvent = std::tuple<std::shared_ptr<Save::Parameter::DrawnRewardPackData>, ITaskHandler*>;

class BattleRewardGetAction final : public IAction<BattleActionContext> {
public:
    BattleRewardGetAction(BattleActionContext& context,
                          std::shared_ptr<Save::Parameter::DrawnRewardPackData> drawnRewardPack, bool isLastBattle,
                          bool isLastMap)
        : m_context(&context),
          m_drawnRewardPack(std::move(drawnRewardPack)),
          m_isLastBattle(isLastBattle),
          m_isLastMap(isLastMap) {}

    Engine::Task<> Execute(Engine::CancellationToken ct);
    void SetEmptyReward() { m_isEmptyReward = true; }
    bool IsEmptyReward() const { return m_isEmptyReward; }
    // Puts the money the killed enemies hold into the pack, once per battle. The ending calls it
    // before its clear signal, so that the resume point stored there already holds the whole reward.
    void AddStolenMoney();

    Engine::Observable<RewardGetEvent> OnRewardGetAsObservable() const { return m_onRewardGet.AsObservable(); }

private:
    bool IsNoReward() const { return m_isLastBattle && m_isLastMap; }

    BattleActionContext* m_context;
    std::shared_ptr<Save::Parameter::DrawnRewardPackData> m_drawnRewardPack;
    bool m_isEmptyReward = false;
    bool m_isLastBattle;
    bool m_isLastMap;
    bool m_isStolenMoneyAdded = false;
    Engine::Subject<RewardGetEvent> m_onRewardGet;
    // Its own handle, not a pooled one: a late completion meant for another step cannot end the rewards.
    Helper::TaskHandler m_rewardHandler;
};

}  // namespace Zelt::App::Battle

template <>
struct std::hash<Zelt::App::Battle::BattleResultData> {
    std::size_t operator()(const Zelt::App::Battle::BattleResultData& data) const noexcept { return data.Hash(); }
};
