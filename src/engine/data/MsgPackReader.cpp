/*
 * Decodes MessagePack values one at a time from a byte span, moving a cursor forward past each
 * value read. The lead byte of a value selects its encoding, the header gives a length or count,
 * and bounds checks run before the bytes are touched. Public reads work on a local copy of the
 * cursor and store it back only once nothing more can throw, which is how a failed read leaves the
 * reader in place. Const helpers take that copy by reference and advance it, so they combine
 * freely without touching the reader's own state. Array and map headers leave the cursor on the
 * first element, and the caller then reads the elements itself.
 */
#include "engine/data/MsgPackReader.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::MsgPack {

namespace {

// The one lead byte that MessagePack assigns to no format, so meeting it means broken data rather
// than a type mismatch.
constexpr std::uint8_t kNeverUsed = 0xc1;

std::string At(std::size_t position) { return " at byte " + std::to_string(position); }

}  // namespace

std::string_view TypeName(Type type) {
    switch (type) {
    case Type::Nil: return "nil";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::UInt: return "uint";
    case Type::Float: return "float";
    case Type::Str: return "str";
    case Type::Bin: return "bin";
    case Type::Array: return "array";
    case Type::Map: return "map";
    case Type::Ext: return "ext";
    }
    // The switch has no default, so this is reached only by a number cast to Type that matches no
    // enumerator.
    throw ArgumentOutOfRangeError("MsgPack::TypeName: unknown type " + std::to_string(static_cast<int>(type)));
}

// Passes when `count` bytes can be read from `position`. The test subtracts instead of computing
// position + count, because that sum could wrap for a huge count and pass. With 10 bytes, position
// 8 and count 3, 3 > 2 throws. The first condition keeps the subtraction from wrapping when a
// header length has already pushed the position past the end, and the message clamps for the same
// reason, reporting 0 left.
void Reader::Require(std::size_t position, std::size_t count) const {
    if (position > m_bytes.size() || count > m_bytes.size() - position) {
        throw FormatError("MessagePack: unexpected end of data" + At(position) + " (needs " +
                          std::to_string(count) + " bytes, " +
                          std::to_string(m_bytes.size() - std::min(position, m_bytes.size())) + " left)");
    }
}

// Each element takes at least one byte: a count beyond what is left is truncated data, refused
// before a caller sizes anything by it.
void Reader::RequireElements(std::size_t position, std::uint64_t elements) const {
    // The position must not exceed the size or the subtraction wraps. Both callers have already
    // read the whole header, so it is at most the end of the span.
    if (elements > m_bytes.size() - position) {
        throw FormatError("MessagePack: unexpected end of data" + At(position) + " (" + std::to_string(elements) +
                          " elements announced, " + std::to_string(m_bytes.size() - position) + " bytes left)");
    }
}

std::uint8_t Reader::ByteAt(std::size_t position) const {
    Require(position, 1);
    return m_bytes[position];
}

// Folds the bytes from the most significant down: 01 2c gives 1, then (1 << 8) | 0x2c = 300. The
// width may be at most 8, as further bytes would shift the first ones out.
std::uint64_t Reader::BigEndian(std::size_t position, std::size_t width) const {
    Require(position, width);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | m_bytes[position + i];
    return value;
}

// Classifies the value at the cursor without consuming it. At the end of the data this throws from
// ByteAt, so a loop over several values has to test AtEnd() first.
Type Reader::PeekType() const {
    std::uint8_t code = ByteAt(m_position);
    // The ranges are tested in ascending order, so each needs only its upper bound. After the 0xe0
    // test, only 0xc0 to 0xdf remain for the switch.
    if (code <= 0x7f) return Type::UInt;
    if (code <= 0x8f) return Type::Map;
    if (code <= 0x9f) return Type::Array;
    if (code <= 0xbf) return Type::Str;
    if (code >= 0xe0) return Type::Int;
    switch (code) {
    case 0xc0: return Type::Nil;
    case 0xc2:
    case 0xc3: return Type::Bool;
    case 0xc4:
    case 0xc5:
    case 0xc6: return Type::Bin;
    case 0xc7:
    case 0xc8:
    case 0xc9:
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8: return Type::Ext;
    case 0xca:
    case 0xcb: return Type::Float;
    case 0xcc:
    case 0xcd:
    case 0xce:
    case 0xcf: return Type::UInt;
    case 0xd0:
    case 0xd1:
    case 0xd2:
    case 0xd3: return Type::Int;
    case 0xd9:
    case 0xda:
    case 0xdb: return Type::Str;
    case 0xdc:
    case 0xdd: return Type::Array;
    case 0xde:
    case 0xdf: return Type::Map;
    default: break;
    }
    // Every other byte has been handled above, so the message can name 0xc1 outright.
    throw FormatError("MessagePack: invalid byte 0xc1" + At(m_position));
}

