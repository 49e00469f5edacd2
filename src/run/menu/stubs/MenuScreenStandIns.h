#pragma once
// Stand-in for the screen the in-run menu opens that is not built yet: the settings menu. It logs what
// it would show and returns at once.

#include "engine/task/Task.h"

namespace Zelt::App::DungeonMenu::StandIn {

Engine::Task<> SettingsTask();

}  // namespace Zelt::App::DungeonMenu::StandIn
