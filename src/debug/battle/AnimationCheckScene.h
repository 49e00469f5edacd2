#pragma once
// The animation checker's scene on screen: the partner's and the enemies' model stand-ins on the field,
// the rows of choices, and the timeline strip; the rows play one after another through the checker's
// director view, each model showing the token timeline its marker started.

#include <string>
#include <vector>

#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::DebugTools::AnimationCheck {

struct SceneRow {
    std::string cameraName;
    std::string partnerTimelineName;
    std::vector<std::string> enemyTimelineNames;
};

// Builds the scene under the canvas and plays the rows in order (a row without a camera is skipped);
// ends when the last row's director has stopped.
Engine::Task<> PlayCheckerScene(Engine::SceneNode& canvas, std::vector<SceneRow> rows, int enemySlots, bool defeatOption);

}  // namespace Zelt::App::DebugTools::AnimationCheck
