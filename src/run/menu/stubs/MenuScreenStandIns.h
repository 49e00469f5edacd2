#pragma once
// Stand-ins for the screens the in-run menu opens that are not built yet: the map view and the
// commission board as scenes added on top, and the settings menu. Each logs what it would show and
// returns at once.

#include "engine/task/Task.h"

namespace Zelt::App::DungeonMenu::StandIn {

Engine::Task<> MapViewTask();
Engine::Task<> CommissionsViewTask();
Engine::Task<> SettingsTask();

}  // namespace Zelt::App::DungeonMenu::StandIn
