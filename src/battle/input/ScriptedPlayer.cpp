/*
 * Plays the player's turns of a battle by answering each pending decision through BattleDecisions.
 * Install subscribes to the hand loop's start and end; each start launches PlayTurnAsync, a
 * coroutine that waits for a decision, submits an answer and loops until the turn is over. Answers
 * come from the move list, read through m_next, or from a policy when a random stream was given.
 * Deck searches do not pass through that loop: they arrive by callback in AnswerSearch, which
 * shares m_next and m_decisions with it. Once Fail has recorded a reason, the loop only answers
 * side decisions and ends turns.
 */
#include "battle/input/ScriptedPlayer.h"

#include <algorithm>
#include <utility>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/BattleEnums.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

namespace {

// A bound on a policy's plays per turn, for hands of free cards that never run out.
constexpr int k_maxPlaysPerTurn = 64;

// Gives an empty string for a null card or one without a master record, so the searches below can
// compare IDs without a null check of their own.
std::string CardID(const BattleCardPtr& card) {
    return card && card->MstCard() ? card->MstCard()->ID().Str() : std::string();
}

// Compares pointers, not IDs: a second copy of the same card in the hand does not count as this
// one.
bool InHand(BattleActionContext& context, const BattleCardPtr& card) {
    auto& hand = context.Hand();
    for (int i = 0; i < hand.Count(); ++i)
        if (hand[i] == card) return true;
    return false;
}

}  // namespace

// Call it before the battle's first turn starts, as a turn already running is not picked up.
// Without a hand action it returns before m_battle is made, so Moves() stays null.
void ScriptedPlayer::Install(const std::shared_ptr<ScriptedPlayer>& player) {
    if (!player) return;
    auto* thinking = player->m_context->GetAction<PlayerThinkingHandAction>();
    if (!thinking) {
        Engine::Log::Error("ScriptedPlayer: the battle has no player turn.");
        return;
    }
    // Made before the player's own subscriptions, so that a turn is active when the player starts it.
    player->m_battle = std::make_unique<BattleDecisions>(*player->m_context);
    // The callback is stored in m_battle, which the player owns; a strong pointer here would be a
    // cycle that keeps both alive. The subscriptions below do hold strong pointers, and they are
    // what keeps the player alive until the battle's end disposables go.
    std::weak_ptr<ScriptedPlayer> weak = player;
    player->m_battle->SetSearchAnswer([weak](BattleDecisions&) {
        if (auto self = weak.lock()) self->AnswerSearch();
    });
    auto& disposables = player->m_context->BattleEndDisposables();
    thinking->OnStartThinkingHandLoopAsObservable()
        .Subscribe([player](const Engine::Unit&) {
            // Set before the coroutine is launched: PlayTurnAsync returns at its first decision
            // when this flag is false.
            player->m_turnActive = true;
            player->PlayTurnAsync(player).Forget();
        })
        .AddTo(disposables);
    thinking->OnEndThinkingHandLoopAsObservable()
        .Subscribe([player](const Engine::Unit&) { player->m_turnActive = false; })
        .AddTo(disposables);
    // One subscription for the battle: a play only marks which card it waits on.
    if (auto* cardUsing = player->m_context->GetAction<CardUsingAction>()) {
        cardUsing->OnEndCardUsingAsObservable()
            .Subscribe([player](const BattleCardPtr& ended) {
                // The null test matters as much as the comparison: between plays m_playing is
                // null, and cards that end their use then must leave m_playingUsed alone.
                if (player->m_playing && ended == player->m_playing) player->m_playingUsed = true;
            })
            .AddTo(disposables);
    }
    // A turn that ended by itself (nothing playable) was the turn end the script asked for next.
    thinking->OnTurnEndAsObservable()
        .Subscribe([player](bool automatic) {
            // A turn end that was submitted has already been counted, and its move consumed, in
            // PlayTurnAsync.
            if (!automatic) return;
            if (player->m_policy) {
                ++player->m_decisions;
                return;
            }
            if (player->Failed()) return;
            if (player->m_next >= player->m_moves.size()) return;
            const std::size_t index = player->m_next;
            const ScriptedMove& move = player->m_moves[index];
            // Consumes the move that the battle has just carried out by itself. With the script
            // Play, EndTurn, Play and nothing playable after the first card, m_next goes from 1 to
            // 2 here, and the next turn starts with the second Play; otherwise that turn would
            // begin by ending at once.
            if (move.kind == ScriptedMove::Kind::EndTurn) {
                ++player->m_next;
                ++player->m_decisions;
                return;
            }
            // The script meant to act in this turn, but nothing in the hand could be played.
            if (move.kind == ScriptedMove::Kind::Play) {
                // Nothing is played here: the preparation is run only for its reason, such as a
                // missing card or too little energy, and `play` is dropped. The other kinds of
                // move are left in place for the next turn.
                Play play;
                std::string why = player->PrepareScriptedPlay(move, play);
                player->Fail(index, why.empty() ? "the turn ended by itself: no hand card can be played" : why);
            }
        })
        .AddTo(disposables);
}

