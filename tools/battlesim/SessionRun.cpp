/*
 * Runs one battle at a time on a BattleSession, without the scene shell. Play seeds the random
 * streams and constructs a SessionRun, which builds the saves, opens the session, installs the
 * scripted player and starts the battle. It then steps frames until Done, and Finish turns the end
 * state into a RunResult and closes the session. Result callbacks and SlotMemory fill the shared
 * State along the way, because enemies can leave the field before the report is made. RunSession
 * makes a session per battle, while BattleRunner keeps one and resets it.
 */
#include "SessionRun.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/input/ScriptedPlayer.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
#include "battle/session/BattleSession.h"
#include "battle/session/RunBattle.h"
#include "battle/view/HeadlessViewSet.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "engine/scene/HeadlessFrames.h"
#include "engine/runtime/Random.h"
#include "engine/text/EnumNames.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/CardData.h"

namespace Zelt::Tools::BattleSim {

namespace App = Zelt::App;

// Builds fresh save objects on each call, so no state passes from one battle to the next through
// them. Without a partnerHp in the scenario, SetHP is not called. The master data must be loaded,
// as costumes and starting decks are read from it.
App::Battle::BattleRunState MakeRunState(const Scenario& scenario) {
    App::Battle::BattleRunState run;
    auto map = std::make_shared<App::Save::Parameter::MapParameter>();
    map->SetStyleID(scenario.style);
    // The run starts with a costume; the content's first one serves.
    for (const auto& costume : App::Mst::MstMemoryManager::Costume()->All()) {
        map->SetCostumeID(costume->ID().Str());
        break;
    }
    if (scenario.partnerHp) map->SetHP(*scenario.partnerHp);
    run.map = map;
    run.battle = std::make_shared<App::Save::Parameter::BattleParameter>();
    run.player = std::make_shared<App::Save::Parameter::PlayerParameter>();
    auto deck = std::make_shared<App::Save::Parameter::DeckParameter>();
    auto add = [&deck](std::string id) {
        deck->CardDataList().Add(std::make_shared<App::Save::Parameter::CardData>(std::move(id)));
    };
    if (!scenario.deck.empty()) {
        for (const auto& id : scenario.deck) add(id);
    } else {
        for (auto& id : StartingDeck(scenario.style)) add(std::move(id));
    }
    // Unshuffled, a deck of A, B, C is stored as C, B, A, so that A is drawn first.
    if (scenario.shuffle) {
        deck->CardDataListShuffle();
    } else {
        // The battle draws from the end of the pile it builds from this list: reversed, the saved
        // deck's first card comes first.
        for (int i = deck->CardDataList().Count() - 1; i >= 0; --i)
            deck->ShuffledCardDataList().Add(deck->CardDataList()[i]);
    }
    run.deck = deck;
    for (const auto& id : scenario.charms) map->TryAddCharm(id);
    return run;
}

// The deck ID is the style ID behind "deck_": style "x" takes the rows of "deck_x", in table
// order, one card per row. A style without rows gives an empty list, not an error.
std::vector<std::string> StartingDeck(const std::string& style) {
    std::vector<std::string> ids;
    const std::string deckID = "deck_" + style;
    for (const auto& row : App::Mst::MstMemoryManager::Deck()->All())
        if (row->DeckID().View() == deckID) ids.push_back(row->CardID().Str());
    return ids;
}

namespace Detail {

Statuses StatusesOf(const App::Battle::TokenOperator::Token& token) {
    Statuses statuses;
    auto* container = token.Container();
    if (!container) return statuses;
    for (auto* affect : container->GetAllAffects()) {
        // Affects already marked as removed can still be in the container, so they are filtered
        // here, as are those whose Reference is not set.
        if (!affect || affect->IsRemoved() || !affect->Reference) continue;
        statuses.emplace_back(Engine::EnumName(affect->Type()), affect->EffectValueInt.Value());
    }
    return statuses;
}

// Slots without a card or without a master row are left out, so the list can be shorter than the
// pile.
std::vector<std::string> Ids(const App::Battle::BattleCardList& list) {
    std::vector<std::string> ids;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] && list[i]->MstCard()) ids.push_back(list[i]->MstCard()->ID().Str());
    return ids;
}


