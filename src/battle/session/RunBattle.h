#pragma once
// A battle of a run, as the battle scene and the run session both play it: the session's set-up from
// the battle's scene arguments and the run, and what the battle's result does to the run around it.
// Each is written here once.

#include <functional>
#include <memory>
#include <string>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneArguments.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/session/BattleSession.h"
#include "engine/rx/Disposables.h"

namespace Zelt::App::Battle {

// The set-up of a run's battle: the battle slot's fields from the arguments, the run state, and the
// run's streams (see BattleSessionSetup).
BattleSessionSetup RunBattleSetup(const SceneManagement::BattleArgs& args, BattleRunState run, int seed,
                                  Engine::IGameRandom* runStream, Engine::IGameRandom* charmTargetStream);
// The same over the process's run: its seed, its shuffle stream for every purpose, the game generator
// for the charms' random targets.
BattleSessionSetup RunBattleSetup(const SceneManagement::BattleArgs& args, BattleRunState run);

// Before the result: the partner's HP and max HP, and one use of the enemy-HP bonus, go to the run's saves.
void WriteBattleResultToRun(const BattleResultData& data);
// A lost battle ends the run with its play record (the last enemy to hit the partner, when known).
void RecordRunDefeat(const BattleActionContext& context);
// After the result: the equipped charms' trigger counts start again.
void ResetRunCharmTriggers();
// The scene after a won battle: "MapClear" after the last battle of the last map, else "Map"; an
// unread story after the battle's mission level comes first, in "Event", whose arguments go to args.
std::string NextSceneAfterRunWin(const SceneManagement::BattleArgs* battle, SceneManagement::SceneArgs& args);

// What the battle's result step told the run: how it ended, whether its reward step ran (not after the
// last battle of the last map) and the pack it handed out (none after a win with no kill: its panel
// opens empty all the same).
struct RunBattleResult {
    BattleResultStatus status = BattleResultStatus::GameOver;
    bool rewardOffered = false;
    std::shared_ptr<Save::Parameter::DrawnRewardPackData> rewardPack;
};

// The run's hooks on a battle's result, into disposables: before the result the HP goes to the run,
// a loss is recorded, the reward step's offer is noted; after it the charm triggers start again and
// then onResult hears how the battle ended.
void ConnectRunBattle(BattleActionContext& context, Engine::CompositeDisposable& disposables,
                      std::function<void(const RunBattleResult&)> onResult);

// The run's play time ends with the last battle's last boss, not with the reward and the scenes after
// it: the first kill after which no boss is alive stops the clock, once. Into disposables.
void StopPlayClockAtLastBossFall(BattleActionContext& context, Engine::CompositeDisposable& disposables);

// Where the run goes once its battle has a result.
struct RunBattleExit {
    bool won = false;
    // A won battle's reward panel comes first (the battle scene's reward step shows it in the battle),
    // over this pack (none: empty).
    bool rewards = false;
    std::shared_ptr<Save::Parameter::DrawnRewardPackData> rewardPack;
    // "MapFailed" after a loss; after a win the scene NextSceneAfterRunWin names, with its arguments.
    std::string scene;
    SceneManagement::SceneArgumentPtr args;
};
// A result other than a win or a loss: ArgumentOutOfRangeError naming "battleResultType".
RunBattleExit ExitRunBattle(const RunBattleResult& result, const SceneManagement::BattleArgs* battle);

// The run a battle scene plays its battle in (the game's run session, ranked above the battle): it sets
// the battle up from the run and takes its result, naming where the run goes.
class IRunBattles {
public:
    virtual ~IRunBattles() = default;
    virtual BattleSessionSetup EnterBattle(std::shared_ptr<SceneManagement::BattleArgs> args) = 0;
    virtual RunBattleExit LeaveBattle(const RunBattleResult& result) = 0;
};

}  // namespace Zelt::App::Battle