// Leaves m_next as it is, so each caller decides whether the failed move is consumed. A later call
// replaces the index and reason of an earlier one. The index may equal the script's length, when a
// hand choice comes up after the last move.
void ScriptedPlayer::Fail(std::size_t index, std::string reason) {
    m_failedIndex = static_cast<int>(index);
    m_failureReason = std::move(reason);
    Engine::Log::Error("move " + std::to_string(index) + ": " + m_failureReason);
}

bool ScriptedPlayer::SubmitNow(BattleMove::Kind kind, DecisionKind pending) {
    BattleMove move;
    move.kind = kind;
    return m_battle->Submit(move, pending);
}

// The target choice and the special row are cancelled because no play is behind them when they
// arrive here. That includes a second target choice from one card: the play's loop aims once and
// carries the next one out to the turn's loop. Other kinds get no answer, and the caller waits
// again.
void ScriptedPlayer::AnswerSideDecision(DecisionKind kind) {
    switch (kind) {
        case DecisionKind::HandChoice: AnswerHandChoice(); return;
        case DecisionKind::DeckTopView: SubmitNow(BattleMove::Kind::Close, kind); return;
        case DecisionKind::Target:
        case DecisionKind::SpecialRow: SubmitNow(BattleMove::Kind::Cancel, kind); return;
        default: return;
    }
}

