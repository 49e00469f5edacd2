/*
 * Gathers encoded tables into one growing byte region, with a name, offset and length entry for
 * each, and turns both into a file on demand. The Append templates sort and encode records and end
 * in AppendPlainArray, which stores the slice that AppendSlice makes of them. Build changes
 * neither member, so more tables can be appended afterwards.
 */
#include "master/db/DatabaseBuilder.h"

#include <limits>

#include "engine/runtime/Errors.h"

namespace Zelt::App::Mst {

void DatabaseBuilder::CheckNotAppended(std::string_view tableName, std::string_view recordType) const {
    if (Contains(tableName)) {
        throw Engine::InvalidOperationError("TableName is already appended in builder. TableName: " +
                                            std::string(tableName) + " Type:" + std::string(recordType));
    }
}

DatabaseBuilder& DatabaseBuilder::AppendPlainArray(std::string_view tableName, std::string_view recordType,
                                                   std::span<const std::uint8_t> plainArray) {
    CheckNotAppended(tableName, recordType);
    std::vector<std::uint8_t> slice;
    MasterFile::AppendSlice(slice, plainArray);
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // The size counted is that of the stored slice, after any compression. Subtracting from kMax
    // instead of adding the two sizes avoids overflow, and the check precedes both changes, so a
    // refused table leaves no entry.
    if (m_slices.size() > kMax || slice.size() > kMax - m_slices.size()) {
        throw Engine::ArgumentOutOfRangeError("The master data file would exceed 2 GB.");
    }
    // The offset is the region's size before the insert below: slices of 100 and 40 bytes get
    // offsets 0 and 100.
    m_entries.push_back({std::string(tableName), static_cast<std::int32_t>(m_slices.size()),
                         static_cast<std::int32_t>(slice.size())});
    m_slices.insert(m_slices.end(), slice.begin(), slice.end());
    return *this;
}

bool DatabaseBuilder::Contains(std::string_view tableName) const {
    for (const auto& entry : m_entries) {
        if (entry.name == tableName) return true;
    }
    return false;
}

std::vector<std::uint8_t> DatabaseBuilder::Build() const {
    return MasterFile::WriteFile(m_entries, m_slices);
}

void DatabaseBuilder::WriteToStream(std::ostream& stream) const {
    auto bytes = Build();
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Zelt::App::Mst
