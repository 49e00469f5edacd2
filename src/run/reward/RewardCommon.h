#pragma once
// The weighted reward lottery and its usability rules. Every draw takes the generator of the caller's
// stream: the battle's rewards, a treasure's or an event's check each draw from their own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Random.h"
#include "master/records/Reward.h"
#include "run/reward/RunContext.h"
#include "save/records/BattleParameter.h"

namespace Zelt::App::SceneManagement {
class DivinationArgs;
}

namespace Zelt::App::Run {

using MstReward = Mst::Class::Reward;
using RewardType = MstReward::RewardType;
using DrawnReward = Save::Parameter::DrawnRewardPackData::DrawnReward;
using IDList = std::vector<std::string>;

// May this card, charm or special card still be given in the run?
struct RewardChecker {
    // Exists, not locked, and of no style or the run's style.
    static bool CheckUsableCard(RunContext& run, std::string_view cardID);
    // As a card, and not already equipped.
    static bool CheckUsableCharm(RunContext& run, std::string_view charmID);
    // Room in the deck, exists, not the run character's own, allowed for it and not held yet.
    static bool CheckSpecialCard(RunContext& run, std::string_view specialCardID);
    static bool IsCapacitySpecialCardMax(RunContext& run);
    // The lottery's kind filter on one row.
    static bool PassesKindFilter(RunContext& run, const MstReward& row);
};

struct RewardCommon {
    // One usable row of the group by weight, following nested groups (primary-ID exclusions apply to
    // the first group only). Null for nothing.
    static Mst::Tables::RewardTable::Ptr DrawReward(RunContext& run, Engine::IGameRandom& random,
                                                    std::string_view rewardID, const IDList* ignorePrimaryIDs,
                                                    const IDList* ignoreMasterIDs);
    // dropWeight percent chance of an amount from dropMin to dropMax inclusive, else 0.
    static int DrawMoney(Engine::IGameRandom& random, int dropWeight, int dropMin, int dropMax);
    // A complete reward; a select kind carries one candidate per candidate group whose card, charm or
    // special card no earlier candidate offers, the first maxNum of them when maxNum is 0 or more.
    static std::optional<DrawnReward> GetDrawnReward(RunContext& run, Engine::IGameRandom& random,
                                                     std::string_view rewardID, int maxNum,
                                                     const IDList* ignoreMasterIDs);
    static bool IsSelectKind(RewardType type) {
        return type == RewardType::CardSelect || type == RewardType::SpecialCardSelect ||
               type == RewardType::CharmSelect;
    }
};

// The divination's pack when it holds something to grant (money, or a reward that was drawn): only
// then does the divination open its panel (and draw its seed). A resumed divination has no pack left.
std::shared_ptr<Save::Parameter::DrawnRewardPackData> DivinationPackToGrant(const SceneManagement::DivinationArgs* args);

}  // namespace Zelt::App::Run
