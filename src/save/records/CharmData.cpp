/*
 * Resolves the IDs held by a charm or special card into master rows and display texts, and draws a
 * charm's sub-abilities. Look-ups go from the stored ID to a master row, through SplitIDs to
 * ability IDs and then to ability rows or glossary texts, so a missing row mostly ends in an empty
 * result rather than a failure. Sub-abilities are the exception: their IDs are drawn once and kept
 * in a list that several charms may share. Special cards keep their master row and groups in
 * mutable caches, filled on first use from const methods. Using a charm goes out through a subject
 * and a reactive counter.
 */
#include "save/records/CharmData.h"
#include "save/records/CharmSubAbilityDraw.h"

#include <algorithm>

#include "core/util/RandomExtensions.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/task/Task.h"
#include "engine/task/Waits.h"
#include "engine/text/Format.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Parameter {

namespace {

constexpr int k_ignoreCharmLostType = 27;

// Keeps the order and the duplicates of ids but skips unknown ones without a log entry, so the
// result can be shorter than ids and positions in the two need not match.
std::vector<MstCharmAbilityRow> FindAbilities(const std::vector<std::string>& ids) {
    std::vector<MstCharmAbilityRow> rows;
    const auto& master = SaveMaster::Get();
    for (const auto& id : ids)
        if (auto row = master.FindCharmAbility(id)) rows.push_back(*row);
    return rows;
}

// The counter is taken by value so that the waiting coroutine owns a share of it; a reference
// could dangle once the charm is gone. The 0 is written whatever the count has become during the
// wait.
Engine::Task<> ResetTriggerCountLater(std::shared_ptr<Engine::ReactiveProperty<int>> counter) {
    co_await Engine::Delay(1.0f, Engine::TimeKind::Scaled);
    counter->SetValue(0);
}

}  // namespace

// The draw reads m_charmID, which the initializer list has already set. With subAbility false the
// charm keeps the empty list of its member initializer.
CharmData::CharmData(std::string charmID, bool subAbility) : m_charmID(std::move(charmID)) {
    if (subAbility) SubCharmAbilitiesRedraw();
}

// A null list becomes an empty one because the accessors dereference the pointer unchecked. A list
// that is given is shared with the caller, so later changes to it show in this charm.
CharmData::CharmData(std::string charmID, std::shared_ptr<std::vector<std::string>> subAbilityList)
    : m_charmID(std::move(charmID)),
      m_subCharmAbilityIDList(subAbilityList ? std::move(subAbilityList)
                                             : std::make_shared<std::vector<std::string>>()) {}

// The result follows the order of the lottery groups and may hold the same ability twice if two
// groups yield it. An unknown charm returns before the generator is touched.
std::vector<std::string> DrawSubCharmAbilityIDs(const std::string& charmID, const std::string& styleID,
                                                Engine::IGameRandom& random) {
    std::vector<std::string> drawn;
    auto charm = SaveMaster::Get().FindCharm(charmID);
    if (!charm) return drawn;
    // Empty groups between commas draw nothing; SplitIDs drops them.
    for (const auto& groupID : SplitIDs(charm->subAbilityLotteryID)) {
        std::vector<MstCharmAbilityPackRow> packs;
        for (auto& pack : SaveMaster::Get().CharmAbilityPacks(groupID))
            if (pack.styleID.empty() || pack.styleID == styleID) packs.push_back(std::move(pack));
        // A group without usable packs is skipped before the generator is asked, so it takes no
        // random number. With groups "A,B" and only packs of another style in B, just A draws.
        if (packs.empty()) continue;
        std::vector<int> weights;
        for (const auto& pack : packs) weights.push_back(pack.weight);
        // The index is a position in weights, and it fits packs because weights was filled from
        // packs in the same order.
        int index = ZeltKit::RandomExtensions::WeightedRandom(weights, random);
        const auto& id = packs[static_cast<std::size_t>(index)].abilityID;
        // A pack with an empty ability ID can win the draw; its group then grants nothing, and the
        // result has fewer IDs than groups.
        if (!id.empty()) drawn.push_back(id);
    }
    return drawn;
}

