/*
 * Plays one scenario's battle through the real scene flow without presentation and reports how it
 * ended. RunScenario seeds the random streams, registers the scenes, writes the saves and then
 * changes to the battle scene. A hook on the battle's context installs the scripted player and
 * subscribes to the result, and the frame loop steps until one of them ends the run. The hook and
 * its handlers share RunScenario's locals, so they are taken down before it returns.
 */
#include "BattleRun.h"

#include "SessionRun.h"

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
#include "battle/input/ScriptedPlayer.h"
#include "battle/scene/BattleProc.h"
#include "battle/session/BattleSession.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/Token.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Random.h"
#include "engine/text/EnumNames.h"
#include "battle/tokens/StatusAffect.h"
#include "battle/tokens/StatusAffectBase.h"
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
    // Both wipes finish at once without suspending, so a transition spends no frames on them.
    Engine::Task<> InTask(Engine::CancellationToken) override { co_return; }
    Engine::Task<> OutTask(Engine::CancellationToken) override { co_return; }
};

}  // namespace

// Can be called before every run: the wipe and the empty scenes are looked up first and registered
// when nothing is found, so assets already present are kept.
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
        // The name is captured by value because the builder can run long after this loop and its
        // list of names are gone.
        Engine::Scenes::Register(key, name, [name](Engine::Scene&) { Engine::SceneNode::Create(name + "Proc"); });
    }
}

// Map, battle and deck all come from one run state, so the three saves agree with each other and
// replace what the previous run set.
void PrepareRunSaves(const Scenario& scenario) {
    auto& user = App::Save::UserData::Instance();
    auto run = MakeRunState(scenario);
    user.Map().SetData(run.map);
    user.Battle().SetData(run.battle);
    user.Deck().SetData(run.deck);
}


using namespace Detail;

RunResult RunScenario(Engine::HeadlessApplication& app, const Scenario& scenario, const RunOptions& options) {
    RunResult run;
    // Seeding comes before any other step, so random draws made during setup and battle start from
    // the scenario's seed.
    Engine::Random::SeedAll(scenario.seed);
    RegisterHarnessScenes();
    PrepareRunSaves(scenario);
    app.SetFastForward(options.fastForward);

    // The manager outlives a run: the first run in a process builds it, later ones find it here
    // and skip the setup.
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
    // Set before the scene change below, since the context it waits for is created by the battle
    // that change starts.
    App::Battle::BattleProc::SetContextHook([&](App::Battle::BattleActionContext& context) {
        battle = &context;
        // Clears the pointer when the context is destroyed, so the frame loop and the waiting
        // snapshot never reach into a battle that is gone.
        battleGone = context.DestroyCancelToken.Register([&] { battle = nullptr; });
        using Policy = App::Battle::ScriptedPlayer::Policy;
        // With a policy the player picks its own moves, greedily or at random; without one it
        // follows the scenario's moves and the greedy option has no effect.
        player = options.policy ? std::make_shared<App::Battle::ScriptedPlayer>(
                                      context, *options.policy, options.greedy ? Policy::Greedy : Policy::Random)
                                : std::make_shared<App::Battle::ScriptedPlayer>(context, Moves(scenario));
        App::Battle::ScriptedPlayer::Install(player);
        if (options.onBattle) options.onBattle(context);
        if (auto* result = context.GetAction<App::Battle::BattleResultAction>()) {
            // The state is taken once the battle is decided, before the result removes anything (the
            // killed enemies are still on the field, the piles as they were).
            subscriptions.Add(result->OnBeforeResultAsObservable().Subscribe(
                [&, ctx = &context](const App::Battle::BattleResultDataPtr& data) {
                    // Everything but GameClear is reported as "Lose", a null result included.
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
        // Arguments are stored by scene name in a manager shared between runs, so those of an
        // earlier run have to be removed, not just left unset.
        manager->Args().Remove(SceneName::k_Battle);
    } else {
        manager->Args().Set(SceneName::k_Battle, args);
    }
    manager->ChangeScene(SceneName::k_Battle);

    // The application's count runs on across runs, so the run's share is a difference: 500 before
    // and 620 after gives 120.
    const long long skippedBefore = app.SkippedFrames();
    const bool done = app.StepUntil(
        [&] {
            // Slots are recorded at each check while the battle is undecided, because the snapshot
            // taken at the result needs what was seen earlier.
            if (battle && !finished) RememberSlots(*battle, slots);
            return finished || (player && (player->Failed() || player->Waiting()));
        },
        options.maxFrames);
    // A waiting battle has raised no final result, so its report is taken here; the battle pointer
    // is tested because Snapshot dereferences it.
    const bool waiting = !finished && player && !player->Failed() && player->Waiting() && battle;
    if (waiting) run.report = Snapshot(*battle, "Waiting", slots);
    run.frames = app.FramesRun();
    run.skippedFrames = app.SkippedFrames() - skippedBefore;
    if (player) run.decisions = player->Decisions();
    // The order of the branches decides: a failed move is reported as MoveFailed even if the
    // battle also finished, and FrameBound is left for a player that neither failed, finished nor
    // waited within maxFrames.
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
    // The hook and the subscriptions refer to this call's locals, so both must go before
    // returning; a later battle would otherwise write into a dead stack frame.
    App::Battle::BattleProc::SetContextHook({});
    subscriptions.Dispose();
    return run;
}

}  // namespace Zelt::Tools::BattleSim
