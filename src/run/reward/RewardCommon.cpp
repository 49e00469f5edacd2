#include "run/reward/RewardCommon.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Run {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// Deeper nesting than this is a loop in the master data (the master check refuses one).
constexpr int k_maxNestedGroups = 32;

bool Contains(const IDList* items, std::string_view value) {
    return items && std::find(items->begin(), items->end(), value) != items->end();
}

bool FitsStyle(RunContext& run, const MstString& styleID) {
    return styleID.View().empty() || styleID.View() == run.map.StyleID();
}

// The deck record takes std::string: one buffer kept for the checks instead of a new string for every
// row the lottery looks at.
const std::string& Scratch(std::string_view id) {
    thread_local std::string buffer;
    buffer.assign(id);
    return buffer;
}

// The rows a lottery step keeps and their weights, reused from step to step (a step never nests).
struct LotteryScratch {
    std::vector<Mst::Tables::RewardTable::Ptr> kept;
    std::vector<std::int32_t> weights;
};

}  // namespace

namespace {

// A lottery asks about every row it looks at: the tables are read without taking a reference, the
// rows found by reference, and a row's own ID is the key as it is (its characters already checked).
bool UsableCard(RunContext& run, const MstString& cardID) {
    const auto* table = MstMemoryManager::Peek<Mst::Tables::CardTable>();
    if (!table) return false;
    const auto& card = table->FindByID(cardID);
    if (!card) return false;
    if (run.lock && run.lock->IsCardLockStatus(cardID.View())) return false;
    return FitsStyle(run, card->StyleID());
}

bool UsableCharm(RunContext& run, const MstString& charmID) {
    const auto* table = MstMemoryManager::Peek<Mst::Tables::CharmTable>();
    if (!table) return false;
    const auto& charm = table->FindByID(charmID);
    if (!charm) return false;
    if (run.lock && run.lock->IsCharmLockStatus(charmID.View())) return false;
    for (const auto& held : run.map.CharmList())
        if (held && held->Equipped() && held->CharmID() == charmID.View()) return false;
    return FitsStyle(run, charm->StyleID());
}

// A row without its ID asks for the empty one, as the ID's view would.
MstString KeyOf(const MstString& id) { return id.HasValue() ? id : MstString::Borrow({}); }

}  // namespace

bool RewardChecker::CheckUsableCard(RunContext& run, std::string_view cardID) {
    return UsableCard(run, MstString::Borrow(cardID));
}

bool RewardChecker::CheckUsableCharm(RunContext& run, std::string_view charmID) {
    return UsableCharm(run, MstString::Borrow(charmID));
}

bool RewardChecker::IsCapacitySpecialCardMax(RunContext& run) { return run.deck.IsCapacitySpecialCardMax(); }

bool RewardChecker::CheckSpecialCard(RunContext& run, std::string_view specialCardID) {
    if (IsCapacitySpecialCardMax(run)) return false;
    auto table = MstMemoryManager::SpecialCard();
    auto card = table ? table->FindByID(MstString::Borrow(specialCardID)) : nullptr;
    if (!card) return false;
    const std::string& character = run.map.PlayableCharacterID();
    if (card->Character().View() == character) return false;
    const auto& allowed = card->GetAvailableCharacters();
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), character) == allowed.end()) return false;
    return !run.deck.HasSpecialCard(Scratch(specialCardID));
}

bool RewardChecker::PassesKindFilter(RunContext& run, const MstReward& row) {
    switch (row.Type()) {
        case RewardType::Card: return UsableCard(run, KeyOf(row.MasterID()));
        case RewardType::Charm: return UsableCharm(run, KeyOf(row.MasterID()));
        case RewardType::SpecialCard: return CheckSpecialCard(run, row.MasterID().View());
        case RewardType::SpecialCardSelect: return !IsCapacitySpecialCardMax(run);
        default: return true;
    }
}

Mst::Tables::RewardTable::Ptr RewardCommon::DrawReward(RunContext& run, Engine::IGameRandom& random,
                                                       std::string_view rewardID, const IDList* ignorePrimaryIDs,
                                                       const IDList* ignoreMasterIDs) {
    auto table = MstMemoryManager::Instance().IsDatabaseAvailable() ? MstMemoryManager::Reward() : nullptr;
    if (!table) return nullptr;
    // The group's characters live in the caller's text or in the table, which is held to the end.
    std::string_view group = rewardID;
    thread_local LotteryScratch scratch;
    auto& kept = scratch.kept;
    auto& weights = scratch.weights;
    for (int depth = 0; depth < k_maxNestedGroups; ++depth) {
        if (group.empty()) return nullptr;
        kept.clear();
        weights.clear();
        for (const auto& row : table->FindByRewardID(MstString::Borrow(group))) {
            if (depth == 0 && Contains(ignorePrimaryIDs, row->ID().View())) continue;
            if (Contains(ignoreMasterIDs, row->MasterID().View())) continue;
            if (!RewardChecker::PassesKindFilter(run, *row)) continue;
            kept.push_back(row);
            weights.push_back(row->Weight());
        }
        if (kept.empty()) return nullptr;
        auto chosen = kept[static_cast<std::size_t>(ZeltKit::RandomExtensions::WeightedRandom(weights, random))];
        kept.clear();
        if (chosen->Type() == RewardType::Invalid) return nullptr;
        if (chosen->Type() != RewardType::Reward) return chosen;
        group = chosen->MasterID().View();
    }
    kept.clear();
    Engine::Log::Error("<color=red>報酬グループが循環しています：" + std::string(rewardID) + "</color>");
    return nullptr;
}

int RewardCommon::DrawMoney(Engine::IGameRandom& random, int dropWeight, int dropMin, int dropMax) {
    if (random.Range(0, 100) >= dropWeight) return 0;
    return random.Range(dropMin, dropMax + 1);
}

std::optional<DrawnReward> RewardCommon::GetDrawnReward(RunContext& run, Engine::IGameRandom& random,
                                                        std::string_view rewardID, int maxNum,
                                                        const IDList* ignoreMasterIDs) {
    auto top = DrawReward(run, random, rewardID, nullptr, ignoreMasterIDs);
    if (!top) return std::nullopt;
    IDList candidates;
    if (IsSelectKind(top->Type())) {
        auto table = MstMemoryManager::Reward();
        // One pick-one never offers the same card, charm or special card twice, even through two rows.
        IDList candidateMasters;
        for (const auto& row : table->FindByRewardID(top->MasterID())) {
            if (row->Type() != RewardType::Reward) continue;
            if (auto drawn = DrawReward(run, random, row->MasterID().View(), &candidates, &candidateMasters)) {
                candidates.push_back(drawn->ID().Str());
                candidateMasters.push_back(drawn->MasterID().Str());
            }
        }
        if (maxNum >= 0 && candidates.size() > static_cast<std::size_t>(maxNum))
            candidates.resize(static_cast<std::size_t>(maxNum));
    }
    DrawnReward result;
    result.SetDrawRewardPrimaryID(top->ID().Str());
    result.SetDrawRewardMasterID(top->MasterID().Str());
    result.SetSubRewardPrimaryIDs(std::move(candidates));
    return result;
}

std::shared_ptr<Save::Parameter::DrawnRewardPackData> DivinationPackToGrant(const SceneManagement::DivinationArgs* args) {
    if (!args || !args->DrawnRewardPack()) return nullptr;
    const auto& pack = args->DrawnRewardPack();
    bool any = pack->DropMoney() > 0;
    for (const auto& drawn : pack->DrawnRewards()) any = any || drawn.IsValid();
    return any ? pack : nullptr;
}

}  // namespace Zelt::App::Run
