#pragma once
// Which step of a run follows the scenes that only hand the run on: the divination, a node scene
// (treasure, rest, shop), the ending; and which end of the run a scene is. The scenes change to what
// these name after their own waits; the run session steps to it.

#include <string>

#include "app/scenes/SceneArguments.h"
#include "run/map/MapNodeModel.h"

namespace Zelt::App::Run {

// The divination's: the map, whose entry clears the resume point again.
NodeScene SceneAfterDivination();
// A treasure's, a rest's or a shop's (also one that cannot open): the map.
NodeScene SceneAfterNode();
// The ending's: the scene its arguments name, with theirs; an empty name when they name none (or
// there are none), and the ending then leads nowhere.
NodeScene SceneAfterEnding(const SceneManagement::EndingArgs* ending);

// The run's end a scene stands for: "MapClear" a cleared run, "MapFailed" one that did not clear.
enum class RunEndScene { None, Cleared, Failed };
RunEndScene RunEndSceneOf(const std::string& sceneName);

}  // namespace Zelt::App::Run
