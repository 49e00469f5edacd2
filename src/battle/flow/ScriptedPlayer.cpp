/*
 * Plays the player's side of a battle from a list of moves or by a policy, publishing input
 * messages on the battle's broker. Install hooks it to the hand-thinking action; each turn start
 * then runs PlayTurnAsync, which waits for the hand to accept input, chooses a play and lets
 * PlayCardAsync follow it through target, hand and deck-top choices. A deck search calls back into
 * AnswerSearch instead. All of them share m_next, the position in the script, and m_decisions, the
 * count of decisions made. A failed move is recorded by Fail, after which the turn loop only ends
 * turns.
 */
#include "battle/flow/ScriptedPlayer.h"

#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/input/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

namespace {

// A bound on a policy's plays per turn, for hands of free cards that never run out.
constexpr int k_maxPlaysPerTurn = 64;

// Input is published only to a layer that would take it now: the action must exist, be the current
// layer, accept input and not be skipping it. A battle without the action simply counts as not
// ready.
template <class T>
bool LayerReady(const T* action) {
    if (!action || !action->IsCurrentInputLayer() || !action->IsInputAccepting()) return false;
    const auto* layer = action->BattleInputData().GetLayer(*action);
    return layer && !layer->IsInputSkip();
}

std::string CardID(const BattleCardPtr& card) {
    return card && card->MstCard() ? card->MstCard()->ID().Str() : std::string();
}

// Compares the card objects, not their IDs, so a second copy of the same card does not count as
// this one.
bool InHand(BattleActionContext& context, const BattleCardPtr& card) {
    auto& hand = context.Hand();
    for (int i = 0; i < hand.Count(); ++i)
        if (hand[i] == card) return true;
    return false;
}

Engine::Task<> RunTurnAsync(std::shared_ptr<ScriptedPlayer> self, Engine::Task<> turn) {
    // `self` keeps the player alive for as long as its turn runs.
    const auto keep = std::move(self);
    co_await turn;
}

}  // namespace

// The hand-thinking action must already be in the context, otherwise nothing is hooked up. The
// turn subscriptions share ownership of the player and belong to the battle-end disposables, which
// ties its life to the battle.
void ScriptedPlayer::Install(const std::shared_ptr<ScriptedPlayer>& player) {
    if (!player) return;
    auto* thinking = player->m_context->GetAction<PlayerThinkingHandAction>();
    if (!thinking) {
        Engine::Log::Error("ScriptedPlayer: the battle has no player turn.");
        return;
    }
    player->m_thinking = thinking;
    if (auto* search = player->m_context->GetAction<CardDeckSearchMenuAction>()) {
        // The chooser holds only a weak reference, so the search action does not prolong the
        // player's life, and a search opened after the player is gone is left alone.
        std::weak_ptr<ScriptedPlayer> weak = player;
        search->SetChooser([weak](CardDeckSearchMenuAction& open) {
            if (auto self = weak.lock()) self->AnswerSearch(open);
        });
    }
    auto& disposables = player->m_context->BattleEndDisposables();
    thinking->OnStartThinkingHandLoopAsObservable()
        .Subscribe([player](const Engine::Unit&) {
            // Set before the turn starts, because every wait in the turn gives up as soon as this
            // flag is false.
            player->m_turnActive = true;
            RunTurnAsync(player, player->PlayTurnAsync()).Forget();
        })
        .AddTo(disposables);
    thinking->OnEndThinkingHandLoopAsObservable()
        .Subscribe([player](const Engine::Unit&) { player->m_turnActive = false; })
        .AddTo(disposables);
    // A turn that ended by itself (nothing playable) was the turn end the script asked for next.
    thinking->OnTurnEndAsObservable()
        .Subscribe([player](bool automatic) {
            if (!automatic) return;
            if (player->m_policy) {
                ++player->m_decisions;
                return;
            }
            if (player->Failed()) return;
            if (player->m_next >= player->m_moves.size()) return;
            const std::size_t index = player->m_next;
            const ScriptedMove& move = player->m_moves[index];
            // Without this the EndTurn would still be next when the following turn begins and
            // would end it at once. For Play A, EndTurn, Play B, where the turn closes by itself
            // after A, the EndTurn is used up here and B is played in the next turn.
            if (move.kind == ScriptedMove::Kind::EndTurn) {
                ++player->m_next;
                ++player->m_decisions;
                return;
            }
            // The script meant to act in this turn, but nothing in the hand could be played.
            if (move.kind == ScriptedMove::Kind::Play) {
                Play play;
                // Run only for its explanation, such as a missing card or too little energy; the
                // prepared play is dropped.
                std::string why = player->PrepareScriptedPlay(move, play);
                player->Fail(index, why.empty() ? "the turn ended by itself: no hand card can be played" : why);
            }
        })
        .AddTo(disposables);
}

