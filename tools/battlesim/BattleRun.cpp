#include "BattleRun.h"

#include <algorithm>
#include <memory>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeBase.h"
#include "app/wipe/WipeManager.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleConditionAction.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/flow/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "battle/session/BattleSession.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Random.h"
#include "engine/text/EnumNames.h"
#include "battle/flow/StatusAffect.h"
#include "battle/flow/StatusAffectBase.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "master/records/MstMemoryManager.h"
#include "save/records/CardData.h"
#include "save/store/UserData.h"

namespace Zelt::Tools::BattleSim {

namespace App = Zelt::App;
using App::SceneManagement::SceneName;
using App::SceneManagement::SceneTransitionManager;

namespace {

// The scene changes of the harness need no presentation.
class InstantWipe final : public App::Wipe::WipeBase {
public:
    Engine::Task<> InTask(Engine::CancellationToken) override { co_return; }
    Engine::Task<> OutTask(Engine::CancellationToken) override { co_return; }
};

}  // namespace

void RegisterHarnessScenes() {
    App::Battle::RegisterBattleScene();
    if (!Engine::Stowage::Locate<Engine::Asset>(SceneTransitionManager::k_defaultWipeAddress)) {
        Engine::Stowage::RegisterTemplate(SceneTransitionManager::k_defaultWipeAddress,
                                          [](Engine::SceneNode& root) { root.AddComponent<InstantWipe>(); });
    }
    // Where a battle leaves to: empty scenes.
    for (const std::string& name : {SceneName::k_Map, SceneName::k_MapClear, SceneName::k_MapFailed, SceneName::k_Event}) {
        const std::string key = SceneTransitionManager::GetStowageKey(name);
        if (Engine::Stowage::Locate(key, "Scene")) continue;
        Engine::Scenes::Register(key, name, [name](Engine::Scene&) { Engine::SceneNode::Create(name + "Proc"); });
    }
}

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
    std::vector<std::string> cards = scenario.deck;
    if (cards.empty()) {
        const std::string deckID = "deck_" + scenario.style;
        for (const auto& row : App::Mst::MstMemoryManager::Deck()->All())
            if (row->DeckID().Str() == deckID) cards.push_back(row->CardID().Str());
    }
    for (const auto& id : cards) deck->CardDataList().Add(std::make_shared<App::Save::Parameter::CardData>(id));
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

void PrepareRunSaves(const Scenario& scenario) {
    auto& user = App::Save::UserData::Instance();
    auto run = MakeRunState(scenario);
    user.Map().SetData(run.map);
    user.Battle().SetData(run.battle);
    user.Deck().SetData(run.deck);
}

namespace {

Statuses StatusesOf(const App::Battle::TokenOperator::Token& token) {
    Statuses statuses;
    auto* container = token.Container();
    if (!container) return statuses;
    for (auto* affect : container->GetAllAffects()) {
        if (!affect || affect->IsRemoved() || !affect->Reference) continue;
        statuses.emplace_back(Engine::EnumName(affect->Type()), affect->EffectValueInt.Value());
    }
    return statuses;
}

std::vector<std::string> Ids(const App::Battle::BattleCardList& list) {
    std::vector<std::string> ids;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] && list[i]->MstCard()) ids.push_back(list[i]->MstCard()->ID().Str());
    return ids;
}

// Where each enemy stood: a killed enemy leaves its slot before the result.
using SlotMemory = std::vector<std::pair<const App::Battle::TokenOperator::Enemy*, int>>;

void RememberSlots(App::Battle::BattleActionContext& context, SlotMemory& slots) {
    auto& enemies = context.FieldEnemies();
    for (int slot = 0; slot < enemies.Count(); ++slot) {
        const auto* enemy = enemies[slot].get();
        if (!enemy) continue;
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
    RememberSlots(context, slots);
    auto& enemies = context.FieldEnemies();
    for (int slot = 0; slot < enemies.Count(); ++slot)
        if (const auto& enemy = enemies[slot]) report.enemies.push_back(EnemyRow(*enemy, slot));
    for (const auto& killed : enemies.KillEnemies()) {
        if (!killed) continue;
        bool onField = false;
        for (int slot = 0; slot < enemies.Count(); ++slot) onField = onField || enemies[slot] == killed;
        if (onField) continue;
        auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& seen) { return seen.first == killed.get(); });
        report.enemies.push_back(EnemyRow(*killed, it != slots.end() ? it->second : killed->SpawnIndex()));
    }
    std::stable_sort(report.enemies.begin(), report.enemies.end(),
                     [](const EnemyReport& a, const EnemyReport& b) { return a.slot < b.slot; });
    report.hand = Ids(context.Hand());
    report.draw = Ids(context.Deck());
    report.discard = Ids(context.Cemetery());
    report.exclude = Ids(context.Exclude());
    return report;
}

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

}  // namespace

