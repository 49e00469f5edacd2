#include "run/reward/RewardCommon.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scenes/SceneArguments.h"
#include "core/util/RandomExtensions.h"
#include "engine/runtime/Log.h"
#include "master/records/Card.h"
#include "master/records/Charm.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/PerDatabase.h"
#include "master/records/SpecialCard.h"

namespace Zelt::App::Run {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;

// Deeper nesting than this is a loop in the master data (the master check refuses one).
constexpr int k_maxNestedGroups = 32;

// Asked of every row a lottery step looks at, with a list of a few IDs: a plain loop the compiler
// keeps in place.
bool Contains(const IDList* items, std::string_view value) {
    if (!items) return false;
    for (const std::string& item : *items)
        if (std::string_view(item) == value) return true;
    return false;
}

// A card or charm of no style fits every run.
bool FitsStyle(std::string_view style, std::string_view runStyle) { return style.empty() || style == runStyle; }

// The deck record takes std::string: one buffer kept for the checks instead of a new string for every
// row the lottery looks at.
const std::string& Scratch(std::string_view id) {
    thread_local std::string buffer;
    buffer.assign(id);
    return buffer;
}

// The rows a lottery step keeps and their weights, reused from step to step (a step never nests).
struct LotteryScratch {
    std::vector<const Mst::Tables::RewardTable::Ptr*> kept;
    std::vector<std::int32_t> weights;
};

}  // namespace

namespace {

bool Equipped(RunContext& run, std::string_view charmID) {
    for (const auto& held : run.map.CharmList())
        if (held && held->Equipped() && held->CharmID() == charmID) return true;
    return false;
}

// What the run's lock and records decide of a card or charm now: they change during a run.
bool CardFree(RunContext& run, std::string_view cardID) { return !(run.lock && run.lock->IsCardLockStatus(cardID)); }
bool CharmFree(RunContext& run, std::string_view charmID) {
    return !(run.lock && run.lock->IsCharmLockStatus(charmID)) && !Equipped(run, charmID);
}

// A check asked of one card or charm by its ID: the tables are read without taking a reference, and
// a row's own ID is the key as it is (its characters already checked).
bool UsableCard(RunContext& run, const MstString& cardID) {
    const auto* table = MstMemoryManager::Peek<Mst::Tables::CardTable>();
    if (!table) return false;
    const auto& card = table->FindByID(cardID);
    if (!card) return false;
    return CardFree(run, cardID.View()) && FitsStyle(card->StyleID().View(), run.map.StyleID());
}

bool UsableCharm(RunContext& run, const MstString& charmID) {
    const auto* table = MstMemoryManager::Peek<Mst::Tables::CharmTable>();
    if (!table) return false;
    const auto& charm = table->FindByID(charmID);
    if (!charm) return false;
    return CharmFree(run, charmID.View()) && FitsStyle(charm->StyleID().View(), run.map.StyleID());
}

// A row without its ID asks for the empty one, as the ID's view would.
MstString KeyOf(const MstString& id) { return id.HasValue() ? id : MstString::Borrow({}); }

// A reward row as a lottery reads it, with what it would look up found once: whether the card or
// charm it names exists, and that one's style. The lock and the charms held change during a run and
// are asked at each draw.
struct LinkedRow {
    const Mst::Tables::RewardTable::Ptr* row = nullptr;  // in the table's own array
    std::string_view id;
    std::string_view masterID;
    std::string_view style;
    RewardType type = RewardType::Invalid;
    std::int32_t weight = 0;
    bool found = false;
};

// The rows of every reward group, in the group's order, linked for one database: a lottery step then
// hashes its group once and looks no card or charm up by its text. The texts and rows viewed here
// are the database's, which is alive whenever the links are read.
class RewardLinks {
public:
    // Null before the first load.
    static const RewardLinks* Current() {
        thread_local Mst::PerDatabase<RewardLinks> links;
        return links.For([](const Mst::MemoryDatabase& db, RewardLinks& fresh) { fresh.Link(db); });
    }
    const std::vector<LinkedRow>* Group(std::string_view group) const {
        const auto found = m_groups.find(MstString::Borrow(group));
        return found == m_groups.end() ? nullptr : &found->second;
    }
    bool HasTable() const { return m_hasTable; }

private:
    void Link(const Mst::MemoryDatabase& db) {
        const auto* rewards = db.Peek<Mst::Tables::RewardTable>();
        m_hasTable = rewards != nullptr;
        if (!rewards) return;
        const auto* cards = db.Peek<Mst::Tables::CardTable>();
        const auto* charms = db.Peek<Mst::Tables::CharmTable>();
        for (const auto& first : rewards->Records()) {
            if (!first || first->RewardID().IsEmpty() || m_groups.count(first->RewardID())) continue;
            auto& rows = m_groups[first->RewardID()];
            for (const auto& row : rewards->FindByRewardID(first->RewardID())) {
                LinkedRow& link = rows.emplace_back();
                link.row = &row;
                link.id = row->ID().View();
                link.masterID = row->MasterID().View();
                link.type = row->Type();
                link.weight = row->Weight();
                const MstString key = KeyOf(row->MasterID());
                const MstString* style = nullptr;
                if (row->Type() == RewardType::Card && cards) {
                    if (const auto& card = cards->FindByID(key)) style = &card->StyleID();
                } else if (row->Type() == RewardType::Charm && charms) {
                    if (const auto& charm = charms->FindByID(key)) style = &charm->StyleID();
                }
                link.found = style != nullptr;
                if (style) link.style = style->View();
            }
        }
    }