// Keeps the last field slot in which each enemy was seen. It runs again and again during a battle,
// so it first compares the field's pointers with those of the previous call and returns when
// nothing moved.
void RememberSlots(App::Battle::BattleActionContext& context, SlotMemory& memory) {
    auto& enemies = context.FieldEnemies();
    const int count = enemies.Count();
    if (static_cast<int>(memory.field.size()) == count &&
        std::equal(enemies.begin(), enemies.end(), memory.field.begin(),
                   [](const auto& enemy, const auto* seen) { return enemy.get() == seen; }))
        return;
    memory.field.resize(static_cast<std::size_t>(count));
    auto& slots = memory.lastSlot;
    for (int slot = 0; slot < count; ++slot) {
        const auto* enemy = enemies[slot].get();
        memory.field[slot] = enemy;
        // An emptied slot leaves lastSlot alone. An enemy last seen in slot 2 keeps that 2 after
        // it has gone from the field, which is what Snapshot needs for killed enemies.
        if (!enemy) continue;
        // Enemies are known by address, and the pointers are compared but not followed here. One
        // that changed its slot gets its entry updated, so there is one entry per enemy.
        auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& seen) { return seen.first == enemy; });
        if (it == slots.end())
            slots.emplace_back(enemy, slot);
        else
            it->second = slot;
    }
}

EnemyReport EnemyRow(const App::Battle::TokenOperator::Enemy& enemy, int slot) {
    EnemyReport row;
    row.slot = slot;
    row.id = enemy.MstEnemy() ? enemy.MstEnemy()->ID().Str() : std::string();
    row.hp = enemy.Health().CurrentValue();
    row.maxHp = enemy.Health().Max();
    row.alive = !enemy.IsDead();
    row.statuses = StatusesOf(enemy);
    return row;
}

// Copies the battle's state into plain values, so the report stays usable after the session
// closes. The context must still be open. Without a partner the turn, money and partner fields
// keep their zeros.
BattleReport Snapshot(App::Battle::BattleActionContext& context, const char* result, SlotMemory& slots) {
    BattleReport report;
    report.result = result;
    report.energy = context.Energy().CurrentCount();
    if (auto* partner = context.Partner()) {
        report.turn = partner->ExecuteActionCount();
        report.money = partner->Money().TotalCoin();
        report.partnerHp = partner->Health().CurrentValue();
        report.partnerMaxHp = partner->Health().Max();
        report.partnerStatuses = StatusesOf(*partner);
    }
    // Brings the memory up to date before the killed enemies are looked up in it.
    RememberSlots(context, slots);
    auto& enemies = context.FieldEnemies();
    for (int slot = 0; slot < enemies.Count(); ++slot)
        if (const auto& enemy = enemies[slot]) report.enemies.push_back(EnemyRow(*enemy, slot));
    for (const auto& killed : enemies.KillEnemies()) {
        if (!killed) continue;
        // A killed enemy can still stand on the field, where the loop above has already reported
        // it; this keeps it from being listed twice.
        bool onField = false;
        for (int slot = 0; slot < enemies.Count(); ++slot) onField = onField || enemies[slot] == killed;
        if (onField) continue;
        const auto& seen = slots.lastSlot;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& last) { return last.first == killed.get(); });
        // An enemy that was never seen on the field is listed under its spawn index.
        report.enemies.push_back(EnemyRow(*killed, it != seen.end() ? it->second : killed->SpawnIndex()));
    }
    // Stable, because several enemies can share a slot: if one was killed in slot 1 and another
    // stands there now, the one on the field was added first and stays first.
    std::stable_sort(report.enemies.begin(), report.enemies.end(),
                     [](const EnemyReport& a, const EnemyReport& b) { return a.slot < b.slot; });
    report.hand = Ids(context.Hand());
    report.draw = Ids(context.Deck());
    report.discard = Ids(context.Cemetery());
    report.exclude = Ids(context.Exclude());
    return report;
}

// Translates the moves one for one and in order, so the index of a failed move matches the
// scenario's "moves" list.
std::vector<App::Battle::ScriptedMove> Moves(const Scenario& scenario) {
    std::vector<App::Battle::ScriptedMove> moves;
    for (const auto& move : scenario.moves) {
        App::Battle::ScriptedMove m;
        m.kind = move.kind == Move::Kind::Play     ? App::Battle::ScriptedMove::Kind::Play
                 : move.kind == Move::Kind::Choose ? App::Battle::ScriptedMove::Kind::Choose
                 : move.kind == Move::Kind::Pick   ? App::Battle::ScriptedMove::Kind::Pick
                                                   : App::Battle::ScriptedMove::Kind::EndTurn;
        m.card = move.card;
        m.target = move.target;
        m.choose = move.choose;
        moves.push_back(std::move(m));
    }
    return moves;
}

}  // namespace Detail

using namespace Detail;