RunResult RunScenario(Engine::HeadlessApplication& app, const Scenario& scenario, const RunOptions& options) {
    RunResult run;
    Engine::Random::SeedAll(scenario.seed);
    RegisterHarnessScenes();
    PrepareRunSaves(scenario);
    app.SetFastForward(options.fastForward);

    auto* manager = SceneTransitionManager::Instance();
    if (!manager) {
        auto& system = Engine::SceneNode::Create("!System");
        manager = &Engine::SceneNode::Create("SceneTransitionManager", &system).AddComponent<SceneTransitionManager>();
        Engine::SceneNode::Create("WipeManager", &system).AddComponent<App::Wipe::WipeManager>();
        app.StepFrames(1);
        manager->SetSystemSceneInitialized(true);
    }
    app.StepUntil([manager] { return !manager->IsLoading(); }, 100);

    std::shared_ptr<App::Battle::ScriptedPlayer> player;
    bool finished = false;
    SlotMemory slots;
    App::Battle::BattleActionContext* battle = nullptr;
    Engine::CancellationRegistration battleGone;
    Engine::CompositeDisposable subscriptions;
    App::Battle::BattleProc::SetContextHook([&](App::Battle::BattleActionContext& context) {
        battle = &context;
        battleGone = context.DestroyCancelToken.Register([&] { battle = nullptr; });
        using Policy = App::Battle::ScriptedPlayer::Policy;
        player = options.policy ? std::make_shared<App::Battle::ScriptedPlayer>(
                                      context, *options.policy, options.greedy ? Policy::Greedy : Policy::Random)
                                : std::make_shared<App::Battle::ScriptedPlayer>(context, Moves(scenario));
        App::Battle::ScriptedPlayer::Install(player);
        if (auto* result = context.GetAction<App::Battle::BattleResultAction>()) {
            // The state is taken once the battle is decided, before the result removes anything (the
            // killed enemies are still on the field, the piles as they were).
            subscriptions.Add(result->OnBeforeResultAsObservable().Subscribe(
                [&, ctx = &context](const App::Battle::BattleResultDataPtr& data) {
                    const bool win = data && data->BattleResultStatus == App::Battle::BattleResultStatus::GameClear;
                    run.report = Snapshot(*ctx, win ? "Win" : "Lose", slots);
                }));
            subscriptions.Add(result->OnAfterResultAsObservable().Subscribe(
                [&](const App::Battle::BattleResultDataPtr&) { finished = true; }));
        }
    });

    auto args = std::make_shared<App::SceneManagement::BattleArgs>();
    args->SetBattleStageID(scenario.battle);
    if (options.withoutArguments) {
        manager->Args().Remove(SceneName::k_Battle);
    } else {
        manager->Args().Set(SceneName::k_Battle, args);
    }
    manager->ChangeScene(SceneName::k_Battle);

    const long long skippedBefore = app.SkippedFrames();
    const bool done = app.StepUntil(
        [&] {
            if (battle && !finished) RememberSlots(*battle, slots);
            return finished || (player && (player->Failed() || player->Waiting()));
        },
        options.maxFrames);
    const bool waiting = !finished && player && !player->Failed() && player->Waiting() && battle;
    if (waiting) run.report = Snapshot(*battle, "Waiting", slots);
    run.frames = app.FramesRun();
    run.skippedFrames = app.SkippedFrames() - skippedBefore;
    if (player) run.decisions = player->Decisions();
    if (player && player->Failed()) {
        run.outcome = RunResult::Outcome::MoveFailed;
        run.failedMove = player->FailedIndex();
        run.message = "move " + std::to_string(player->FailedIndex()) + ": " + player->FailureReason();
    } else if (finished || waiting) {
        run.outcome = RunResult::Outcome::Finished;
    } else if (!player) {
        run.outcome = RunResult::Outcome::NotStarted;
        run.message = "the battle did not start";
    } else {
        run.outcome = RunResult::Outcome::FrameBound;
        run.message = "the battle ran past " + std::to_string(options.maxFrames) + " frames";
    }
    (void)done;
    if (waiting) {
        // The battle is left where it waits; the next run starts from the map.
        manager->ChangeScene(SceneName::k_Map);
    }
    if (finished || waiting) {
        // The result leaves for the next scene; the next battle may only start once the battle scene is gone.
        app.StepUntil([manager] { return !manager->IsLoading() && !Engine::Scenes::FindLoaded("Battle").IsValid(); },
                      options.maxFrames);
    }
    App::Battle::BattleProc::SetContextHook({});
    subscriptions.Dispose();
    return run;
}

