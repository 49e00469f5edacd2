#pragma once
// MessagePack reading over a byte span. Strings, binaries and extension payloads are returned as
// views into that span, so it must outlive what they return.
//
// Every read is all or nothing: a read that throws leaves Position() where it was. Truncated data
// and a value of another type than asked for throw FormatError; an integer that does not fit the
// asked width throws OverflowError.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zelt::Engine::MsgPack {

// The family of the next value. Int and UInt tell the encoding: positive fixint and uint 8..64
// are UInt; negative fixint and int 8..64 are Int, whatever the value.
enum class Type { Nil, Bool, Int, UInt, Float, Str, Bin, Array, Map, Ext };

std::string_view TypeName(Type type);

struct ExtValue {
    std::int8_t type;
    std::span<const std::uint8_t> data;
};

class Reader {
public:
    // Skip() refuses values nested deeper than this many arrays and maps.
    static constexpr int kMaxDepth = 64;

    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Position() const { return m_position; }
    bool AtEnd() const { return m_position >= m_bytes.size(); }

    Type PeekType() const;
    bool IsNil() const;
    // Consumes a nil and returns true; otherwise leaves the value and returns false.
    bool TryReadNil();

    std::uint32_t ReadArrayHeader();
    // The number of entries; each entry is a key and a value.
    std::uint32_t ReadMapHeader();

    std::string ReadString();
    std::string_view ReadStringView();
    std::span<const std::uint8_t> ReadBinary();
    ExtValue ReadExt();
    bool ReadBool();

    // Any integer encoding, range-checked.
    std::int8_t ReadInt8();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    std::int64_t ReadInt64();
    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::uint64_t ReadUInt64();

    // From f32, f64 or any integer (rounded to the nearest representable value).
    float ReadFloat();
    double ReadDouble();

    // Skips one whole value, nested arrays and maps included.
    void Skip();

private:
    struct Integer {
        bool negative;        // then `value` holds the two's complement of an int64
        std::uint64_t value;
    };

    std::uint8_t ByteAt(std::size_t position) const;
    std::uint64_t BigEndian(std::size_t position, std::size_t width) const;
    void Require(std::size_t position, std::size_t count) const;
    void RequireElements(std::size_t position, std::uint64_t elements) const;
    [[noreturn]] void ThrowMismatch(std::size_t position, std::string_view expected) const;
    Integer ReadInteger(std::size_t& position) const;
    template <class T>
    T ReadNarrowed(std::string_view typeName);
    std::span<const std::uint8_t> ReadBytes(std::size_t& position, std::size_t count) const;
    std::string_view ReadStringAt(std::size_t& position) const;
    void SkipAt(std::size_t& position, int depth) const;

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

}  // namespace Zelt::Engine::MsgPack
