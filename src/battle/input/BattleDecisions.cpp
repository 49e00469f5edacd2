#include "battle/input/BattleDecisions.h"

#include <algorithm>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/CardMenuActions.h"
#include "battle/input/PlayerFieldAffectActions.h"
#include "battle/flow/PlayerFocusActions.h"
#include "battle/input/PlayerHandChoiceActions.h"
#include "battle/input/PlayerThinkingDeckTopViewAction.h"
#include "battle/input/PlayerThinkingHandAction.h"
#include "battle/input/PlayerThinkingSpecialCardAction.h"
#include "battle/input/UIInputMessage.h"
#include "battle/tokens/BattleEnums.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "engine/task/FrameScheduler.h"
#include "engine/task/TaskFrame.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

namespace {

bool Playable(const BattleCardPtr& card) {
    return card && card->MstCard() && card->CardCondition() == CardCondition::Success;
}

// The special card at index, when it can be used now.
bool SpecialUsable(BattleActionContext& context, int index) {
    auto& cards = context.SpecialCardList();
    return index >= 0 && index < cards.Count() && cards[index] && !cards[index]->IsActive();
}

// The enemy a move names: a field enemy is found by its address, any other token by its type.
TokenOperator::Enemy* MovedEnemyOf(BattleActionContext& context, TokenOperator::Token* token) {
    auto& enemies = context.FieldEnemies();
    for (int i = 0; i < enemies.Count(); ++i)
        if (const auto& enemy = enemies[i]; enemy && enemy.get() == token) return enemy.get();
    return dynamic_cast<TokenOperator::Enemy*>(token);
}

}  // namespace

const char* DecisionKindName(DecisionKind kind) {
    switch (kind) {
        case DecisionKind::None: return "none";
        case DecisionKind::Target: return "target";
        case DecisionKind::HandChoice: return "hand choice";
        case DecisionKind::DeckTopView: return "deck top view";
        case DecisionKind::SpecialRow: return "special-card row";
        case DecisionKind::DeckSearch: return "deck search";
        case DecisionKind::Turn: return "turn";
    }
    return "none";
}

BattleDecisions::BattleDecisions(BattleActionContext& context)
    : m_context(&context), m_state(std::make_shared<State>()) {
    m_state->owner = this;
    m_thinking = context.GetAction<PlayerThinkingHandAction>();
    m_search = context.GetAction<CardDeckSearchMenuAction>();
    // In the order a move answers them; only the current layer's can be ready.
    AddAsker(DecisionKind::Target, context.GetAction<PlayerThinkingFieldAffectAction>());
    AddAsker(DecisionKind::HandChoice, context.GetAction<PlayerThinkingHandSelectAction>());
    AddAsker(DecisionKind::HandChoice, context.GetAction<PlayerThinkingHandDiscardAction>());
    AddAsker(DecisionKind::DeckTopView, context.GetAction<PlayerThinkingDeckTopViewAction>());
    AddAsker(DecisionKind::SpecialRow, context.GetAction<PlayerThinkingSpecialCardAction>());
    AddAsker(DecisionKind::Turn, m_thinking);
    auto& disposables = context.BattleEndDisposables();
    if (m_thinking) {
        m_thinking->OnStartThinkingHandLoopAsObservable()
            .Subscribe([state = m_state](const Engine::Unit&) { state->turnActive = true; })
            .AddTo(disposables);
        m_thinking->OnEndThinkingHandLoopAsObservable()
            .Subscribe([state = m_state](const Engine::Unit&) { state->turnActive = false; })
            .AddTo(disposables);
    }
    if (m_search) {
        m_search->SetChooser([state = m_state](CardDeckSearchMenuAction&) {
            BattleDecisions* self = state->owner;
            if (!self || !self->m_searchAnswer) return;
            state->searchAsking = true;
            self->m_searchAnswer(*self);
            state->searchAsking = false;
        });
    }
}