// An unknown charm or one without a lottery keeps its present list; only past this check is the
// old draw replaced.
void CharmData::SubCharmAbilitiesRedraw() {
    auto charm = SaveMaster::Get().FindCharm(m_charmID);
    if (!charm || charm->subAbilityLotteryID.empty()) return;
    // Without a stored run only the packs of no style may be drawn. Only tools and tests make charms
    // this way (a scenario's charms), so the draw is their shared generator's; the run's rules draw a
    // charm's sub-abilities from their own stream.
    auto map = UserData::Instance().Map().Data();
    const std::string styleID = map ? map->StyleID() : std::string();
    // A new vector is made instead of refilling the old one, so charms that share the old list
    // through CopySubAbility keep their abilities.
    m_subCharmAbilityIDList = std::make_shared<std::vector<std::string>>(
        DrawSubCharmAbilityIDs(m_charmID, styleID, Engine::Random::Game()));
}

std::vector<MstCharmAbilityRow> CharmData::FindMainCharmAbilities() const {
    auto charm = SaveMaster::Get().FindCharm(m_charmID);
    if (!charm) {
        Engine::Log::Error("チャームが見つかりません: " + m_charmID);
        return {};
    }
    return FindAbilities(SplitIDs(charm->abilityID));
}

std::vector<MstCharmAbilityRow> CharmData::FindSubCharmAbilities() const {
    return FindAbilities(*m_subCharmAbilityIDList);
}

