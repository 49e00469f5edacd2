#include "battle/flow/BattleResultAction.h"

#include <exception>
#include <functional>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/flow/HUDChangeAction.h"
#include "battle/flow/SpecialCardActions.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/flow/CameraTimelineInfo.h"
#include "core/timeline/CameraTimelineNames.h"
#include "battle/flow/TimelineExecuteAction.h"
#include "battle/tokens/TokenReaction.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

namespace {

const char* StatusName(BattleResultStatus status) {
    switch (status) {
        case BattleResultStatus::Invalid: return "Invalid";
        case BattleResultStatus::GameLooped: return "GameLooped";
        case BattleResultStatus::GameClear: return "GameClear";
        case BattleResultStatus::GameOver: return "GameOver";
    }
    return "?";
}

std::string PlayableCharacterID(const BattleActionContext& context) {
    const auto map = context.RunMap();
    return map ? map->PlayableCharacterID() : std::string();
}

Engine::Task<> WaitHandlerTask(Helper::TaskHandler& handler, Engine::CancellationToken ct) {
    co_await handler.Wait(ct);
}

// Cancelled as soon as the timeline ends first, the usual case, so that way out throws nothing.
Engine::Task<> LimitTask(float seconds, Engine::CancellationToken ct) {
    auto wait = Engine::EndQuietlyOnCancel(Engine::Delay(seconds, ct));
    co_await wait;
}

// Gives the rented request and its marker event back on every path out of the play.
struct RentedRequest {
    CameraTimelineInfo* request = nullptr;
    ReceiveTokenReactionEvent* markerEvent = nullptr;
    ~RentedRequest() {
        if (request) {
            // The request holds the marker event once added, and gives it back with its own.
            request->DisposeReceiveEvents();
            request->Dispose();
        } else if (markerEvent) {
            markerEvent->Dispose();
        }
    }
};

}  // namespace

std::size_t BattleResultData::Hash() const {
    std::size_t hash = std::hash<int>{}(static_cast<int>(BattleResultStatus));
    hash = hash * 31 + std::hash<int>{}(CurrentHealthValue);
    hash = hash * 31 + std::hash<int>{}(MaxHealthValue);
    return hash;
}

std::string BattleResultData::ToString() const {
    return std::string("BattleResultData { BattleResultStatus = ") + StatusName(BattleResultStatus) +
           ", CurrentHealthValue = " + std::to_string(CurrentHealthValue) +
           ", MaxHealthValue = " + std::to_string(MaxHealthValue) + " }";
}

Engine::Task<> BattleResultAction::ExecuteAsync(BattleResultStatus status) {
    Engine::CancellationToken ct = m_context->DestroyCancelToken;
    auto* hud = m_context->GetAction<HUDChangeAction>();
    auto* reward = m_context->GetAction<BattleRewardGetAction>();

    int current = 0;
    int max = 0;
    if (auto* partner = m_context->Partner()) {
        current = partner->Health().CurrentValue();
        max = partner->Health().Max();
    }
    auto data = std::make_shared<const BattleResultData>(status, current, max);
    m_onBeforeResult.OnNext(data);

    if (status == BattleResultStatus::GameClear) {
        if (hud) hud->Hide(HUDType::All);
        // The battle entry stores the resume point on the clear signal, so the reward is settled
        // before it: a resumed win then gives the pack it stored, and only once.
        // An enemy whose killing hit ended the battle may not have been listed by its defeat step
        // yet (a counter hit in the enemy's own turn): it counts for the reward and the resume point.
        m_context->FieldEnemies().AddDeadEnemiesToKills();
        if (reward) {
            if (!m_context->FieldEnemies().AnyKillEnemy) reward->SetEmptyReward();
            reward->AddStolenMoney();
        }
        m_onGameClear.OnNext(Engine::Unit{});
        auto timeline = ResultTimelineTask(status, BattleParameter::k_tokenReactionWin,
                                           BattleParameter::k_timelineWinPlayer,
                                           BattleParameter::k_timelineWinPlayerLoop);
        co_await timeline;
        SaveDeckAfterSpecialCardRemoval();
        if (reward) {
            auto rewardGet = reward->Execute(ct);
            co_await rewardGet;
        }
    } else if (status == BattleResultStatus::GameOver) {
        co_await Engine::Delay(0.5f, ct);
        if (hud) hud->Hide(HUDType::All);
        m_onGameOver.OnNext(Engine::Unit{});
        auto timeline = ResultTimelineTask(status, BattleParameter::k_tokenReactionLose,
                                           BattleParameter::k_timelineLosePlayer,
                                           BattleParameter::k_timelineLosePlayerLoop);
        co_await timeline;
    } else {
        throw Engine::ArgumentOutOfRangeError("battleResultStatus");
    }

    m_onAfterResult.OnNext(data);
    m_context->BattleEndDisposables().Dispose();
}