Engine::Task<> ScriptedPlayer::PlayTurnAsync([[maybe_unused]] std::shared_ptr<ScriptedPlayer> keep) {
    // Before views the player takes a frame to think, as a person would.
    if (!m_battle->Direct()) {
        auto think = Engine::NextFrame(m_context->DestroyCancelToken);
        co_await think;
    }
    // Counts the policy's attempts in this turn, not only the plays that succeed.
    int plays = 0;
    // The decision a play's own loop stopped at: it is still the pending one, as nothing ran since.
    DecisionKind carried = DecisionKind::None;
    while (true) {
        // Taken and cleared in one step, so a carried decision is handled once and the next pass
        // waits for a new one.
        DecisionKind pending = std::exchange(carried, DecisionKind::None);
        if (pending == DecisionKind::None) {
            BattleDecisions::Ready now;
            // Asks without suspending first; only when nothing is ready does the coroutine wait.
            // Either way the turn may have ended meanwhile, so m_turnActive is tested before
            // anything is submitted.
            if (!m_battle->DecisionReadyNow(m_context->DestroyCancelToken, true, &now)) {
                auto ready = m_battle->DecisionWait(m_context->DestroyCancelToken, true);
                co_await ready;
            }
            if (!m_turnActive) co_return;
            // When the quick check already knew the decision it is used as it is; otherwise
            // Pending names it and also reports through `ended` whether there is anything left to
            // answer.
            bool ended = now.ended;
            pending = now.known ? now.pending : m_battle->Pending(ended);
            if (ended) co_return;
        }
        if (pending != DecisionKind::Turn) {
            AnswerSideDecision(pending);
            continue;
        }
        // After a failed move the player only ends turns; the caller stops the battle.
        if (Failed()) {
            // Not added to m_decisions, since no move of the script asked for this turn end.
            SubmitNow(BattleMove::Kind::EndTurn, DecisionKind::Turn);
            co_return;
        }
        Play play;
        bool scripted = false;
        if (m_policy) {
            // The counter is tested before it is raised, so passes 0 to 63 may play and the next
            // one ends the turn. The order of the two tests also means that no random number is
            // drawn once the bound is reached.
            if (plays++ >= k_maxPlaysPerTurn || !NextPolicyPlay(play)) {
                ++m_decisions;
                SubmitNow(BattleMove::Kind::EndTurn, DecisionKind::Turn);
                co_return;
            }
        } else {
            if (m_next >= m_moves.size()) {
                // No move is left for a decision the player must make: the battle waits here.
                m_waiting = true;
                co_return;
            }
            // Advanced before the move is tried, so a move that fails is used up and `index` still
            // names it. The reference below stays valid across the waits because m_moves is not
            // changed after construction.
            const std::size_t index = m_next++;
            const ScriptedMove& move = m_moves[index];
            if (move.kind == ScriptedMove::Kind::EndTurn) {
                ++m_decisions;
                SubmitNow(BattleMove::Kind::EndTurn, DecisionKind::Turn);
                co_return;
            }
            // Choose and Pick moves are consumed by AnswerHandChoice and AnswerSearch while their
            // decision is open. One that is still next at the turn's own decision has nothing to
            // answer, so it fails.
            if (move.kind == ScriptedMove::Kind::Choose) {
                Fail(index, "no choice is pending");
                continue;
            }
            if (move.kind == ScriptedMove::Kind::Pick) {
                Fail(index, "no deck search is open");
                continue;
            }
            if (move.kind == ScriptedMove::Kind::UseSpecial) {
                // An empty result means no failure, and the move then counts as one decision.
                auto used = UseSpecialAsync(move.card);
                std::string why = co_await used;
                if (!why.empty()) Fail(index, why);
                else ++m_decisions;
                continue;
            }
            if (std::string why = PrepareScriptedPlay(move, play); !why.empty()) {
                Fail(index, why);
                continue;
            }
            scripted = true;
        }
        // Saved before the play runs, because a choice or search during it can advance m_next. For
        // a play at index 3, m_next is 4; if its hand choice consumes move 4, m_next becomes 5,
        // yet a refusal is still reported for move 3. With a policy m_next stays 0 and this wraps
        // around, but the value is then not read.
        const std::size_t index = m_next - 1;
        // The play, in this frame: empty when the card was played; otherwise why not.
        std::string why;
        {
            // A card whose use ran counts as played even when its own effect brought it back into the hand.
            m_playing = play.card;
            // Both marks are set before StartPlay: the end-of-use subscription compares against
            // m_playing and would miss an end signalled during the submit itself.
            m_playingUsed = false;
            const PlayingScope playing{*this};
            if (!StartPlay(play)) {
                why = "card \"" + CardID(play.card) + "\" is not in the hand";
            } else {
                bool targeted = false;
                // Tells the check after the loop that AimPlay has already given the reason, so it
                // is not replaced by the general refusal text.
                bool aimRefused = false;
                while (true) {
                    BattleDecisions::Ready now;
                    if (!m_battle->DecisionReadyNow(m_context->DestroyCancelToken, true, &now)) {
                        auto next = m_battle->DecisionWait(m_context->DestroyCancelToken, true);
                        co_await next;
                    }
                    if (!m_turnActive) break;
                    bool ended = now.ended;
                    const DecisionKind pending = now.known ? now.pending : m_battle->Pending(ended);
                    if (ended) break;
                    // The play aims once. Without the flag, a target choice that stays open or
                    // comes again would be answered with the same target over and over.
                    if (pending == DecisionKind::Target && !targeted) {
                        targeted = true;
                        if (!AimPlay(play, pending, why)) {
                            aimRefused = true;
                            break;
                        }
                        continue;
                    }
                    if (pending == DecisionKind::HandChoice || pending == DecisionKind::DeckTopView) {
                        AnswerSideDecision(pending);
                        continue;
                    }
                    // Any other decision, such as the turn's own, means the play has run its
                    // course. It is handed to the outer loop, which would otherwise wait for a
                    // decision that is already there.
                    carried = pending;
                    break;
                }
                if (!aimRefused) {
                    m_playing = nullptr;
                    // A refusal needs all three signs: no end of use was seen, the card is still
                    // in the hand and the battle goes on. A card that left the hand counts as
                    // played, and a battle that ended during the play is no refusal.
                    if (!m_playingUsed && InHand(*m_context, play.card) && !m_battle->IsBattleEnd())
                        why = "card \"" + CardID(play.card) + "\" was refused";
                }
            }
        }
        if (!why.empty()) {
            // A policy's card that the battle refuses ends its turn rather than looping on it.
            if (scripted) Fail(index, why);
            else plays = k_maxPlaysPerTurn;
            continue;
        }
        // One decision for the whole play; its target is not counted separately.
        ++m_decisions;
    }
}

