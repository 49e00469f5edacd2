#pragma once
// A battle of a run, as the battle scene and the run session both play it: the session's set-up from
// the battle's scene arguments and the run, and what the battle's result does to the run around it.
// Each is written here once.

#include <string>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneArguments.h"
#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleResultAction.h"
#include "battle/session/BattleSession.h"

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

}  // namespace Zelt::App::Battle