// Only records and logs. Callers have to return or continue themselves, and the turn loop notices
// the failure on its next pass.
void ScriptedPlayer::Fail(std::size_t index, std::string reason) {
    m_failedIndex = static_cast<int>(index);
    m_failureReason = std::move(reason);
    Engine::Log::Error("move " + std::to_string(index) + ": " + m_failureReason);
}

// Needs m_thinking, so it can be called only after Install has found the action.
Engine::MessageBroker& ScriptedPlayer::Messages() const { return m_thinking->BattleInputData().Broker(); }

bool ScriptedPlayer::IsBattleEnd() const {
    auto* condition = m_context->GetAction<BattleConditionAction>();
    return condition && condition->IsBattleEnd();
}

bool ScriptedPlayer::HandReady() const { return LayerReady(m_thinking); }
bool ScriptedPlayer::TargetChoiceReady() const {
    return LayerReady(m_context->GetAction<PlayerThinkingFieldAffectAction>());
}
// Selecting and discarding are separate actions but take the same answer, so AnswerHandChoice
// serves both.
bool ScriptedPlayer::HandChoiceReady() const {
    return LayerReady(m_context->GetAction<PlayerThinkingHandSelectAction>()) ||
           LayerReady(m_context->GetAction<PlayerThinkingHandDiscardAction>());
}

bool ScriptedPlayer::DeckTopViewReady() const {
    return LayerReady(m_context->GetAction<PlayerThinkingDeckTopViewAction>());
}
bool ScriptedPlayer::SpecialChoiceReady() const {
    return LayerReady(m_context->GetAction<PlayerThinkingSpecialCardAction>());
}

// Also wakes when the turn or the battle ends, since the hand may never become ready again.
// Callers must therefore check those two before they act.
Engine::Task<> ScriptedPlayer::WaitHandReadyAsync() {
    auto ready = Engine::WaitUntil([this] { return !m_turnActive || IsBattleEnd() || HandReady(); },
                                   m_context->DestroyCancelToken);
    co_await ready;
}

void ScriptedPlayer::EndTurnNow() { UIInputMessage::TurnEnd::Submit::Publish(Messages()); }

int ScriptedPlayer::HandFocusIndexOf(const BattleCardPtr& card) const {
    auto* focus = m_context->GetAction<PlayerFocusHandCardAction>();
    if (!focus) return -1;
    // Recounted first because the special cards not in effect come before the hand in focus order.
    // With two of them, hand slot 3 has focus index 5.
    focus->SetSpecialCards();
    const int specials = static_cast<int>(focus->SpecialIDs().size());
    auto& hand = m_context->Hand();
    for (int i = 0; i < hand.Count(); ++i)
        if (hand[i] == card) return specials + i;
    return -1;
}

