#pragma once
// The home's ways to the process's commission board and achievement hub: the new-run set-up's
// notices and the commission button's badge.

#include "home/hub/model/HomeModel.h"

namespace Zelt::App::Home::HomeHubs {

// The board hears the run start and the first area; the hub hears the run start.
IRunStartEvents& CommissionEvents();
IRunStartEvents& AchievementEvents();
// A running commission has cleared (waits to be paid) or was never looked at on the screen.
const IHomeCommissionBadge& CommissionBadge();

}  // namespace Zelt::App::Home::HomeHubs
