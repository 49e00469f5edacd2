/*
 * Works out what the closet lists from the master tables and the player record, and writes the two
 * choices into that record. Setup comes first: it fills the lists and notes the costume and
 * character of that moment, against which IsChangeSetting later compares. The current choices are
 * read from the player at each question, so a change shows in the next answer without a refresh.
 */
#include "home/closet/ClosetModel.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Log.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Costume {

using Mst::MstMemoryManager;
using Mst::MstString;

namespace {

// The player's data must be present before any call into the model, as the pointer is followed
// unchecked.
Save::Parameter::PlayerParameter& Player() { return *Save::UserData::Instance().Player().Data(); }

bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <class T>
void SortByOrder(std::vector<std::shared_ptr<const T>>& rows) {
    // Stable, so rows with equal order keep their sequence in the table.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& l, const auto& r) { return l->Order() < r->Order(); });
}

ClosetModel::CostumePtr FirstDefaultCostume(std::string_view charaID) {
    for (const auto& row : MstMemoryManager::Costume()->Records())
        if (row->CharacterID().View() == charaID && row->UnlockType() == Mst::Class::Costume::CostumeUnlockType::Default) return row;
    return nullptr;
}

}  // namespace

void ClosetModel::Setup() {
    auto& player = Player();
    const auto& owned = player.CostumeIDList();
    std::vector<CostumePtr> costumes;
    for (const auto& row : MstMemoryManager::Costume()->Records()) {
        // The trial costume stays out of the list even when the player owns it.
        if (row->ID().View() == k_trialCostumeID || !Contains(owned, row->ID().View())) continue;
        if (row->CharacterID().View() != k_defaultCharaID) continue;
        costumes.push_back(row);
    }
    SortByOrder(costumes);
    m_costumeList.clear();
    for (const auto& row : costumes) m_costumeList.push_back({row->ID().Str(), IsUnlockedCostume(row->ID().Str())});

    const auto& playable = player.PlayableCharacterIDList();
    std::vector<CharacterPtr> characters;
    for (const auto& row : MstMemoryManager::Character()->Records()) characters.push_back(row);
    SortByOrder(characters);
    // The preview ring takes all characters while the list below takes the playable ones, so a
    // costume set can be previewed on a character who cannot be chosen.
    m_mstCharaList = characters;
    m_characterList.clear();
    for (const auto& row : characters)
        if (Contains(playable, row->ID().View())) m_characterList.push_back({row->ID().Str(), true});

    m_currentCharaIndex = 0;
    m_startCostumeID = player.CostumeID();
    m_startCharacterID = player.PlayableCharacterID();
}

bool ClosetModel::IsUnlockedCostume(const std::string& costumeID) const { return Contains(Player().CostumeIDList(), costumeID); }

bool ClosetModel::ChangeCostume(const std::string& costumeID) {
    auto& player = Player();
    if (costumeID == player.CostumeID()) return false;
    // A new costume starts its preview at the ring's first character.
    m_currentCharaIndex = 0;
    // The record is written before the callback runs, so a listener asking the model already gets
    // the new costume.
    player.SetCostumeID(costumeID);
    if (m_onCostumeChanged) m_onCostumeChanged();
    return true;
}

bool ClosetModel::IsCostumeSet() const {
    const auto costume = GetEquipmentCostume();
    return costume && !costume->CostumeSetID().IsEmpty();
}

ClosetModel::CostumePtr ClosetModel::GetEquipmentCostume() const {
    const std::string& id = Player().CostumeID();
    if (auto row = MstMemoryManager::Costume()->FindByID(MstString::Borrow(id))) return row;
    // An empty ID takes this fallback too, but without the warning. The result is null if the
    // default character has no default costume at all.
    auto fallback = FirstDefaultCostume(k_defaultCharaID);
    // Once per screen: the question comes back with every row and step.
    if (!id.empty() && !std::exchange(m_reportedMissingCostume, true))
        ZELT_LOG_WARNING("Closet: costume [" + Engine::LogEscape(id) + "] has no record; showing [" +
                         (fallback ? fallback->ID().Str() : std::string()) + "]");
    return fallback;
}

bool ClosetModel::ChangeChara(const std::string& characterID) {
    auto& player = Player();
    if (characterID == player.PlayableCharacterID()) return false;
    player.SetPlayableCharacterID(characterID);
    return true;
}

void ClosetModel::ChangeCostumeSetCharacter(int offset) {
    // With four characters, 3 + 1 = 4 wraps to 0 and 0 - 1 = -1 wraps to 3. A larger offset lands
    // on the first or last entry rather than being carried round. On an empty ring last is -1 and
    // the index ends at 0 either way.
    const int last = static_cast<int>(m_mstCharaList.size()) - 1;
    m_currentCharaIndex += offset;
    if (m_currentCharaIndex < 0) m_currentCharaIndex = std::max(last, 0);
    else if (m_currentCharaIndex > last) m_currentCharaIndex = 0;
}

ClosetModel::CharacterPtr ClosetModel::CurrentChara() const {
    if (m_currentCharaIndex < 0 || m_currentCharaIndex >= static_cast<int>(m_mstCharaList.size())) return nullptr;
    return m_mstCharaList[static_cast<std::size_t>(m_currentCharaIndex)];
}

ClosetModel::CostumeSetPtr ClosetModel::GetCurrentCharaCostumeSetData() const {
    const auto costume = GetEquipmentCostume();
    const auto chara = CurrentChara();
    // Null means that the worn costume belongs to no set, the ring is empty, or the set has no row
    // for this character.
    if (!costume || !chara || costume->CostumeSetID().IsEmpty()) return nullptr;
    for (const auto& row : MstMemoryManager::CostumeSet()->Records())
        if (row->GroupID() == costume->CostumeSetID() && row->CharacterID() == chara->ID()) return row;
    return nullptr;
}

ClosetModel::CostumePtr ClosetModel::GetCharacterCostume(const std::string& charaID) const {
    // Only the default character's costume can be chosen; the others appear in their first default
    // one.
    if (charaID == k_defaultCharaID) return GetEquipmentCostume();
    return FirstDefaultCostume(charaID);
}

bool ClosetModel::IsChangeSetting() const {
    auto& player = Player();
    // Values are compared, not actions: changing a costume and changing it back leaves nothing to
    // save.
    if (m_startCharacterID != player.PlayableCharacterID()) return true;
    return m_startCostumeID != player.CostumeID();
}

std::string ClosetModel::PlayableCharacterID() const { return Player().PlayableCharacterID(); }

void ClosetModel::SaveCostume() { Save::UserData::Instance().Player().Save(); }

}  // namespace Zelt::App::Costume
