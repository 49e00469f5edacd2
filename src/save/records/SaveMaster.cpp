/*
 * Gives the save records one replaceable source of master data and supplies the default lookups
 * for it. SaveMaster hands out the current ISaveMaster, and installing another one raises a
 * generation number by which callers can tell that earlier results are out of date. The default
 * Find methods scan the tables in order and take the first match. Those returning a pointer or
 * reference keep the result in a member of the master, where a later call overwrites it.
 */
#include "save/records/SaveMaster.h"

#include <algorithm>

#include "save/records/MstSaveMaster.h"

namespace Zelt::App::Save::Parameter {

namespace {

// Built on first use and returned by reference, so that Set and ResetToDefault can replace the
// pointer in place.
std::shared_ptr<const ISaveMaster>& Current() {
    static std::shared_ptr<const ISaveMaster> master = MakeMstSaveMaster();
    return master;
}

// Returns a copy because the rows are often a temporary vector that is gone once the caller
// returns.
template <class Row>
std::optional<Row> FindById(const std::vector<Row>& rows, std::string_view id) {
    for (const auto& row : rows)
        if (row.id == id) return row;
    return std::nullopt;
}

template <class Row>
void CollectLockable(const std::vector<Row>& rows, std::vector<std::string>& ids) {
    ids.clear();
    for (const auto& row : rows)
        if (row.unlockCondition != -1) ids.push_back(row.id);
}

unsigned& CurrentGeneration() {
    static unsigned generation = 0;
    return generation;
}

}  // namespace

const ISaveMaster& SaveMaster::Get() { return *Current(); }
// Null is ignored and leaves the generation alone, so Get still has a master to dereference. A
// reference obtained from Get earlier does not keep the replaced master alive.
void SaveMaster::Set(std::shared_ptr<const ISaveMaster> master) {
    if (!master) return;
    Current() = std::move(master);
    ++CurrentGeneration();
}
void SaveMaster::ResetToDefault() {
    Current() = MakeMstSaveMaster();
    ++CurrentGeneration();
}
unsigned SaveMaster::Generation() { return CurrentGeneration(); }

std::optional<MstCharacterRow> ISaveMaster::FindCharacter(std::string_view id) const {
    return FindById(Characters(), id);
}
std::optional<MstCostumeRow> ISaveMaster::FindCostume(std::string_view id) const { return FindById(Costumes(), id); }
std::optional<MstStyleLevelRow> ISaveMaster::FindStyleLevel(std::string_view id) const {
    return FindById(StyleLevels(), id);
}
void ISaveMaster::AppendStyleLevelIDsUnlockedBy(std::string_view condition, std::vector<std::string>& out) const {
    for (const auto& row : StyleLevels())
        if (row.condition == condition) out.push_back(row.id);
}
// The row is copied into m_foundCard so that the pointer outlives the temporary table. Finding a
// second card overwrites the first, and a failed search clears it.
const MstCardRow* ISaveMaster::FindCard(std::string_view id) const {
    m_foundCard = FindById(Cards(), id);
    return m_foundCard ? &*m_foundCard : nullptr;
}
const MstCardAbilityRow* ISaveMaster::FindCardAbilityRow(std::string_view id) const {
    m_foundAbility = FindCardAbility(id);
    return m_foundAbility ? &*m_foundAbility : nullptr;
}
std::optional<MstCharmRow> ISaveMaster::FindCharm(std::string_view id) const { return FindById(Charms(), id); }
const std::vector<MstSpecialCardGroupRow>& ISaveMaster::SpecialCardGroups() const {
    static const std::vector<MstSpecialCardGroupRow> none;
    return none;
}

// Shares m_lockableIDs with LockableCharmIDs: after that call, a reference obtained here shows
// charm IDs.
const std::vector<std::string>& ISaveMaster::LockableCardIDs() const {
    CollectLockable(Cards(), m_lockableIDs);
    return m_lockableIDs;
}
const std::vector<std::string>& ISaveMaster::LockableCharmIDs() const {
    CollectLockable(Charms(), m_lockableIDs);
    return m_lockableIDs;
}

std::string ISaveMaster::DefaultCharacterID() const {
    std::optional<MstCharacterRow> best;
    // The strict comparison keeps the earlier row when two default characters have the same order.
    for (const auto& row : Characters())
        if (row.unlockType == 0 && (!best || row.order < best->order)) best = row;
    return best ? best->id : std::string();
}

std::string ISaveMaster::FirstDefaultCharacterID() const {
    for (const auto& row : Characters())
        if (row.unlockType == 0) return row.id;
    return {};
}

std::vector<std::string> SplitIDs(std::string_view list) {
    std::vector<std::string> parts;
    if (list.empty()) return parts;
    // One buffer for the whole list.
    parts.reserve(static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1);
    std::size_t start = 0;
    // The <= allows one last pass at the end of the text, and end + 1 then stops the loop. "a,,b"
    // gives "a", skips the empty part and gives "b"; start is then 5, past the size of 4.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Overwrites the strings already in out, so list must not be a view into one of them.
void SplitIDs(std::string_view list, std::vector<std::string>& out) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) {
            const auto part = list.substr(start, end - start);
            if (count < out.size())
                out[count].assign(part);
            else
                out.emplace_back(part);
            ++count;
        }
        start = end + 1;
    }
    // Drops leftovers of a longer earlier result: three old strings and "a,b" leave two. An empty
    // list leaves out empty.
    out.resize(count);
}

}  // namespace Zelt::App::Save::Parameter
