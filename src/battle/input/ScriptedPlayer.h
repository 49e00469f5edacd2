#pragma once
// A headless player: it plays the player's turns through the battle's decisions (BattleDecisions):
// at each decision it makes one of the legal moves, from a script of moves or by a policy. A move
// that cannot be made stops the script and is reported.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "battle/input/BattleDecisions.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class CardDeckSearchMenuAction;
namespace TokenOperator {
class Enemy;
}
}  // namespace Zelt::App::Battle
namespace Zelt::Engine {
class IGameRandom;
}
namespace Zelt::App::Battle {

struct ScriptedMove {
    enum class Kind { Play, Choose, EndTurn, UseSpecial, Pick };
    Kind kind = Kind::EndTurn;
    std::string card;               // Play: the first card in hand with this ID; UseSpecial: the special card's ID
    std::optional<int> target;      // Play: the enemy's field slot
    std::vector<std::string> choose;  // Choose: the cards that answer the pending hand choices, one each;
                                      // Pick: the deck cards the open deck search takes
};

class ScriptedPlayer {
public:
    // How a player without a script decides.
    enum class Policy {
        // Uniformly among the playable cards and the turn's end, at a random living enemy.
        Random,
        // The playable card with the most damage (then the cheaper one, then the first in hand), at the
        // living enemy with the least health (then the lowest slot); the turn ends when nothing is playable.
        Greedy,
    };

    ScriptedPlayer(BattleActionContext& context, std::vector<ScriptedMove> moves)
        : m_context(&context), m_moves(std::move(moves)) {}
    // Every draw of the policy comes from the given stream.
    ScriptedPlayer(BattleActionContext& context, Engine::IGameRandom& policy, Policy kind = Policy::Random)
        : m_context(&context), m_policy(&policy), m_policyKind(kind) {}

    // Starts playing each player turn of the battle; the battle keeps the player alive.
    static void Install(const std::shared_ptr<ScriptedPlayer>& player);

    bool Failed() const { return m_failedIndex.has_value(); }
    int FailedIndex() const { return m_failedIndex.value_or(-1); }
    const std::string& FailureReason() const { return m_failureReason; }
    int NextMoveIndex() const { return static_cast<int>(m_next); }
    bool ScriptDone() const { return m_next >= m_moves.size(); }
    // The script is used up at a point where the player must act: the turn is left open.
    bool Waiting() const { return m_waiting; }
    // Cards played, choices answered and turns ended.
    long long Decisions() const { return m_decisions; }
    // The battle's decisions this player answers (after Install).
    BattleDecisions* Moves() const { return m_battle.get(); }
    // The cards the policy takes from this open deck search (none without a policy): a driver that
    // answers the search through its view enters the same pick there. The random policy draws anew.
    std::vector<BattleCardPtr> PolicySearchPick(const CardDeckSearchMenuAction& search);

private:
    struct Play {
        BattleCardPtr card;
        TokenOperator::Token* target = nullptr;  // none: the target choice's own default
    };

    // `keep` holds the player for as long as its turn runs.
    Engine::Task<> PlayTurnAsync(std::shared_ptr<ScriptedPlayer> keep);
    // A play's moves: the card at the turn, then its target (false with why when refused; the choice
    // is then backed out of).
    bool StartPlay(const Play& play);
    bool AimPlay(const Play& play, DecisionKind pending, std::string& why);
    // Clears the card a play waits on, however the play ends.
    struct PlayingScope {
        ScriptedPlayer& player;
        ~PlayingScope() { player.m_playing = nullptr; }
    };
    // Empty when the special card was used; otherwise why not.
    Engine::Task<std::string> UseSpecialAsync(std::string id);
    // Answers a decision that is not the turn's own (a choice, the deck top, a row left open).
    void AnswerSideDecision(DecisionKind kind);
    std::string PrepareScriptedPlay(const ScriptedMove& move, Play& play) const;
    bool NextPolicyPlay(Play& play);
    void AnswerHandChoice();
    // The pick of an open deck search: the script's pick move, or the policy's (at random, or the
    // cards with the most damage); a script without a pick here takes nothing.
    void AnswerSearch();
    // At the decision Pending() has just answered.
    bool SubmitNow(BattleMove::Kind kind, DecisionKind pending);
    void Fail(std::size_t index, std::string reason);

    BattleActionContext* m_context;
    std::unique_ptr<BattleDecisions> m_battle;
    // The legal moves of the decision at hand; kept to reuse its buffer.
    std::vector<BattleMove> m_legal;
    // The hand indices of the turn's playable cards.
    std::vector<int> m_playable;
    std::vector<TokenOperator::Enemy*> m_living;
    std::vector<ScriptedMove> m_moves;
    Engine::IGameRandom* m_policy = nullptr;
    Policy m_policyKind = Policy::Random;
    // The card a play waits on, and whether its use has ended.
    BattleCardPtr m_playing;
    bool m_playingUsed = false;
    std::size_t m_next = 0;
    std::size_t m_chooseCard = 0;
    bool m_turnActive = false;
    bool m_waiting = false;
    std::optional<int> m_failedIndex;
    std::string m_failureReason;
    long long m_decisions = 0;
};

}  // namespace Zelt::App::Battle
