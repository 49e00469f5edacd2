#pragma once
// Content timelines played once: a node's own timeline (its rumble tracks among others) or a stage
// picture's, whose tracks move the picture itself.

#include <string>

#include "engine/scene/SceneNode.h"
#include "engine/task/Task.h"

namespace Zelt::App::Sound {

// Plays a content timeline (a text asset of timeline JSON, its rumble tracks among others) once, on a
// node of its own under owner that goes when the timeline ends. A key the content lacks plays nothing.
Engine::Task<> PlayTimelineOnceTask(Engine::SceneNode& owner, std::string key);
// The same for a timeline of a stage picture: every track is bound to target (its "pose" tracks move
// the picture), and a stage timeline still playing on target stops first.
Engine::Task<> PlayStageTimelineTask(Engine::SceneNode& target, std::string key);
// Stops the stage timelines playing on target; the picture goes back to its pose.
void StopStageTimelines(Engine::SceneNode& target);

}  // namespace Zelt::App::Sound
