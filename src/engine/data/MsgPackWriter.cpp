/*
 * Encodes values as MessagePack by appending to the caller's vector, picking the format from the
 * value or length. Each write emits a lead byte, then any length or number in big-endian order,
 * then the payload. Lengths are checked before the first byte goes out, so a value refused as too
 * long adds nothing to the output. Array and map headers only announce a count, and the caller
 * must follow them with exactly that many elements or entries.
 */
#include "engine/data/MsgPackWriter.h"

#include <bit>
#include <limits>
#include <string>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::MsgPack {

namespace {

std::uint32_t CheckedLength(std::size_t length, const char* what) {
    if (length > std::numeric_limits<std::uint32_t>::max()) {
        throw ArgumentOutOfRangeError(std::string("MsgPack::Writer: ") + what + " of " + std::to_string(length) +
                                      " bytes is longer than MessagePack allows");
    }
    return static_cast<std::uint32_t>(length);
}

}  // namespace

// Emits the low `width` bytes, highest first: 300 with width 2 gives 01 2c. The cast drops
// everything above the byte in question, which is why sign-extended negative numbers can be passed
// as they are.
void Writer::BigEndian(std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) Byte(static_cast<std::uint8_t>(value >> shift));
}

// The span must not point into the output vector itself, since inserting a vector's own range into
// it is undefined.
void Writer::Bytes(std::span<const std::uint8_t> bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

void Writer::WriteNil() { Byte(0xc0); }

void Writer::WriteBool(bool value) { Byte(value ? 0xc3 : 0xc2); }

// Each bound is the largest value its form can hold: 127 is the single byte 7f, 128 becomes cc 80,
// and 300 becomes cd 01 2c.
void Writer::WriteUInt(std::uint64_t value) {
    if (value <= 0x7f) {
        Byte(static_cast<std::uint8_t>(value));
    } else if (value <= 0xff) {
        Byte(0xcc);
        BigEndian(value, 1);
    } else if (value <= 0xffff) {
        Byte(0xcd);
        BigEndian(value, 2);
    } else if (value <= 0xffffffff) {
        Byte(0xce);
        BigEndian(value, 4);
    } else {
        Byte(0xcf);
        BigEndian(value, 8);
    }
}

void Writer::WriteInt(std::int64_t value) {
    if (value >= 0) return WriteUInt(static_cast<std::uint64_t>(value));
    // The 64-bit two's complement keeps the right low bytes at any narrower width that can hold
    // the value: -200 ends in ff 38, written as d1 ff 38.
    auto bits = static_cast<std::uint64_t>(value);
    if (value >= -32) {
        // For -32 to -1 the low byte is already the complete encoding, e0 to ff. For -33 it would
        // be df, which is a map header, so that value needs the 0xd0 form.
        Byte(static_cast<std::uint8_t>(bits));
    } else if (value >= std::numeric_limits<std::int8_t>::min()) {
        Byte(0xd0);
        BigEndian(bits, 1);
    } else if (value >= std::numeric_limits<std::int16_t>::min()) {
        Byte(0xd1);
        BigEndian(bits, 2);
    } else if (value >= std::numeric_limits<std::int32_t>::min()) {
        Byte(0xd2);
        BigEndian(bits, 4);
    } else {
        Byte(0xd3);
        BigEndian(bits, 8);
    }
}

// Takes five bytes for any value, so the encoded size is known in advance: 5 becomes d2 00 00 00
// 05. Reader's integer reads accept it like any other form.
void Writer::WriteInt32Fixed(std::int32_t value) {
    Byte(0xd2);
    BigEndian(static_cast<std::uint32_t>(value), 4);
}

void Writer::WriteFloat(float value) {
    Byte(0xca);
    // Writes the bit pattern rather than a converted number, so 1.0f gives ca 3f 80 00 00, and
    // negative zero keeps its sign.
    BigEndian(std::bit_cast<std::uint32_t>(value), 4);
}

void Writer::WriteDouble(double value) {
    Byte(0xcb);
    BigEndian(std::bit_cast<std::uint64_t>(value), 8);
}

void Writer::WriteString(std::string_view value) {
    std::uint32_t length = CheckedLength(value.size(), "a string");
    if (length <= 31) {
        // Up to 31 the length fits in the five low bits and cannot disturb the 0xa0 marker: "abc"
        // starts with a3.
        Byte(static_cast<std::uint8_t>(0xa0 | length));
    } else if (length <= 0xff) {
        Byte(0xd9);
        BigEndian(length, 1);
    } else if (length <= 0xffff) {
        Byte(0xda);
        BigEndian(length, 2);
    } else {
        Byte(0xdb);
        BigEndian(length, 4);
    }
    Bytes({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
}

void Writer::WriteBinary(std::span<const std::uint8_t> value) {
    std::uint32_t length = CheckedLength(value.size(), "a binary");
    if (length <= 0xff) {
        Byte(0xc4);
        BigEndian(length, 1);
    } else if (length <= 0xffff) {
        Byte(0xc5);
        BigEndian(length, 2);
    } else {
        Byte(0xc6);
        BigEndian(length, 4);
    }
    Bytes(value);
}

void Writer::WriteArrayHeader(std::uint32_t count) {
    if (count <= 15) {
        Byte(static_cast<std::uint8_t>(0x90 | count));
    } else if (count <= 0xffff) {
        Byte(0xdc);
        BigEndian(count, 2);
    } else {
        Byte(0xdd);
        BigEndian(count, 4);
    }
}

// The count is of pairs, so a count of 2 writes 82 and four values must follow.
void Writer::WriteMapHeader(std::uint32_t count) {
    if (count <= 15) {
        Byte(static_cast<std::uint8_t>(0x80 | count));
    } else if (count <= 0xffff) {
        Byte(0xde);
        BigEndian(count, 2);
    } else {
        Byte(0xdf);
        BigEndian(count, 4);
    }
}

void Writer::WriteExt(std::int8_t type, std::span<const std::uint8_t> data) {
    std::uint32_t length = CheckedLength(data.size(), "an extension");
    // Only these five exact sizes have a form without a length field. Others, including 0, take
    // the default branch: 3 bytes of data start with c7 03, followed by the type.
    switch (length) {
    case 1: Byte(0xd4); break;
    case 2: Byte(0xd5); break;
    case 4: Byte(0xd6); break;
    case 8: Byte(0xd7); break;
    case 16: Byte(0xd8); break;
    default:
        if (length <= 0xff) {
            Byte(0xc7);
            BigEndian(length, 1);
        } else if (length <= 0xffff) {
            Byte(0xc8);
            BigEndian(length, 2);
        } else {
            Byte(0xc9);
            BigEndian(length, 4);
        }
    }
    Byte(static_cast<std::uint8_t>(type));
    Bytes(data);
}

}  // namespace Zelt::Engine::MsgPack