void BattleResultAction::SaveDeckAfterSpecialCardRemoval() {
    // The special cards still active leave the run at the end of the win timeline; the deck slot is
    // written after that, or a restart would bring them back.
    if (auto* specialCardUsing = m_context->GetAction<SpecialCardUsingAction>())
        specialCardUsing->RemoveActiveSpecialCards();
    if (m_context->RunDeck()) m_context->RequestSave(BattleRunState::Slot::Deck);
    m_onSpecialCardsLeft.OnNext(Engine::Unit{});
}

Engine::Task<> BattleResultAction::ResultTimelineTask(BattleResultStatus status, std::string trigger,
                                                      std::string timelineName, std::string loopTimelineName) {
    Engine::CancellationToken ct = m_context->DestroyCancelToken;
    auto& handler = m_timelineHandler;
    handler.ResetTaskCondtition();
    m_onTimelineStart.OnNext(&handler);

    // The handle wait also ends at the limit, so that a view completing it later finds no waiter.
    auto handlerWaitSource = Engine::CancellationTokenSource::CreateLinked({ct});
    Engine::CancellationTokenSource limitSource;
    auto play = PlayResultTimelineTask(status, std::move(trigger), std::move(timelineName),
                                       std::move(loopTimelineName));
    auto handlerWait = WaitHandlerTask(handler, handlerWaitSource.Token());
    auto both = Engine::WhenAll(play, handlerWait);
    auto limit = LimitTask(k_resultTimelineLimitSec, limitSource.Token());
    auto first = Engine::WhenAny(both, limit);
    std::exception_ptr failure;
    try {
        co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    handlerWaitSource.Cancel();
    limitSource.Cancel();
    if (failure) std::rethrow_exception(failure);
}

Engine::Task<> BattleResultAction::PlayResultTimelineTask(BattleResultStatus status, std::string trigger,
                                                          std::string timelineName, std::string loopTimelineName) {
    Engine::CancellationToken ct = m_context->DestroyCancelToken;
    auto* timeline = m_context->GetAction<TimelineExecuteAction>();
    const std::string characterID = PlayableCharacterID(*m_context);
    std::exception_ptr failure;
    try {
        if (timeline) {
            RentedRequest rented;
            rented.request = CameraTimelineInfoPool::Rent(
                Timeline::GetEffectiveTimelineName(timelineName, characterID), 1.0f);
            if (auto* partner = m_context->Partner()) {
                rented.markerEvent = partner->GetMarkerReceiveEventByTrigger(trigger);
                rented.request->AddMarkerReceiveEvent(0, rented.markerEvent, 0.0f);
            }
            auto execute = timeline->ExecuteAsync(*rented.request, ct, false, nullptr);
            co_await execute;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever the play's outcome: the loop shot, the pause and the end notice.
    if (timeline) {
        auto loop = timeline->ExecuteAsync(loopTimelineName, characterID, Engine::CancellationToken{});
        loop.Forget();
    }
    co_await Engine::Delay(0.5f);
    m_onTimelineEnd.OnNext(status);
    if (failure) std::rethrow_exception(failure);
}

Engine::Task<> BattleRewardGetAction::Execute(Engine::CancellationToken ct) {
    if (IsNoReward()) co_return;
    auto& handler = m_rewardHandler;
    handler.ResetTaskCondtition();
    AddStolenMoney();
    auto pack = m_isEmptyReward ? nullptr : m_drawnRewardPack;
    m_onRewardGet.OnNext(RewardGetEvent{pack, &handler});
    co_await handler.Wait(ct);
}

void BattleRewardGetAction::AddStolenMoney() {
    // Once per battle: a second ending or a repeated reward step must not pay the same coins twice.
    if (IsNoReward() || m_isStolenMoneyAdded) return;
    m_isStolenMoneyAdded = true;
    int stolen = 0;
    for (const auto& enemy : m_context->FieldEnemies().KillEnemies())
        if (enemy) stolen += enemy->Money().TotalCoin();
    const auto& pack = m_isEmptyReward ? nullptr : m_drawnRewardPack;
    if (pack) {
        ZELT_LOG_INFO("盗まれたお金を報酬に加算：落としたお金[" + std::to_string(pack->DropMoney()) +
                          "] + 盗まれたお金[" + std::to_string(stolen) + "]");
        pack->SetDropMoney(pack->DropMoney() + stolen);
    } else {
        ZELT_LOG_INFO("盗まれたお金：[" + std::to_string(stolen) + "]");
    }
}

}  // namespace Zelt::App::Battle