// Lives on the heap behind m_state, so the address that the result callbacks capture stays the
// same for the whole run.
struct SessionRun::State {
    // Set when the run made the session itself.
    std::unique_ptr<App::Battle::BattleSession> own;
    // The session in use: either own or the caller's, which must then outlive this run.
    App::Battle::BattleSession* session = nullptr;
    std::shared_ptr<App::Battle::ScriptedPlayer> player;
    Engine::CompositeDisposable subscriptions;
    SlotMemory slots;
    RunResult run;
    // Set by the after-result callback. It stays false when the player only waits, fails or runs
    // out of frames.
    bool finished = false;
    // False until Start succeeds. Until then the player may be null, so Done and Finish test this
    // first.
    bool started = false;
    bool fullReport = true;
};

namespace {

// A battle on its own: a fresh battle slot, and the session's own streams from the scenario's seed.
App::Battle::BattleSessionSetup SetupFor(const Scenario& scenario, const RunOptions& options) {
    // With runStreams the setup gets no seed of its own; otherwise the scenario's seed goes in
    // with it.
    App::SceneManagement::BattleArgs args;
    args.SetBattleStageID(scenario.battle);
    return options.runStreams
               ? App::Battle::RunBattleSetup(args, MakeRunState(scenario))
               : App::Battle::RunBattleSetup(args, MakeRunState(scenario), scenario.seed, nullptr, nullptr);
}

}  // namespace

SessionRun::SessionRun(const Scenario& scenario, const RunOptions& options) : m_state(std::make_unique<State>()) {
    m_state->own = std::make_unique<App::Battle::BattleSession>(SetupFor(scenario, options));
    m_state->session = m_state->own.get();
    Open(scenario, options);
}

SessionRun::SessionRun(const Scenario& scenario, const RunOptions& options, App::Battle::BattleSession& reused)
    : m_state(std::make_unique<State>()) {
    // Reset comes before Open, which builds the battle from the setup that the session holds.
    reused.Reset(SetupFor(scenario, options));
    m_state->session = &reused;
    Open(scenario, options);
}

// The order matters: Build makes the context, which the views, the player and the callbacks need,
// and Start comes last. If Build or Start fails, the reason goes into the message and started
// stays false, so Done is true at once and Finish reports NotStarted.
void SessionRun::Open(const Scenario& scenario, const RunOptions& options) {
    auto& state = *m_state;
    state.fullReport = options.fullReport;
    auto& session = *state.session;
    if (!session.Build()) {
        state.run.message = "the battle did not start: " + session.Error();
        return;
    }
    auto& context = *session.Context();
    if (options.viewDelaySec > 0.0f) {
        App::Battle::View::HeadlessViewSet::Options views;
        views.completeDelaySec = options.viewDelaySec;
        session.ConnectViews({std::make_shared<App::Battle::View::HeadlessViewSet>(views)});
    } else {
        session.ConnectViews();
    }
    session.Prepare();
    using Policy = App::Battle::ScriptedPlayer::Policy;
    const Policy kind = options.greedy ? Policy::Greedy : Policy::Random;
    // Three sources of decisions, in this order: the caller's policy stream, the session's own
    // Policy stream, and the scenario's moves. With either stream the scripted moves are not used,
    // and greedy has an effect only then.
    Engine::IGameRandom* policy = options.policy;
    if (!policy && options.sessionPolicy) policy = &context.Random(App::Battle::BattleStream::Policy);
    state.player = policy ? std::make_shared<App::Battle::ScriptedPlayer>(context, *policy, kind)
                          : std::make_shared<App::Battle::ScriptedPlayer>(context, Moves(scenario));
    App::Battle::ScriptedPlayer::Install(state.player);
    if (options.onBattle) options.onBattle(context);
    if (auto* result = context.GetAction<App::Battle::BattleResultAction>()) {
        // The state is taken once the battle is decided, before the result removes anything.
        state.subscriptions.Add(result->OnBeforeResultAsObservable().Subscribe(
            [&state, ctx = &context](const App::Battle::BattleResultDataPtr& data) {
                const bool win = data && data->BattleResultStatus == App::Battle::BattleResultStatus::GameClear;
                if (state.fullReport) {
                    state.run.report = Snapshot(*ctx, win ? "Win" : "Lose", state.slots);
                } else {
                    // The short report holds only the result and the turn, sparing the card and
                    // status lists when many battles run.
                    state.run.report.result = win ? "Win" : "Lose";
                    if (auto* partner = ctx->Partner()) state.run.report.turn = partner->ExecuteActionCount();
                }
            }));
        state.subscriptions.Add(result->OnAfterResultAsObservable().Subscribe(
            [&state](const App::Battle::BattleResultDataPtr&) { state.finished = true; }));
    }
    // Starts after the callbacks are in place, so a result raised inside Start is not missed.
    state.started = session.Start();
    if (!state.started) state.run.message = "the battle did not start: " + session.Error();
}