// Reports the value at `position` as being of the wrong type. Callers must have read that byte
// through ByteAt first, since it is indexed here without a check. Being noreturn, it also lets
// callers leave their length or count unset in the failing branch.
void Reader::ThrowMismatch(std::size_t position, std::string_view expected) const {
    std::uint8_t code = m_bytes[position];
    if (code == kNeverUsed) throw FormatError("MessagePack: invalid byte 0xc1" + At(position));
    // A second reader on the same span, placed on the offending value, lets PeekType name what was
    // found without moving this reader.
    Reader peek(m_bytes);
    peek.m_position = position;
    throw FormatError("MessagePack: expected " + std::string(expected) + At(position) + ", found " +
                      std::string(TypeName(peek.PeekType())));
}

bool Reader::IsNil() const { return ByteAt(m_position) == 0xc0; }

// Suits optional values: call it first, and read the real value if it returns false. It still
// throws at the end of the data, where there is no value to test.
bool Reader::TryReadNil() {
    if (!IsNil()) return false;
    ++m_position;
    return true;
}

// Decodes one of three header forms: the count in the low four bits of the lead byte, or in the
// two or four bytes after it. So 0x93 means 3 elements after a one-byte header, and dc 00 10 means
// 16 after three bytes. The elements themselves stay unread.
std::uint32_t Reader::ReadArrayHeader() {
    std::size_t position = m_position;
    std::uint8_t code = ByteAt(position);
    std::uint64_t count;
    if (code >= 0x90 && code <= 0x9f) {
        count = code & 0x0f;
        position += 1;
    } else if (code == 0xdc) {
        count = BigEndian(position + 1, 2);
        position += 3;
    } else if (code == 0xdd) {
        count = BigEndian(position + 1, 4);
        position += 5;
    } else {
        ThrowMismatch(position, "an array");
    }
    RequireElements(position, count * 1);
    // The cursor moves only after the count has been checked, so a refused header can still be
    // peeked at or skipped from the same place.
    m_position = position;
    return static_cast<std::uint32_t>(count);
}

std::uint32_t Reader::ReadMapHeader() {
    std::size_t position = m_position;
    std::uint8_t code = ByteAt(position);
    std::uint64_t count;
    if (code >= 0x80 && code <= 0x8f) {
        count = code & 0x0f;
        position += 1;
    } else if (code == 0xde) {
        count = BigEndian(position + 1, 2);
        position += 3;
    } else if (code == 0xdf) {
        count = BigEndian(position + 1, 4);
        position += 5;
    } else {
        ThrowMismatch(position, "a map");
    }
    // Each entry takes at least two bytes, one for the key and one for the value. For 0x82
    // followed by 3 bytes, 4 > 3 throws. The count is held in 64 bits, so doubling even the
    // largest 32-bit count cannot wrap.
    RequireElements(position, count * 2);
    m_position = position;
    return static_cast<std::uint32_t>(count);
}

// Returns a view of the next `count` bytes and advances the caller's position past them. The
// position changes only if the whole range is there.
std::span<const std::uint8_t> Reader::ReadBytes(std::size_t& position, std::size_t count) const {
    Require(position, count);
    auto bytes = m_bytes.subspan(position, count);
    position += count;
    return bytes;
}

