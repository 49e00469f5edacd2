#include "master/db/MasterFile.h"

#include <limits>

#include "engine/data/Lz4Block.h"
#include "engine/data/MsgPackReader.h"
#include "engine/data/MsgPackWriter.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Mst::MasterFile {
namespace {

using Engine::FormatError;
namespace MsgPack = Engine::MsgPack;

// LZ4 cannot expand data by more than about 255 times; a larger claim is corrupt and would only
// make us allocate for it.
void CheckClaimedLength(std::int64_t length, std::size_t blockSize) {
    if (length < 0) throw FormatError("An LZ4 block claims a negative length.");
    if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(blockSize) * 255u + 16u) {
        throw FormatError("An LZ4 block claims " + std::to_string(length) + " bytes from " +
                          std::to_string(blockSize) + " compressed bytes.");
    }
}

}  // namespace

const HeaderEntry* Layout::Find(std::string_view name) const {
    for (const auto& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

Layout ReadHeader(std::span<const std::uint8_t> file) {
    MsgPack::Reader reader(file);
    Layout layout;
    try {
        std::uint32_t count = reader.ReadMapHeader();
        for (std::uint32_t i = 0; i < count; ++i) {
            HeaderEntry entry;
            entry.name = reader.ReadString();
            if (reader.ReadArrayHeader() != 2) {
                throw FormatError("The header entry of '" + entry.name + "' is not a pair.");
            }
            entry.offset = reader.ReadInt32();
            entry.length = reader.ReadInt32();
            if (layout.Find(entry.name)) {
                throw FormatError("The header names table '" + entry.name + "' twice.");
            }
            layout.entries.push_back(std::move(entry));
        }
    } catch (const Engine::OverflowError& e) {
        throw FormatError(std::string("Bad master data header: ") + e.what());
    } catch (const FormatError& e) {
        throw FormatError(std::string("Bad master data header: ") + e.what());
    }
    layout.dataStart = reader.Position();
    return layout;
}

std::span<const std::uint8_t> SliceOf(std::span<const std::uint8_t> file, const Layout& layout,
                                      const HeaderEntry& entry) {
    std::size_t regionSize = file.size() - layout.dataStart;
    if (entry.offset < 0 || entry.length < 0 ||
        static_cast<std::size_t>(entry.offset) + static_cast<std::size_t>(entry.length) > regionSize) {
        throw FormatError("Table '" + entry.name + "' (offset " + std::to_string(entry.offset) + ", length " +
                          std::to_string(entry.length) + ") lies outside the data region of " +
                          std::to_string(regionSize) + " bytes.");
    }
    return file.subspan(layout.dataStart + static_cast<std::size_t>(entry.offset),
                        static_cast<std::size_t>(entry.length));
}

std::vector<std::uint8_t> DecodeSlice(std::span<const std::uint8_t> slice) {
    MsgPack::Reader reader(slice);
    if (reader.AtEnd()) throw FormatError("A table slice is empty.");
    MsgPack::Type type = reader.PeekType();
    if (type == MsgPack::Type::Ext) {
        MsgPack::ExtValue ext = reader.ReadExt();
        if (ext.type == kLz4BlockExt) {
            MsgPack::Reader payload(ext.data);
            std::int64_t length = payload.ReadInt64();
            auto block = ext.data.subspan(payload.Position());
            CheckClaimedLength(length, block.size());
            return Engine::Lz4Block::Decompress(block, static_cast<std::size_t>(length));
        }
    } else if (type == MsgPack::Type::Array) {
        MsgPack::Reader probe(slice);
        std::uint32_t count = probe.ReadArrayHeader();
        if (count >= 2 && !probe.AtEnd() && probe.PeekType() == MsgPack::Type::Ext) {
            MsgPack::ExtValue lengths = probe.ReadExt();
            if (lengths.type == kLz4BlockArrayExt) {
                MsgPack::Reader lengthReader(lengths.data);
                std::vector<std::uint8_t> plain;
                for (std::uint32_t i = 1; i < count; ++i) {
                    std::int64_t length = lengthReader.ReadInt64();
                    auto block = probe.ReadBinary();
                    CheckClaimedLength(length, block.size());
                    auto part = Engine::Lz4Block::Decompress(block, static_cast<std::size_t>(length));
                    plain.insert(plain.end(), part.begin(), part.end());
                }
                return plain;
            }
        }
    }
    return std::vector<std::uint8_t>(slice.begin(), slice.end());
}

void AppendSlice(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> plainArray) {
    if (plainArray.size() < kCompressThreshold) {
        out.insert(out.end(), plainArray.begin(), plainArray.end());
        return;
    }
    if (plainArray.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw Engine::ArgumentOutOfRangeError("A table is too large for the master data file.");
    }
    std::vector<std::uint8_t> payload;
    MsgPack::Writer(payload).WriteInt32Fixed(static_cast<std::int32_t>(plainArray.size()));
    auto block = Engine::Lz4Block::Compress(plainArray);
    payload.insert(payload.end(), block.begin(), block.end());
    MsgPack::Writer(out).WriteExt(kLz4BlockExt, payload);
}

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
