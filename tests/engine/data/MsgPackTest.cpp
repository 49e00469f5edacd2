#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/data/MsgPackReader.h"
#include "engine/data/MsgPackWriter.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using MsgPack::Type;

Bytes Encode(const std::function<void(MsgPack::Writer&)>& write) {
    Bytes bytes;
    MsgPack::Writer writer(bytes);
    write(writer);
    return bytes;
}

// Header bytes followed by `fill` bytes of 'x'.
Bytes WithPayload(Bytes header, std::size_t fill) {
    header.insert(header.end(), fill, 'x');
    return header;
}

struct IntCase {
    std::int64_t value;
    Bytes bytes;
    Type type;
};

const IntCase kIntCases[] = {
    {0, {0x00}, Type::UInt},
    {127, {0x7f}, Type::UInt},
    {128, {0xcc, 0x80}, Type::UInt},
    {255, {0xcc, 0xff}, Type::UInt},
    {256, {0xcd, 0x01, 0x00}, Type::UInt},
    {65535, {0xcd, 0xff, 0xff}, Type::UInt},
    {65536, {0xce, 0x00, 0x01, 0x00, 0x00}, Type::UInt},
    {4294967295, {0xce, 0xff, 0xff, 0xff, 0xff}, Type::UInt},
    {4294967296, {0xcf, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, Type::UInt},
    {std::numeric_limits<std::int64_t>::max(), {0xcf, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, Type::UInt},
    {-1, {0xff}, Type::Int},
    {-32, {0xe0}, Type::Int},
    {-33, {0xd0, 0xdf}, Type::Int},
    {-128, {0xd0, 0x80}, Type::Int},
    {-129, {0xd1, 0xff, 0x7f}, Type::Int},
    {-32768, {0xd1, 0x80, 0x00}, Type::Int},
    {-32769, {0xd2, 0xff, 0xff, 0x7f, 0xff}, Type::Int},
    {std::numeric_limits<std::int32_t>::min(), {0xd2, 0x80, 0x00, 0x00, 0x00}, Type::Int},
    {std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1,
     {0xd3, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff},
     Type::Int},
    {std::numeric_limits<std::int64_t>::min(), {0xd3, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, Type::Int},
};

TEST(MsgPackTest, IntegersTakeTheShortestFormAndReadBack) {
    for (const IntCase& c : kIntCases) {
        EXPECT_EQ(Encode([&](auto& w) { w.WriteInt(c.value); }), c.bytes) << c.value;
        MsgPack::Reader reader(c.bytes);
        EXPECT_EQ(reader.PeekType(), c.type) << c.value;
        EXPECT_EQ(reader.ReadInt64(), c.value);
        EXPECT_EQ(reader.Position(), c.bytes.size());
        EXPECT_TRUE(reader.AtEnd());
    }
    const Bytes max = {0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(Encode([](auto& w) { w.WriteUInt(std::numeric_limits<std::uint64_t>::max()); }), max);
    EXPECT_EQ(MsgPack::Reader(max).ReadUInt64(), std::numeric_limits<std::uint64_t>::max());
}

TEST(MsgPackTest, IntegersReadFromAnyWidthThatFits) {
    struct Case {
        Bytes bytes;
        std::function<std::int64_t(MsgPack::Reader&)> read;
        std::int64_t expected;
    };
    const Case cases[] = {
        {{0xd0, 0x05}, [](auto& r) { return r.ReadUInt8(); }, 5},
        {{0xd3, 0, 0, 0, 0, 0, 0, 0, 0x7f}, [](auto& r) { return r.ReadInt8(); }, 127},
        {{0xcf, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, [](auto& r) { return r.ReadUInt16(); }, 65535},
        {{0xd3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x80}, [](auto& r) { return r.ReadInt8(); }, -128},
        {{0xd1, 0x80, 0x00}, [](auto& r) { return r.ReadInt16(); }, -32768},
        {{0xce, 0x7f, 0xff, 0xff, 0xff}, [](auto& r) { return r.ReadInt32(); }, 2147483647},
        {{0xce, 0xff, 0xff, 0xff, 0xff}, [](auto& r) { return r.ReadUInt32(); }, 4294967295},
        {{0xe0}, [](auto& r) { return r.ReadInt32(); }, -32},
    };
    for (const Case& c : cases) {
        MsgPack::Reader reader(c.bytes);
        EXPECT_EQ(c.read(reader), c.expected);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(MsgPackTest, NarrowingOutOfRangeThrowsOverflowAndKeepsThePosition) {
    struct Case {
        Bytes bytes;
        std::function<void(MsgPack::Reader&)> read;
    };
    const Case cases[] = {
        {{0xcc, 0x80}, [](auto& r) { r.ReadInt8(); }},
        {{0xd0, 0xff}, [](auto& r) { r.ReadUInt8(); }},
        {{0xff}, [](auto& r) { r.ReadUInt64(); }},
        {{0xd0, 0x80}, [](auto& r) { r.ReadUInt32(); }},
        {{0xcd, 0x01, 0x00}, [](auto& r) { r.ReadUInt8(); }},
        {{0xce, 0x00, 0x01, 0x00, 0x00}, [](auto& r) { r.ReadUInt16(); }},
        {{0xd1, 0xff, 0x7f}, [](auto& r) { r.ReadInt8(); }},
        {{0xce, 0x80, 0x00, 0x00, 0x00}, [](auto& r) { r.ReadInt32(); }},
        {{0xd2, 0x80, 0x00, 0x00, 0x00}, [](auto& r) { r.ReadInt16(); }},
        {{0xcf, 0x80, 0, 0, 0, 0, 0, 0, 0}, [](auto& r) { r.ReadInt64(); }},
        {{0xcf, 0x00, 0, 0, 0x01, 0, 0, 0, 0}, [](auto& r) { r.ReadUInt32(); }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Bytes bytes = {0xc0};
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        MsgPack::Reader reader(bytes);
        ASSERT_TRUE(reader.TryReadNil());
        EXPECT_THROW(c.read(reader), OverflowError) << "case " << i;
        EXPECT_EQ(reader.Position(), 1u) << "case " << i;
        // The value is still there, whole.
        reader.Skip();
        EXPECT_TRUE(reader.AtEnd()) << "case " << i;
    }
    const Bytes big = {0xcd, 0x01, 0x00};
    MsgPack::Reader reader(big);
    try {
        reader.ReadUInt8();
        ADD_FAILURE() << "no overflow";
    } catch (const OverflowError& e) {
        EXPECT_STREQ(e.what(), "MessagePack: 256 at byte 0 does not fit uint8");
    }
    EXPECT_EQ(reader.ReadUInt16(), 256);
}

TEST(MsgPackTest, Int32FixedAlwaysTakesFiveBytes) {
    EXPECT_EQ(Encode([](auto& w) { w.WriteInt32Fixed(5); }), (Bytes{0xd2, 0, 0, 0, 5}));
    EXPECT_EQ(Encode([](auto& w) { w.WriteInt32Fixed(-1); }), (Bytes{0xd2, 0xff, 0xff, 0xff, 0xff}));
    Bytes bytes = Encode([](auto& w) { w.WriteInt32Fixed(1234567); });
    EXPECT_EQ(MsgPack::Reader(bytes).ReadInt32(), 1234567);
}

TEST(MsgPackTest, StringsBinariesAndExtensionsTakeTheShortestHeader) {
    struct Case {
        std::size_t length;
        Bytes header;
    };
    const Case strings[] = {
        {0, {0xa0}},           {31, {0xbf}},           {32, {0xd9, 32}},
        {255, {0xd9, 0xff}},   {256, {0xda, 1, 0}},    {65535, {0xda, 0xff, 0xff}},
        {65536, {0xdb, 0, 1, 0, 0}},
    };
    for (const Case& c : strings) {
        std::string text(c.length, 'x');
        Bytes bytes = Encode([&](auto& w) { w.WriteString(text); });
        EXPECT_EQ(bytes, WithPayload(c.header, c.length)) << c.length;
        MsgPack::Reader reader(bytes);
        EXPECT_EQ(reader.PeekType(), Type::Str);
        auto view = reader.ReadStringView();
        EXPECT_EQ(view, text);
        // A view into the reader's bytes, not a copy.
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(view.data()), bytes.data() + c.header.size());
        EXPECT_TRUE(reader.AtEnd());
    }

    const Case binaries[] = {{0, {0xc4, 0}}, {255, {0xc4, 0xff}}, {256, {0xc5, 1, 0}}, {65536, {0xc6, 0, 1, 0, 0}}};
    for (const Case& c : binaries) {
        Bytes payload(c.length, 'x');
        Bytes bytes = Encode([&](auto& w) { w.WriteBinary(payload); });
        EXPECT_EQ(bytes, WithPayload(c.header, c.length)) << c.length;
        MsgPack::Reader reader(bytes);
        EXPECT_EQ(reader.PeekType(), Type::Bin);
        auto read = reader.ReadBinary();
        EXPECT_EQ(Bytes(read.begin(), read.end()), payload);
        EXPECT_TRUE(reader.AtEnd());
    }

    const Case extensions[] = {
        {1, {0xd4, 99}},       {2, {0xd5, 99}},         {4, {0xd6, 99}},         {8, {0xd7, 99}},
        {16, {0xd8, 99}},      {0, {0xc7, 0, 99}},      {3, {0xc7, 3, 99}},      {17, {0xc7, 17, 99}},
        {256, {0xc8, 1, 0, 99}}, {65536, {0xc9, 0, 1, 0, 0, 99}},
    };
    for (const Case& c : extensions) {
        Bytes payload(c.length, 'x');
        Bytes bytes = Encode([&](auto& w) { w.WriteExt(99, payload); });
        EXPECT_EQ(bytes, WithPayload(c.header, c.length)) << c.length;
        MsgPack::Reader reader(bytes);
        EXPECT_EQ(reader.PeekType(), Type::Ext);
        MsgPack::ExtValue ext = reader.ReadExt();
        EXPECT_EQ(ext.type, 99);
        EXPECT_EQ(Bytes(ext.data.begin(), ext.data.end()), payload);
        EXPECT_TRUE(reader.AtEnd());
    }
    Bytes negativeType = Encode([](auto& w) { w.WriteExt(-1, Bytes{7}); });
    EXPECT_EQ(negativeType, (Bytes{0xd4, 0xff, 7}));
    EXPECT_EQ(MsgPack::Reader(negativeType).ReadExt().type, -1);
}

TEST(MsgPackTest, ContainerHeaders) {
    struct Case {
        std::uint32_t count;
        Bytes array;
        Bytes map;
    };
    const Case cases[] = {
        {0, {0x90}, {0x80}},
        {15, {0x9f}, {0x8f}},
        {16, {0xdc, 0, 16}, {0xde, 0, 16}},
        {65535, {0xdc, 0xff, 0xff}, {0xde, 0xff, 0xff}},
        {65536, {0xdd, 0, 1, 0, 0}, {0xdf, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode([&](auto& w) { w.WriteArrayHeader(c.count); }), c.array);
        EXPECT_EQ(Encode([&](auto& w) { w.WriteMapHeader(c.count); }), c.map);
        // 'x' is a positive fixint: one byte per element.
        Bytes array = WithPayload(c.array, c.count);
        Bytes map = WithPayload(c.map, 2 * std::size_t{c.count});
        MsgPack::Reader arrayReader(array);
        EXPECT_EQ(arrayReader.ReadArrayHeader(), c.count);
        EXPECT_EQ(arrayReader.Position(), c.array.size());
        MsgPack::Reader mapReader(map);
        EXPECT_EQ(mapReader.ReadMapHeader(), c.count);
        EXPECT_EQ(mapReader.Position(), c.map.size());
        EXPECT_EQ(MsgPack::Reader(c.array).PeekType(), Type::Array);
        EXPECT_EQ(MsgPack::Reader(c.map).PeekType(), Type::Map);
    }
}

TEST(MsgPackTest, NilBoolAndFloats) {
    Bytes bytes = Encode([](auto& w) {
        w.WriteNil();
        w.WriteBool(false);
        w.WriteBool(true);
        w.WriteFloat(1.5f);
        w.WriteDouble(1.5);
    });
    EXPECT_EQ(bytes, (Bytes{0xc0, 0xc2, 0xc3, 0xca, 0x3f, 0xc0, 0, 0, 0xcb, 0x3f, 0xf8, 0, 0, 0, 0, 0, 0}));
    MsgPack::Reader reader(bytes);
    EXPECT_TRUE(reader.IsNil());
    EXPECT_EQ(reader.PeekType(), Type::Nil);
    EXPECT_TRUE(reader.TryReadNil());
    EXPECT_FALSE(reader.IsNil());
    EXPECT_FALSE(reader.TryReadNil());
    EXPECT_EQ(reader.Position(), 1u);
    EXPECT_EQ(reader.PeekType(), Type::Bool);
    EXPECT_FALSE(reader.ReadBool());
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_EQ(reader.PeekType(), Type::Float);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadDouble(), 1.5);
    EXPECT_TRUE(reader.AtEnd());
}

TEST(MsgPackTest, FloatsReadFromEveryNumberForm) {
    struct Case {
        Bytes bytes;
        float asFloat;
        double asDouble;
    };
    const Case cases[] = {
        {Encode([](auto& w) { w.WriteDouble(0.1); }), 0.1f, 0.1},
        {Encode([](auto& w) { w.WriteFloat(0.1f); }), 0.1f, static_cast<double>(0.1f)},
        {Encode([](auto& w) { w.WriteInt(-7); }), -7.0f, -7.0},
        {Encode([](auto& w) { w.WriteUInt(std::numeric_limits<std::uint64_t>::max()); }), 0x1p64f, 0x1p64},
        // 2^53 + 2^29 + 1: straight to float rounds up; through double it would round down to 2^53.
        {Encode([](auto& w) { w.WriteInt(9007199791611905); }), 0x1.000002p53f, 9007199791611904.0},
        {Encode([](auto& w) { w.WriteDouble(1e300); }), std::numeric_limits<float>::infinity(), 1e300},
        {Encode([](auto& w) { w.WriteDouble(-1e300); }), -std::numeric_limits<float>::infinity(), -1e300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MsgPack::Reader(c.bytes).ReadFloat(), c.asFloat);
        EXPECT_EQ(MsgPack::Reader(c.bytes).ReadDouble(), c.asDouble);
    }
    Bytes nan = Encode([](auto& w) { w.WriteDouble(std::numeric_limits<double>::quiet_NaN()); });
    EXPECT_TRUE(std::isnan(MsgPack::Reader(nan).ReadFloat()));
}

TEST(MsgPackTest, WrongTypeThrowsFormatErrorNamingBoth) {
    Bytes bytes = Encode([](auto& w) { w.WriteInt(5); });
    struct Case {
        const char* name;
        std::function<void(MsgPack::Reader&)> read;
        const char* message;
    };
    const Case cases[] = {
        {"string", [](auto& r) { r.ReadString(); }, "MessagePack: expected a string at byte 0, found uint"},
        {"binary", [](auto& r) { r.ReadBinary(); }, "MessagePack: expected a binary at byte 0, found uint"},
        {"array", [](auto& r) { r.ReadArrayHeader(); }, "MessagePack: expected an array at byte 0, found uint"},
        {"map", [](auto& r) { r.ReadMapHeader(); }, "MessagePack: expected a map at byte 0, found uint"},
        {"ext", [](auto& r) { r.ReadExt(); }, "MessagePack: expected an extension at byte 0, found uint"},
        {"bool", [](auto& r) { r.ReadBool(); }, "MessagePack: expected a bool at byte 0, found uint"},
    };
    for (const Case& c : cases) {
        MsgPack::Reader reader(bytes);
        try {
            c.read(reader);
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(reader.Position(), 0u);
    }
    Bytes text = Encode([](auto& w) { w.WriteString("5"); });
    EXPECT_THROW(MsgPack::Reader(text).ReadInt32(), FormatError);
    EXPECT_THROW(MsgPack::Reader(text).ReadDouble(), FormatError);

    const Bytes neverUsed = {0xc1};
    EXPECT_THROW(MsgPack::Reader(neverUsed).PeekType(), FormatError);
    EXPECT_THROW(MsgPack::Reader(neverUsed).Skip(), FormatError);
    EXPECT_THROW(MsgPack::Reader(neverUsed).ReadInt32(), FormatError);
}

Bytes Sample() {
    return Encode([](auto& w) {
        w.WriteMapHeader(3);
        w.WriteString("list");
        w.WriteArrayHeader(6);
        w.WriteInt(-70000);
        w.WriteString(std::string(40, 's'));
        w.WriteBinary(Bytes(300, 1));
        w.WriteExt(5, Bytes(3, 2));
        w.WriteDouble(2.5);
        w.WriteMapHeader(1);
        w.WriteNil();
        w.WriteArrayHeader(0);
        w.WriteString("flag");
        w.WriteBool(true);
        w.WriteString("f");
        w.WriteFloat(1.0f);
    });
}

TEST(MsgPackTest, SkipPassesOneWholeValue) {
    Bytes bytes = Sample();
    std::size_t sampleSize = bytes.size();
    MsgPack::Writer(bytes).WriteInt(42);
    MsgPack::Reader reader(bytes);
    reader.Skip();
    EXPECT_EQ(reader.Position(), sampleSize);
    EXPECT_EQ(reader.ReadInt32(), 42);

    // Inside the map, value by value.
    MsgPack::Reader inner(bytes);
    EXPECT_EQ(inner.ReadMapHeader(), 3u);
    EXPECT_EQ(inner.ReadStringView(), "list");
    inner.Skip();
    EXPECT_EQ(inner.ReadStringView(), "flag");
    EXPECT_TRUE(inner.ReadBool());
}

TEST(MsgPackTest, SkipMatchesEveryEncodingsLength) {
    std::vector<Bytes> values;
    for (const IntCase& c : kIntCases) values.push_back(c.bytes);
    for (std::size_t length : {0u, 1u, 2u, 4u, 8u, 16u, 31u, 32u, 255u, 256u, 65536u}) {
        values.push_back(Encode([&](auto& w) { w.WriteString(std::string(length, 'a')); }));
        values.push_back(Encode([&](auto& w) { w.WriteBinary(Bytes(length, 1)); }));
        values.push_back(Encode([&](auto& w) { w.WriteExt(1, Bytes(length, 1)); }));
    }
    values.push_back(Encode([](auto& w) { w.WriteFloat(1); }));
    values.push_back(Encode([](auto& w) { w.WriteDouble(1); }));
    values.push_back(Encode([](auto& w) { w.WriteArrayHeader(16); for (int i = 0; i < 16; ++i) w.WriteNil(); }));
    values.push_back(Encode([](auto& w) { w.WriteMapHeader(16); for (int i = 0; i < 32; ++i) w.WriteBool(i % 2); }));

    Bytes all;
    for (const Bytes& value : values) all.insert(all.end(), value.begin(), value.end());
    MsgPack::Reader reader(all);
    std::size_t expected = 0;
    for (const Bytes& value : values) {
        reader.Skip();
        expected += value.size();
        ASSERT_EQ(reader.Position(), expected) << "value starting 0x" << std::hex << int(value[0]);
    }
    EXPECT_TRUE(reader.AtEnd());
}

// Every proper prefix of a valid value is truncated: reads and Skip throw FormatError and leave the
// position at the value's start.
TEST(MsgPackTest, TruncatedInputThrowsFormatError) {
    struct Case {
        Bytes bytes;
        std::function<void(MsgPack::Reader&)> read;
    };
    const Case cases[] = {
        {Sample(), [](auto& r) { r.Skip(); }},
        {kIntCases[9].bytes, [](auto& r) { r.ReadInt64(); }},
        {kIntCases[19].bytes, [](auto& r) { r.ReadInt64(); }},
        {Encode([](auto& w) { w.WriteString(std::string(300, 'x')); }), [](auto& r) { r.ReadStringView(); }},
        {Encode([](auto& w) { w.WriteBinary(Bytes(70000, 1)); }), [](auto& r) { r.ReadBinary(); }},
        {Encode([](auto& w) { w.WriteExt(1, Bytes(20, 1)); }), [](auto& r) { r.ReadExt(); }},
        {Encode([](auto& w) { w.WriteExt(1, Bytes(4, 1)); }), [](auto& r) { r.ReadExt(); }},
        {Encode([](auto& w) { w.WriteDouble(1); }), [](auto& r) { r.ReadDouble(); }},
        {Encode([](auto& w) { w.WriteFloat(1); }), [](auto& r) { r.ReadFloat(); }},
        {Encode([](auto& w) { w.WriteArrayHeader(70000); }), [](auto& r) { r.ReadArrayHeader(); }},
        {Encode([](auto& w) { w.WriteMapHeader(300); }), [](auto& r) { r.ReadMapHeader(); }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Bytes& bytes = cases[i].bytes;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            std::span<const std::uint8_t> prefix(bytes.data(), length);
            MsgPack::Reader reader(prefix);
            ASSERT_THROW(cases[i].read(reader), FormatError) << "case " << i << ", " << length << " bytes";
            ASSERT_EQ(reader.Position(), 0u);
            MsgPack::Reader skipper(prefix);
            ASSERT_THROW(skipper.Skip(), FormatError) << "case " << i << ", " << length << " bytes";
            ASSERT_EQ(skipper.Position(), 0u);
        }
    }
    MsgPack::Reader empty(std::span<const std::uint8_t>{});
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_THROW(empty.PeekType(), FormatError);
    EXPECT_THROW(empty.IsNil(), FormatError);
    // A length far beyond the data.
    const Bytes huge = {0xdb, 0xff, 0xff, 0xff, 0xff, 'a'};
    EXPECT_THROW(MsgPack::Reader(huge).ReadString(), FormatError);
    EXPECT_THROW(MsgPack::Reader(huge).Skip(), FormatError);
    // Counts beyond the bytes left are refused at the header, before a caller sizes anything by them.
    const Bytes manyItems = {0xdd, 0xff, 0xff, 0xff, 0xff, 0x01, 0x02};
    EXPECT_THROW(MsgPack::Reader(manyItems).Skip(), FormatError);
    EXPECT_THROW(MsgPack::Reader(manyItems).ReadArrayHeader(), FormatError);
    const Bytes twoItems = {0x92, 0x01, 0x02};
    EXPECT_EQ(MsgPack::Reader(twoItems).ReadArrayHeader(), 2u);
    const Bytes mapOfOne = {0x81, 0x01, 0x02};
    EXPECT_EQ(MsgPack::Reader(mapOfOne).ReadMapHeader(), 1u);
    const Bytes mapShort = {0x82, 0x01, 0x02, 0x03};
    EXPECT_THROW(MsgPack::Reader(mapShort).ReadMapHeader(), FormatError);
}

Bytes Nested(int depth, bool maps) {
    Bytes bytes;
    MsgPack::Writer writer(bytes);
    for (int i = 0; i < depth - 1; ++i) {
        if (maps) {
            writer.WriteMapHeader(1);
            writer.WriteInt(i);
        } else {
            writer.WriteArrayHeader(1);
        }
    }
    if (maps)
        writer.WriteMapHeader(0);
    else
        writer.WriteArrayHeader(0);
    return bytes;
}

TEST(MsgPackTest, SkipRefusesNestingDeeperThanTheLimit) {
    for (bool maps : {false, true}) {
        Bytes deepest = Nested(MsgPack::Reader::kMaxDepth, maps);
        MsgPack::Reader reader(deepest);
        reader.Skip();
        EXPECT_TRUE(reader.AtEnd());

        Bytes tooDeep = Nested(MsgPack::Reader::kMaxDepth + 1, maps);
        MsgPack::Reader refused(tooDeep);
        EXPECT_THROW(refused.Skip(), FormatError);
        EXPECT_EQ(refused.Position(), 0u);
    }
    // Far deeper input must fail the same way, not exhaust the stack.
    Bytes veryDeep(1000000, 0x91);
    EXPECT_THROW(MsgPack::Reader(veryDeep).Skip(), FormatError);
}

TEST(MsgPackTest, TypeNames) {
    EXPECT_EQ(MsgPack::TypeName(Type::UInt), "uint");
    EXPECT_EQ(MsgPack::TypeName(Type::Ext), "ext");
    EXPECT_THROW(MsgPack::TypeName(static_cast<Type>(99)), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace Zelt::Engine
