#pragma once
// Repairs made as a record is read from storage: edited or damaged save data is brought back into the
// ranges the rules keep, and what the master does not know is dropped. Each repair logs one line
// naming the record, the field and what was found.

#include <cstddef>
#include <optional>
#include <string_view>

namespace Zelt::App::Save::Parameter {
class CardData;
}

namespace Zelt::App::Save::Parameter::LoadRepair {

// `value` within lo..hi; logs when it was not.
int Clamp(std::string_view record, std::string_view field, int value, int lo, int hi);
// A float that is not a number or below `lo` becomes `lo`; logs when it changed.
float Floor(std::string_view record, std::string_view field, float value, float lo);
// Logs the drop of an entry whose ID the master does not know (`what`: "card", "charm", ...).
void LogUnknown(std::string_view record, std::string_view field, std::string_view what, std::string_view id);
// Logs the drop of an entry whose ID the list already holds.
void LogRepeated(std::string_view record, std::string_view field, std::string_view what, std::string_view id);
// Logs that `count` entries were more than `bound` and the excess was dropped (`which`: the entries
// dropped, "last" or "oldest").
void LogExcess(std::string_view record, std::string_view field, std::size_t count, std::size_t bound,
               std::string_view which = "last");

// What the master knows, asked once per read. A master without any card or charm row (none loaded)
// cannot judge an ID: then every ID counts as known, so that nothing is dropped for it.
class MasterIDs {
public:
    MasterIDs();
    bool Card(std::string_view id) const;
    bool Charm(std::string_view id) const;
    bool SpecialCard(std::string_view id) const;

private:
    // Whether the master has any card or charm row, found out only when an ID is not known (building
    // the whole table's rows for every read was the costly part of a load).
    bool HasCards() const;
    bool HasCharms() const;
    mutable std::optional<bool> m_cards;
    mutable std::optional<bool> m_charms;
};

// A card read from storage: its level brought within 1..its highest level; false (logged) when the
// master does not know its ID and the card is to be dropped.
bool RepairCard(std::string_view record, std::string_view field, CardData& card, const MasterIDs& ids);

}  // namespace Zelt::App::Save::Parameter::LoadRepair
