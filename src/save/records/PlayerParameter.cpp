/*
 * Applies the rules for what a player owns and has reached, looking up the meaning of stored IDs
 * in SaveMaster. Unlocks add an ID once and, where it is news, also put it on an unconfirmed list.
 * Bonuses and maximum HP are not stored: each call follows style level IDs to their abilities and
 * adds up the values. Dungeon progress lives in a fixed array while the game runs and passes
 * through a vector, filled before writing and unpacked after reading.
 */
#include "save/records/PlayerParameter.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/text/NumberParse.h"
#include "save/store/UserData.h"

namespace Zelt::App::Save::Parameter {

using Engine::Log;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Keeps the list free of duplicates and in order of first addition; the result says whether it
// grew.
bool AddOnce(std::vector<std::string>& list, const std::string& id) {
    if (Contains(list, id)) return false;
    list.push_back(id);
    return true;
}

// Text that does not parse as a 32-bit integer counts as 0, so such a value leaves a sum
// unchanged.
int ParseDecimal(const std::string& text) {
    int value = 0;
    return Engine::TryParseInt32(text, value) ? value : 0;
}

}  // namespace

// Starts from the style's own HP, or 0 when the master has none, and adds each bought ability of
// type 0. A base of 70 with abilities "5" and "10" gives 85. Without player data only the base is
// returned.
int StyleData::CalcMaxHp() const {
    const auto& master = SaveMaster::Get();
    int total = master.StyleMaxHP(m_styleID).value_or(0);
    auto player = UserData::Instance().Player().Data();
    if (!player) return total;
    for (const auto& levelID : player->PointUnlockAbilityList()) {
        auto level = master.FindStyleLevel(levelID);
        // Bought levels of different styles share one list, so those of another style are passed
        // over, as are IDs the master does not know.
        if (!level || level->styleID != m_styleID) continue;
        auto ability = master.FindStyleAbility(level->abilityID);
        if (ability && ability->type == 0) total += ParseDecimal(ability->typeValue);
    }
    return total;
}

// The body compares with m_characterID because characterID has already been moved from. The first
// costume of this character with unlock type 0 is taken; if there is none, the costume ID stays
// empty.
CharacterData::CharacterData(std::string characterID) : m_characterID(std::move(characterID)) {
    for (const auto& costume : SaveMaster::Get().Costumes()) {
        if (costume.characterID == m_characterID && costume.unlockType == 0) {
            m_costumeID = costume.id;
            break;
        }
    }
}

// Not const because it stores the default it finds. While no default character exists, the scan is
// repeated on each call.
const std::string& PlayerParameter::PlayableCharacterID() {
    if (m_playableCharacterID.empty()) {
        for (const auto& row : SaveMaster::Get().Characters()) {
            if (row.unlockType == 0) {
                m_playableCharacterID = row.id;
                break;
            }
        }
    }
    return m_playableCharacterID;
}

void PlayerParameter::UnlockPlayableCharacter(const std::string& characterID) {
    // Without this return, an owned character would be announced as unconfirmed again.
    if (Contains(m_playableCharacterIDList, characterID)) return;
    m_playableCharacterIDList.push_back(characterID);
    m_unconfirmedPlayableCharacterIDList.push_back(characterID);
}

bool PlayerParameter::IsContainsStyle(const std::string& id) const {
    return std::any_of(m_styleDataList.begin(), m_styleDataList.end(),
                       [&](const StyleData& style) { return style.StyleID() == id; });
}

bool PlayerParameter::ChangeStyle() {
    if (m_styleDataList.size() < 2) return false;
    for (std::size_t i = 0; i < m_styleDataList.size(); ++i) {
        if (m_styleDataList[i].StyleID() == m_styleID) {
            m_styleID = m_styleDataList[(i + 1) % m_styleDataList.size()].StyleID();
            // Must stop here: m_styleID now names the next entry, which the loop would match
            // again. With three styles, starting from the first, it would run all the way round
            // and end where it began.
            break;
        }
    }
    return true;
}

