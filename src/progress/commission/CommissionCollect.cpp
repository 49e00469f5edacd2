/*
 * Pays out cleared commissions and turns their rewards into dialog lines. Both collectors pass the
 * same run check first, then complete the commissions, save the board, and only afterwards read
 * the reward texts. Collecting one lists its rewards one by one, while collecting all merges the
 * reputation points into a single closing line.
 */
#include "progress/commission/CommissionCollect.h"

#include "engine/text/Format.h"
#include "master/records/MstMemoryManager.h"
#include "progress/commission/ProgressSlots.h"
#include "save/store/UserData.h"

namespace Zelt::App::Commission {

using RewardType = Mst::Class::CommissionReward::RewardType;

bool CanCollectRewards() {
    const auto& map = Save::UserData::Instance().Map().Data();
    // A missing map counts as no run, the same as an empty mission ID.
    return !map || map->CurrentMissionID().empty();
}

std::vector<std::string> CollectReward(CommissionManager& board, const std::string& id) {
    std::vector<std::string> lines;
    if (!CanCollectRewards()) return lines;
    for (auto* commission : board.ProgressingCommissions()) {
        if (commission->Master().ID().View() != id || !commission->Data().IsClear()) continue;
        commission->CompleteEvent();
        board.SaveCommissionData();
        for (const auto& reward : commission->Rewards()) lines.push_back(reward->Text());
        break;
    }
    return lines;
}

std::vector<std::string> CollectAllRewards(CommissionManager& board) {
    std::vector<std::string> lines;
    if (!CanCollectRewards()) return lines;
    // Picked out before any CompleteEvent runs, so the board's list is never being walked while
    // commissions complete. One save then covers them all.
    std::vector<ICommission*> cleared;
    for (auto* commission : board.ProgressingCommissions())
        if (commission->Data().IsClear()) cleared.push_back(commission);
    if (cleared.empty()) return lines;
    for (auto* commission : cleared) commission->CompleteEvent();
    board.SaveCommissionData();
    int points = 0;
    bool anyPoints = false;
    for (auto* commission : cleared) {
        for (const auto& reward : commission->Rewards()) {
            if (reward->Type() != RewardType::ReputationPoint) {
                lines.push_back(reward->Text());
                continue;
            }
            // Starts at 0 for each reward. Rewards of 30 and 20 points give one line with 50.
            int value = 0;
            ParseDecimal(reward->Value().View(), value);
            points += value;
            anyPoints = true;
        }
    }
    if (anyPoints) {
        std::string format;
        if (auto glossary = Mst::MstMemoryManager::Glossary()) {
            if (const auto& row = glossary->FindByMasterID(std::string_view("ReputationPoint"))) format = row->Name().Str();
        }
        lines.push_back(Engine::Format(format, points));
    }
    return lines;
}

}  // namespace Zelt::App::Commission
