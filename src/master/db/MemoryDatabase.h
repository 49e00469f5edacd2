#pragma once
// One loaded master database: a slot per table of the file format, in table order. Slots of
// declared record classes always hold a table (empty when the file lacks it); the others are null.
// A database never changes once built; edits and reloads make new ones.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "master/db/DatabaseBuilder.h"
#include "master/db/MasterTable.h"
#include "master/db/MetaTable.h"
#include "master/db/TableCatalog.h"
#include "master/db/TableNames.h"

namespace Zelt::App::Mst {

class MemoryDatabase {
public:
    using Slots = std::array<std::shared_ptr<const ITable>, kTableCount>;

    // From the tables themselves (the editor publishes copies this way).
    explicit MemoryDatabase(Slots tables) : m_tables(std::move(tables)) {}

    // Decodes a master data file; FormatError for any malformed content. Parallelism is accepted
    // for the interface's sake: tables are always extracted one after the other.
    static std::shared_ptr<const MemoryDatabase> FromBytes(std::span<const std::uint8_t> bytes,
                                                           const TableCatalog& catalog,
                                                           int maxDegreeOfParallelism = 1);

    const Slots& Tables() const { return m_tables; }
    // Exact, case-sensitive table name; null for any other name or an undeclared table.
    std::shared_ptr<const ITable> GetTable(std::string_view tableName) const;

    template <class TTable>
    std::shared_ptr<const TTable> Get() const {
        constexpr auto slot = TableSlot(TTable::Record::kTableName);
        static_assert(slot.has_value(), "not a master table");
        return std::static_pointer_cast<const TTable>(m_tables[*slot]);
    }
    // The same without taking a reference: valid for as long as this database is held.
    template <class TTable>
    const TTable* Peek() const {
        constexpr auto slot = TableSlot(TTable::Record::kTableName);
        static_assert(slot.has_value(), "not a master table");
        return static_cast<const TTable*>(m_tables[*slot].get());
    }

    ValidationReport Validate() const;
    // Every present table, in table order, as stored.
    DatabaseBuilder ToDatabaseBuilder() const;

    static MetaDatabase BuildMetaDatabase(const TableCatalog& catalog);

private:
    Slots m_tables;
};

}  // namespace Zelt::App::Mst