// Each pass makes one decision and then waits for the hand again. A play can end the turn or the
// battle, so both are checked after every wait.
Engine::Task<> ScriptedPlayer::PlayTurnAsync() {
    // The player takes a frame to think, as a person would.
    auto think = Engine::NextFrame(m_context->DestroyCancelToken);
    co_await think;
    int plays = 0;
    while (true) {
        auto ready = WaitHandReadyAsync();
        co_await ready;
        if (!m_turnActive || IsBattleEnd()) co_return;
        // After a failed move the player only ends turns; the caller stops the battle.
        if (Failed()) {
            EndTurnNow();
            co_return;
        }
        Play play;
        std::optional<std::size_t> moveIndex;
        if (m_policy) {
            // The counter is compared before it grows, so 64 plays go through and the next pass
            // ends the turn. The limit is tested first, which means no random number is drawn once
            // it is reached.
            if (plays++ >= k_maxPlaysPerTurn || !NextPolicyPlay(play)) {
                ++m_decisions;
                EndTurnNow();
                co_return;
            }
        } else {
            if (m_next >= m_moves.size()) {
                // No move is left for a decision the player must make: the battle waits here.
                m_waiting = true;
                co_return;
            }
            // The position moves on before the play runs. While the Play at 3 is being carried out
            // m_next is already 4, which is where AnswerHandChoice and AnswerSearch look for their
            // Choose or Pick.
            const std::size_t index = m_next++;
            const ScriptedMove& move = m_moves[index];
            if (move.kind == ScriptedMove::Kind::EndTurn) {
                ++m_decisions;
                EndTurnNow();
                co_return;
            }
            // A Choose is normally consumed while a card is being played. Reaching one here means
            // the hand is waiting for a new play and there is nothing to answer.
            if (move.kind == ScriptedMove::Kind::Choose) {
                Fail(index, "no choice is pending");
                continue;
            }
            if (move.kind == ScriptedMove::Kind::Pick) {
                Fail(index, "no deck search is open");
                continue;
            }
            if (move.kind == ScriptedMove::Kind::UseSpecial) {
                auto used = UseSpecialAsync(move.card);
                std::string why = co_await used;
                if (!why.empty()) Fail(index, why);
                else ++m_decisions;
                continue;
            }
            // Checked before any input is published, so a wrong move fails with a precise reason
            // and leaves the battle as it was.
            if (std::string why = PrepareScriptedPlay(move, play); !why.empty()) {
                Fail(index, why);
                continue;
            }
            moveIndex = index;
        }
        auto played = PlayCardAsync(play, moveIndex);
        std::string why = co_await played;
        if (!why.empty()) {
            // A policy's card that the battle refuses ends its turn rather than looping on it.
            if (moveIndex) Fail(*moveIndex, why);
            else plays = k_maxPlaysPerTurn;
            continue;
        }
        ++m_decisions;
    }
}

// Fills `play` and returns an empty string, or returns the reason the move cannot be made. It
// publishes nothing. Of several copies of a card the first in the hand is taken.
std::string ScriptedPlayer::PrepareScriptedPlay(const ScriptedMove& move, Play& play) const {
    auto& hand = m_context->Hand();
    for (int i = 0; i < hand.Count() && !play.card; ++i)
        if (CardID(hand[i]) == move.card) play.card = hand[i];
    if (!play.card) {
        std::string held;
        for (int i = 0; i < hand.Count(); ++i) {
            if (!hand[i] || !hand[i]->MstCard()) continue;
            held += (held.empty() ? "" : ", ") + CardID(hand[i]);
        }
        return "card \"" + move.card + "\" is not in the hand (it holds: " + held + ")";
    }
    // Energy equal to the cost is enough: a card costing 2 can be played with 2 left.
    if (m_context->Energy().CurrentCount() < play.card->Cost()) {
        return "card \"" + move.card + "\" costs " + std::to_string(play.card->Cost()) + " but only " +
               std::to_string(m_context->Energy().CurrentCount()) + " energy is left";
    }
    if (move.target) {
        auto& enemies = m_context->FieldEnemies();
        const int slot = *move.target;
        TokenOperator::EnemyPtr enemy;
        if (slot >= 0 && slot < enemies.Count()) enemy = enemies[slot];
        // The slot may be out of range, empty or hold a dead enemy; all three give the same
        // message.
        if (!enemy || enemy->IsDead()) return "no living enemy in slot " + std::to_string(slot);
        play.target = enemy.get();
    }
    return {};
}

