/*
 * Reads and writes the bundle format. Open parses and checks the whole header up front, keeps an
 * index of offsets and sizes, and takes the stream into the bundle only once every entry has
 * passed. LoadBytes then seeks to one asset's data and reads just that. Build produces the same
 * layout in memory, with the header first and the data after it in the same order. Unload drops
 * the stream but leaves the names and the index.
 */
#include "core/assets/AssetBundle.h"

#include <cstring>

#include "engine/assets/AssetKey.h"
#include "engine/runtime/Errors.h"

namespace ZeltKit {

using namespace Zelt::Engine;

namespace {

constexpr char kMagic[8] = {'Z', 'B', 'U', 'N', 'D', 'L', 'E', '1'};
// The smallest possible entry, with an empty name: a two-byte length, then eight bytes each for
// offset and size.
constexpr std::size_t kMinEntry = 2 + 8 + 8;

// A stream may return fewer bytes than asked, so this reads on until count is reached. A read of 0
// bytes means the end and fails; a count of 0 succeeds without reading.
bool ReadExact(Stream& s, std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const auto n = s.Read(std::span<std::uint8_t>(out, count), done, count - done);
        if (n == 0) return false;
        done += n;
    }
    return true;
}

template <class U>
bool ReadLe(Stream& s, U& value) {
    std::uint8_t bytes[sizeof(U)];
    if (!ReadExact(s, bytes, sizeof(U))) return false;
    value = 0;
    // The lowest byte comes first whatever the machine's byte order: 0x34, 0x12 gives 0x1234.
    for (std::size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(static_cast<U>(bytes[i]) << (8 * i));
    return true;
}

template <class U>
void WriteLe(std::vector<std::uint8_t>& out, U value) {
    for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::Open(std::unique_ptr<Stream> stream, std::string name,
                                               std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AssetBundle> {
        if (error) *error = why;
        return nullptr;
    };
    if (!stream || !stream->CanRead() || !stream->CanSeek()) return fail("The bundle stream cannot be read.");
    try {
        const std::int64_t length = stream->Length();
        stream->SetPosition(0);
        std::uint8_t magic[8];
        if (!ReadExact(*stream, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
            return fail("The data is no asset bundle (or the key is wrong).");
        }
        std::uint32_t count = 0;
        if (!ReadLe(*stream, count)) return fail("The bundle header is cut short.");
        // Bounds the count by the bytes left before looping. In a 100-byte stream 88 remain after
        // the 12 header bytes, room for at most 4 entries, so a count of 5 is refused.
        if (count > static_cast<std::uint64_t>(length - stream->Position()) / kMinEntry) {
            return fail("The bundle header is corrupt.");
        }
        // The constructor is private, so std::make_unique could not call it.
        auto bundle = std::unique_ptr<AssetBundle>(new AssetBundle());
        bundle->m_name = std::move(name);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint16_t nameLength = 0;
            if (!ReadLe(*stream, nameLength)) return fail("The bundle header is cut short.");
            std::string assetName(nameLength, '\0');
            if (!ReadExact(*stream, reinterpret_cast<std::uint8_t*>(assetName.data()), nameLength)) {
                return fail("The bundle header is cut short.");
            }
            Item item;
            if (!ReadLe(*stream, item.offset) || !ReadLe(*stream, item.size)) {
                return fail("The bundle header is cut short.");
            }
            if (!AssetKeys::Problem(assetName).empty()) return fail("The bundle holds a bad asset name.");
            // The map serves lookups and m_order keeps the file's order; refusing duplicates keeps
            // the two in step.
            if (!bundle->m_items.emplace(assetName, item).second)
                return fail("The bundle holds a name twice.");
            bundle->m_order.push_back(std::move(assetName));
        }
        bundle->m_dataStart = stream->Position();
        const auto dataLength = static_cast<std::uint64_t>(length - bundle->m_dataStart);
        for (const auto& [n, item] : bundle->m_items) {
            // Comparing with the remainder avoids offset + size, which could wrap around in 64
            // bits. With 100 data bytes, offset 90 and size 20 fail because 20 > 10. The first
            // test must come first, or the subtraction itself could wrap.
            if (item.offset > dataLength || item.size > dataLength - item.offset) {
                return fail("The bundle entry '" + n + "' lies outside the file.");
            }
        }
        bundle->m_stream = std::move(stream);
        return bundle;
    } catch (const std::exception& e) {
        // Exceptions thrown while parsing also end as nullptr with a reason, so callers have one
        // failure path.
        return fail(std::string("The bundle cannot be read: ") + e.what());
    }
}

std::vector<std::uint8_t> AssetBundle::Build(const Contents& assets) {
    std::vector<std::uint8_t> header(kMagic, kMagic + sizeof kMagic);
    WriteLe(header, static_cast<std::uint32_t>(assets.size()));
    std::map<std::string, int, std::less<>> seen;
    std::uint64_t offset = 0;
    for (const auto& [name, bytes] : assets) {
        AssetKeys::Validate(name);
        // The length field has 16 bits; a longer name would be truncated there and shift
        // everything after it.
        if (name.size() > 0xFFFF) throw InvalidKeyError("An asset name is too long for a bundle.");
        if (!seen.emplace(name, 0).second)
            throw DuplicateKeyError("The bundle already holds '" + name + "'.");
        WriteLe(header, static_cast<std::uint16_t>(name.size()));
        header.insert(header.end(), name.begin(), name.end());
        WriteLe(header, offset);
        WriteLe(header, static_cast<std::uint64_t>(bytes.size()));
        // Offsets count from the start of the data, not of the file: assets of 5 and 7 bytes get
        // offsets 0 and 5.
        offset += bytes.size();
    }
    for (const auto& entry : assets) header.insert(header.end(), entry.second.begin(), entry.second.end());
    return header;
}

std::vector<std::string> AssetBundle::AssetNames() const { return m_order; }

// Asks only the index, so it still answers true for a held name after Unload.
bool AssetBundle::Contains(std::string_view assetName) const {
    return m_items.find(assetName) != m_items.end();
}

std::vector<std::uint8_t> AssetBundle::LoadBytes(std::string_view assetName) const {
    if (!m_stream) throw InvalidOperationError("The bundle '" + m_name + "' is unloaded.");
    auto it = m_items.find(assetName);
    if (it == m_items.end()) {
        throw KeyNotFoundError("The bundle '" + m_name + "' holds no '" + std::string(assetName) + "'.");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(it->second.size));
    // Moves the bundle's one stream although the method is const, so loads from the same bundle
    // must not overlap.
    m_stream->SetPosition(m_dataStart + static_cast<std::int64_t>(it->second.offset));
    if (!ReadExact(*m_stream, bytes.data(), bytes.size())) {
        throw AssetLoadError("The bundle '" + m_name + "' is cut short at '" + std::string(assetName) + "'.");
    }
    return bytes;
}

void AssetBundle::Unload() { m_stream.reset(); }

}  // namespace ZeltKit