BattleDecisions::~BattleDecisions() { m_state->owner = nullptr; }

bool BattleDecisions::IsBattleEnd() const {
    if (!m_condition) m_condition = m_context->GetAction<BattleConditionAction>();
    return m_condition && m_condition->IsBattleEnd();
}

template <class T>
void BattleDecisions::AddAsker(DecisionKind kind, T* action) {
    if (!action) return;
    if (!m_input) m_input = &action->BattleInputData();
    if (m_askerCount == m_askers.size()) return;
    m_askers[m_askerCount++] = {kind, action, action->BattleInputData().GetLayer(*action)};
    if (!m_askers[m_askerCount - 1].layer) m_allAskersRegistered = false;
}

const BattleDecisions::Asker* BattleDecisions::AskerOf(const BattleInputData::InputLayer* current) const {
    if (!current) return nullptr;
    if (current == m_lastCurrent) return m_lastAsker;
    const Asker* found = nullptr;
    for (std::size_t i = 0; i < m_askerCount && !found; ++i)
        if (m_askers[i].layer == current) found = &m_askers[i];
    m_lastCurrent = current;
    m_lastAsker = found;
    return found;
}

bool BattleDecisions::Accepting(const Asker& asker, const BattleInputData::InputLayer* current) const {
    // A registered layer is current exactly when it is the battle input's current layer.
    if (asker.layer) {
        if (current != asker.layer) return false;
    } else if (!m_input->ContainsCurrentExecuteLayer(*asker.handler)) {
        return false;
    }
    if (!asker.handler->IsInputAccepting()) return false;
    const auto* layer = asker.layer ? asker.layer : m_input->GetLayer(*asker.handler);
    return layer && !layer->IsInputSkip();
}

bool BattleDecisions::SearchAsking() const { return m_state->searchAsking && m_search && m_search->IsSearching(); }

DecisionKind BattleDecisions::Pending() const {
    // The search asks inside the rules' own step, even the step that decides the battle.
    if (SearchAsking()) return DecisionKind::DeckSearch;
    if (!m_input || !m_input->CurrentLayerType()) return DecisionKind::None;
    // The end of the battle is read only once a layer asks: it is the dearer test.
    const auto* current = m_input->CurrentLayer();
    if (m_allAskersRegistered) {
        const Asker* asker = AskerOf(current);
        return asker && Accepting(*asker, current) ? (IsBattleEnd() ? DecisionKind::None : asker->kind)
                                                   : DecisionKind::None;
    }
    for (std::size_t i = 0; i < m_askerCount; ++i)
        if (const Asker& asker = m_askers[i]; (!asker.layer || asker.layer == current) && Accepting(asker, current)) return IsBattleEnd() ? DecisionKind::None : asker.kind;
    return DecisionKind::None;
}

DecisionKind BattleDecisions::Pending(bool& ended) const {
    const DecisionKind kind = Pending();
    ended = (kind == DecisionKind::None || kind == DecisionKind::DeckSearch) && IsBattleEnd();
    return kind;
}

Engine::FrameWait BattleDecisions::DecisionWait(Engine::CancellationToken token, bool orTurnEnd) {
    // Without views the layers' answers land within the update, so the next decision is read after
    // it, in the same frame.
    const auto phase = m_input && m_input->DirectHandOff() ? Engine::FramePhase::LateUpdate : Engine::FramePhase::Update;
    return Engine::WaitUntil([this, orTurnEnd] { return DecisionReady(orTurnEnd); }, phase, std::move(token));
}

Engine::Task<> BattleDecisions::WaitDecisionAsync(Engine::CancellationToken token, bool orTurnEnd) {
    auto ready = DecisionWait(std::move(token), orTurnEnd);
    co_await ready;
}