    bool m_hasTable = false;
    std::unordered_map<MstString, std::vector<LinkedRow>> m_groups;
};

// The kind filter on a linked row, in two halves: what the master data and the run's style decide,
// asked first, and what the run's lock and records decide now. Together they are UsableCard,
// UsableCharm and the kind filter's other cases.
bool Offerable(const LinkedRow& link, std::string_view runStyle) {
    if (link.type != RewardType::Card && link.type != RewardType::Charm) return true;
    return link.found && FitsStyle(link.style, runStyle);
}

// Whether the lock lists any card, asked once a draw, at its first card (where the lock would first
// have been asked): a draw locks and unlocks nothing.
struct CardLocks {
    bool asked = false;
    bool any = false;
    bool Any(RunContext& run) {
        if (!asked) any = run.lock && run.lock->ListsCards();
        asked = true;
        return any;
    }
};

bool UsableNow(RunContext& run, const LinkedRow& link, CardLocks& cardLocks) {
    switch (link.type) {
        case RewardType::Card: return !cardLocks.Any(run) || CardFree(run, link.masterID);
        case RewardType::Charm: return CharmFree(run, link.masterID);
        default: return RewardChecker::PassesKindFilter(run, **link.row);
    }
}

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
    const RewardLinks* links = RewardLinks::Current();
    if (!links || !links->HasTable()) return nullptr;
    // The group's characters live in the caller's text or in the table, which is held to the end.
    std::string_view group = rewardID;
    thread_local LotteryScratch scratch;
    auto& kept = scratch.kept;
    auto& weights = scratch.weights;
    const std::string_view style = run.map.StyleID();
    CardLocks cardLocks;
    for (int depth = 0; depth < k_maxNestedGroups; ++depth) {
        if (group.empty()) return nullptr;
        const auto* rows = links->Group(group);
        if (!rows) return nullptr;
        kept.clear();
        weights.clear();
        // Most draws ignore nothing: the lists are asked only when they hold an ID.
        const bool primaries = depth == 0 && ignorePrimaryIDs && !ignorePrimaryIDs->empty();
        const bool masters = ignoreMasterIDs && !ignoreMasterIDs->empty();
        for (const auto& link : *rows) {
            if (!Offerable(link, style)) continue;
            if (primaries && Contains(ignorePrimaryIDs, link.id)) continue;
            if (masters && Contains(ignoreMasterIDs, link.masterID)) continue;
            if (!UsableNow(run, link, cardLocks)) continue;
            kept.push_back(link.row);
            weights.push_back(link.weight);
        }
        if (kept.empty()) return nullptr;
        const auto& chosen = *kept[static_cast<std::size_t>(ZeltKit::RandomExtensions::WeightedRandom(weights, random))];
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
