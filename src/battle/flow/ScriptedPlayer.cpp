#include "battle/flow/ScriptedPlayer.h"

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardChoiceAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/flow/stubs/PlayerFocusFieldEnemyAction.h"
#include "battle/flow/stubs/PlayerThinkingHandAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

namespace {

bool IsBattleEnd(BattleActionContext& context) {
    auto* condition = context.GetAction<BattleConditionAction>();
    return condition && condition->IsBattleEnd();
}

}  // namespace

void ScriptedPlayer::Install(const std::shared_ptr<ScriptedPlayer>& player) {
    if (!player) return;
    auto* thinking = player->m_context->GetAction<PlayerThinkingHandAction>();
    if (!thinking) {
        Engine::Log::Error("ScriptedPlayer: the battle has no player-turn hook.");
        return;
    }
    thinking->PlayerActs = [player]() { return player->PlayTurnAsync(); };
}

void ScriptedPlayer::Fail(std::size_t index, std::string reason) {
    m_failedIndex = static_cast<int>(index);
    m_failureReason = std::move(reason);
    Engine::Log::Error("move " + std::to_string(index) + ": " + m_failureReason);
}

Engine::Task<> ScriptedPlayer::PlayTurnAsync() {
    // The player takes a frame to think, as a person would: a battle whose turns never end still
    // lets frames pass (and a frame bound stop it).
    auto think = Engine::NextFrame(m_context->DestroyCancelToken);
    co_await think;
    if (m_policy) {
        auto turn = PlayRandomTurnAsync();
        co_await turn;
        co_return;
    }
    // After a failed move the player only ends turns; the caller stops the battle.
    while (!Failed() && m_next < m_moves.size() && !IsBattleEnd(*m_context)) {
        const std::size_t index = m_next++;
        const ScriptedMove& move = m_moves[index];
        if (move.kind == ScriptedMove::Kind::EndTurn) {
            ++m_decisions;
            co_return;
        }
        if (move.kind == ScriptedMove::Kind::Choose) {
            // No card effect asks the player to pick cards yet, so a choice is never pending.
            Fail(index, "no choice is pending");
            co_return;
        }
        auto play = PlayCardAsync(move);
        std::string why = co_await play;
        if (!why.empty()) {
            Fail(index, why);
            co_return;
        }
        ++m_decisions;
    }
    if (!Failed() && !IsBattleEnd(*m_context)) ++m_decisions;  // the turn ends with the script
}

Engine::Task<> ScriptedPlayer::PlayRandomTurnAsync() {
    // A bound on plays per turn, for hands of free cards that never run out.
    constexpr int k_maxPlaysPerTurn = 64;
    std::vector<BattleCardPtr> playable;
    std::vector<int> slots;
    for (int plays = 0; plays < k_maxPlaysPerTurn && !IsBattleEnd(*m_context); ++plays) {
        playable.clear();
        auto& hand = m_context->Hand();
        for (int i = 0; i < hand.Count(); ++i) {
            if (hand[i] && hand[i]->MstCard() && hand[i]->Cost() <= m_context->Energy().CurrentCount())
                playable.push_back(hand[i]);
        }
        slots.clear();
        auto& enemies = m_context->FieldEnemies();
        for (int slot = 0; slot < enemies.Count(); ++slot)
            if (enemies[slot] && !enemies[slot]->IsDead()) slots.push_back(slot);
        const int pick = m_policy->Range(0, static_cast<int>(playable.size()) + 1);
        if (pick == static_cast<int>(playable.size()) || slots.empty()) break;
        ScriptedMove move;
        move.kind = ScriptedMove::Kind::Play;
        move.card = playable[static_cast<std::size_t>(pick)]->MstCard()->ID().Str();
        move.target = slots[static_cast<std::size_t>(m_policy->Range(0, static_cast<int>(slots.size())))];
        auto play = PlayCardAsync(move);
        std::string why = co_await play;
        // A card the battle refuses ends the turn rather than looping on it.
        if (!why.empty()) break;
        ++m_decisions;
    }
    if (!IsBattleEnd(*m_context)) ++m_decisions;
}

Engine::Task<std::string> ScriptedPlayer::PlayCardAsync(const ScriptedMove& move) {
    BattleCardPtr card;
    auto& hand = m_context->Hand();
    for (int i = 0; i < hand.Count(); ++i) {
        const auto& candidate = hand[i];
        if (candidate && candidate->MstCard() && candidate->MstCard()->ID().Str() == move.card) {
            card = candidate;
            break;
        }
    }
    if (!card) {
        std::string held;
        for (int i = 0; i < hand.Count(); ++i) {
            if (!hand[i] || !hand[i]->MstCard()) continue;
            held += (held.empty() ? "" : ", ") + hand[i]->MstCard()->ID().Str();
        }
        co_return "card \"" + move.card + "\" is not in the hand (it holds: " + held + ")";
    }
    if (m_context->Energy().CurrentCount() < card->Cost()) {
        co_return "card \"" + move.card + "\" costs " + std::to_string(card->Cost()) + " but only " +
            std::to_string(m_context->Energy().CurrentCount()) + " energy is left";
    }
    if (move.target) {
        auto& enemies = m_context->FieldEnemies();
        const int slot = *move.target;
        TokenOperator::EnemyPtr enemy;
        if (slot >= 0 && slot < enemies.Count()) enemy = enemies[slot];
        if (!enemy || enemy->IsDead()) co_return "no living enemy in slot " + std::to_string(slot);
        auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
        if (!focus) co_return "the battle has no enemy focus";
        focus->SetFocus(enemy.get());
    }
    auto* choice = m_context->GetAction<CardChoiceAction>();
    auto* use = m_context->GetAction<CardUsingAction>();
    if (!choice || !use) co_return "the battle cannot play cards";
    auto chosen = choice->ExecuteAsync(card);
    InputResultStatus status = co_await chosen;
    if (status != InputResultStatus::Completed) co_return "card \"" + move.card + "\" was refused";
    auto using_ = use->ExecuteAsync(card, false);
    status = co_await using_;
    if (status == InputResultStatus::Retry || status == InputResultStatus::Canceled)
        co_return "card \"" + move.card + "\" could not be used";
    co_return std::string();
}

}  // namespace Zelt::App::Battle