// Main abilities come first, then the drawn ones. An ability found in both appears twice.
std::vector<MstCharmAbilityRow> CharmData::FindAllCharmAbilities() const {
    auto all = FindMainCharmAbilities();
    auto sub = FindSubCharmAbilities();
    all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

bool CharmData::HasIgnoreCharmLostAbility() const {
    for (const auto& ability : FindAllCharmAbilities())
        if (ability.type == k_ignoreCharmLostType) return true;
    return false;
}

// For an unknown charm two errors are logged, one by the look-up and one here. An ability without
// a glossary text gives an empty string, not the error text.
std::string CharmData::GetCharmAbilityText() const {
    auto main = FindMainCharmAbilities();
    if (main.empty()) {
        std::string error = m_charmID + "のアビリティが空です。";
        Engine::Log::Error(error);
        return error;
    }
    return SaveMaster::Get().GlossaryText(main.front().id).value_or("");
}

// Collects in two passes, so the glossary IDs of all abilities precede any buff or card key. An
// ability with "x,y" and buff "b", followed by one with only target 1 and value "c1,c2", gives x,
// y, b, CM=c1, CM=c2.
std::vector<std::string> CharmData::GetCommentaryGlossaryIDs() const {
    constexpr int k_targetCard = 1;
    auto abilities = FindAllCharmAbilities();
    std::vector<std::string> keys;
    for (const auto& ability : abilities)
        for (auto& id : SplitIDs(ability.commentaryGlossaryID)) keys.push_back(std::move(id));
    for (const auto& ability : abilities) {
        // A buff name takes precedence; card keys are added only when the ability has neither a
        // buff nor glossary IDs of its own.
        if (!ability.buffTypeName.empty()) {
            keys.push_back(ability.buffTypeName);
        } else if (ability.target == k_targetCard && SplitIDs(ability.commentaryGlossaryID).empty()) {
            for (const auto& cardID : SplitIDs(ability.targetValue)) keys.push_back("CM=" + cardID);
        }
    }
    // Duplicates are removed by search rather than by sorting, which keeps each key at its first
    // position.
    std::vector<std::string> distinct;
    for (auto& key : keys)
        if (!key.empty() && std::find(distinct.begin(), distinct.end(), key) == distinct.end())
            distinct.push_back(std::move(key));
    return distinct;
}

const std::optional<MstSpecialCardRow>& SpecialCardData::MstSpecialCard() const {
    if (!m_cachedMaster) m_cachedMaster = SaveMaster::Get().FindSpecialCard(m_specialCardID);
    return m_cachedMaster;
}

std::vector<std::string> SpecialCardData::GetAbilityIDs() const {
    const auto& master = MstSpecialCard();
    return master ? SplitIDs(master->abilityID) : std::vector<std::string>{};
}

// The card ID itself is the glossary key; the master row is only required to exist.
std::string SpecialCardData::GetName() const {
    if (!MstSpecialCard()) return {};
    return SaveMaster::Get().GlossaryName(m_specialCardID).value_or("");
}

std::string SpecialCardData::GetBackgroundName() const {
    const auto& master = MstSpecialCard();
    return master ? master->background : std::string();
}

std::string SpecialCardData::GetSummonText() const {
    const auto& master = MstSpecialCard();
    if (!master) return {};
    return SaveMaster::Get().GlossaryText(master->textGlossarySummonID).value_or("");
}

std::string SpecialCardData::GetPassiveText() const {
    const auto& master = MstSpecialCard();
    if (!master) return {};
    return SaveMaster::Get().GlossaryText(master->textGlossaryPassiveID).value_or("");
}

std::vector<std::string> SpecialCardData::GetCommentaryGlossaryIDs() const {
    std::vector<std::string> names;
    for (const auto& id : GetAbilityIDs()) {
        auto ability = SaveMaster::Get().FindCardAbility(id);
        if (!ability || ability->buffTypeName.empty()) continue;
        if (std::find(names.begin(), names.end(), ability->buffTypeName) == names.end())
            names.push_back(ability->buffTypeName);
    }
    return names;
}

// Subscribers are told before the bar is reordered, so a handler that reads it still finds the
// charm in its old place. Without a stored run only the notification happens.
void CharmData::UseAbility() {
    m_onUseAbilitySubject->OnNext(this);
    if (auto map = UserData::Instance().Map().Data()) map->TryMoveCharmToEnd(*this);
}

// With maxCount 3 the calls publish 1, 2 and 3, and the third starts the reset, so observers can
// show the full count before it drops to 0.
void CharmData::UpdateAbilityExecuteTriggerCount(int maxCount) {
    int value = m_abilityExecuteTriggerCountRP->Value() + 1;
    m_abilityExecuteTriggerCountRP->SetValue(value);
    if (value >= maxCount) ResetTriggerCountLater(m_abilityExecuteTriggerCountRP).Forget();
}

const std::vector<MstSpecialCardGroupRow>& SpecialCardData::SpecialCardGroups() const {
    // An empty result is cached too, unlike a missing master row, which is looked up again.
    if (!m_cachedGroups) {
        std::vector<MstSpecialCardGroupRow> groups;
        for (const auto& group : SaveMaster::Get().SpecialCardGroups()) {
            const auto& members = group.targetIDs;
            if (std::find(members.begin(), members.end(), m_specialCardID) != members.end())
                groups.push_back(group);
        }
        // IDs compare as text, so "10" comes before "2".
        std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        m_cachedGroups = std::move(groups);
    }
    return *m_cachedGroups;
}

std::string SpecialCardData::GetSummonEffectText() const {
    if (!MstSpecialCard()) return {};
    return GetSummonText() + "\n" + GetPassiveText() + "\n";
}

// Unlike GetSummonEffectText this has no check for the master row: without one the text still
// begins with two line breaks.
std::string SpecialCardData::GetAllText() const {
    std::string text = GetSummonText() + "\n" + GetPassiveText() + "\n";
    const auto& master = SaveMaster::Get();
    for (const auto& group : SpecialCardGroups()) {
        std::vector<std::string> names;
        // Names keep the order of targetIDs with this card left out: in a group a, b, c, card b
        // supplies a and c. A member without a name adds an empty string so that the later
        // arguments keep their positions.
        for (const auto& member : group.targetIDs) {
            if (member != m_specialCardID) names.push_back(master.GlossaryName(member).value_or(""));
        }
        std::vector<Engine::Detail::FormatArg> args;
        for (const auto& name : names) args.push_back(Engine::Detail::MakeFormatArg(name));
        try {
            text += Engine::Detail::FormatComposite(group.combinationAbilityText, args);
        } catch (const Engine::FormatError& e) {
            // A text naming more members than the group has: shown as written rather than lost.
            Engine::Log::Error(std::string(e.what()) + ": " + group.id);
            // The failed format threw before anything was appended, so text still holds just the
            // earlier parts.
            text += group.combinationAbilityText;
        }
    }
    return text;
}

}  // namespace Zelt::App::Save::Parameter
