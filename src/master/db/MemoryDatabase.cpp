/*
 * Turns the bytes of a master data file into a fixed array of tables, one per slot, and walks that
 * array for lookup by name, uniqueness checks, re-encoding and schema description. Loading reads
 * the header, checks the data region, then takes the slots one at a time, with the catalog
 * supplying each slot's decoder or empty table. A slot without a descriptor stays null, so the
 * later walks test for null first.
 */
#include "master/db/MemoryDatabase.h"

#include "engine/runtime/Errors.h"
#include "master/db/MasterFile.h"

namespace Zelt::App::Mst {

std::shared_ptr<const MemoryDatabase> MemoryDatabase::FromBytes(std::span<const std::uint8_t> bytes,
                                                                const TableCatalog& catalog,
                                                                int /*maxDegreeOfParallelism*/) {
    MasterFile::Layout layout = MasterFile::ReadHeader(bytes);
    MasterFile::CheckDataRegion(bytes, layout);
    // One limits object, made from the size of the whole file, goes through the decoding of every
    // table instead of a new one for each.
    MasterFile::LoadLimits limits(bytes.size());
    Slots tables;
    for (std::size_t slot = 0; slot < kTableCount; ++slot) {
        const MasterFile::HeaderEntry* entry = layout.ForSlot(slot);
        // The place is checked for every known table, so a broken file fails whatever this build reads.
        auto slice = entry ? MasterFile::SliceOf(bytes, layout, *entry) : std::span<const std::uint8_t>();
        const TableDescriptor* descriptor = catalog.At(slot);
        if (!descriptor) continue;
        if (!entry) {
            tables[slot] = descriptor->makeEmpty();
            continue;
        }
        // Any standard exception from decoding comes out as a FormatError that names the table.
        // SliceOf runs before the try, so its errors pass through unchanged.
        try {
            tables[slot] = descriptor->decode(MasterFile::DecodeSlice(slice, limits, descriptor->name), limits);
        } catch (const std::exception& e) {
            throw Engine::FormatError("Failed to deserialize " + std::string(descriptor->recordType) +
                                      "[] of table '" + std::string(descriptor->name) + "': " + e.what());
        }
    }
    return std::make_shared<const MemoryDatabase>(std::move(tables));
}

std::shared_ptr<const ITable> MemoryDatabase::GetTable(std::string_view tableName) const {
    auto slot = TableSlot(tableName);
    return slot ? m_tables[*slot] : nullptr;
}

ValidationReport MemoryDatabase::Validate() const {
    ValidationReport report;
    // The same report is handed to each table in turn, so the failures of all tables gather in one
    // place, in slot order.
    for (const auto& table : m_tables) {
        if (table) table->ValidateUnique(report);
    }
    return report;
}

DatabaseBuilder MemoryDatabase::ToDatabaseBuilder() const {
    DatabaseBuilder builder;
    for (const auto& table : m_tables) {
        if (!table) continue;
        std::vector<std::uint8_t> plain;
        table->EncodePlainArray(plain);
        builder.AppendPlainArray(table->TableName(), table->RecordTypeName(), plain);
    }
    return builder;
}

MetaDatabase MemoryDatabase::BuildMetaDatabase(const TableCatalog& catalog) {
    MetaDatabase meta;
    for (std::size_t slot = 0; slot < kTableCount; ++slot) {
        if (const TableDescriptor* descriptor = catalog.At(slot)) meta.Add(descriptor->createMetaTable());
    }
    return meta;
}

}  // namespace Zelt::App::Mst
