#include "battle/flow/StatusAffectTurnActions.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/flow/TurnPhaseActions.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"

namespace Zelt::App::Battle {

namespace {

using StatusAffects::StatusAffectCondition;
using TokenOperator::Token;

// Waits until the token has no reaction scope open.
Engine::Task<> WaitReactionsOf(Token& token, Engine::CancellationToken ct) {
    if (token.StackExecuteReactionCount() == 0) co_return;
    Token* holder = &token;
    Engine::FrameWait wait =
        Engine::WaitUntil([holder] { return holder->StackExecuteReactionCount() == 0; }, ct);
    co_await std::move(wait);
}

void Decrement(Token& token, StatusAffects::AffectDecrementTimingType timing) {
    if (auto* container = token.Container()) container->ExecuteDecrement(timing);
}

}  // namespace

Engine::Task<> EnemyStatusAffectAction::DoTurnStartStatusAffectTask() {
    // The snapshot gives an enemy killed by another's tick its own tick, and none to one spawned meanwhile.
    const auto alive = m_context->FieldEnemies().AliveEnemies();
    std::vector<TokenOperator::EnemyPtr> enemies(alive.begin(), alive.end());
    for (const auto& enemy : enemies) {
        enemy->StatusAffect().ExecuteAffect(StatusAffectCondition::TurnStart, *enemy);
        auto wait = WaitReactionsOf(*enemy, m_context->DestroyCancelToken);
        co_await wait;
    }
}

void EnemyStatusAffectAction::DoDecrement(StatusAffects::AffectDecrementTimingType timing) {
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) Decrement(*enemy, timing);
}

Engine::Task<> PartnerStatusAffectAction::DoTurnStartStatusAffectTask() {
    auto* partner = m_context->Partner();
    if (!partner) co_return;
    partner->StatusAffect().ExecuteAffect(StatusAffectCondition::TurnStart, *partner);
    auto wait = WaitReactionsOf(*partner, m_context->DestroyCancelToken);
    co_await wait;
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
