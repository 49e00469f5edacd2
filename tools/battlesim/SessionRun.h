#pragma once
// One scripted battle as a battle session of its own, headless: the run state made from the scenario,
// the scripted player (or a policy) at the player-turn hook, the end state taken when the battle is
// decided. Needs no scene, no wipe and no save store.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Report.h"
#include "Scenario.h"
#include "battle/flow/BattleRunState.h"

namespace Zelt::Engine {
class HeadlessFrames;
class IGameRandom;
}

namespace Zelt::App::Battle {
class BattleActionContext;
class BattleSession;
struct ScriptedMove;
namespace TokenOperator {
class Enemy;
}
}  // namespace Zelt::App::Battle

namespace Zelt::Tools::BattleSim {

struct RunOptions {
    bool fastForward = true;
    int maxFrames = 200000;  // a battle past this many frames is stopped as an error
    // Set: the player plays at random from this stream and the scenario's moves are ignored.
    Engine::IGameRandom* policy = nullptr;
    // With a policy stream: the greedy player instead of the random one.
    bool greedy = false;
    // Opens the scene with no battle arguments (the scene must refuse such a start).
    bool withoutArguments = false;
    // Without a policy stream: the player plays at random (or greedily) from the battle's own policy
    // stream, seeded from the scenario's seed, so that each battle replays alone.
    bool sessionPolicy = false;
    // A session's headless views complete each hand-off this long after it (scaled game time) rather
    // than inside it, as real views do.
    float viewDelaySec = 0.0f;
    // The battle deals from the process's run streams (a run's node), not streams of its own.
    bool runStreams = false;
    // Called with the battle's context before it starts (observers subscribe here).
    std::function<void(App::Battle::BattleActionContext&)> onBattle;
    // False: the end state holds only the result and the turn (nothing prints the rest), so the
    // battle neither remembers slots nor lists piles.
    bool fullReport = true;
};

struct RunResult {
    enum class Outcome { Finished, MoveFailed, FrameBound, NotStarted };
    Outcome outcome = Outcome::NotStarted;
    BattleReport report;
    int failedMove = -1;
    std::string message;
    long long decisions = 0;
    int frames = 0;
    long long skippedFrames = 0;  // of frames, those fast-forward let pass without running them
};

// The run state for the scenario, held by nobody else: the map (style, partner HP, equipped charms), an
// empty battle slot and the deck (the style's starting deck when the scenario has none), shuffled
// unless it says not.
App::Battle::BattleRunState MakeRunState(const Scenario& scenario);
// The card IDs of the style's starting deck, in the master data's order: what a scenario without a
// deck plays. A caller that plays many battles of one style looks them up once.
std::vector<std::string> StartingDeck(const std::string& style);

// One scripted battle as a session of its own, opened and started at once; the caller steps the
// application until Done(). Several may run side by side.
class SessionRun {
public:
    SessionRun(const Scenario& scenario, const RunOptions& options);
    // The battle on a session that played another before: the session is reset for it, and the
    // caller keeps it (it outlives this run).
    SessionRun(const Scenario& scenario, const RunOptions& options, App::Battle::BattleSession& reused);
    ~SessionRun();
    SessionRun(const SessionRun&) = delete;
    SessionRun& operator=(const SessionRun&) = delete;

    // Decided, stopped at a failed move, or waiting for a move the script does not have.
    bool Done() const;
    // The player's decisions so far.
    long long Decisions() const;
    // The end state and the outcome; the battle's tasks are cancelled.
    RunResult Finish(const RunOptions& options);
    App::Battle::BattleSession& Session() const;

private:
    void Open(const Scenario& scenario, const RunOptions& options);

    struct State;
    std::unique_ptr<State> m_state;
};

// One scripted battle as a session of its own: no scene, no wipe, no save store. The master data must
// be loaded.
RunResult RunSession(Engine::HeadlessFrames& frames, const Scenario& scenario, const RunOptions& options);

// Consecutive battles on one battle session: every battle after the first resets the session the
// last one left instead of making a new one, and plays as it would on a session of its own.
class BattleRunner {
public:
    BattleRunner();
    ~BattleRunner();
    BattleRunner(const BattleRunner&) = delete;
    BattleRunner& operator=(const BattleRunner&) = delete;

    // As RunSession.
    RunResult Run(Engine::HeadlessFrames& frames, const Scenario& scenario, const RunOptions& options);
    // The session the battles play on (made by the first Run).
    App::Battle::BattleSession& Session() const { return *m_session; }

private:
    std::unique_ptr<App::Battle::BattleSession> m_session;
};

// The end-state helpers both runners share.
namespace Detail {
// Where each enemy stood: a killed enemy leaves its slot before the result.
struct SlotMemory {
    std::vector<std::pair<const App::Battle::TokenOperator::Enemy*, int>> lastSlot;
    // The field as last remembered: a frame that leaves it as it was has nothing to add.
    std::vector<const App::Battle::TokenOperator::Enemy*> field;
};
void RememberSlots(App::Battle::BattleActionContext& context, SlotMemory& slots);
BattleReport Snapshot(App::Battle::BattleActionContext& context, const char* result, SlotMemory& slots);
std::vector<App::Battle::ScriptedMove> Moves(const Scenario& scenario);
}  // namespace Detail

}  // namespace Zelt::Tools::BattleSim