// Returns false when the policy wants to end the turn. Only cards whose own condition reports
// success are considered, and without a living enemy nothing is played.
bool ScriptedPlayer::NextPolicyPlay(Play& play) const {
    std::vector<BattleCardPtr> playable;
    auto& hand = m_context->Hand();
    for (int i = 0; i < hand.Count(); ++i)
        if (hand[i] && hand[i]->MstCard() && hand[i]->CardCondition() == CardCondition::Success)
            playable.push_back(hand[i]);
    std::vector<TokenOperator::Enemy*> living;
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) living.push_back(enemy.get());
    if (m_policyKind == Policy::Random) {
        // Ending the turn is one extra outcome. With three playable cards the draw is 0 to 3, and
        // 3 ends the turn; with none it can only be 0, which ends it too. The card is drawn before
        // the target, and swapping the draws would change what a given random sequence plays.
        const int pick = m_policy->Range(0, static_cast<int>(playable.size()) + 1);
        if (pick == static_cast<int>(playable.size()) || living.empty()) return false;
        play.card = playable[static_cast<std::size_t>(pick)];
        play.target = living[static_cast<std::size_t>(m_policy->Range(0, static_cast<int>(living.size())))];
        return true;
    }
    if (playable.empty() || living.empty()) return false;
    // Stable: among equals the first in hand wins.
    play.card = *std::min_element(playable.begin(), playable.end(), [](const BattleCardPtr& a, const BattleCardPtr& b) {
        if (a->GetTotalDamage() != b->GetTotalDamage()) return a->GetTotalDamage() > b->GetTotalDamage();
        return a->Cost() < b->Cost();
    });
    // Aims at the enemy with the least health, and at the lowest spawn index when several are
    // equal.
    play.target = *std::min_element(living.begin(), living.end(), [](TokenOperator::Enemy* a, TokenOperator::Enemy* b) {
        if (a->Health().CurrentValue() != b->Health().CurrentValue())
            return a->Health().CurrentValue() < b->Health().CurrentValue();
        return a->SpawnIndex() < b->SpawnIndex();
    });
    return true;
}

// Answers with one card per call. The turn's wait loop calls it again for as long as a hand choice
// is open.
void ScriptedPlayer::AnswerHandChoice() {
    auto* focus = m_context->GetAction<PlayerFocusHandNormalCardAction>();
    auto& hand = m_context->Hand();
    BattleCardPtr card;
    if (!m_policy && !Failed() && m_next < m_moves.size() && m_moves[m_next].kind == ScriptedMove::Kind::Choose) {
        const ScriptedMove& move = m_moves[m_next];
        const std::string wanted = m_chooseCard < move.choose.size() ? move.choose[m_chooseCard] : std::string();
        for (int i = 0; i < hand.Count() && !card; ++i)
            if (CardID(hand[i]) == wanted) card = hand[i];
        if (!card) {
            Fail(m_next, "card \"" + wanted + "\" is not in the hand to answer the choice");
        } else if (++m_chooseCard >= move.choose.size()) {
            m_chooseCard = 0;
            ++m_next;
            ++m_decisions;
        }
    } else if (!m_policy && !Failed()) {
        // Also reached when the script has run out; the recorded index is then one past the last
        // move.
        Fail(m_next, "a hand choice is pending, but the move is not a choice");
    } else if (m_policy && hand.Count() > 0) {
        card = hand[m_policyKind == Policy::Random ? m_policy->Range(0, hand.Count()) : 0];
        ++m_decisions;
    }
    // A choice cannot be cancelled: without an answer the first card is taken, so the battle goes on.
    if (!card && hand.Count() > 0) card = hand[0];
    const int index = HandFocusIndexOf(card);
    // The submit message names no card, so the chosen one has to be focused beforehand.
    if (index >= 0) UIInputMessage::Card::Focus::Publish(Messages(), index, false);
    (void)focus;
    UIInputMessage::Card::Submit::Publish(Messages());
}

