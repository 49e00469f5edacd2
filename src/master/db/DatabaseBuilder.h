#pragma once
// Collects tables and writes the master data file. Each table is sorted by its primary key with a
// stable sort, so records of equal keys keep the order they were given in.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Errors.h"
#include "master/db/KeyCompare.h"
#include "master/db/MasterFile.h"

namespace Zelt::App::Mst {

class DatabaseBuilder {
public:
    // Absent records (null) leave the table out of the file; a table may be appended once only.
    template <class TTable>
    DatabaseBuilder& Append(const std::vector<std::shared_ptr<const typename TTable::Record>>* dataSource) {
        using T = typename TTable::Record;
        CheckNotAppended(T::kTableName, T::kTypeName);
        if (!dataSource) return *this;
        for (const auto& record : *dataSource) {
            if (!record)
                throw Engine::ArgumentError("A null record cannot be written to " +
                                            std::string(T::kTableName) + ".");
        }
        auto sorted = *dataSource;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return KeyCompare(TTable::PrimaryKeySelector(*a), TTable::PrimaryKeySelector(*b)) < 0;
        });
        std::vector<std::uint8_t> plain;
        TTable::EncodeRecords(plain, sorted);
        return AppendPlainArray(T::kTableName, T::kTypeName, plain);
    }
    template <class TTable>
    DatabaseBuilder& Append(const std::vector<std::shared_ptr<const typename TTable::Record>>& dataSource) {
        return Append<TTable>(&dataSource);
    }

    // A table already encoded and in key order.
    DatabaseBuilder& AppendPlainArray(std::string_view tableName, std::string_view recordType,
                                      std::span<const std::uint8_t> plainArray);

    bool Contains(std::string_view tableName) const;
    const std::vector<MasterFile::HeaderEntry>& Entries() const { return m_entries; }

    std::vector<std::uint8_t> Build() const;
    void WriteToStream(std::ostream& stream) const;

private:
    void CheckNotAppended(std::string_view tableName, std::string_view recordType) const;

    std::vector<MasterFile::HeaderEntry> m_entries;
    std::vector<std::uint8_t> m_slices;
};

}  // namespace Zelt::App::Mst