// The callbacks hold references to State and the context, so they go before the session does. A
// reused session is left to its owner.
SessionRun::~SessionRun() {
    m_state->subscriptions.Dispose();
    m_state->own.reset();
}

App::Battle::BattleSession& SessionRun::Session() const { return *m_state->session; }

long long SessionRun::Decisions() const { return m_state->player ? m_state->player->Decisions() : 0; }

// More than a query: while the battle runs with a full report, each call also records the enemies'
// slots. It has to be called between frames, or an enemy could move and die without its last slot
// being known.
bool SessionRun::Done() const {
    const auto& state = *m_state;
    if (!state.started) return true;
    if (!state.finished && state.fullReport) RememberSlots(*state.session->Context(), m_state->slots);
    return state.finished || state.player->Failed() || state.player->Waiting();
}

// Call it once, after stepping ends: it moves the stored result out and closes the session. A
// failed move outranks a finished battle, and if neither holds and the player is not waiting, the
// frame limit was reached.
RunResult SessionRun::Finish(const RunOptions& options) {
    auto& state = *m_state;
    RunResult run = std::move(state.run);
    if (!state.started) {
        run.outcome = RunResult::Outcome::NotStarted;
        return run;
    }
    auto& player = *state.player;
    const bool waiting = !state.finished && !player.Failed() && player.Waiting();
    // Taken before Close, while the context is there. A script that ran out of moves counts as
    // Finished with the result "Waiting", and gets the full state even when fullReport is off.
    if (waiting) run.report = Snapshot(*state.session->Context(), "Waiting", state.slots);
    run.decisions = player.Decisions();
    if (player.Failed()) {
        run.outcome = RunResult::Outcome::MoveFailed;
        run.failedMove = player.FailedIndex();
        run.message = "move " + std::to_string(player.FailedIndex()) + ": " + player.FailureReason();
    } else if (state.finished || waiting) {
        run.outcome = RunResult::Outcome::Finished;
    } else {
        run.outcome = RunResult::Outcome::FrameBound;
        run.message = "the battle ran past " + std::to_string(options.maxFrames) + " frames";
    }
    // Disposed first, so that nothing raised while closing can still write to the state.
    state.subscriptions.Dispose();
    state.session->Close();
    return run;
}

namespace {

RunResult Play(Engine::HeadlessFrames& frames, const Scenario& scenario, const RunOptions& options,
               App::Battle::BattleSession* reused) {
    // Seeds before the SessionRun exists, because its constructor already builds the saves and
    // starts the battle.
    Engine::Random::SeedAll(scenario.seed);
    frames.SetFastForward(options.fastForward);
    // The counters run on across battles, so the difference is this battle's share: 500 before and
    // 741 after gives 241 frames, the closing frame included.
    const int framesBefore = frames.FramesRun();
    const long long skippedBefore = frames.SkippedFrames();
    RunResult run;
    {
        // The optional lets one variable be built by either constructor. The inner scope ends the
        // run, and any session it owns, before the function returns.
        std::optional<SessionRun> battle;
        if (reused)
            battle.emplace(scenario, options, *reused);
        else
            battle.emplace(scenario, options);
        // Stops at maxFrames even if the battle goes on; Finish works out from the state which of
        // the two happened.
        frames.StepUntil([&] { return battle->Done(); }, options.maxFrames);
        run = battle->Finish(options);
        // The battle's tasks end with their cancellation before the context goes.
        frames.StepFrames(1);
    }
    run.frames = frames.FramesRun() - framesBefore;
    run.skippedFrames = frames.SkippedFrames() - skippedBefore;
    return run;
}

}  // namespace

RunResult RunSession(Engine::HeadlessFrames& frames, const Scenario& scenario, const RunOptions& options) {
    return Play(frames, scenario, options, nullptr);
}

BattleRunner::BattleRunner() = default;
BattleRunner::~BattleRunner() = default;

// Battles on one runner must follow each other, as each reset replaces what the shared session
// holds.
RunResult BattleRunner::Run(Engine::HeadlessFrames& frames, const Scenario& scenario, const RunOptions& options) {
    // Every battle, the first too, is set on the session by a reset.
    if (!m_session) m_session = std::make_unique<App::Battle::BattleSession>(App::Battle::BattleSessionSetup{});
    return Play(frames, scenario, options, m_session.get());
}

}  // namespace Zelt::Tools::BattleSim
