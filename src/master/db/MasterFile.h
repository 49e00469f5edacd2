#pragma once
// The master data file: a header map from table name to (offset, length) into the data region that
// follows it, then the table slices. A slice is a plain MessagePack array of records, one LZ4 block
// in an extension of type 99, or (read only) an array of LZ4 blocks led by an extension of type 98.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

    const HeaderEntry* Find(std::string_view name) const;
};

// Throws FormatError for a header that is not a map of names to two int 32 values, or repeats a name.
Layout ReadHeader(std::span<const std::uint8_t> file);

// The slice of an entry; throws FormatError when it reaches outside the data region.
std::span<const std::uint8_t> SliceOf(std::span<const std::uint8_t> file, const Layout& layout,
                                      const HeaderEntry& entry);

// The plain array held by a slice, whatever its form.
std::vector<std::uint8_t> DecodeSlice(std::span<const std::uint8_t> slice);

// Appends the slice for a plain array: compressed from 64 bytes on, plain below.
void AppendSlice(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> plainArray);

// Header (shortest forms, int 32 values) followed by the data region.
std::vector<std::uint8_t> WriteFile(const std::vector<HeaderEntry>& entries,
                                    std::span<const std::uint8_t> dataRegion);

}  // namespace Zelt::App::Mst::MasterFile