// Parses the header for the length in bytes, not characters, and returns a view of the text, which
// is not null-terminated. The position may already be past the header when the payload turns out
// to be cut short, so callers pass a local copy.
std::string_view Reader::ReadStringAt(std::size_t& position) const {
    std::uint8_t code = ByteAt(position);
    std::size_t length;
    if (code >= 0xa0 && code <= 0xbf) {
        // The low five bits hold the length, so this form covers 0 to 31 bytes: 0xa3 announces 3.
        length = code & 0x1f;
        position += 1;
    } else if (code == 0xd9) {
        length = BigEndian(position + 1, 1);
        position += 2;
    } else if (code == 0xda) {
        length = BigEndian(position + 1, 2);
        position += 3;
    } else if (code == 0xdb) {
        length = BigEndian(position + 1, 4);
        position += 5;
    } else {
        ThrowMismatch(position, "a string");
    }
    auto bytes = ReadBytes(position, length);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string_view Reader::ReadStringView() {
    std::size_t position = m_position;
    auto text = ReadStringAt(position);
    m_position = position;
    return text;
}

// Copies the text, so unlike the view the result does not depend on the span staying alive.
std::string Reader::ReadString() { return std::string(ReadStringView()); }

// Accepts only the bin formats, which have no form with the length inside the lead byte. A value
// encoded as a string is a mismatch here, even though its payload is bytes too.
std::span<const std::uint8_t> Reader::ReadBinary() {
    std::size_t position = m_position;
    std::uint8_t code = ByteAt(position);
    std::size_t length;
    if (code == 0xc4) {
        length = BigEndian(position + 1, 1);
        position += 2;
    } else if (code == 0xc5) {
        length = BigEndian(position + 1, 2);
        position += 3;
    } else if (code == 0xc6) {
        length = BigEndian(position + 1, 4);
        position += 5;
    } else {
        ThrowMismatch(position, "a binary");
    }
    auto bytes = ReadBytes(position, length);
    m_position = position;
    return bytes;
}

ExtValue Reader::ReadExt() {
    std::size_t position = m_position;
    std::uint8_t code = ByteAt(position);
    std::size_t length;
    if (code >= 0xd4 && code <= 0xd8) {
        // The five fixed-size forms carry no length field: 0xd4 to 0xd8 stand for 1, 2, 4, 8 and
        // 16 bytes, so 0xd6 gives 1 << 2 = 4.
        length = std::size_t{1} << (code - 0xd4);
        position += 1;
    } else if (code == 0xc7) {
        length = BigEndian(position + 1, 1);
        position += 2;
    } else if (code == 0xc8) {
        length = BigEndian(position + 1, 2);
        position += 3;
    } else if (code == 0xc9) {
        length = BigEndian(position + 1, 4);
        position += 5;
    } else {
        ThrowMismatch(position, "an extension");
    }
    // The type byte comes after the length field and is not counted in the length. It is signed,
    // so 0xff is type -1.
    auto type = static_cast<std::int8_t>(ByteAt(position));
    position += 1;
    auto bytes = ReadBytes(position, length);
    m_position = position;
    return {type, bytes};
}

bool Reader::ReadBool() {
    std::uint8_t code = ByteAt(m_position);
    if (code != 0xc2 && code != 0xc3) ThrowMismatch(m_position, "a bool");
    ++m_position;
    return code == 0xc3;
}

// Decodes any integer format into a sign flag and 64 bits, which together cover everything from
// the int64 minimum to the uint64 maximum. The flag is set only for values below zero: a signed
// encoding of 5 comes back as {false, 5}, just like an unsigned one. Callers can therefore
// range-check by value and ignore how it was encoded.
Reader::Integer Reader::ReadInteger(std::size_t& position) const {
    std::uint8_t code = ByteAt(position);
    if (code <= 0x7f) {
        position += 1;
        return {false, code};
    }
    if (code >= 0xe0) {
        position += 1;
        // The lead byte is itself the number in two's complement, from 0xe0 = -32 to 0xff = -1.
        // The cast to int8 must come first so that widening copies the sign.
        return {true, static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(code)))};
    }
    if (code >= 0xcc && code <= 0xcf) {
        // The four codes stand for 1, 2, 4 and 8 bytes, so 0xce gives 1 << 2 = 4. The signed codes
        // below follow the same pattern from 0xd0.
        std::size_t width = std::size_t{1} << (code - 0xcc);
        std::uint64_t value = BigEndian(position + 1, width);
        position += 1 + width;
        return {false, value};
    }
    if (code >= 0xd0 && code <= 0xd3) {
        std::size_t width = std::size_t{1} << (code - 0xd0);
        std::uint64_t raw = BigEndian(position + 1, width);
        position += 1 + width;
        // Sign-extend from the encoded width.
        std::int64_t value;
        // BigEndian fills the upper bits with zeros, so a negative number has to be cut to its own
        // width before widening. For d1 ff 38 the raw value is 65336, and as an int16 it is -200.
        switch (width) {
        case 1: value = static_cast<std::int8_t>(raw); break;
        case 2: value = static_cast<std::int16_t>(raw); break;
        case 4: value = static_cast<std::int32_t>(raw); break;
        default: value = static_cast<std::int64_t>(raw); break;
        }
        if (value >= 0) return {false, static_cast<std::uint64_t>(value)};
        return {true, static_cast<std::uint64_t>(value)};
    }
    ThrowMismatch(position, "an integer");
}

