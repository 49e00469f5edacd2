#pragma once
// A headless player: it plays the player's turns through the battle input, the way a person's presses
// and the views' pointer messages would (card focus and submit, target submit, hand choices, the
// turn-end button, the special-card row, closing the deck-top view, the deck search's pick), from a
// script of moves or from a policy. A move that cannot be made stops the
// script and is reported.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/flow/BattleCard.h"
#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
class CardDeckSearchMenuAction;
class PlayerThinkingHandAction;
}  // namespace Zelt::App::Battle
namespace Zelt::Engine {
class IGameRandom;
class MessageBroker;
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

private:
    struct Play {
        BattleCardPtr card;
        TokenOperator::Token* target = nullptr;  // none: the target choice's own default
    };

    Engine::Task<> PlayTurnAsync();
    // Empty when the card was played; otherwise why not.
    Engine::Task<std::string> PlayCardAsync(Play play, std::optional<std::size_t> moveIndex);
    // Empty when the special card was used; otherwise why not.
    Engine::Task<std::string> UseSpecialAsync(std::string id);
    std::string PrepareScriptedPlay(const ScriptedMove& move, Play& play) const;
    bool NextPolicyPlay(Play& play) const;
    void AnswerHandChoice();
    // The pick of an open deck search: the script's pick move, or the policy's (at random, or the
    // cards with the most damage); a script without a pick here takes nothing.
    void AnswerSearch(CardDeckSearchMenuAction& search);
    void EndTurnNow();
    Engine::Task<> WaitHandReadyAsync();
    bool HandReady() const;
    bool TargetChoiceReady() const;
    bool HandChoiceReady() const;
    bool DeckTopViewReady() const;
    bool SpecialChoiceReady() const;
    bool IsBattleEnd() const;
    // The battle input's broker, where the player's presses go.
    Engine::MessageBroker& Messages() const;
    int HandFocusIndexOf(const BattleCardPtr& card) const;
    void Fail(std::size_t index, std::string reason);

    BattleActionContext* m_context;
    PlayerThinkingHandAction* m_thinking = nullptr;
    std::vector<ScriptedMove> m_moves;
    Engine::IGameRandom* m_policy = nullptr;
    Policy m_policyKind = Policy::Random;
    std::size_t m_next = 0;
    std::size_t m_chooseCard = 0;
    bool m_turnActive = false;
    bool m_waiting = false;
    std::optional<int> m_failedIndex;
    std::string m_failureReason;
    long long m_decisions = 0;
};

}  // namespace Zelt::App::Battle