// Checks a scripted play without submitting anything: the card must be in the hand, then
// affordable, then its target alive, and the first test that fails gives the reason. A cost of 3
// with 2 energy left gives "costs 3 but only 2 energy is left". On failure play.card may already
// be filled in, so callers must look at the returned text first.
std::string ScriptedPlayer::PrepareScriptedPlay(const ScriptedMove& move, Play& play) const {
    auto& hand = m_context->Hand();
    // The loop stops at the first match, so of several copies the leftmost is played.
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
    if (m_context->Energy().CurrentCount() < play.card->Cost()) {
        return "card \"" + move.card + "\" costs " + std::to_string(play.card->Cost()) + " but only " +
               std::to_string(m_context->Energy().CurrentCount()) + " energy is left";
    }
    if (move.target) {
        auto& enemies = m_context->FieldEnemies();
        const int slot = *move.target;
        TokenOperator::EnemyPtr enemy;
        // The range is tested before indexing: with 3 enemies on the field, slot 3 or -1 leaves
        // `enemy` null and gets the same message as a dead enemy.
        if (slot >= 0 && slot < enemies.Count()) enemy = enemies[slot];
        if (!enemy || enemy->IsDead()) return "no living enemy in slot " + std::to_string(slot);
        play.target = enemy.get();
    }
    return {};
}

// Returns false when the turn should end. It refills m_playable and m_living on each call, so
// neither may be relied on after a play has changed the hand or the field.
bool ScriptedPlayer::NextPolicyPlay(Play& play) {
    // The policies play hand cards only: among the legal plays and the turn's end. Asked at the turn.
    m_battle->PlayableHandIndices(m_playable);
    auto& hand = m_context->Hand();
    m_living.clear();
    m_living.reserve(BattleParameter::k_maxFieldLength);
    for (const auto& enemy : m_context->FieldEnemies().AliveEnemies()) m_living.push_back(enemy.get());
    if (m_policyKind == Policy::Random) {
        // The upper bound of Range is exclusive, and the one extra value stands for ending the
        // turn. With 3 playable cards the draw is 0 to 3, and 3 ends the turn. With none it can
        // only be 0, which also ends it, but a number has still been drawn from the stream.
        const int pick = m_policy->Range(0, static_cast<int>(m_playable.size()) + 1);
        if (pick == static_cast<int>(m_playable.size()) || m_living.empty()) return false;
        play.card = hand[m_playable[static_cast<std::size_t>(pick)]];
        // Drawn only when a card is really played, so the number of draws per decision varies.
        // Reordering these draws would change every later result from the same stream.
        play.target = m_living[static_cast<std::size_t>(m_policy->Range(0, static_cast<int>(m_living.size())))];
        return true;
    }
    if (m_playable.empty() || m_living.empty()) return false;
    // Stable: among equals the first in hand wins.
    play.card = hand[*std::min_element(m_playable.begin(), m_playable.end(), [&hand](int a, int b) {
        const auto& left = hand[a];
        const auto& right = hand[b];
        // Reversed on purpose, so that the minimum is the card with the most damage. For damages
        // 6, 9, 9 and costs 1, 2, 1 the third card wins: the damage test removes the first, and
        // the lower cost decides between the others.
        if (left->GetTotalDamage() != right->GetTotalDamage()) return left->GetTotalDamage() > right->GetTotalDamage();
        return left->Cost() < right->Cost();
    })];
    play.target = *std::min_element(m_living.begin(), m_living.end(), [](TokenOperator::Enemy* a, TokenOperator::Enemy* b) {
        if (a->Health().CurrentValue() != b->Health().CurrentValue())
            return a->Health().CurrentValue() < b->Health().CurrentValue();
        // Settles equal health by spawn index, so the choice does not depend on the order of
        // m_living.
        return a->SpawnIndex() < b->SpawnIndex();
    });
    return true;
}

