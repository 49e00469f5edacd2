/*
 * Works out the timeline names and the partner model address for a treasure, fires the charms
 * behind its added cards and fills the reward panel. UseTreasureCardCharms runs first, because the
 * list it returns is what FillTreasurePanel adds after the drawn pack. The name functions are pure
 * string work and touch no run state.
 */
#include "run/nodes/TreasureRules.h"

#include <vector>

#include "master/records/Costume.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressEvents.h"

namespace Zelt::App::Run {

std::string PartnerModelAddress(const std::string& costumeID) {
    if (auto table = Mst::MstMemoryManager::Costume()) {
        if (auto row = table->FindByID(Mst::MstString::Borrow(costumeID)); row && !row->Prefab().Str().empty())
            return row->Prefab().Str();
    }
    return k_defaultPartnerModelAddress;
}

// Only ASCII letters change case; digits, underscores and other bytes pass through, and an empty
// ID stays empty.
std::string TitleCaseID(const std::string& id) {
    std::string out = id;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (i == 0 && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
        else if (i > 0 && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string TreasureEntryTimelineName(const std::string& timeline, const std::string& characterID) {
    static const std::string k_placeholder = "Timeline";
    const std::string character = TitleCaseID(characterID);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = timeline.find(k_placeholder); at != std::string::npos;
         at = timeline.find(k_placeholder, from)) {
        out.append(timeline, from, at - from);
        out += character;
        // The search goes on behind the placeholder in the source string, so the inserted name is
        // never searched itself. "TimelineBox" with "tirwen" gives "TirwenBox"; a name without the
        // placeholder comes out whole through the last append.
        from = at + k_placeholder.size();
    }
    out.append(timeline, from, std::string::npos);
    return out;
}

std::string TreasureOpenTimelineName(const std::string& timeline) { return timeline + "2"; }

TreasureCards UseTreasureCardCharms(RunContext& run, const SceneManagement::TreasureArgs& args) {
    TreasureCards cards;
    for (const auto& entry : args.AppendCardDatas()) {
        if (!entry.CardData()) continue;
        cards.push_back(entry.CardData());
        const auto& given = entry.UseAbilityCharmData();
        if (!given) continue;
        // The arguments come back from the resume point as copies: the run's own charm of that ID is
        // the one that shows its use.
        std::shared_ptr<Save::Parameter::CharmData> charm = given;
        for (const auto& equipped : run.map.EquippedCharms())
            if (equipped && equipped->CharmID() == given->CharmID()) charm = equipped;
        charm->UseAbility();
        // Reordering waits until the loop over the equipped charms has ended, so that loop never
        // walks a list being changed.
        run.map.TryMoveCharmToEnd(*charm);
    }
    return cards;
}

void TellTreasureOpened() { Progress::RaiseTreasureOpened(); }

void FillTreasurePanel(const SceneManagement::TreasureArgs& args, const TreasureCards& cards,
                       RewardItems::RewardPanelModel& panel) {
    if (const auto& pack = args.DrawnRewardPack()) panel.AppendReward(*pack);
    panel.AppendReward(true, cards);
}

}  // namespace Zelt::App::Run
