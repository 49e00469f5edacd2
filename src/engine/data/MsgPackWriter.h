#pragma once
// MessagePack writing, appended to a byte vector that the caller owns.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Zelt::Engine::MsgPack {

// Integers, strings, binaries and extensions take their shortest form; non-negative integers use
// the unsigned encodings (positive fixint, uint 8..64), negative ones the signed (negative fixint,
// int 8..64). A length above 2^32 - 1 throws ArgumentOutOfRangeError.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}

    void WriteNil();
    void WriteBool(bool value);
    void WriteInt(std::int64_t value);
    void WriteUInt(std::uint64_t value);
    // Always int 32 (0xd2 and four bytes), whatever the value.
    void WriteInt32Fixed(std::int32_t value);
    void WriteFloat(float value);    // f32
    void WriteDouble(double value);  // f64
    void WriteString(std::string_view value);
    void WriteBinary(std::span<const std::uint8_t> value);
    void WriteArrayHeader(std::uint32_t count);
    // The number of entries; write a key and a value for each.
    void WriteMapHeader(std::uint32_t count);
    void WriteExt(std::int8_t type, std::span<const std::uint8_t> data);

private:
    void Byte(std::uint8_t value) { m_out.push_back(value); }
    void BigEndian(std::uint64_t value, int width);
    void Bytes(std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t>& m_out;
};

}  // namespace Zelt::Engine::MsgPack
