#pragma once
// Collecting cleared commissions, as the commission screen does it: rewards are paid only while no run
// is saved or running, and the dialog's lines are built from what was paid.

#include <string>
#include <vector>

#include "progress/commission/CommissionManager.h"

namespace Zelt::App::Commission {

// No run is saved or running (the run's current mission is empty).
bool CanCollectRewards();
// Collects the cleared commission of that ID and saves the board; the reward lines of the dialog.
// Nothing (and no lines) when it is not Clear or a run is in progress.
std::vector<std::string> CollectReward(CommissionManager& board, const std::string& id);
// Collects every cleared commission in list order and saves the board; the lines of every card, charm
// and costume reward, then one line with the summed reputation points when there are any.
std::vector<std::string> CollectAllRewards(CommissionManager& board);

}  // namespace Zelt::App::Commission
