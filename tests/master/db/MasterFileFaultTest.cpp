// Damaged and hostile master data files: each is refused by the load (and so by `masterdb validate`)
// with a message that says what and where, without allocating for what the file only claims.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "MasterTestBytes.h"
#include "engine/runtime/Errors.h"
#include "engine/text/Unicode.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using namespace Testing;
using Tables::RestTable;

std::shared_ptr<const MemoryDatabase> Load(const Bytes& bytes) {
    return MemoryDatabase::FromBytes(bytes, MasterCatalog());
}

// The load's message, or "" when the file loaded.
std::string LoadError(const Bytes& bytes) {
    // Only FormatError becomes a message. Any other exception leaves this function and fails the
    // test, so a fault reported with the wrong type is noticed.
    try {
        Load(bytes);
    } catch (const Engine::FormatError& e) {
        return e.what();
    }
    return "";
}

// Builds one record as a map from field names to values that are already encoded. The writer
// appends straight to `out`, so each value's raw bytes land right behind their key. Fields keep
// the given order, and nothing checks that they belong to the table.
Bytes Record(std::initializer_list<std::pair<const char*, Bytes>> entries) {
    Bytes out;
    MsgPack::Writer w(out);
    w.WriteMapHeader(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [key, value] : entries) {
        w.WriteString(key);
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}
// The text is written without a UTF-8 check, which lets the cases below put broken bytes into a
// record.
Bytes Str(std::string_view text) {
    Bytes out;
    MsgPack::Writer(out).WriteString(text);
    return out;
}
Bytes Int(std::int64_t value) {
    Bytes out;
    MsgPack::Writer(out).WriteInt(value);
    return out;
}

// `count` one-byte records (empty maps) behind an array 32 header, as one LZ4 block: about 255 times
// smaller than what it claims.
Bytes EmptyRecordsBomb(std::uint32_t count) {
    // 0xdd is followed by the count as four bytes, high byte first: 100,000 becomes 00 01 86 A0.
    // With one 0x80 per record the plain form is count + 5 bytes long.
    Bytes plain{0xdd, static_cast<std::uint8_t>(count >> 24), static_cast<std::uint8_t>(count >> 16),
                static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    plain.resize(plain.size() + count, 0x80);
    return FileOf({{"Rest", Lz4Form(plain)}});
}

struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    Bytes file;
    std::vector<std::string> said;  // every part must appear in the message
};

class MasterFileFault : public testing::TestWithParam<FaultCase> {};

// Checks for fragments, not the whole text, so wording around them may change. The ASSERT stops at
// an empty message, since every fragment search would then fail as well.
TEST_P(MasterFileFault, IsRefusedWithAMessageNamingWhatAndWhere) {
    std::string message = LoadError(GetParam().file);
    ASSERT_FALSE(message.empty()) << "the file loaded";
    for (const auto& part : GetParam().said) EXPECT_NE(message.find(part), std::string::npos) << message;
}

// Where this is applied decides the fault. Around FileOf the extra bytes lie beyond every header
// entry; around ArrayOf they are counted in the table's own length and so follow its records
// inside the slice.
Bytes WithTrailing(Bytes file, std::size_t count) {
    file.insert(file.end(), count, 0x00);
    return file;
}

// The header stays as written, so its last entry now claims more bytes than remain. `count` must
// not exceed the file size, because the unsigned subtraction would wrap.
Bytes Truncated(Bytes file, std::size_t count) {
    file.resize(file.size() - count);
    return file;
}

// Record numbers in the messages count from zero: in A, C, B the fault is record 2, since B
// follows C. When the ID itself is the broken text, the message gives the record number and the
// escaped bytes. The two bombs meet different limits: 4,000,000 records are refused for their
// expanded size, while 100,000 are refused for the count they declare, in a file of only some
// hundred bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterFileFault,
    testing::Values(
        FaultCase{"EmptyHeader", Bytes{0x80}, {"holds no tables"}},
        FaultCase{"OnlyUnknownTables", MasterFile::WriteFile({{"Future", 0, 1}}, Bytes{0x90}), {"holds no tables"}},
        FaultCase{"RecordsOutOfKeyOrder",
                  FileOf({{"Rest", ArrayOf({RestMap("A", 1), RestMap("C", 1), RestMap("B", 1)})}}),
                  {"table 'Rest'", "record 2 (ID 'B')", "out of primary-key order", "follows 'C'"}},
        FaultCase{"IntegerKeysOutOfOrder",
                  FileOf({{"Map", ArrayOf({Record({{"MapID", Str("m2")}, {"Order", Int(2)}}),
                                           Record({{"MapID", Str("m1")}, {"Order", Int(1)}})})}}),
                  {"table 'Map'", "record 1 (Order '1')", "follows '2'"}},
        FaultCase{"BytesAfterTheData", WithTrailing(FileOf({{"Rest", ArrayOf({RestMap("A", 1)})}}), 3),
                  {"3 bytes follow the end of the data", "'Rest'"}},
        FaultCase{"TruncatedFile", Truncated(FileOf({{"Rest", ArrayOf({RestMap("A", 1), RestMap("B", 2)})}}), 3),
                  {"The master data file is truncated", "table 'Rest'"}},
        FaultCase{"BytesAfterTheRecordsOfASlice", FileOf({{"Rest", WithTrailing(ArrayOf({RestMap("A", 1)}), 2)}}),
                  {"table 'Rest'", "2 bytes follow the records"}},
        FaultCase{"EnumValueNamingNoMember",
                  FileOf({{"Character", ArrayOf({Record({{"ID", Str("c1")}, {"UnlockType", Int(0)}}),
                                                 Record({{"ID", Str("c2")}, {"UnlockType", Int(12345)}})})}}),
                  {"table 'Character'", "record 1 (ID 'c2')", "UnlockType 12345 names no member"}},
        FaultCase{"InvalidUtf8Text",
                  FileOf({{"Setting", ArrayOf({Record({{"ID", Str("s1")}, {"Value", Str("\xff\xfe")}})})}}),
                  {"table 'Setting'", "record 0 (ID 's1')", "Value is not valid UTF-8"}},
        FaultCase{"EncodedSurrogateInAKey", FileOf({{"Rest", ArrayOf({RestMap("a\xed\xa0\x80", 1)})}}),
                  {"table 'Rest'", "record 0", "ID is not valid UTF-8", "\\xED\\xA0\\x80"}},
        FaultCase{"ExpansionPastTheBound", EmptyRecordsBomb(4'000'000), {"table 'Rest'", "expand"}},
        FaultCase{"MoreRecordsThanBytes", EmptyRecordsBomb(100'000), {"table 'Rest'", "declares 100000 records"}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST(MasterFileFaults, WhatTheFormatAllowsStillLoads) {
    // Gaps between slices, an unknown table covering the last bytes, equal non-unique keys, empty
    // and wide texts.
    Bytes rest = ArrayOf({RestMap("A", 1), RestMap("B", 2)});
    // These records leave out most of their fields and still load. Page 2 stands before page 1
    // because only TutorialID is the key, and equal keys may come in any order.
    Bytes pages = ArrayOf({Record({{"TutorialID", Str("t")}, {"Page", Int(2)}}),
                           Record({{"TutorialID", Str("t")}, {"Page", Int(1)}})});
    Bytes region = rest;
    // 0xc1 is the one byte MessagePack never uses, so the load would fail if it tried to decode
    // the gap.
    region.insert(region.end(), 4, 0xc1);
    auto pagesOffset = static_cast<std::int32_t>(region.size());
    region.insert(region.end(), pages.begin(), pages.end());
    auto futureOffset = static_cast<std::int32_t>(region.size());
    // These zeros end the data but belong to the Future entry, so they do not count as stray bytes
    // after it.
    region.insert(region.end(), 6, 0x00);
    Bytes file = MasterFile::WriteFile({{"Rest", 0, static_cast<std::int32_t>(rest.size())},
                                        {"TutorialPage", pagesOffset, static_cast<std::int32_t>(pages.size())},
                                        {"Future", futureOffset, 6}},
                                       region);
    auto db = Load(file);
    EXPECT_EQ(db->Get<RestTable>()->Count(), 2u);
    EXPECT_EQ(db->Get<Tables::TutorialPageTable>()->FindByTutorialID("t").Count(), 2u);
}

// Comparing each name with all the others would take about five billion comparisons for 100,001
// entries. The T entries also point a million bytes into a data region of one byte, and the load
// still succeeds: the range of an unknown table is not held against the file.
TEST(MasterFileFaults, ManyHeaderNamesAreCheckedOnceEachAndARepeatIsRefused) {
    std::vector<MasterFile::HeaderEntry> entries;
    for (int i = 0; i < 100'000; ++i) entries.push_back({"T" + std::to_string(i), 1'000'000, 1});
    entries.push_back({"Rest", 0, 1});
    EXPECT_EQ(Load(MasterFile::WriteFile(entries, Bytes{0x90}))->Get<RestTable>()->Count(), 0u);
    // The repeated name belongs to an unknown table, so uniqueness covers every header name and
    // not just the declared ones.
    entries.push_back({"T99999", 0, 1});
    std::string message = LoadError(MasterFile::WriteFile(entries, Bytes{0x90}));
    EXPECT_NE(message.find("'T99999' twice"), std::string::npos) << message;
}

TEST(MasterFileFaults, TextKeysSortAsUtf16CodeUnitsDo) {
    // U+FF01 (three bytes, EF lead) sorts after U+1F600 (a surrogate pair) in UTF-16, though its
    // UTF-8 bytes are smaller: a file in that order loads, the byte order is refused.
    const std::string fullwidth = "k\xef\xbc\x81", emoji = "k\xf0\x9f\x98\x80";
    ASSERT_LT(Engine::OrdinalCompare(emoji, fullwidth), 0);
    auto db = Load(FileOf({{"Rest", ArrayOf({RestMap(emoji, 1), RestMap(fullwidth, 2)})}}));
    // Both keys are looked up because the search has to follow the same order as the load check; a
    // search in byte order could turn the wrong way and miss a record.
    EXPECT_EQ(db->Get<RestTable>()->FindByID(MstString(fullwidth))->FreeRestCureRate(), 2);
    EXPECT_EQ(db->Get<RestTable>()->FindByID(MstString(emoji))->FreeRestCureRate(), 1);
    EXPECT_NE(LoadError(FileOf({{"Rest", ArrayOf({RestMap(fullwidth, 2), RestMap(emoji, 1)})}})).find("out of"),
              std::string::npos);
}

// Compares MstString's ordering with Engine::OrdinalCompare as the reference. The two encodings
// disagree at U+10000: U+FFFF is below it in UTF-8 (EF against F0) but above it in UTF-16 (FFFF
// against D800).
TEST(MasterFileFaults, OrdinalCompareOfUtf8AgreesWithUtf16OnEveryPair) {
    // Characters from each UTF-8 length and each side of the U+E000 and U+10000 borders.
    const char32_t alphabet[] = {U'a',     U'z',     0x7F,    0x80,    0x7FF,   0x800,    0x3042,
                                 0xD7FF,   0xE000,   0xFF01,  0xFFFF,  0x10000, 0x1F600,  0x10FFFF};
    // The fixed seed makes a failing pair come up again on the next run with the same standard
    // library.
    std::mt19937 rng(20261228u);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1), length(0, 4);
    auto text = [&] {
        std::string s;
        for (std::size_t n = length(rng); n > 0; --n) Engine::AppendUtf8(s, alphabet[pick(rng)]);
        return s;
    };
    // Only the sign of a comparison carries meaning, so both results are reduced to -1, 0 or 1
    // before they are matched.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int i = 0; i < 20'000; ++i) {
        std::string a = text(), b = text();
        // Random texts of up to four characters seldom share a beginning. Here b starts with all
        // of a, and equals it when the added text is empty.
        if (i % 3 == 0) b = a + text();  // long shared prefixes too
        ASSERT_EQ(sign(Compare(MstString::Borrow(a), MstString::Borrow(b))), sign(Engine::OrdinalCompare(a, b)))
            << PrintableText(a) << " vs " << PrintableText(b);
    }
}

// The refused texts cover a lone continuation byte, overlong forms of '/' (C0 AF and E0 80 AF), an
// encoded surrogate, values above U+10FFFF (F4 90 80 80 would be U+110000), sequences cut short
// and a wrong second byte. In "abcdefgh\xe3" the fault comes right after eight ASCII bytes, so a
// check that takes eight at a time must still look at the rest.
TEST(MasterFileFaults, Utf8Checks) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},          {"plain ascii, long enough for words", true}, {"\xe3\x81\x82", true},
        {"\xf0\x9f\x98\x80", true}, {"\xf4\x8f\xbf\xbf", true},  {"\x80", false},
        {"\xc0\xaf", false}, {"\xe0\x80\xaf", false}, {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
        {"\xf5\x80\x80\x80", false}, {"\xe3\x81", false},  {"abcdefgh\xe3", false}, {"\xc3\x28", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << PrintableText(text);
}

}  // namespace
}  // namespace Zelt::App::Mst
