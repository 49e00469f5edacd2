#include "battle/flow/StatusAffectTurnActions.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/helper/TaskHandler.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

namespace {

using StatusAffects::StatusAffectCondition;
using TokenOperator::Token;

Engine::Task<> WaitOpenReactionsAsync(Token& token, Engine::CancellationToken ct) {
    Token* holder = &token;
    Engine::FrameWait wait =
        Engine::WaitUntil([holder] { return holder->StackExecuteReactionCount() == 0; }, ct);
    co_await std::move(wait);
}

// Waits until the token has no reaction scope open; a frame only while one is.
Engine::Task<> WaitReactionsOf(Token& token, const Engine::CancellationToken& ct) {
    if (token.StackExecuteReactionCount() == 0) return Engine::Task<>::Completed();
    return WaitOpenReactionsAsync(token, ct);
}

// The rest of the enemies' turn-start effects once one enemy's reactions have to be waited for.
Engine::Task<> RunEnemyTurnStartsAsync(std::vector<TokenOperator::EnemyPtr> enemies, std::size_t next,
                                       Engine::Task<> pending, Engine::CancellationToken ct) {
    co_await pending;
    for (; next < enemies.size(); ++next) {
        const auto& enemy = enemies[next];
        enemy->StatusAffect().ExecuteAffect(StatusAffectCondition::TurnStart, *enemy);
        auto wait = WaitReactionsOf(*enemy, ct);
        co_await wait;
    }
}

void Decrement(Token& token, StatusAffects::AffectDecrementTimingType timing) {
    if (auto* container = token.Container()) container->ExecuteDecrement(timing);
}

}  // namespace

Engine::Task<> EnemyStatusAffectAction::DoTurnStartStatusAffectTask() {
    // No frame while every enemy's reactions are over at once.
    try {
        // The snapshot gives an enemy killed by another's tick its own tick, and none to one spawned meanwhile.
        // Taken in the action's buffer unless a tick started another turn start meanwhile.
        std::vector<TokenOperator::EnemyPtr> own;
        const bool reuse = !std::exchange(m_snapshotInUse, true);
        std::vector<TokenOperator::EnemyPtr>& enemies = reuse ? m_snapshot : own;
        struct Release {
            EnemyStatusAffectAction& action;
            std::vector<TokenOperator::EnemyPtr>& enemies;
            bool reuse;
            ~Release() {
                enemies.clear();
                if (reuse) action.m_snapshotInUse = false;
            }
        } release{*this, enemies, reuse};
        const auto alive = m_context->FieldEnemies().AliveEnemies();
        enemies.assign(alive.begin(), alive.end());
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            const auto& enemy = enemies[i];
            enemy->StatusAffect().ExecuteAffect(StatusAffectCondition::TurnStart, *enemy);
            Engine::Task<> wait = WaitReactionsOf(*enemy, m_context->DestroyCancelToken);
            if (wait.IsDone()) continue;
            // The rest waits in a frame of its own, with its own copy of the snapshot.
            return RunEnemyTurnStartsAsync(std::vector<TokenOperator::EnemyPtr>(enemies), i + 1, std::move(wait),
                                           m_context->DestroyCancelToken);
        }
        return Engine::Task<>::Completed();
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

void EnemyStatusAffectAction::DoDecrement(StatusAffects::AffectDecrementTimingType timing) {
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) Decrement(*enemy, timing);
}

Engine::Task<> PartnerStatusAffectAction::DoTurnStartStatusAffectTask() {
    // No frame of its own: the wait for the reactions is the step's.
    try {
        auto* partner = m_context->Partner();
        if (!partner) return Engine::Task<>::Completed();
        partner->StatusAffect().ExecuteAffect(StatusAffectCondition::TurnStart, *partner);
        return WaitReactionsOf(*partner, m_context->DestroyCancelToken);
    } catch (...) {
        return Engine::Task<>::FromException(std::current_exception());
    }
}

void PartnerStatusAffectAction::DoDecrement(StatusAffects::AffectDecrementTimingType timing) {
    if (auto* partner = m_context->Partner()) Decrement(*partner, timing);
}

void PartnerFirstTurnStatusAffectAction::Setup() {
    if (auto* turnStart = m_context->GetAction<PlayerTurnStartAction>()) {
        turnStart->TurnStartAfterStackTask().AddTask([this] { return OnBuffTask(); });
    }
    if (auto* result = m_context->GetAction<BattleResultAction>()) {
        result->OnAfterResultAsObservable()
            .Subscribe([this](const std::shared_ptr<const BattleResultData>&) { OnGameResult(); })
            .AddTo(m_context->BattleEndDisposables());
    }
}

Engine::Task<> PartnerFirstTurnStatusAffectAction::OnBuffTask() {
    auto* partner = m_context->Partner();
    const auto save = m_context->RunBattle();
    if (!partner || !save) co_return;
    // Both lists are applied one after the other without joining them in the save: a save written before
    // the result empties the next-battle list would otherwise keep the bonus IDs, and a later battle would
    // apply them twice.
    std::vector<std::string> buffIDs = save->NextBattleStartAffectBuffIDList();
    const auto& bonus = save->BonusAffectBuffIDList();
    buffIDs.insert(buffIDs.end(), bonus.begin(), bonus.end());
    for (const auto& buffID : buffIDs) {
        auto task = partner->AddStatusAffectTask(buffID, &TokenOperator::EmptyToken::Instance(), nullptr,
                                                 StatusAffectedOption::None);
        co_await task;
    }
}

void PartnerFirstTurnStatusAffectAction::OnGameResult() {
    if (const auto save = m_context->RunBattle())
        save->NextBattleStartAffectBuffIDList().clear();
}

}  // namespace Zelt::App::Battle
