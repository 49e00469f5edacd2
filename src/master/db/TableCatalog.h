#pragma once
// The record classes known to this build, by table name. Tables of the file format whose record
// class is not declared yet have no descriptor: their database slot stays empty.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "engine/data/MsgPackReader.h"
#include "engine/runtime/Errors.h"
#include "master/db/MasterFile.h"
#include "master/db/MasterTable.h"
#include "master/db/TableNames.h"

namespace Zelt::App::Mst {

class DatabaseBuilder;

struct TableDescriptor {
    std::string_view name;
    std::string_view recordType;
    // Builds the table from its plain array, which it keeps; FormatError on malformed content.
    std::function<std::shared_ptr<const ITable>(std::vector<std::uint8_t>, MasterFile::LoadLimits&)> decode;
    std::function<std::shared_ptr<const ITable>()> makeEmpty;
    std::function<MetaTable()> createMetaTable;
    // Appends a JSON array of records to a builder, sorted by primary key.
    std::function<void(DatabaseBuilder&, const Json&)> appendFromJson;
};

class TableCatalog {
public:
    void Add(TableDescriptor descriptor);
    // By slot (table order); null for a table without a declared record class.
    const TableDescriptor* At(std::size_t slot) const {
        return m_slots[slot] ? &*m_descriptors[slot] : nullptr;
    }
    const TableDescriptor* Find(std::string_view name) const;

private:
    std::array<bool, kTableCount> m_slots{};
    std::array<std::optional<TableDescriptor>, kTableCount> m_descriptors{};
};

namespace Detail {

template <class TTable>
std::string RecordName(std::size_t index, const typename TTable::Record* record) {
    std::string name = "record " + std::to_string(index);
    if (record) {
        name += std::string(" (") + TTable::kPrimaryKeyName + " '" +
                PrintableText(KeyText(TTable::PrimaryKeySelector(*record))) + "')";
    }
    return name;
}

}  // namespace Detail

// Reads a plain array into a table whose records are stored by value and whose texts view the
// array's bytes. Refused: nil instead of an array, a nil record (tables index every slot), bytes after
// the array, records out of primary-key order, and every record fault (named with its key).
template <class TTable>
std::shared_ptr<const ITable> DecodeTable(std::vector<std::uint8_t> plainArray, MasterFile::LoadLimits& limits) {
    using T = typename TTable::Record;
    auto loaded = std::make_shared<LoadedRecords<T>>();
    loaded->bytes = std::move(plainArray);
    Engine::MsgPack::Reader reader(loaded->bytes);
    if (reader.TryReadNil()) throw Engine::FormatError("the slice holds nil instead of an array");
    std::uint32_t count = reader.ReadArrayHeader();  // never more than the bytes left
    limits.TakeRecords(count, T::kTableName);
    auto& records = loaded->records;
    records.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        typename T::Fields fields{};
        RecordFault fault;
        try {
            if (!ReadRecordFields<T>(reader, fields, TextStorage::Borrowed, fault)) {
                throw Engine::FormatError("it is nil");
            }
        } catch (const Engine::FormatError& e) {
            throw Engine::FormatError(Detail::RecordName<TTable>(i, nullptr) + ": " + e.what());
        } catch (const Engine::OverflowError& e) {
            throw Engine::FormatError(Detail::RecordName<TTable>(i, nullptr) + ": " + e.what());
        }
        records.emplace_back(std::move(fields));
        if (fault) throw Engine::FormatError(Detail::RecordName<TTable>(i, &records.back()) + ": " + fault.message);
        if (i > 0) {
            const T& previous = records[i - 1];
            if (KeyCompare(TTable::PrimaryKeySelector(previous), TTable::PrimaryKeySelector(records.back())) > 0) {
                // Lookups search by halving: a record out of place would never be found.
                throw Engine::FormatError(Detail::RecordName<TTable>(i, &records.back()) +
                                          " is out of primary-key order: it follows '" +
                                          PrintableText(KeyText(TTable::PrimaryKeySelector(previous))) + "'");
            }
        }
    }
    if (!reader.AtEnd()) {
        throw Engine::FormatError(std::to_string(loaded->bytes.size() - reader.Position()) +
                                  " bytes follow the records");
    }
    return std::make_shared<const TTable>(FromLoad{}, std::shared_ptr<const LoadedRecords<T>>(std::move(loaded)));
}

}  // namespace Zelt::App::Mst
