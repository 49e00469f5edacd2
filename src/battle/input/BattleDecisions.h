#pragma once
// The player's decisions as moves: which decision the battle waits on, the legal moves there, and one
// call that makes a move. A move goes into the battle input exactly as the views' presses would, so a
// battle played through moves and one played by hand run the same rules.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/input/BattleInputData.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class BattleConditionAction;
class CardDeckSearchMenuAction;
class PlayerThinkingHandAction;
namespace TokenOperator {
class Token;
}

// The decision the battle waits on, in the order a move answers them when several are open.
enum class DecisionKind {
    None,
    Target,       // the enemy a played card aims at
    HandChoice,   // a hand card for a card's choice (select or discard)
    DeckTopView,  // the deck top shown: closed
    SpecialRow,   // the special-card row: a card of it, or back out
    DeckSearch,   // the deck search's pick (only while the search asks)
    Turn,         // the turn: play a hand card, open the special-card row, or end the turn
};

struct BattleMove {
    enum class Kind {
        Play,        // Turn: the hand card
        UseSpecial,  // Turn: open the row meaning this card; SpecialRow: use it
        EndTurn,     // Turn
        Target,      // Target: the enemy, or none for the choice's own default
        Cancel,      // Target, SpecialRow: back out
        Choose,      // HandChoice: the hand card
        Close,       // DeckTopView
        Pick,        // DeckSearch: up to the search's count of distinct listed cards (none takes nothing)
    };
    Kind kind = Kind::EndTurn;
    BattleCardPtr card;                      // Play, Choose
    TokenOperator::Token* target = nullptr;  // Target
    int special = -1;                        // UseSpecial: the index in the special-card list
    std::vector<BattleCardPtr> cards;        // Pick
};

const char* DecisionKindName(DecisionKind kind);

class BattleDecisions {
public:
    explicit BattleDecisions(BattleActionContext& context);
    ~BattleDecisions();
    BattleDecisions(const BattleDecisions&) = delete;
    BattleDecisions& operator=(const BattleDecisions&) = delete;

    // What the battle waits on now (None while it runs or after its end).
    DecisionKind Pending() const;
    // The legal moves of the pending decision, into moves (cleared first; its buffer is reused). A
    // deck search lists each candidate as a one-card pick, and an empty pick.
    void LegalMoves(std::vector<BattleMove>& moves) const { LegalMoves(moves, Pending()); }
    // The same for the decision Pending() has just answered, with no battle step since.
    void LegalMoves(std::vector<BattleMove>& moves, DecisionKind pending) const;
    // The hand indices of the cards the turn's Play moves name, in hand order: the Play moves of
    // LegalMoves(moves, DecisionKind::Turn) without building them. Into indices (cleared first).
    void PlayableHandIndices(std::vector<int>& indices) const;
    // Makes the move at the pending decision; false with why when it is not legal there. The battle
    // takes it on from there: the next decision comes once the battle waits again.
    bool Submit(const BattleMove& move, std::string* why = nullptr) { return Submit(move, Pending(), why); }
    // The same at the decision Pending() has just answered, with no battle step since.
    bool Submit(const BattleMove& move, DecisionKind pending, std::string* why = nullptr);
    // Completes once a decision is pending or the battle is decided; with orTurnEnd also once no turn
    // is active (a player playing one turn stops there).
    Engine::Task<> WaitDecisionAsync(Engine::CancellationToken token, bool orTurnEnd = false);
    // The frame wait WaitDecisionAsync awaits, for a caller that awaits it in its own task.
    Engine::FrameWait DecisionWait(Engine::CancellationToken token, bool orTurnEnd = false);
    // True when WaitDecisionAsync, awaited here and now, would complete at once without an error: a
    // caller that asks first spends no task on a decision that is already there. When the answer came
    // from the pending decision, `ready` (if given) holds what Pending(ended) would answer now.
    struct Ready {
        bool known = false;
        DecisionKind pending = DecisionKind::None;
        bool ended = false;
    };
    bool DecisionReadyNow(const Engine::CancellationToken& token, bool orTurnEnd = false, Ready* ready = nullptr) const;
    bool IsBattleEnd() const;
    // Pending() and IsBattleEnd() at once: a decision a layer asks has passed the end test already.
    DecisionKind Pending(bool& ended) const;
    // True when no view owns the battle's input hand-offs: nothing waits for a frame between decisions.
    bool Direct() const { return m_input && m_input->DirectHandOff(); }
    // True from a turn's start to its end.
    bool TurnActive() const { return m_state->turnActive; }

    // The deck search asks this while its view left it without a pick: Pending() is DeckSearch and a
    // Pick is legal for the duration of the call.
    using SearchAnswer = std::function<void(BattleDecisions&)>;
    void SetSearchAnswer(SearchAnswer answer) { m_searchAnswer = std::move(answer); }
    CardDeckSearchMenuAction* OpenSearch() const { return m_search; }

    PlayerThinkingHandAction* Thinking() const { return m_thinking; }
    BattleActionContext& Context() const { return *m_context; }

private:
    bool DecisionReady(bool orTurnEnd) const {
        return (orTurnEnd && !m_state->turnActive) || Pending() != DecisionKind::None || IsBattleEnd();
    }
    bool SearchAsking() const;
    int HandFocusIndexOf(const BattleCardPtr& card) const;
    bool Refuse(std::string* why, std::string reason) const;

    // What the battle's subscriptions write; shared, since the battle may outlive this object.
    struct State {
        BattleDecisions* owner = nullptr;
        bool turnActive = false;
        bool searchAsking = false;
    };

    // A decision's input layer: the action that waits there and its registered layer.
    struct Asker {
        DecisionKind kind = DecisionKind::None;
        const InputLayer::IInputLayerHandler* handler = nullptr;
        const BattleInputData::InputLayer* layer = nullptr;
    };
    template <class T>
    void AddAsker(DecisionKind kind, T* action);
    bool Accepting(const Asker& asker, const BattleInputData::InputLayer* current) const;
    // The asker of the current layer when every asker has its layer registered (no other asker can
    // be ready then); the last one found is kept, as askers and layers never change.
    const Asker* AskerOf(const BattleInputData::InputLayer* current) const;

    BattleActionContext* m_context;
    // Looked up until found: a registered action is never removed.
    mutable BattleConditionAction* m_condition = nullptr;
    BattleInputData* m_input = nullptr;
    std::array<Asker, 6> m_askers{};
    std::size_t m_askerCount = 0;
    bool m_allAskersRegistered = true;
    mutable const BattleInputData::InputLayer* m_lastCurrent = nullptr;
    mutable const Asker* m_lastAsker = nullptr;
    PlayerThinkingHandAction* m_thinking = nullptr;
    CardDeckSearchMenuAction* m_search = nullptr;
    std::shared_ptr<State> m_state;
    SearchAnswer m_searchAnswer;
};

}  // namespace Zelt::App::Battle