// Submits one card per pending choice. A Choose move may span several choices, with m_chooseCard
// as the position in its list: for A, B the first call takes A and leaves the move in place; the
// second takes B, resets the position, advances m_next and counts one decision. On failure the
// move is not consumed, but a card is still submitted.
void ScriptedPlayer::AnswerHandChoice() {
    // Asked only where the choice is pending.
    m_battle->LegalMoves(m_legal, DecisionKind::HandChoice);
    BattleCardPtr card;
    if (!m_policy && !Failed() && m_next < m_moves.size() && m_moves[m_next].kind == ScriptedMove::Kind::Choose) {
        const ScriptedMove& move = m_moves[m_next];
        // The bound keeps a Choose move with an empty list from being indexed.
        const std::string wanted = m_chooseCard < move.choose.size() ? move.choose[m_chooseCard] : std::string();
        for (const auto& legal : m_legal)
            if (!card && CardID(legal.card) == wanted) card = legal.card;
        if (!card) {
            Fail(m_next, "card \"" + wanted + "\" is not in the hand to answer the choice");
        } else if (++m_chooseCard >= move.choose.size()) {
            m_chooseCard = 0;
            ++m_next;
            ++m_decisions;
        }
    } else if (!m_policy && !Failed()) {
        // Also reached when the script has no moves left.
        Fail(m_next, "a hand choice is pending, but the move is not a choice");
    } else if (m_policy && !m_legal.empty()) {
        // The greedy policy takes the first legal card and draws nothing.
        const int at = m_policyKind == Policy::Random ? m_policy->Range(0, static_cast<int>(m_legal.size())) : 0;
        card = m_legal[static_cast<std::size_t>(at)].card;
        ++m_decisions;
    }
    // A choice cannot be cancelled: without an answer the first card is taken, so the battle goes on.
    if (!card && !m_legal.empty()) card = m_legal.front().card;
    BattleMove choose;
    choose.kind = BattleMove::Kind::Choose;
    choose.card = std::move(card);
    m_battle->Submit(choose, DecisionKind::HandChoice);
}

std::vector<BattleCardPtr> ScriptedPlayer::PolicySearchPick(const CardDeckSearchMenuAction& search) {
    // The candidates, in pile order.
    std::vector<BattleCardPtr> candidates = search.Candidates();
    // A negative search count is treated as 0, since the conversion to an unsigned size would
    // otherwise make it huge.
    const std::size_t count = static_cast<std::size_t>(std::max(search.SearchCount(), 0));
    std::vector<BattleCardPtr> picked;
    if (!m_policy) return picked;
    if (m_policyKind == Policy::Random) {
        while (picked.size() < count && !candidates.empty()) {
            const auto at = static_cast<std::size_t>(m_policy->Range(0, static_cast<int>(candidates.size())));
            picked.push_back(candidates[at]);
            // Removing the drawn card makes this a draw without replacement, so the same card
            // cannot be picked twice.
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return picked;
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const BattleCardPtr& a, const BattleCardPtr& b) {
        return a->GetTotalDamage() > b->GetTotalDamage();
    });
    // Takes fewer cards when the pile is short: a count of 3 with 2 candidates gives 2. The stable
    // sort keeps cards of equal damage in pile order.
    candidates.resize(std::min(count, candidates.size()));
    return candidates;
}