struct SessionRun::State {
    std::unique_ptr<App::Battle::BattleSession> session;
    std::shared_ptr<App::Battle::ScriptedPlayer> player;
    Engine::CompositeDisposable subscriptions;
    SlotMemory slots;
    RunResult run;
    bool finished = false;
    bool started = false;
};

SessionRun::SessionRun(const Scenario& scenario, const RunOptions& options) : m_state(std::make_unique<State>()) {
    auto& state = *m_state;
    App::Battle::BattleSessionSetup setup;
    setup.battleID = scenario.battle;
    setup.run = MakeRunState(scenario);
    setup.seed = scenario.seed;
    state.session = std::make_unique<App::Battle::BattleSession>(std::move(setup));
    auto& session = *state.session;
    if (!session.Build()) {
        state.run.message = "the battle did not start: " + session.Error();
        return;
    }
    auto& context = *session.Context();
    session.ConnectViews();
    session.Prepare();
    using Policy = App::Battle::ScriptedPlayer::Policy;
    const Policy kind = options.greedy ? Policy::Greedy : Policy::Random;
    Engine::IGameRandom* policy = options.policy;
    if (!policy && options.sessionPolicy) policy = &context.Random(App::Battle::BattleStream::Policy);
    state.player = policy ? std::make_shared<App::Battle::ScriptedPlayer>(context, *policy, kind)
                          : std::make_shared<App::Battle::ScriptedPlayer>(context, Moves(scenario));
    App::Battle::ScriptedPlayer::Install(state.player);
    if (auto* result = context.GetAction<App::Battle::BattleResultAction>()) {
        // The state is taken once the battle is decided, before the result removes anything.
        state.subscriptions.Add(result->OnBeforeResultAsObservable().Subscribe(
            [&state, ctx = &context](const App::Battle::BattleResultDataPtr& data) {
                const bool win = data && data->BattleResultStatus == App::Battle::BattleResultStatus::GameClear;
                state.run.report = Snapshot(*ctx, win ? "Win" : "Lose", state.slots);
            }));
        state.subscriptions.Add(result->OnAfterResultAsObservable().Subscribe(
            [&state](const App::Battle::BattleResultDataPtr&) { state.finished = true; }));
    }
    state.started = session.Start();
    if (!state.started) state.run.message = "the battle did not start: " + session.Error();
}

SessionRun::~SessionRun() {
    m_state->subscriptions.Dispose();
    m_state->session.reset();
}

App::Battle::BattleSession& SessionRun::Session() const { return *m_state->session; }

bool SessionRun::Done() const {
    const auto& state = *m_state;
    if (!state.started) return true;
    if (!state.finished) RememberSlots(*state.session->Context(), m_state->slots);
    return state.finished || state.player->Failed() || state.player->Waiting();
}

RunResult SessionRun::Finish(const RunOptions& options) {
    auto& state = *m_state;
    RunResult run = state.run;
    if (!state.started) {
        run.outcome = RunResult::Outcome::NotStarted;
        return run;
    }
    auto& player = *state.player;
    const bool waiting = !state.finished && !player.Failed() && player.Waiting();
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
    state.subscriptions.Dispose();
    state.session->Close();
    return run;
}

RunResult RunSession(Engine::HeadlessApplication& app, const Scenario& scenario, const RunOptions& options) {
    Engine::Random::SeedAll(scenario.seed);
    app.SetFastForward(options.fastForward);
    const int framesBefore = app.FramesRun();
    const long long skippedBefore = app.SkippedFrames();
    RunResult run;
    {
        SessionRun battle(scenario, options);
        app.StepUntil([&] { return battle.Done(); }, options.maxFrames);
        run = battle.Finish(options);
        // The battle's tasks end with their cancellation before the context goes.
        app.StepFrames(1);
    }
    run.frames = app.FramesRun() - framesBefore;
    run.skippedFrames = app.SkippedFrames() - skippedBefore;
    return run;
}

}  // namespace Zelt::Tools::BattleSim
