#pragma once
// What a treasure hands out, without its scene: the timeline names of the box and the panel's
// contents (money, drawn rewards, then the charms' cards as forced rewards, each charm told once per
// card it added). The treasure scene and runsim drive it.

#include <string>

#include "app/scenes/SceneArguments.h"
#include "run/reward/RewardPanelModel.h"
#include "run/reward/RunContext.h"

namespace Zelt::App::Run {

// "tirwen" → "Tirwen": the first letter upper case, the others lower case.
std::string TitleCaseID(const std::string& id);
// The character's entry timeline: every "Timeline" in the treasure's name becomes the character ID.
std::string TreasureEntryTimelineName(const std::string& timeline, const std::string& characterID);
// The box opening: the treasure's name unchanged, followed by "2".
std::string TreasureOpenTimelineName(const std::string& timeline);

// Tells the charms of the added cards that they fired, then fills the panel in its order.
void FillTreasurePanel(RunContext& run, const SceneManagement::TreasureArgs& args,
                       RewardItems::RewardPanelModel& panel);

}  // namespace Zelt::App::Run
