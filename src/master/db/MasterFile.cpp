/*
 * Reads and writes the master data file: a MessagePack map from table name to an offset and length
 * pair, followed by one region that holds the table slices. For reading, ReadHeader builds a
 * Layout, CheckDataRegion compares it with the file's size, SliceOf cuts out one table's bytes and
 * DecodeSlice turns them into the plain array while charging a LoadLimits budget. For writing,
 * AppendSlice encodes one table at a time and WriteFile puts the header in front of the collected
 * slices.
 */
#include "master/db/MasterFile.h"

#include <limits>
#include <string>
#include <unordered_set>

#include "engine/data/Lz4Block.h"
#include "engine/data/MsgPackReader.h"
#include "engine/data/MsgPackWriter.h"
#include "engine/runtime/Errors.h"
#include "master/db/MstString.h"

namespace Zelt::App::Mst::MasterFile {
namespace {

using Engine::FormatError;
namespace MsgPack = Engine::MsgPack;

// LZ4 cannot expand data by more than about 255 times; a larger claim is corrupt and would only
// make us allocate for it.
void CheckClaimedLength(std::int64_t length, std::size_t blockSize) {
    if (length < 0) throw FormatError("An LZ4 block claims a negative length.");
    // A 10-byte block may claim up to 10 * 255 + 16 = 2566 bytes; 2567 is refused.
    if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(blockSize) * 255u + 16u) {
        throw FormatError("An LZ4 block claims " + std::to_string(length) + " bytes from " +
                          std::to_string(blockSize) + " compressed bytes.");
    }
}

std::string Named(std::string_view table) { return "table '" + std::string(table) + "'"; }

}  // namespace

// Spends part of a budget that lasts as long as the LoadLimits object, so tables decoded with the
// same object share it. Comparing before subtracting keeps the remainder from passing below zero,
// and a refused claim leaves it as it was.
void LoadLimits::TakeBytes(std::size_t count, std::string_view table) {
    if (count > m_bytesLeft) {
        throw FormatError(Named(table) + " would expand the master data file past " +
                          std::to_string(kExpansionFactor) + " times its size (" + std::to_string(count) +
                          " more bytes claimed).");
    }
    m_bytesLeft -= count;
}

// Works like TakeBytes: with 5 records left, a claim of 5 passes and leaves 0, and a further claim
// of 1 throws.
void LoadLimits::TakeRecords(std::size_t count, std::string_view table) {
    if (count > m_recordsLeft) {
        throw FormatError(Named(table) + " declares " + std::to_string(count) +
                          " records, more than the master data file has bytes for.");
    }
    m_recordsLeft -= count;
}

