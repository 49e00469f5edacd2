/*
 * Builds the catalogue descriptor of one table class. The operations are plain functions bound to
 * TTable, so code that holds only a TableDescriptor can decode, create or fill the table without
 * knowing its type.
 */
#pragma once
// The catalogue entry of one declared table class.

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "master/db/DatabaseBuilder.h"
#include "master/db/KeyIndexImpl.h"
#include "master/db/TableCatalog.h"

namespace Zelt::App::Mst {

template <class TTable>
TableDescriptor TableDescriptorOf() {
    using T = typename TTable::Record;
    TableDescriptor d;
    d.name = T::kTableName;
    d.recordType = T::kTypeName;
    d.decode = &DecodeTable<TTable>;
    d.makeEmpty = [] { return std::make_shared<const TTable>(std::vector<std::shared_ptr<const T>>{}); };
    d.createMetaTable = [] { return TTable::CreateMetaTable(); };
    d.appendFromJson = [](DatabaseBuilder& builder, const Json& array) {
        if (!array.is_array()) throw Engine::FormatError("the table must be a JSON array of records");
        std::vector<std::shared_ptr<const T>> records;
        for (std::size_t i = 0; i < array.size(); ++i) {
            try {
                records.push_back(RecordFromJson<T>(array[i]));
            } catch (const Engine::FormatError& e) {
                // The index counts from zero: a fault in the third element reads "record 2: ...".
                throw Engine::FormatError("record " + std::to_string(i) + ": " + e.what());
            }
        }
        // Reached only when the whole array has converted, so a bad record leaves the builder
        // untouched.
        builder.Append<TTable>(records);
    };
    return d;
}

}  // namespace Zelt::App::Mst
