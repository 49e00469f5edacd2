#pragma once
// The master data file: a header map from table name to (offset, length) into the data region that
// follows it, then the table slices. A slice is a plain MessagePack array of records, one LZ4 block
// in an extension of type 99, or (read only) an array of LZ4 blocks led by an extension of type 98.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "master/db/TableNames.h"

namespace Zelt::App::Mst::MasterFile {

inline constexpr std::int8_t kLz4BlockExt = 99;
inline constexpr std::int8_t kLz4BlockArrayExt = 98;
inline constexpr std::size_t kCompressThreshold = 64;

struct HeaderEntry {
    std::string name;
    std::int32_t offset = 0;
    std::int32_t length = 0;
};

struct Layout {
    std::vector<HeaderEntry> entries;  // in file order; names are unique
    std::size_t dataStart = 0;         // first byte after the header map
    // For each known table (in table order), its entry's index, or -1 when the header lacks it.
    std::array<std::int32_t, kTableCount> known{};

    const HeaderEntry* Find(std::string_view name) const;
    const HeaderEntry* ForSlot(std::size_t slot) const {
        return known[slot] < 0 ? nullptr : &entries[static_cast<std::size_t>(known[slot])];
    }
};

// What one file may expand to, measured against the bytes it actually holds, so that a small file
// cannot make a load allocate without bound: decoded bytes up to kExpansionFactor times the file
// (plus kExpansionSlack), and at most one record per byte of the file.
class LoadLimits {
public:
    static constexpr std::size_t kExpansionFactor = 64;
    static constexpr std::size_t kExpansionSlack = std::size_t{1} << 20;

    explicit LoadLimits(std::size_t fileSize)
        : m_bytesLeft(fileSize * kExpansionFactor + kExpansionSlack), m_recordsLeft(fileSize) {}
    // FormatError (naming the table) when the file would pass its bound.
    void TakeBytes(std::size_t count, std::string_view table);
    void TakeRecords(std::size_t count, std::string_view table);

private:
    std::size_t m_bytesLeft;
    std::size_t m_recordsLeft;
};

// Throws FormatError for a header that is not a map of names to two int 32 values, or repeats a name.
// Linear in the number of entries.
Layout ReadHeader(std::span<const std::uint8_t> file);

// FormatError for a file that names no known table, or that holds bytes after the last slice of its
// data region (gaps between slices are allowed; entries of unknown tables count where they lie
// inside the region).
void CheckDataRegion(std::span<const std::uint8_t> file, const Layout& layout);

// The slice of an entry; throws FormatError when it reaches outside the data region.
std::span<const std::uint8_t> SliceOf(std::span<const std::uint8_t> file, const Layout& layout,
                                      const HeaderEntry& entry);

// The plain array held by a slice, whatever its form (a copy for the plain form). Every length a
// slice claims is checked against `limits` before anything is allocated for it.
std::vector<std::uint8_t> DecodeSlice(std::span<const std::uint8_t> slice, LoadLimits& limits,
                                      std::string_view table);
std::vector<std::uint8_t> DecodeSlice(std::span<const std::uint8_t> slice);

// Appends the slice for a plain array: compressed from 64 bytes on, plain below.
void AppendSlice(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> plainArray);

// Header (shortest forms, int 32 values) followed by the data region.
std::vector<std::uint8_t> WriteFile(const std::vector<HeaderEntry>& entries,
                                    std::span<const std::uint8_t> dataRegion);

}  // namespace Zelt::App::Mst::MasterFile