// Names with a table slot are looked up through it; others need a scan of the entries. The scan's
// result points into entries, so it is valid only while the layout lives and its entries do not
// change.
const HeaderEntry* Layout::Find(std::string_view name) const {
    if (auto slot = TableSlot(name)) return ForSlot(*slot);
    for (const auto& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

Layout ReadHeader(std::span<const std::uint8_t> file) {
    MsgPack::Reader reader(file);
    Layout layout;
    // Index 0 is a real entry, so -1 marks a table that the header does not name; CheckDataRegion
    // relies on this.
    layout.known.fill(-1);
    try {
        std::uint32_t count = reader.ReadMapHeader();  // never more than the bytes left
        layout.entries.reserve(count);
        // Views into the file: the names stay put while the entries grow.
        std::unordered_set<std::string_view> seen;
        seen.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string_view name = reader.ReadStringView();
            // With a repeated name, known would hold the last entry while the scan in Find would
            // return the first.
            if (!seen.insert(name).second) {
                throw FormatError("The header names table '" + PrintableText(name) + "' twice.");
            }
            HeaderEntry entry;
            entry.name = std::string(name);
            if (reader.ReadArrayHeader() != 2) {
                throw FormatError("The header entry of '" + PrintableText(name) + "' is not a pair.");
            }
            entry.offset = reader.ReadInt32();
            entry.length = reader.ReadInt32();
            // The size is read before the push, so it is the index this entry is about to get.
            if (auto slot = TableSlot(name)) layout.known[*slot] = static_cast<std::int32_t>(layout.entries.size());
            layout.entries.push_back(std::move(entry));
        }
    } catch (const Engine::OverflowError& e) {
        // A number that overflows is reported as a format error too, so callers need to handle
        // just one kind.
        throw FormatError(std::string("Bad master data header: ") + e.what());
    } catch (const FormatError& e) {
        throw FormatError(std::string("Bad master data header: ") + e.what());
    }
    // The reader now stands just past the last pair. Entry offsets count from here, not from the
    // start of the file.
    layout.dataStart = reader.Position();
    return layout;
}

// Makes two passes: tables with a slot must end inside the region, then the furthest end among the
// entries that fit must reach the region's end. With 150 bytes of data and slices (0, 100) and
// (100, 40), the furthest end is 140 and the 10 bytes left over are an error.
void CheckDataRegion(std::span<const std::uint8_t> file, const Layout& layout) {
    bool anyKnown = false;
    for (std::int32_t index : layout.known) anyKnown = anyKnown || index >= 0;
    if (!anyKnown) throw FormatError("The master data file holds no tables.");
    const std::size_t regionSize = file.size() - layout.dataStart;
    // A table the game reads that ends past the file: the file was cut short, whatever follows.
    for (std::int32_t index : layout.known) {
        if (index < 0) continue;
        const HeaderEntry& entry = layout.entries[static_cast<std::size_t>(index)];
        // Negative values would turn huge in the casts below; SliceOf refuses such an entry when
        // its table is cut out.
        if (entry.offset < 0 || entry.length < 0) continue;
        std::size_t entryEnd = static_cast<std::size_t>(entry.offset) + static_cast<std::size_t>(entry.length);
        if (entryEnd > regionSize) {
            throw FormatError("The master data file is truncated: " + Named(PrintableText(entry.name)) +
                              " ends at byte " + std::to_string(entryEnd) + " of the data, which holds only " +
                              std::to_string(regionSize) + " bytes.");
        }
    }
    std::size_t end = 0;
    const HeaderEntry* last = nullptr;
    for (const auto& entry : layout.entries) {
        if (entry.offset < 0 || entry.length < 0) continue;
        std::size_t entryEnd = static_cast<std::size_t>(entry.offset) + static_cast<std::size_t>(entry.length);
        // An entry running past the region cannot set the end; after the first pass only tables
        // without a slot can be such entries. On equal ends the later entry is the one named in
        // the message.
        if (entryEnd <= regionSize && entryEnd >= end) {
            end = entryEnd;
            last = &entry;
        }
    }
    if (end < regionSize) {
        throw FormatError(std::to_string(regionSize - end) + " bytes follow the end of the data" +
                          (last ? " (the last slice is " + Named(PrintableText(last->name)) + ")" : std::string()) +
                          ".");
    }
}

// Returns a view into the file, not a copy, so the file's bytes must outlive it. The sign tests
// come first so that the casts see no negative value.
std::span<const std::uint8_t> SliceOf(std::span<const std::uint8_t> file, const Layout& layout,
                                      const HeaderEntry& entry) {
    std::size_t regionSize = file.size() - layout.dataStart;
    if (entry.offset < 0 || entry.length < 0 ||
        static_cast<std::size_t>(entry.offset) + static_cast<std::size_t>(entry.length) > regionSize) {
        throw FormatError("Table '" + PrintableText(entry.name) + "' (offset " + std::to_string(entry.offset) +
                          ", length " + std::to_string(entry.length) + ") lies outside the data region of " +
                          std::to_string(regionSize) + " bytes.");
    }
    return file.subspan(layout.dataStart + static_cast<std::size_t>(entry.offset),
                        static_cast<std::size_t>(entry.length));
}

// Accepts three forms: one compressed block in an extension, an array of compressed blocks led by
// an extension with their lengths, or plain bytes. Claimed lengths are charged to the limits
// before anything is decompressed.
std::vector<std::uint8_t> DecodeSlice(std::span<const std::uint8_t> slice, LoadLimits& limits,
                                      std::string_view table) {
    MsgPack::Reader reader(slice);
    // Even a table without records takes one byte, its empty array header.
    if (reader.AtEnd()) throw FormatError("A table slice is empty.");
    MsgPack::Type type = reader.PeekType();
    if (type == MsgPack::Type::Ext) {
        MsgPack::ExtValue ext = reader.ReadExt();
        if (ext.type == kLz4BlockExt) {
            MsgPack::Reader payload(ext.data);
            std::int64_t length = payload.ReadInt64();
            // The block starts wherever the length ended, so the length may be stored in any
            // integer width.
            auto block = ext.data.subspan(payload.Position());
            CheckClaimedLength(length, block.size());
            limits.TakeBytes(static_cast<std::size_t>(length), table);
            return Engine::Lz4Block::Decompress(block, static_cast<std::size_t>(length));
        }
    } else if (type == MsgPack::Type::Array) {
        MsgPack::Reader probe(slice);
        std::uint32_t count = probe.ReadArrayHeader();
        // A plain table is an array as well, so the first element decides; without the lengths
        // extension the slice is copied unchanged below.
        if (count >= 2 && !probe.AtEnd() && probe.PeekType() == MsgPack::Type::Ext) {
            MsgPack::ExtValue lengths = probe.ReadExt();
            if (lengths.type == kLz4BlockArrayExt) {
                // Every claim is checked before the first block is decompressed.
                MsgPack::Reader lengthReader(lengths.data);
                // This copy runs ahead over the blocks to check them, while probe stays at the
                // first block for the decompression pass.
                MsgPack::Reader blockReader = probe;
                std::vector<std::int64_t> claimed;
                std::size_t total = 0;
                // Element 0 is the lengths extension, so a count of 3 means two blocks; claims of
                // 100 and 50 give 150 plain bytes.
                for (std::uint32_t i = 1; i < count; ++i) {
                    std::int64_t length = lengthReader.ReadInt64();
                    auto block = blockReader.ReadBinary();
                    CheckClaimedLength(length, block.size());
                    limits.TakeBytes(static_cast<std::size_t>(length), table);
                    claimed.push_back(length);
                    total += static_cast<std::size_t>(length);
                }
                std::vector<std::uint8_t> plain;
                plain.reserve(total);
                for (std::int64_t length : claimed) {
                    auto part = Engine::Lz4Block::Decompress(probe.ReadBinary(), static_cast<std::size_t>(length));
                    plain.insert(plain.end(), part.begin(), part.end());
                }
                return plain;
            }
        }
    }
    // Plain slices count against the limits too. Extensions of another type also end up here.
    limits.TakeBytes(slice.size(), table);
    return std::vector<std::uint8_t>(slice.begin(), slice.end());
}

// For a slice on its own: the budget comes from the slice's size alone, and error messages show
// "?" as the table name.
std::vector<std::uint8_t> DecodeSlice(std::span<const std::uint8_t> slice) {
    LoadLimits limits(slice.size());
    return DecodeSlice(slice, limits, "?");
}

// Appends to out and keeps what it holds. Arrays below the threshold stay plain; larger ones
// become the single-block form that DecodeSlice reads, even if compression gains nothing.
void AppendSlice(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> plainArray) {
    if (plainArray.size() < kCompressThreshold) {
        out.insert(out.end(), plainArray.begin(), plainArray.end());
        return;
    }
    if (plainArray.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw Engine::ArgumentOutOfRangeError("A table is too large for the master data file.");
    }
    std::vector<std::uint8_t> payload;
    // The plain length goes before the block because DecodeSlice needs it to check the claim and
    // to decompress.
    MsgPack::Writer(payload).WriteInt32Fixed(static_cast<std::int32_t>(plainArray.size()));
    auto block = Engine::Lz4Block::Compress(plainArray);
    payload.insert(payload.end(), block.begin(), block.end());
    MsgPack::Writer(out).WriteExt(kLz4BlockExt, payload);
}

// Entry offsets must count from the start of dataRegion, as DatabaseBuilder records them; the
// header's own size therefore never enters into them.
std::vector<std::uint8_t> WriteFile(const std::vector<HeaderEntry>& entries,
                                    std::span<const std::uint8_t> dataRegion) {
    std::vector<std::uint8_t> file;
    MsgPack::Writer writer(file);
    writer.WriteMapHeader(static_cast<std::uint32_t>(entries.size()));
    for (const auto& entry : entries) {
        writer.WriteString(entry.name);
        writer.WriteArrayHeader(2);
        writer.WriteInt32Fixed(entry.offset);
        writer.WriteInt32Fixed(entry.length);
    }
    file.insert(file.end(), dataRegion.begin(), dataRegion.end());
    return file;
}

}  // namespace Zelt::App::Mst::MasterFile