void ScriptedPlayer::AnswerSearch(CardDeckSearchMenuAction& search) {
    auto candidates = search.Candidates();
    // A negative search count is treated as zero.
    const std::size_t count = static_cast<std::size_t>(std::max(search.SearchCount(), 0));
    std::vector<BattleCardPtr> pick;
    if (m_policy) {
        if (m_policyKind == Policy::Random) {
            while (pick.size() < count && !candidates.empty()) {
                const auto at = static_cast<std::size_t>(m_policy->Range(0, static_cast<int>(candidates.size())));
                pick.push_back(candidates[at]);
                // Drawn cards leave the list, so none can be picked twice.
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
            }
        } else {
            // A stable sort keeps cards of equal damage in candidate order. For a search of two
            // among damages 3, 7, 5 and 7, both sevens are taken, the earlier one first.
            std::stable_sort(candidates.begin(), candidates.end(), [](const BattleCardPtr& a, const BattleCardPtr& b) {
                return a->GetTotalDamage() > b->GetTotalDamage();
            });
            // The smaller of the two sizes is used because resizing to a larger count would add
            // empty cards.
            candidates.resize(std::min(count, candidates.size()));
            pick = std::move(candidates);
        }
        ++m_decisions;
        search.Pick(std::move(pick));
        return;
    }
    // When the next move is not a Pick, nothing is chosen here and the script position stays where
    // it is.
    if (Failed() || m_next >= m_moves.size() || m_moves[m_next].kind != ScriptedMove::Kind::Pick) return;
    const std::size_t index = m_next++;
    for (const auto& wanted : m_moves[index].choose) {
        auto it = std::find_if(candidates.begin(), candidates.end(), [&](const BattleCardPtr& card) {
            // Excluding the cards already picked lets an ID be listed twice: two entries of A need
            // two copies in the deck, and with only one the move fails.
            return CardID(card) == wanted && std::find(pick.begin(), pick.end(), card) == pick.end();
        });
        if (it == candidates.end()) {
            Fail(index, "card \"" + wanted + "\" is not in the deck for the search");
            return;
        }
        pick.push_back(*it);
    }
    std::string why;
    // The search has the last word on the selection and supplies the reason when it turns it down.
    if (!search.Pick(std::move(pick), &why)) {
        Fail(index, why);
        return;
    }
    ++m_decisions;
}

