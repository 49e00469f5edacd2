#pragma once
// The record classes known to this build, by table name. Tables of the file format whose record
// class is not declared yet have no descriptor: their database slot stays empty.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/data/MsgPackReader.h"
#include "engine/runtime/Errors.h"
#include "master/db/MasterTable.h"
#include "master/db/TableNames.h"

namespace Zelt::App::Mst {

class DatabaseBuilder;

struct TableDescriptor {
    std::string_view name;
    std::string_view recordType;
    // Builds the table from its plain array; FormatError on malformed content.
    std::function<std::shared_ptr<const ITable>(std::span<const std::uint8_t>)> decode;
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

// Reads a plain array into a table; a nil element is refused, since tables index every slot.
template <class TTable>
std::shared_ptr<const ITable> DecodeTable(std::span<const std::uint8_t> plainArray) {
    using T = typename TTable::Record;
    Engine::MsgPack::Reader reader(plainArray);
    if (reader.TryReadNil()) throw Engine::FormatError("the slice holds nil instead of an array");
    std::uint32_t count = reader.ReadArrayHeader();
    std::vector<std::shared_ptr<const T>> records;
    records.reserve(std::min<std::size_t>(count, plainArray.size()));
    for (std::uint32_t i = 0; i < count; ++i) {
        auto record = DeserializeRecord<T>(reader);
        if (!record) throw Engine::FormatError("record " + std::to_string(i) + " is nil");
        records.push_back(std::move(record));
    }
    return std::make_shared<const TTable>(std::move(records));
}

}  // namespace Zelt::App::Mst
