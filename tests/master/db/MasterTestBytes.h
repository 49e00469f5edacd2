/*
 * Assembles records, tables and whole files in MessagePack form from small helpers that return
 * byte vectors. The usual path runs from RestMap through ArrayOf, optionally through one of the
 * two LZ4 forms, and into FileOf, which lays out the slices and writes the header. MakeRest skips
 * the bytes and creates the record object directly.
 */
#pragma once
// Hand-made master data files for the reader tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Lz4Block.h"
#include "engine/data/MsgPackWriter.h"
#include "master/db/MasterFile.h"
#include "master/records/DeclaredTables.h"

namespace Zelt::App::Mst::Testing {

using Bytes = std::vector<std::uint8_t>;
namespace MsgPack = Engine::MsgPack;

struct Slice {
    std::string name;
    Bytes bytes;
};

// Header entries in the given order, slices back to back (with `gap` bytes between them).
inline Bytes FileOf(const std::vector<Slice>& slices, std::size_t gap = 0) {
    std::vector<MasterFile::HeaderEntry> entries;
    Bytes region;
    for (const auto& slice : slices) {
        // The filler precedes each slice, the first included: with a gap of 2 the first offset is
        // 2. The offset must be read after this insert.
        region.insert(region.end(), gap, 0xc1);
        entries.push_back({slice.name, static_cast<std::int32_t>(region.size()),
                           static_cast<std::int32_t>(slice.bytes.size())});
        region.insert(region.end(), slice.bytes.begin(), slice.bytes.end());
    }
    return MasterFile::WriteFile(entries, region);
}

inline Bytes RestMap(const std::string& id, std::int32_t cure) {
    Bytes out;
    MsgPack::Writer w(out);
    w.WriteMapHeader(4);
    w.WriteString("ID");
    w.WriteString(id);
    w.WriteString("Money");
    w.WriteInt(0);
    w.WriteString("FreeRestCureRate");
    w.WriteInt(cure);
    w.WriteString("RestCureRate");
    w.WriteInt(0);
    return out;
}

// The elements must already be encoded; they are only joined behind a header with their count.
inline Bytes ArrayOf(const std::vector<Bytes>& elements) {
    Bytes out;
    MsgPack::Writer(out).WriteArrayHeader(static_cast<std::uint32_t>(elements.size()));
    for (const auto& e : elements) out.insert(out.end(), e.begin(), e.end());
    return out;
}

inline Bytes Lz4Form(const Bytes& plain) {
    Bytes payload;
    // The unpacked size goes in front because an LZ4 block does not record it.
    MsgPack::Writer(payload).WriteInt32Fixed(static_cast<std::int32_t>(plain.size()));
    auto block = Engine::Lz4Block::Compress(plain);
    payload.insert(payload.end(), block.begin(), block.end());
    Bytes out;
    MsgPack::Writer(out).WriteExt(MasterFile::kLz4BlockExt, payload);
    return out;
}

// The plain array cut into two LZ4 blocks.
inline Bytes BlockArrayForm(const Bytes& plain) {
    // The cut ignores record borders. For 136 bytes it falls at 68, inside the second record, so
    // neither block can be decoded alone.
    std::size_t half = plain.size() / 2;
    Bytes first(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(half));
    Bytes second(plain.begin() + static_cast<std::ptrdiff_t>(half), plain.end());
    Bytes lengths;
    MsgPack::Writer lw(lengths);
    lw.WriteInt(static_cast<std::int64_t>(first.size()));
    lw.WriteInt(static_cast<std::int64_t>(second.size()));
    Bytes out;
    MsgPack::Writer w(out);
    // Three elements: the extension with both unpacked lengths, then the two blocks in order.
    w.WriteArrayHeader(3);
    w.WriteExt(MasterFile::kLz4BlockArrayExt, lengths);
    w.WriteBinary(Engine::Lz4Block::Compress(first));
    w.WriteBinary(Engine::Lz4Block::Compress(second));
    return out;
}

inline std::shared_ptr<const Class::Rest> MakeRest(const char* id, std::int32_t cure = 0) {
    return std::make_shared<const Class::Rest>(Class::Rest::Fields{id, 0, cure, 0});
}

}  // namespace Zelt::App::Mst::Testing