// Follows each bonus entry from style level to ability and copies those of the given type. Entries
// that lead nowhere are skipped, and a level listed twice yields its ability twice.
std::vector<MstStyleAbilityRow> PlayerParameter::GetBonusAbillitys(int type) const {
    const auto& master = SaveMaster::Get();
    std::vector<MstStyleAbilityRow> result;
    for (const auto& levelID : m_strategyBonusList) {
        auto level = master.FindStyleLevel(levelID);
        if (!level) continue;
        auto ability = master.FindStyleAbility(level->abilityID);
        if (ability && ability->type == type) result.push_back(*ability);
    }
    return result;
}

std::vector<std::string> PlayerParameter::GetBonusStringValues(int type) const {
    std::vector<std::string> values;
    for (const auto& ability : GetBonusAbillitys(type)) values.push_back(ability.typeValue);
    return values;
}

int PlayerParameter::GetBonusIntValue(int type) const {
    int sum = 0;
    for (const auto& ability : GetBonusAbillitys(type)) sum += ParseDecimal(ability.typeValue);
    return sum;
}

void PlayerParameter::UnlockCostume(const std::string& costumeID, bool isInsertTop) {
    if (Contains(m_costumeIDList, costumeID)) return;
    if (isInsertTop)
        m_costumeIDList.insert(m_costumeIDList.begin(), costumeID);
    else
        m_costumeIDList.push_back(costumeID);
    auto costume = SaveMaster::Get().FindCostume(costumeID);
    // A default costume is not news, so it stays off the unconfirmed list. Unlock type 1 goes on
    // it, and so does an ID without a master row.
    if (!costume || costume->unlockType != 0) m_unconfirmedCostumeIDList.push_back(costumeID);
}

void PlayerParameter::CostumeClear() {
    m_costumeIDList.clear();
    m_unconfirmedCostumeIDList.clear();
}

bool PlayerParameter::AddAcquiredCard(const std::string& cardID) { return AddOnce(m_acquiredCardList, cardID); }
bool PlayerParameter::AddAcquiredSpecialCard(const std::string& specialCardID) {
    return AddOnce(m_acquiredSpecialCardList, specialCardID);
}
bool PlayerParameter::AddAcquiredCharm(const std::string& charmID) { return AddOnce(m_acquiredCharmList, charmID); }

bool PlayerParameter::AddEncounteredEnemies(const std::vector<std::string>& enemyIDs) {
    bool added = false;
    // AddOnce stands on the left so that it runs for each ID; after || it would be skipped once
    // one enemy had been added.
    for (const auto& id : enemyIDs) added = AddOnce(m_encounteredEnemyList, id) || added;
    return added;
}

// The character's master order is its slot: order 8 is the last valid one, while 9 is logged and
// gives -1. Callers must check for -1 before indexing.
int PlayerParameter::ProgressIndex(const std::string& charaID) const {
    auto character = SaveMaster::Get().FindCharacter(charaID);
    if (!character || character->order < 0 || character->order >= k_dungeonProgressCount) {
        Log::Error("PlayerParameter: no dungeon progress for the character " + charaID);
        return -1;
    }
    return character->order;
}

int PlayerParameter::GetDungeonProgress(const std::string& charaID) const {
    int index = ProgressIndex(charaID);
    return index < 0 ? 0 : m_dungeonProgressList[static_cast<std::size_t>(index)];
}

void PlayerParameter::SetDungeonProgress(const std::string& charaID, int progress) {
    int index = ProgressIndex(charaID);
    if (index >= 0) m_dungeonProgressList[static_cast<std::size_t>(index)] = progress;
}

void PlayerParameter::OnBeforeWrite() {
    m_saveDungeonProgressList.assign(m_dungeonProgressList.begin(), m_dungeonProgressList.end());
}

void PlayerParameter::OnAfterRead() {
    // Clears the slots first, so that those the stored list does not reach read 0. With 7 stored
    // entries, slots 7 and 8 stay 0; with 12, the last three are dropped.
    m_dungeonProgressList.fill(0);
    if (m_saveDungeonProgressList.size() > m_dungeonProgressList.size())
        Log::Error("PlayerParameter: the stored dungeon progress has " +
                   std::to_string(m_saveDungeonProgressList.size()) + " entries; only the first " +
                   std::to_string(k_dungeonProgressCount) + " are kept.");
    std::size_t count = std::min(m_saveDungeonProgressList.size(), m_dungeonProgressList.size());
    for (std::size_t i = 0; i < count; ++i) m_dungeonProgressList[i] = m_saveDungeonProgressList[i];
}

}  // namespace Zelt::App::Save::Parameter
