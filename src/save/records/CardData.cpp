/*
 * Answers questions about one owned card by looking up its ID and level in the save master; the
 * record itself holds little more than identity, level and usage counters. A level row is the
 * usual entry point: its comma-separated ability IDs lead on to ability rows and glossary texts,
 * and a missing row gives an empty or neutral value. The counters sit in a shared list that grows
 * on demand and that observers watch by index.
 */
#include "save/records/CardData.h"

#include <algorithm>

#include "engine/runtime/Guid.h"
#include "engine/runtime/Log.h"
#include "engine/rx/ObservableSources.h"
#include "engine/text/NumberParse.h"
#include "save/records/SaveMaster.h"

namespace Zelt::App::Save::Parameter {

namespace {

// Null when the card has no row for that level, so each caller tests the result before using it.
const MstCardLevelRow* FindLevel(const std::string& cardID, int level) {
    return SaveMaster::Get().FindCardLevel(cardID, level);
}

// SplitIDs without the copies: fn(id) for each non-empty part until it returns true.
template <class F>
bool AnyCardListID(std::string_view list, F&& fn) {
    // For "a,,b" the parts start at 0, 2 and 3. The middle one is empty and skipped, and after "b"
    // start becomes 5, past the size of 4, which ends the loop. An empty list makes one pass
    // without calling fn.
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start && fn(list.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

CardData::CardData(std::string cardID, int level) : m_cardID(std::move(cardID)) {
    // The card ID has to be in place by now, because SetLevel caps the level with MaxLevel, which
    // looks it up by that ID.
    SetLevel(std::max(level, k_baseLevel));
    m_guid = GuidText(Engine::Guid::NewGuid());
}

// With a highest level of 2, a request for 0 gives 1 and a request for 5 gives 2. The low case
// returns the base level without asking the master.
void CardData::SetLevel(int level) {
    if (level < k_baseLevel)
        m_level = k_baseLevel;
    else
        m_level = std::min(level, MaxLevel());
}

int CardData::MaxLevel() const {
    if (m_maxValue) return *m_maxValue;
    const auto highest = SaveMaster::Get().MaxCardLevel(m_cardID);
    // A miss is not stored, so a card asked before its rows can be found still gets its real
    // maximum on a later call.
    if (!highest) return k_baseLevel;
    m_maxValue = *highest;
    return *highest;
}

int CardData::GetCost() const {
    auto row = FindLevel(m_cardID, m_level);
    // A missing row costs 0, which differs from k_unplayableCost, so such a card does not count as
    // unplayable.
    return row ? row->cost : 0;
}

std::vector<std::string> CardData::GetAbilityIDs(int level) const {
    auto row = FindLevel(m_cardID, level);
    return row ? SplitIDs(row->abilityID) : std::vector<std::string>{};
}

// Clears the list when there is no row, so that IDs from an earlier card do not stay in the reused
// buffer.
void CardData::GetAbilityIDs(std::vector<std::string>& out) const {
    auto row = FindLevel(m_cardID, m_level);
    if (row)
        SplitIDs(row->abilityID, out);
    else
        out.clear();
}

std::string CardData::GetName(int level) const {
    auto row = FindLevel(m_cardID, level);
    if (!row) return {};
    // Looked up by the ID of the level row, not of the card, so each level can have a name of its
    // own.
    return SaveMaster::Get().GlossaryName(row->id).value_or("");
}

std::string CardData::GetTextCommon(const std::string& abilityID, const std::string& glossaryID) const {
    const auto& master = SaveMaster::Get();
    if (!glossaryID.empty()) {
        // A glossary entry that exists is used even when its text is empty; the ability's text
        // further down counts only when it is not.
        if (auto text = master.GlossaryText(glossaryID)) return std::move(*text);
    }
    // The whole list is looked up as one ID: only a level naming exactly one ability finds it.
    if (master.FindCardAbilityRow(abilityID)) {
        auto text = master.GlossaryText(abilityID);
        if (text && !text->empty()) return std::move(*text);
    }
    std::string error = m_cardID + ":選択中の言語のテキストが登録されていません";
    Engine::Log::Error(error);
    return error;
}

std::string CardData::GetText() const {
    auto row = FindLevel(m_cardID, m_level);
    return row ? GetTextCommon(row->abilityID, row->textGlossaryID) : std::string();
}

std::string CardData::GetBattleText(int level) const {
    auto row = FindLevel(m_cardID, level);
    return row ? GetTextCommon(row->abilityID, row->battleTextGlossaryID) : std::string();
}

std::string CardData::GetBattleTextGlossaryID() const {
    auto row = FindLevel(m_cardID, m_level);
    return row ? row->battleTextGlossaryID : std::string();
}

std::string CardData::GetTargetReactionGroupID() const {
    auto row = FindLevel(m_cardID, m_level);
    // The level's own group comes first; the card's group is the fallback, used also when the
    // level has no row.
    if (row && !row->targetReactionGroupID.empty()) return row->targetReactionGroupID;
    auto card = SaveMaster::Get().FindCard(m_cardID);
    return card ? card->targetReactionGroupID : std::string();
}

int CardData::GetPower(int level) const {
    constexpr int k_attack = 0, k_damage = 9, k_targetPlayer = 0;
    if (GetCardCategory() != k_attack) return 0;
    auto row = FindLevel(m_cardID, level);
    if (!row) return 0;
    const auto& master = SaveMaster::Get();
    int power = 0;
    // Returning false moves on to the next ability, returning true ends the search. If the first
    // ability is aimed at the player and the next two deal 8 and 5 damage to others, the power is
    // 8, not 13.
    AnyCardListID(row->abilityID, [&](std::string_view id) {
        auto ability = master.FindCardAbilityRow(id);
        if (!ability || ability->abilityType != k_damage || ability->target == k_targetPlayer) return false;
        // Reset so that the result does not depend on what a failed parse leaves behind; the
        // search still stops at this ability.
        if (!Engine::TryParseInt32(ability->effectValue, power)) power = 0;
        return true;
    });
    return power;
}

std::vector<std::string> CardData::GetCommentaryGlossaryIDs() const {
    constexpr int k_cardMake = 10, k_cardMakeCemetery = 30, k_cardMakeDeck = 33;
    const auto& master = SaveMaster::Get();
    // Gathered once because the rows are walked three times: keys are ordered by kind first and by
    // ability second, so the glossary IDs of all abilities come before the first buff name.
    std::vector<MstCardAbilityRow> abilities;
    for (const auto& id : GetAbilityIDs())
        if (auto ability = master.FindCardAbility(id)) abilities.push_back(*ability);
    std::vector<std::string> keys;
    for (const auto& ability : abilities)
        for (auto& id : SplitIDs(ability.commentaryGlossaryID)) keys.push_back(std::move(id));
    for (const auto& ability : abilities)
        if (!ability.buffTypeName.empty()) keys.push_back(ability.buffTypeName);
    for (const auto& ability : abilities) {
        if (ability.abilityType != k_cardMake && ability.abilityType != k_cardMakeCemetery &&
            ability.abilityType != k_cardMakeDeck)
            continue;
        // For these ability types the effect value is a list of card IDs, not a number: "c1,c2"
        // gives "CM=c1" and "CM=c2".
        for (const auto& cardID : SplitIDs(ability.effectValue)) keys.push_back("CM=" + cardID);
    }
    std::vector<std::string> distinct;
    // A linear search keeps the first occurrence of each key in its place, which sorting or a set
    // would not.
    for (auto& key : keys)
        if (!key.empty() && std::find(distinct.begin(), distinct.end(), key) == distinct.end())
            distinct.push_back(std::move(key));
    return distinct;
}

int CardData::GetCardCategory() const {
    auto card = SaveMaster::Get().FindCard(m_cardID);
    // An unknown card gives -1 and not 0, because 0 is the attack category that GetPower tests
    // for.
    return card ? card->category : -1;
}

int CardData::GetRarity() const {
    auto card = SaveMaster::Get().FindCard(m_cardID);
    return card ? card->rarity : 0;
}

std::string CardData::BuildPowerText(int baseLevelPower, int currentLevelPower) {
    // Only a raised value is coloured: base 6 and current 9 gives 9 inside the enhancement tags,
    // while 6 and 6 gives a plain 6.
    if (baseLevelPower >= currentLevelPower) return std::to_string(currentLevelPower);
    return std::string(k_enhancementPrefixTag) + std::to_string(currentLevelPower) + k_enhancementPostfixTag;
}

CardData::AbilityUsedData& CardData::GetOrCreteAbilityUsedData(int abilityType, int abilityCondition) {
    if (!m_abilityUsedDataList) m_abilityUsedDataList = std::make_shared<std::vector<AbilityUsedData>>();
    for (auto& entry : *m_abilityUsedDataList)
        if (entry.EqualTypeAndCondition(abilityType, abilityCondition)) return entry;
    // The returned reference holds only until the next append, so callers use it at once. A new
    // entry also appears in every card that shares this list.
    return m_abilityUsedDataList->emplace_back(abilityType, abilityCondition, 0);
}

int CardData::GetAbilityUsedCount(int abilityType, int abilityCondition) {
    return GetOrCreteAbilityUsedData(abilityType, abilityCondition).Count();
}

void CardData::IncrementAbilityUsedCount(int abilityType, int abilityCondition) {
    GetOrCreteAbilityUsedData(abilityType, abilityCondition).IncrementCount();
}

Engine::Observable<int> CardData::AbilityUsedCountAsObservable(int abilityType, int abilityCondition) {
    // Makes sure the entry exists, so the search below always ends and needs no bounds check.
    GetOrCreteAbilityUsedData(abilityType, abilityCondition);
    // By index into the shared list: entries are only ever appended, and a reference into the vector
    // would not survive its growth.
    auto list = m_abilityUsedDataList;
    std::size_t index = 0;
    while (!(*list)[index].EqualTypeAndCondition(abilityType, abilityCondition)) ++index;
    auto getter = [list, index] { return (*list)[index].Count(); };
    // Each subscription starts a watch of its own on the same counter.
    return Engine::Observable<int>([getter](const Engine::ObserverPtr<int>& downstream) -> Engine::DisposablePtr {
        return std::make_shared<Engine::RxDetail::ValueWatch<int, decltype(getter)>>(downstream, getter,
                                                                                     Engine::CancellationToken{})
            ->Start();
    });
}

}  // namespace Zelt::App::Save::Parameter
