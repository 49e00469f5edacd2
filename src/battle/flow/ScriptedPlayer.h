#pragma once
// A scripted player for headless battles until the battle input exists: it acts for the player at
// the player-turn hook, one scripted move after another, through the same card choice and card use
// as the player would. A move that cannot be made stops the script and is reported.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/task/Task.h"

namespace Zelt::App::Battle {

class BattleActionContext;
}
namespace Zelt::Engine {
class IGameRandom;
}
namespace Zelt::App::Battle {

struct ScriptedMove {
    enum class Kind { Play, Choose, EndTurn };
    Kind kind = Kind::EndTurn;
    std::string card;               // Play: the first card in hand with this ID
    std::optional<int> target;      // Play: the enemy's field slot
    std::vector<std::string> choose;  // Choose: the cards that answer the pending choice
};

class ScriptedPlayer {
public:
    ScriptedPlayer(BattleActionContext& context, std::vector<ScriptedMove> moves)
        : m_context(&context), m_moves(std::move(moves)) {}
    // A player without a script: each decision picks uniformly among the playable cards in hand and
    // the turn's end, aiming at a random living enemy; every draw comes from the given stream.
    ScriptedPlayer(BattleActionContext& context, Engine::IGameRandom& policy) : m_context(&context), m_policy(&policy) {}

    // Installs the player's part of the turn on the player-turn hook; the hook keeps the player alive
    // as long as the battle lasts.
    static void Install(const std::shared_ptr<ScriptedPlayer>& player);

    // Runs the moves up to the next turn end (or to the end of the script: then the turn just ends).
    Engine::Task<> PlayTurnAsync();

    bool Failed() const { return m_failedIndex.has_value(); }
    int FailedIndex() const { return m_failedIndex.value_or(-1); }
    const std::string& FailureReason() const { return m_failureReason; }
    int NextMoveIndex() const { return static_cast<int>(m_next); }
    bool ScriptDone() const { return m_next >= m_moves.size(); }
    // Cards played, choices answered and turns ended.
    long long Decisions() const { return m_decisions; }

private:
    // Empty when the move was made; otherwise why not.
    Engine::Task<std::string> PlayCardAsync(const ScriptedMove& move);
    void Fail(std::size_t index, std::string reason);
    Engine::Task<> PlayRandomTurnAsync();

    BattleActionContext* m_context;
    std::vector<ScriptedMove> m_moves;
    Engine::IGameRandom* m_policy = nullptr;
    std::size_t m_next = 0;
    std::optional<int> m_failedIndex;
    std::string m_failureReason;
    long long m_decisions = 0;
};

}  // namespace Zelt::App::Battle
