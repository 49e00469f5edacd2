/*
 * Works out whether a battle is running, won or lost from two lists of condition objects. Both
 * lists have to be registered before anything is evaluated. An ask then either reads the
 * conditions afresh or, when all of them follow the battle state, reuses the answer found at the
 * same state stamp. Setting a list recomputes whether answers may be kept and drops the kept one.
 */
#include "battle/flow/BattleConditionAction.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/tokens/BattleStateStamp.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Battle {

EnemyGroupDestroyConditionData::EnemyGroupDestroyConditionData(BattleActionContext& context)
    : m_context(&context) {
    // The targets are fixed here by GUID, so an enemy that joins the field later is not added to
    // them.
    for (const auto& enemy : context.FieldEnemies().AliveEnemies()) {
        if (enemy->MstEnemy() && enemy->MstEnemy()->ClearTrigger()) m_targetGuids.push_back(enemy->Guid());
    }
}

bool EnemyGroupDestroyConditionData::IsValid() const {
    const TokenOperator::EnemyGroup& group = m_context->FieldEnemies();
    // Asked at every poll of the battle's end: the first living enemy answers, no count is needed.
    if (m_targetGuids.empty()) {
        for (int i = 0; i < group.Count(); ++i)
            if (TokenOperator::EnemyGroup::IsAlive(group[i])) return false;
        return true;
    }
    for (const auto& guid : m_targetGuids) {
        int index = -1;
        // A target no longer in the group counts as beaten.
        if (!group.FindIndex(guid, index)) continue;
        if (!group[index]->IsDead()) return false;
    }
    return true;
}

bool CardGroupZeroDefeatConditionData::IsValid() const {
    // Read by every polled wait that asks whether the battle has ended: it stops at the first usable card.
    const auto usable = [](const BattleCardPtr& card) {
        if (!card) return false;
        const bool sabotage =
            card->MstCard() && card->MstCard()->Category() == Mst::Class::Card::CardCategory::Sabotage;
        // Only an IsInvalid condition or the sabotage category rules a card out. A card in
        // CostOver or HasSealing still counts as usable, so a hand of unaffordable cards does not
        // lose the battle.
        return card->CardCondition() != CardCondition::IsInvalid && !sabotage;
    };
    for (const BattleCardList* pile : {&m_context->Hand(), &m_context->Deck(), &m_context->Cemetery()}) {
        for (int i = 0; i < pile->Count(); ++i)
            if (usable((*pile)[i])) return false;
    }
    return true;
}

bool TokenDeathConditionData::IsValid() const { return m_token->IsDead(); }

void BattleConditionAction::SetGameClearCondition(std::vector<ConditionPtr> conditions) {
    m_gameClearConditions = std::move(conditions);
    m_hasClear = true;
    OnConditionsChanged();
}

void BattleConditionAction::SetGameOverCondition(std::vector<ConditionPtr> conditions) {
    m_gameOverConditions = std::move(conditions);
    m_hasOver = true;
    OnConditionsChanged();
}

void BattleConditionAction::OnConditionsChanged() {
    const auto follows = [](const std::vector<ConditionPtr>& conditions) {
        for (const ConditionPtr& condition : conditions)
            if (condition && !condition->FollowsBattleState()) return false;
        return true;
    };
    // One condition that does not follow the state turns keeping off for both lists; null entries
    // and empty lists do not.
    m_keepable = follows(m_gameClearConditions) && follows(m_gameOverConditions);
    m_keptAt = 0;
}

bool BattleConditionAction::AnyHolds(const std::vector<ConditionPtr>& conditions) {
    // Every condition is read, in order, even after one has held.
    bool holds = false;
    // No early exit, because a condition that does not follow the battle state may have effects
    // when read. Null entries are skipped and an empty list never holds.
    for (const ConditionPtr& condition : conditions) {
        const IConditionData* c = condition.get();
        if (c && c->IsValid()) holds = true;
    }
    return holds;
}

BattleResultStatus BattleConditionAction::CurrentBattleResultStatus() const {
    // Until both lists are set, even a forced status is ignored and the battle counts as running.
    if (!m_hasClear || !m_hasOver) {
        ZELT_LOG_INFO(!m_hasClear ? "ゲームクリア条件が未登録です" : "ゲームオーバー条件が未登録です");
        return BattleResultStatus::GameLooped;
    }
    if (!m_keepable) return Evaluate();
    const std::uint64_t stamp = BattleStateStamp::Current();
    // 0 marks that nothing is kept, so this relies on the current stamp never being 0.
    if (m_keptAt != stamp) {
        m_kept = Evaluate();
        // Stores the stamp read before Evaluate, so a state change during the evaluation makes the
        // next ask evaluate again.
        m_keptAt = stamp;
    }
    return m_kept;
}

BattleResultStatus BattleConditionAction::Evaluate() const {
    // The win conditions are read even when a win is forced; on a win the loss conditions are not
    // read at all.
    if (AnyHolds(m_gameClearConditions) || m_resultStatus == BattleResultStatus::GameClear) {
        return BattleResultStatus::GameClear;
    }
    if (AnyHolds(m_gameOverConditions)) return BattleResultStatus::GameOver;
    // A forced loss comes last: if it is set while a win condition holds, the result is still
    // GameClear.
    if (m_resultStatus == BattleResultStatus::GameOver) return BattleResultStatus::GameOver;
    return BattleResultStatus::GameLooped;
}

}  // namespace Zelt::App::Battle