template <class T>
T Reader::ReadNarrowed(std::string_view typeName) {
    std::size_t position = m_position;
    Integer integer = ReadInteger(position);
    bool fits;
    std::string text;
    if (integer.negative) {
        auto value = static_cast<std::int64_t>(integer.value);
        // std::in_range compares across signedness by value. A plain comparison would convert -1
        // to a huge unsigned number.
        fits = std::in_range<T>(value);
        text = std::to_string(value);
    } else {
        fits = std::in_range<T>(integer.value);
        text = std::to_string(integer.value);
    }
    if (!fits) {
        // `position` is already past the integer, while m_position still marks its start, which is
        // what the message should give.
        throw OverflowError("MessagePack: " + text + At(m_position) + " does not fit " + std::string(typeName));
    }
    T result = integer.negative ? static_cast<T>(static_cast<std::int64_t>(integer.value))
                                : static_cast<T>(integer.value);
    m_position = position;
    return result;
}

std::int8_t Reader::ReadInt8() { return ReadNarrowed<std::int8_t>("int8"); }
std::int16_t Reader::ReadInt16() { return ReadNarrowed<std::int16_t>("int16"); }
std::int32_t Reader::ReadInt32() { return ReadNarrowed<std::int32_t>("int32"); }
std::int64_t Reader::ReadInt64() { return ReadNarrowed<std::int64_t>("int64"); }
std::uint8_t Reader::ReadUInt8() { return ReadNarrowed<std::uint8_t>("uint8"); }
std::uint16_t Reader::ReadUInt16() { return ReadNarrowed<std::uint16_t>("uint16"); }
std::uint32_t Reader::ReadUInt32() { return ReadNarrowed<std::uint32_t>("uint32"); }
std::uint64_t Reader::ReadUInt64() { return ReadNarrowed<std::uint64_t>("uint64"); }

double Reader::ReadDouble() {
    std::size_t position = m_position;
    std::uint8_t code = ByteAt(position);
    double result;
    if (code == 0xca) {
        // Widening a float to double is exact, so nothing is lost on this path.
        result = std::bit_cast<float>(static_cast<std::uint32_t>(BigEndian(position + 1, 4)));
        position += 5;
    } else if (code == 0xcb) {
        result = std::bit_cast<double>(BigEndian(position + 1, 8));
        position += 9;
    } else {
        Integer integer = ReadInteger(position);
        // The sign has to be restored before converting, or -1 would become about 1.8e19. Integers
        // beyond 2^53 in magnitude may be rounded.
        result = integer.negative ? static_cast<double>(static_cast<std::int64_t>(integer.value))
                                  : static_cast<double>(integer.value);
    }
    m_position = position;
    return result;
}

float Reader::ReadFloat() {
    std::size_t position = m_position;
    std::uint8_t code = ByteAt(position);
    float result;
    if (code == 0xca) {
        result = std::bit_cast<float>(static_cast<std::uint32_t>(BigEndian(position + 1, 4)));
        position += 5;
    } else if (code == 0xcb) {
        double value = std::bit_cast<double>(BigEndian(position + 1, 8));
        // IEEE rounding: what overflows float becomes an infinity of the same sign.
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // The bound lies halfway between the largest float, 0x1.fffffep+127, and 2^128. From there
        // on, rounding to nearest gives infinity, while a double just below it still rounds to the
        // largest float. Infinities and NaN already in the data are not finite and take the plain
        // cast.
        if (std::isfinite(value) && std::fabs(value) >= 0x1.ffffffp+127)
            result = std::signbit(value) ? -kInfinity : kInfinity;
        else
            result = static_cast<float>(value);
        position += 9;
    } else {
        // Straight from the integer: going through double would round twice.
        Integer integer = ReadInteger(position);
        result = integer.negative ? static_cast<float>(static_cast<std::int64_t>(integer.value))
                                  : static_cast<float>(integer.value);
    }
    m_position = position;
    return result;
}

