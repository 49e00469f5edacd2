#pragma once
// What a treasure hands out, without its scene: the timeline names of the box and the panel's
// contents (money, drawn rewards, then the charms' cards as forced rewards, each charm told once per
// card it added). The treasure scene and runsim drive it.

#include <memory>
#include <string>
#include <vector>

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

// The partner's model on a node scene's stage: the Prefab of the run's costume, else the default.
inline constexpr const char* k_defaultPartnerModelAddress = "Costume/CH_tirwen_normal01";
std::string PartnerModelAddress(const std::string& costumeID);

using TreasureCards = std::vector<std::shared_ptr<Save::Parameter::CardData>>;

// Tells each added card's charm that it fired (once per card) and gives the cards, in order.
TreasureCards UseTreasureCardCharms(RunContext& run, const SceneManagement::TreasureArgs& args);
// The box is open: the hubs hear of it (before its animation).
void TellTreasureOpened();
// The open box's contents in the panel's order: the pack's money, its drawn rewards, then the cards as
// forced rewards.
void FillTreasurePanel(const SceneManagement::TreasureArgs& args, const TreasureCards& cards,
                       RewardItems::RewardPanelModel& panel);

}  // namespace Zelt::App::Run