// Returns an empty string once the card has been played, or the reason it was not. The card is
// submitted first, and each choice it opens is then answered as its layer becomes ready.
Engine::Task<std::string> ScriptedPlayer::PlayCardAsync(Play play, std::optional<std::size_t> moveIndex) {
    const std::string id = CardID(play.card);
    const int index = HandFocusIndexOf(play.card);
    if (index < 0) co_return "card \"" + id + "\" is not in the hand";
    // A card whose use ran counts as played even when its own effect brought it back into the hand.
    bool used = false;
    // Subscribed before the submit is published, so that a use finishing during that call is not
    // missed.
    Engine::Subscription useEnded;
    if (auto* cardUsing = m_context->GetAction<CardUsingAction>()) {
        useEnded = cardUsing->OnEndCardUsingAsObservable().Subscribe(
            [&used, card = play.card](const BattleCardPtr& ended) { used = used || ended == card; });
    }
    UIInputMessage::Card::Focus::Publish(Messages(), index, false);
    UIInputMessage::Card::Submit::Publish(Messages());
    bool targeted = false;
    while (true) {
        auto next = Engine::WaitUntil(
            [this] {
                return !m_turnActive || IsBattleEnd() || HandReady() || TargetChoiceReady() || HandChoiceReady() ||
                       DeckTopViewReady();
            },
            m_context->DestroyCancelToken);
        co_await next;
        // The target is answered only once. If the same choice is still open on the next pass,
        // this branch is skipped and the loop can end, and a card still in the hand is then
        // reported as refused.
        if (TargetChoiceReady() && !targeted) {
            auto* choice = m_context->GetAction<PlayerThinkingFieldAffectAction>();
            auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
            targeted = true;
            if (!play.target) {
                UIInputMessage::TokenStatus::Attack::Publish(Messages());
                continue;
            }
            auto* enemy = dynamic_cast<TokenOperator::Enemy*>(play.target);
            // While an enemy shields, only the one already in focus can be attacked. With slot 0
            // in focus and slot 2 wanted, the choice is backed out of and the play fails with a
            // reason.
            if (choice->AnyShieldingEnemy() && focus && enemy && focus->FocusIndex != enemy->SpawnIndex()) {
                UIInputMessage::TokenStatus::Unfocus::Publish(Messages());
                co_return "enemy in slot " + std::to_string(enemy->SpawnIndex()) +
                    " cannot be aimed at while another enemy shields";
            }
            UIInputMessage::TokenStatus::Submit::Publish(Messages(), play.target);
            continue;
        }
        if (HandChoiceReady()) {
            AnswerHandChoice();
            continue;
        }
        if (DeckTopViewReady()) {
            // Seen: closed, as with the display's close button.
            UIInputMessage::BackArea::Submit::Publish(Messages());
            continue;
        }
        break;
    }
    (void)moveIndex;
    useEnded.Dispose();
    // Refused means that no use ended, this very card is still in the hand and the battle goes on.
    // If the turn ended and took the card out of the hand, it counts as played.
    if (!used && InHand(*m_context, play.card) && !IsBattleEnd()) co_return "card \"" + id + "\" was refused";
    co_return std::string();
}

Engine::Task<std::string> ScriptedPlayer::UseSpecialAsync(std::string id) {
    auto& cards = m_context->SpecialCardList();
    int index = -1;
    // This index counts every card in the list, including those in effect, so it differs from the
    // focus index the same card has in the hand's range.
    for (int i = 0; i < cards.Count() && index < 0; ++i)
        if (cards[i] && cards[i]->SpecialCardID() == id) index = i;
    if (index < 0) co_return "special card \"" + id + "\" is not held";
    // Copied out of the list because its state is read again after the waits, when the slot may
    // have changed.
    const auto card = cards[index];
    if (card->IsActive()) co_return "special card \"" + id + "\" is still in effect";
    // The panel's submit opens the row; the icon is pointed at and submitted.
    UIInputMessage::SpecialCardPanel::Submit::Publish(Messages());
    auto open = Engine::WaitUntil([this] { return !m_turnActive || IsBattleEnd() || SpecialChoiceReady(); },
                                  m_context->DestroyCancelToken);
    co_await open;
    // Not ready after the wait means the turn or the battle ended first, which is not held against
    // the move.
    if (!SpecialChoiceReady()) co_return std::string();
    UIInputMessage::SpecialCardIcon::Select::Publish(Messages(), index, true);
    UIInputMessage::SpecialCardIcon::Submit::Publish(Messages());
    auto done = Engine::WaitUntil(
        [this] { return !m_turnActive || IsBattleEnd() || HandReady() || SpecialChoiceReady(); },
        m_context->DestroyCancelToken);
    co_await done;
    // The row still waits: the submit was refused. Backed out, so the turn can go on.
    if (SpecialChoiceReady()) UIInputMessage::SpecialCardIcon::Unfocus::Publish(Messages());
    // Success is judged by the card being in effect afterwards, not by the submit having been
    // sent.
    if (!IsBattleEnd() && !card->IsActive()) co_return "special card \"" + id + "\" was not used";
    co_return std::string();
}

}  // namespace Zelt::App::Battle