// Advances `position` past one value, recursing into arrays and maps. Since the recursion uses the
// call stack, the depth limit bounds how much of it nested data can consume. Skip() passes a copy
// of the cursor, so a failure halfway through a container has no effect on the reader.
void Reader::SkipAt(std::size_t& position, int depth) const {
    std::size_t start = position;
    std::uint8_t code = ByteAt(position);
    // `headerLength` covers all bytes before the payload, including the type byte of an extension:
    // 3 for 0xc7, made up of code, length and type. The sum may run past the end, which ReadBytes
    // then detects.
    auto skipBytes = [&](std::size_t headerLength, std::size_t payloadLength) {
        position += headerLength;
        ReadBytes(position, payloadLength);
    };
    std::uint64_t children = 0;
    if (code <= 0x7f || code >= 0xe0 || code == 0xc0 || code == 0xc2 || code == 0xc3) {
        position += 1;
        return;
    }
    if (code == kNeverUsed) throw FormatError("MessagePack: invalid byte 0xc1" + At(position));
    if (code >= 0x80 && code <= 0x9f) {
        // A map entry is two values, so 0x82 leaves 4 children to skip, while 0x92 leaves 2.
        children = (code & 0x0f) * (code <= 0x8f ? 2u : 1u);
        position += 1;
    } else if (code >= 0xa0 && code <= 0xbf) {
        return skipBytes(1, code & 0x1f);
    } else {
        switch (code) {
        case 0xc4: return skipBytes(2, BigEndian(position + 1, 1));
        case 0xc5: return skipBytes(3, BigEndian(position + 1, 2));
        case 0xc6: return skipBytes(5, BigEndian(position + 1, 4));
        case 0xc7: return skipBytes(3, BigEndian(position + 1, 1));
        case 0xc8: return skipBytes(4, BigEndian(position + 1, 2));
        case 0xc9: return skipBytes(6, BigEndian(position + 1, 4));
        case 0xca: return skipBytes(1, 4);
        case 0xcb: return skipBytes(1, 8);
        case 0xcc: return skipBytes(1, 1);
        case 0xcd: return skipBytes(1, 2);
        case 0xce: return skipBytes(1, 4);
        case 0xcf: return skipBytes(1, 8);
        case 0xd0: return skipBytes(1, 1);
        case 0xd1: return skipBytes(1, 2);
        case 0xd2: return skipBytes(1, 4);
        case 0xd3: return skipBytes(1, 8);
        case 0xd4: return skipBytes(2, 1);
        case 0xd5: return skipBytes(2, 2);
        case 0xd6: return skipBytes(2, 4);
        case 0xd7: return skipBytes(2, 8);
        case 0xd8: return skipBytes(2, 16);
        case 0xd9: return skipBytes(2, BigEndian(position + 1, 1));
        case 0xda: return skipBytes(3, BigEndian(position + 1, 2));
        case 0xdb: return skipBytes(5, BigEndian(position + 1, 4));
        case 0xdc: children = BigEndian(position + 1, 2); position += 3; break;
        case 0xdd: children = BigEndian(position + 1, 4); position += 5; break;
        case 0xde: children = 2 * BigEndian(position + 1, 2); position += 3; break;
        case 0xdf: children = 2 * BigEndian(position + 1, 4); position += 5; break;
        default: break;
        }
    }
    // Only arrays and maps get here.
    if (depth >= kMaxDepth) {
        throw FormatError("MessagePack: values nested deeper than " + std::to_string(kMaxDepth) + At(start));
    }
    // The count is not compared with the remaining bytes beforehand. Each child consumes at least
    // one byte, so an inflated count ends in a throw when the data runs out.
    for (std::uint64_t i = 0; i < children; ++i) SkipAt(position, depth + 1);
}

void Reader::Skip() {
    std::size_t position = m_position;
    SkipAt(position, 0);
    m_position = position;
}

}  // namespace Zelt::Engine::MsgPack