// Runs from the callback set in Install, while the search is open. A policy submits its pick at
// once. A script submits only when its next move is a Pick; otherwise this returns without an
// answer and m_next stays where it is.
void ScriptedPlayer::AnswerSearch() {
    auto* search = m_battle->OpenSearch();
    BattleMove pick;
    pick.kind = BattleMove::Kind::Pick;
    if (m_policy) {
        pick.cards = PolicySearchPick(*search);
        ++m_decisions;
        m_battle->Submit(pick);
        return;
    }
    m_battle->LegalMoves(m_legal);
    // The candidates, in pile order; the last legal move is the empty pick.
    std::vector<BattleCardPtr> candidates;
    // The one-card picks among the legal moves list each candidate; larger picks would repeat
    // them.
    for (const auto& move : m_legal)
        if (move.cards.size() == 1) candidates.push_back(move.cards.front());
    if (Failed() || m_next >= m_moves.size() || m_moves[m_next].kind != ScriptedMove::Kind::Pick) return;
    const std::size_t index = m_next++;
    for (const auto& wanted : m_moves[index].choose) {
        auto it = std::find_if(candidates.begin(), candidates.end(), [&](const BattleCardPtr& card) {
            // Skipping cards already picked lets the script name an ID twice: A, A takes two
            // different copies, and fails on the second name when only one copy is there.
            return CardID(card) == wanted && std::find(pick.cards.begin(), pick.cards.end(), card) == pick.cards.end();
        });
        if (it == candidates.end()) {
            Fail(index, "card \"" + wanted + "\" is not in the deck for the search");
            return;
        }
        pick.cards.push_back(*it);
    }
    std::string why;
    // Whether the cards are allowed together is left to Submit, whose reason becomes the script's
    // failure.
    if (!m_battle->Submit(pick, &why)) {
        Fail(index, why);
        return;
    }
    ++m_decisions;
}

bool ScriptedPlayer::StartPlay(const Play& play) {
    BattleMove move;
    move.kind = BattleMove::Kind::Play;
    move.card = play.card;
    // Started at the turn's decision.
    return m_battle->Submit(move, DecisionKind::Turn);
}

// The text Submit puts in `why` becomes the play's failure reason in PlayTurnAsync.
bool ScriptedPlayer::AimPlay(const Play& play, DecisionKind pending, std::string& why) {
    BattleMove aim;
    aim.kind = BattleMove::Kind::Target;
    aim.target = play.target;
    if (m_battle->Submit(aim, pending, &why)) return true;
    SubmitNow(BattleMove::Kind::Cancel, pending);  // a refused move changes nothing
    return false;
}

// Uses a special card in two submits of the same move, with a wait after each. The ID is taken by
// value because the coroutine outlives the call expression and still needs it for its last
// message.
Engine::Task<std::string> ScriptedPlayer::UseSpecialAsync(std::string id) {
    auto& cards = m_context->SpecialCardList();
    int index = -1;
    for (int i = 0; i < cards.Count() && index < 0; ++i)
        if (cards[i] && cards[i]->SpecialCardID() == id) index = i;
    if (index < 0) co_return "special card \"" + id + "\" is not held";
    // Keeps its own copy of the list's element: the index is not looked up again after the waits,
    // when the list may have changed.
    const auto card = cards[index];
    if (card->IsActive()) co_return "special card \"" + id + "\" is still in effect";
    // At the turn the move opens the row; in the row it uses the card.
    BattleMove use;
    use.kind = BattleMove::Kind::UseSpecial;
    use.special = index;
    m_battle->Submit(use);
    // The turn's or battle's end also finishes the wait; waiting for the row alone could hang once
    // it can no longer open.
    auto open = Engine::WaitUntil(
        [this] { return !m_turnActive || m_battle->IsBattleEnd() || m_battle->Pending() == DecisionKind::SpecialRow; },
        m_context->DestroyCancelToken);
    co_await open;
    // The turn or battle ended before the row opened. That is reported as no failure, so the
    // script is not stopped by it.
    if (m_battle->Pending() != DecisionKind::SpecialRow) co_return std::string();
    m_battle->Submit(use);
    // The row goes once the card is used; a row still open refused it.
    auto done = Engine::WaitUntil(
        [this] {
            return !m_turnActive || m_battle->IsBattleEnd() || m_battle->Pending() == DecisionKind::Turn ||
                   m_battle->Pending() == DecisionKind::SpecialRow;
        },
        m_context->DestroyCancelToken);
    co_await done;
    // The row still waits: the submit was refused. Backed out, so the turn can go on.
    if (m_battle->Pending() == DecisionKind::SpecialRow) SubmitNow(BattleMove::Kind::Cancel, DecisionKind::SpecialRow);
    // The card being in effect is the proof that it was used. After the battle's end this is not
    // asked, as the use itself may have ended it.
    if (!m_battle->IsBattleEnd() && !card->IsActive()) co_return "special card \"" + id + "\" was not used";
    co_return std::string();
}

}  // namespace Zelt::App::Battle