bool BattleDecisions::DecisionReadyNow(const Engine::CancellationToken& token, bool orTurnEnd, Ready* ready) const {
    // The wait's own first test: its token, the owner the wait's task would adopt, the scheduler.
    if (token.IsCancellationRequested()) return false;
    if (const Engine::Lifetime* owner = Engine::Lifetime::Ambient(); owner && !owner->IsAlive())
        return false;
    if (Engine::FrameScheduler::Instance().IsResetting()) return false;
    if (orTurnEnd && !m_state->turnActive) return true;
    const DecisionKind kind = Pending();
    // The end is read once: nothing runs between the two answers.
    const bool ended = (kind == DecisionKind::None || kind == DecisionKind::DeckSearch) && IsBattleEnd();
    if (kind == DecisionKind::None && !ended) return false;
    if (ready) {
        ready->known = true;
        ready->pending = kind;
        ready->ended = ended;
    }
    return true;
}

void BattleDecisions::LegalMoves(std::vector<BattleMove>& moves, DecisionKind pending) const {
    moves.clear();
    auto add = [&moves](BattleMove::Kind kind) -> BattleMove& {
        moves.emplace_back();
        moves.back().kind = kind;
        return moves.back();
    };
    auto& hand = m_context->Hand();
    switch (pending) {
        case DecisionKind::None: return;
        case DecisionKind::Turn: {
            for (int i = 0; i < hand.Count(); ++i)
                if (Playable(hand[i])) add(BattleMove::Kind::Play).card = hand[i];
            for (int i = 0; i < m_context->SpecialCardList().Count(); ++i)
                if (SpecialUsable(*m_context, i)) add(BattleMove::Kind::UseSpecial).special = i;
            add(BattleMove::Kind::EndTurn);
            return;
        }
        case DecisionKind::Target: {
            auto* choice = m_context->GetAction<PlayerThinkingFieldAffectAction>();
            auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
            const bool shielded = choice && choice->AnyShieldingEnemy() && focus;
            for (const auto& enemy : m_context->FieldEnemies().AliveEnemies())
                if (!shielded || focus->FocusIndex == enemy->SpawnIndex())
                    add(BattleMove::Kind::Target).target = enemy.get();
            add(BattleMove::Kind::Target);
            add(BattleMove::Kind::Cancel);
            return;
        }
        case DecisionKind::HandChoice:
            for (int i = 0; i < hand.Count(); ++i)
                if (hand[i]) add(BattleMove::Kind::Choose).card = hand[i];
            return;
        case DecisionKind::DeckTopView: add(BattleMove::Kind::Close); return;
        case DecisionKind::SpecialRow:
            for (int i = 0; i < m_context->SpecialCardList().Count(); ++i)
                if (SpecialUsable(*m_context, i)) add(BattleMove::Kind::UseSpecial).special = i;
            add(BattleMove::Kind::Cancel);
            return;
        case DecisionKind::DeckSearch:
            for (const auto& card : m_context->Deck())
                if (card) add(BattleMove::Kind::Pick).cards.push_back(card);
            add(BattleMove::Kind::Pick);
            return;
    }
}

void BattleDecisions::PlayableHandIndices(std::vector<int>& indices) const {
    indices.clear();
    auto& hand = m_context->Hand();
    // Room for a full hand at once, rather than growing with the first hands of a battle.
    indices.reserve(static_cast<std::size_t>(std::max(hand.Count(), BattleParameter::k_playerMaxHandCount)));
    for (int i = 0; i < hand.Count(); ++i)
        if (Playable(hand[i])) indices.push_back(i);
}

bool BattleDecisions::Refuse(std::string* why, std::string reason) const {
    if (why) *why = std::move(reason);
    return false;
}

int BattleDecisions::HandFocusIndexOf(const BattleCardPtr& card) const {
    auto* focus = m_context->GetAction<PlayerFocusHandCardAction>();
    if (!focus || !card) return -1;
    // The hand's focus runs over the special cards first.
    focus->SetSpecialCards();
    const int specials = focus->SpecialCount();
    auto& hand = m_context->Hand();
    for (int i = 0; i < hand.Count(); ++i)
        if (hand[i] == card) return specials + i;
    return -1;
}

bool BattleDecisions::Submit(const BattleMove& move, DecisionKind pending, std::string* why) {
    if (pending == DecisionKind::None) return Refuse(why, "no decision is pending");
    using Kind = BattleMove::Kind;
    auto wrong = [&] {
        return Refuse(why, std::string("the move does not answer the pending ") + DecisionKindName(pending));
    };
    if (pending == DecisionKind::DeckSearch) {
        if (move.kind != Kind::Pick) return wrong();
        return m_search->Pick(move.cards, why);
    }
    // The layers hear the presses where the views' messages arrive.
    if (!m_thinking) return Refuse(why, "the battle has no player turn");
    auto& messages = m_thinking->BattleInputData().Broker();
    switch (pending) {
        case DecisionKind::Turn:
            if (move.kind == Kind::EndTurn) {
                UIInputMessage::TurnEnd::Submit::Publish(messages);
                return true;
            }
            if (move.kind == Kind::Play) {
                const int index = HandFocusIndexOf(move.card);
                if (index < 0) return Refuse(why, "the card is not in the hand");
                UIInputMessage::Card::Focus::Publish(messages, index, false);
                UIInputMessage::Card::Submit::Publish(messages);
                return true;
            }
            if (move.kind == Kind::UseSpecial) {
                if (!SpecialUsable(*m_context, move.special)) return Refuse(why, "the special card cannot be used");
                UIInputMessage::SpecialCardPanel::Submit::Publish(messages);
                return true;
            }
            return wrong();
        case DecisionKind::Target:
            if (move.kind == Kind::Cancel) {
                UIInputMessage::TokenStatus::Unfocus::Publish(messages);
                return true;
            }
            if (move.kind != Kind::Target) return wrong();
            if (!move.target) {
                UIInputMessage::TokenStatus::Attack::Publish(messages);
                return true;
            }
            {
                auto* choice = m_context->GetAction<PlayerThinkingFieldAffectAction>();
                auto* focus = m_context->GetAction<PlayerFocusFieldEnemyAction>();
                auto* enemy = MovedEnemyOf(*m_context, move.target);
                if (enemy && (enemy->IsDead() ||
                              (choice && choice->AnyShieldingEnemy() && focus && focus->FocusIndex != enemy->SpawnIndex())))
                    return Refuse(why, "enemy in slot " + std::to_string(enemy->SpawnIndex()) +
                                           (enemy->IsDead() ? " is dead" : " cannot be aimed at while another enemy shields"));
            }
            UIInputMessage::TokenStatus::Submit::Publish(messages, move.target);
            return true;
        case DecisionKind::HandChoice: {
            if (move.kind != Kind::Choose) return wrong();
            const int index = HandFocusIndexOf(move.card);
            if (index < 0) return Refuse(why, "the card is not in the hand");
            UIInputMessage::Card::Focus::Publish(messages, index, false);
            UIInputMessage::Card::Submit::Publish(messages);
            return true;
        }
        case DecisionKind::DeckTopView:
            if (move.kind != Kind::Close) return wrong();
            // As with the display's close button.
            UIInputMessage::BackArea::Submit::Publish(messages);
            return true;
        case DecisionKind::SpecialRow:
            if (move.kind == Kind::Cancel) {
                UIInputMessage::SpecialCardIcon::Unfocus::Publish(messages);
                return true;
            }
            if (move.kind != Kind::UseSpecial) return wrong();
            if (!SpecialUsable(*m_context, move.special)) return Refuse(why, "the special card cannot be used");
            UIInputMessage::SpecialCardIcon::Select::Publish(messages, move.special, true);
            UIInputMessage::SpecialCardIcon::Submit::Publish(messages);
            return true;
        case DecisionKind::DeckSearch:
        case DecisionKind::None: break;
    }
    return wrong();
}

}  // namespace Zelt::App::Battle
