/*
 * Builds master data files byte by byte and checks what the reader makes of them. A file is a
 * MessagePack header map from table name to an offset and length pair, followed by the region
 * those offsets count into. Well-formed files go through ReadDatabase into a MemoryDatabase, whose
 * typed tables are then queried; malformed ones are parameter cases expected to throw
 * Engine::FormatError. The tests build their own databases, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "MasterTestBytes.h"
#include "engine/runtime/Errors.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using namespace Testing;
using Tables::RestTable;

std::shared_ptr<const MemoryDatabase> ReadDatabase(const Bytes& bytes) {
    return MemoryDatabase::FromBytes(bytes, MasterCatalog());
}

// Lists the ids in the order the table holds its rows, so a comparison also checks that order. The
// texts are copied into std::string and do not depend on the database afterwards.
std::vector<std::string> RestIds(const MemoryDatabase& db) {
    std::vector<std::string> ids;
    for (const auto& r : db.Get<RestTable>()->All()) ids.push_back(r->ID().Str());
    return ids;
}

TEST(MasterFileRead, TablesMissingFromTheHeaderAreEmpty) {
    // The smallest file: one empty table, 18 bytes.
    Bytes file{0x81, 0xa4, 'R', 'e', 's', 't', 0x92, 0xd2, 0, 0, 0, 0, 0xd2, 0, 0, 0, 1, 0x90};
    // The writer must give exactly the bytes above: 0x81 opens a map of one, 0xa4 a four-letter
    // key, 0x92 a pair, then two 0xd2 int32 values for offset 0 and length 1. The final 0x90, an
    // empty array, is the whole region.
    EXPECT_EQ(FileOf({{"Rest", Bytes{0x90}}}), file);
    auto db = ReadDatabase(file);
    for (std::size_t slot = 0; slot < kTableCount; ++slot) {
        // A table in the catalog but not in the header still gets an object with no rows, so
        // callers need no null check for it. Only slots without a catalog entry stay null.
        if (MasterCatalog().At(slot)) {
            ASSERT_NE(db->Tables()[slot], nullptr) << kTableNames[slot];
            EXPECT_EQ(db->Tables()[slot]->Count(), 0u) << kTableNames[slot];
        } else {
            EXPECT_EQ(db->Tables()[slot], nullptr) << kTableNames[slot];
        }
    }
    auto rest = db->Get<RestTable>();
    EXPECT_EQ(rest->FindByID("R1"), nullptr);
    EXPECT_FALSE(rest->All().Any());
}

TEST(MasterFileRead, ThreeSliceFormsReadAlike) {
    Bytes plain = ArrayOf({RestMap("A", 10), RestMap("B", 20), RestMap("C", 30)});
    // Each record here takes 45 bytes, so with the array byte the plain form has 136 and is well
    // past 64.
    ASSERT_GE(plain.size(), 64u);
    for (const Bytes& slice : {plain, Lz4Form(plain), BlockArrayForm(plain)}) {
        auto db = ReadDatabase(FileOf({{"Rest", slice}}));
        EXPECT_EQ(RestIds(*db), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(db->Get<RestTable>()->FindByID("B")->FreeRestCureRate(), 20);
    }
}

TEST(MasterFileRead, ShortTableInLz4FormReadsTheSame) {
    Bytes plain = ArrayOf({RestMap("A", 1)});
    // One record of 45 bytes plus the array byte gives 46. The compressed form must be recognised
    // by its own bytes, whatever the size of the table inside it.
    ASSERT_LT(plain.size(), 64u);
    EXPECT_EQ(RestIds(*ReadDatabase(FileOf({{"Rest", Lz4Form(plain)}}))), std::vector<std::string>{"A"});
}

TEST(MasterFileRead, SlicesOutOfHeaderOrderWithGapsRead) {
    Bytes file;
    {
        // Region: [gap][Setting slice][gap][Rest slice]; header lists Rest first.
        Bytes rest = ArrayOf({RestMap("A", 5)});
        Bytes setting;
        MsgPack::Writer w(setting);
        w.WriteArrayHeader(1);
        w.WriteMapHeader(2);
        w.WriteString("ID");
        w.WriteString("MaxHP");
        w.WriteString("Value");
        w.WriteString("50");
        // 0xc1 is the one byte MessagePack never uses, so a read that starts in a gap fails
        // instead of giving a plausible value.
        Bytes region{0xc1, 0xc1};
        auto settingOffset = static_cast<std::int32_t>(region.size());
        region.insert(region.end(), setting.begin(), setting.end());
        region.insert(region.end(), 3, 0xc1);
        // The setting slice takes 20 bytes from offset 2, and three filler bytes follow, so Rest
        // starts at 25. Offsets must be taken after the filler is added.
        auto restOffset = static_cast<std::int32_t>(region.size());
        region.insert(region.end(), rest.begin(), rest.end());
        file = MasterFile::WriteFile({{"Rest", restOffset, static_cast<std::int32_t>(rest.size())},
                                      {"Setting", settingOffset, static_cast<std::int32_t>(setting.size())}},
                                     region);
    }
    auto db = ReadDatabase(file);
    EXPECT_EQ(RestIds(*db), std::vector<std::string>{"A"});
    // The fallback 999 differs from the stored text "50", so getting 50 shows that the row was
    // found and its text converted to a number.
    EXPECT_EQ(db->Get<Tables::SettingTable>()->GetData<std::int32_t>("MaxHP", 999), 50);
}

TEST(MasterFileRead, UnknownTableIsNeverReadEvenWhenItPointsOutside) {
    // The region has one byte, so the first two entries point past its end. Names that match no
    // known table are passed over before their range matters, and "rest" in lower case counts as
    // such a name. The known name Card with a bad range does fail, in the malformed cases below.
    Bytes file = MasterFile::WriteFile({{"NoSuchTable", 1000, 5}, {"rest", 7, 7}, {"Rest", 0, 1}}, Bytes{0x90});
    auto db = ReadDatabase(file);
    EXPECT_EQ(db->Get<RestTable>()->Count(), 0u);
}

TEST(MasterFileRead, RecordKeysInAnyOrderWithNestedUnknownValuesReadTheSameRecord) {
    Bytes record;
    MsgPack::Writer w(record);
    // The count is of entries, not of distinct names, so the repeated key is counted twice.
    w.WriteMapHeader(6);
    w.WriteString("RestCureRate");
    w.WriteInt(3);
    // To skip an unknown key the reader must consume its whole value, nested map and array
    // included. Stopping early would make it take "deep" for the next key of the record and lose
    // its place.
    w.WriteString("Extra");
    w.WriteMapHeader(1);  // nested map with an array inside
    w.WriteString("deep");
    w.WriteArrayHeader(2);
    w.WriteInt(1);
    w.WriteString("x");
    w.WriteString("ID");
    w.WriteString("R");
    w.WriteString("id");  // keys are case-sensitive: skipped
    w.WriteString("wrong");
    w.WriteString("FreeRestCureRate");
    w.WriteInt(1);
    w.WriteString("FreeRestCureRate");  // repeated: the later value stands
    w.WriteInt(40);
    auto rest = ReadDatabase(FileOf({{"Rest", ArrayOf({record})}}))->Get<RestTable>()->FindByID("R");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->RestCureRate(), 3);
    EXPECT_EQ(rest->FreeRestCureRate(), 40);
    EXPECT_EQ(rest->Money(), 0);  // absent: default
}

TEST(MasterFileRead, Int32FixedFormReadsLikeShortestForm) {
    Bytes record;
    MsgPack::Writer w(record);
    w.WriteMapHeader(2);
    w.WriteString("ID");
    w.WriteString("R");
    w.WriteString("FreeRestCureRate");
    // Written as 0xd2 and four bytes although 7 would fit in one, so the reader may not rely on
    // the shortest form.
    w.WriteInt32Fixed(7);
    // The header's own values in the shortest forms read too.
    Bytes slice = ArrayOf({record});
    Bytes file;
    MsgPack::Writer fw(file);
    fw.WriteMapHeader(1);
    fw.WriteString("Rest");
    fw.WriteArrayHeader(2);
    // Offset 0 and length 29 each take a single byte here, where WriteFile uses five.
    fw.WriteInt(0);
    fw.WriteInt(static_cast<std::int64_t>(slice.size()));
    file.insert(file.end(), slice.begin(), slice.end());
    EXPECT_EQ(ReadDatabase(file)->Get<RestTable>()->FindByID("R")->FreeRestCureRate(), 7);
}

TEST(MasterFileRead, AbsentTextDiffersFromEmptyText) {
    Bytes a, b;
    MsgPack::Writer wa(a);
    wa.WriteMapHeader(2);
    wa.WriteString("ID");
    wa.WriteString("K1");
    wa.WriteString("Value");
    wa.WriteNil();
    MsgPack::Writer wb(b);
    wb.WriteMapHeader(2);
    wb.WriteString("ID");
    wb.WriteString("K2");
    wb.WriteString("Value");
    wb.WriteString("");
    Bytes c;
    MsgPack::Writer wc(c);
    wc.WriteMapHeader(1);
    wc.WriteString("ID");
    wc.WriteString("K3");
    // The records are passed in key order, K1, K2, K3, because lookups expect sorted rows. The
    // table handle is kept in a variable since the database is a temporary that ends with this
    // statement.
    auto table = ReadDatabase(FileOf({{"Setting", ArrayOf({a, b, c})}}))->Get<Tables::SettingTable>();
    EXPECT_FALSE(table->FindByID("K3")->Value().HasValue());  // a missing key reads as no text
    EXPECT_FALSE(table->FindByID("K1")->Value().HasValue());
    EXPECT_TRUE(table->FindByID("K2")->Value().HasValue());
    EXPECT_TRUE(table->FindByID("K2")->Value().IsEmpty());
}

TEST(MasterFileRead, TextsViewTheTablesBytesAndLiveAsLongAsARecordHandle) {
    Bytes plain = ArrayOf({RestMap("Same", 1), RestMap("Sole", 2)});
    // Taken before the load and compared as a difference, so strings pooled earlier in the same
    // process do not matter.
    std::size_t pooled = MstStringPoolSize();
    auto db = ReadDatabase(FileOf({{"Rest", plain}}));
    EXPECT_EQ(MstStringPoolSize(), pooled);  // a load interns nothing
    auto record = db->Get<RestTable>()->FindByID("Same");
    auto table = db->Get<RestTable>();
    db.reset();
    table.reset();
    // The handle alone keeps the table's bytes: the text still reads (and the sanitizer build would
    // see a read of freed memory).
    EXPECT_EQ(record->ID(), "Same");
    EXPECT_EQ(record->FreeRestCureRate(), 1);
}

// Takes the header bytes as they are, which allows shapes that a list of entries cannot express,
// such as a nil value or a pair with three elements.
Bytes WithHeader(std::initializer_list<std::uint8_t> header, const Bytes& region = {}) {
    Bytes file(header);
    file.insert(file.end(), region.begin(), region.end());
    return file;
}

// Offset and length are written unchecked against the region, so a case can make them disagree.
Bytes RestHeader(std::int32_t offset, std::int32_t length, const Bytes& region) {
    return MasterFile::WriteFile({{"Rest", offset, length}}, region);
}

// The block claims to unpack to 100 bytes, but its token 0xff announces 15 literals plus extension
// bytes, and both that follow are 0xff, meaning that more are to come. The input ends while the
// length is still being read.
Bytes Lz4WithBadBlock() {
    Bytes payload;
    MsgPack::Writer(payload).WriteInt32Fixed(100);
    payload.insert(payload.end(), {0xff, 0xff, 0xff});
    Bytes out;
    MsgPack::Writer(out).WriteExt(99, payload);
    return out;
}

// Claims 2147483647 unpacked bytes for a block of two, whose token 0x10 yields the single literal
// 0x90. The load has to end in a FormatError, so running out of memory on the claimed size would
// fail the case.
Bytes Lz4ClaimingHugeLength() {
    Bytes payload;
    MsgPack::Writer(payload).WriteInt32Fixed(0x7fffffff);
    payload.insert(payload.end(), {0x10, 0x90});
    Bytes out;
    MsgPack::Writer(out).WriteExt(99, payload);
    return out;
}

// The record needs no ID, because decoding already stops at the text given for the integer Money.
Bytes RecordWithTextForInt() {
    Bytes record;
    MsgPack::Writer w(record);
    w.WriteMapHeader(1);
    w.WriteString("Money");
    w.WriteString("ten");
    return ArrayOf({record});
}

// 1 << 40 is 1099511627776, a valid MessagePack integer but beyond the int32 maximum of
// 2147483647. It must be refused rather than cut down to its low bits, which are 0.
Bytes RecordWithIntTooLarge() {
    Bytes record;
    MsgPack::Writer w(record);
    w.WriteMapHeader(1);
    w.WriteString("Money");
    w.WriteInt(1LL << 40);
    return ArrayOf({record});
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct MalformedCase {
    const char* name;
    Bytes file;
};

class MasterFileMalformed : public testing::TestWithParam<MalformedCase> {};

// One bad table is enough for the call to throw, so no database with the remaining tables comes
// back.
TEST_P(MasterFileMalformed, FailsTheWholeLoad) { EXPECT_THROW(ReadDatabase(GetParam().file), Engine::FormatError); }

// Many cases are one step away from a valid file. OffsetOutside asks for byte 1 of a one-byte
// region; TruncatedHeader promises two entries with 0x82 and gives one; TruncatedArray promises
// two records with 0x92 and gives one. HeaderValueBeyondInt32 holds 4294967295, which is legal as
// uint32 but not as an offset. In DuplicateName both entries would be valid alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterFileMalformed,
    testing::Values(
        MalformedCase{"EmptyFile", Bytes{}}, MalformedCase{"HeaderNotAMap", WithHeader({0x90})},
        MalformedCase{"NilHeaderValue", WithHeader({0x81, 0xa4, 'R', 'e', 's', 't', 0xc0})},
        MalformedCase{"HeaderValueOfThree",
                      WithHeader({0x81, 0xa4, 'R', 'e', 's', 't', 0x93, 0, 1, 2}, {0x90})},
        MalformedCase{"HeaderKeyNotText", WithHeader({0x81, 0x01, 0x92, 0, 1}, {0x90})},
        MalformedCase{"HeaderValueNotInt",
                      WithHeader({0x81, 0xa4, 'R', 'e', 's', 't', 0x92, 0xa1, 'x', 1}, {0x90})},
        MalformedCase{
            "HeaderValueBeyondInt32",
            WithHeader({0x81, 0xa4, 'R', 'e', 's', 't', 0x92, 0xce, 0xff, 0xff, 0xff, 0xff, 1}, {0x90})},
        MalformedCase{"DuplicateName", MasterFile::WriteFile({{"Rest", 0, 1}, {"Rest", 0, 1}}, Bytes{0x90})},
        MalformedCase{"TruncatedHeader", WithHeader({0x82, 0xa4, 'R', 'e', 's', 't', 0x92, 0, 1})},
        MalformedCase{"OffsetOutside", RestHeader(1, 1, Bytes{0x90})},
        MalformedCase{"NegativeLength", RestHeader(0, -1, Bytes{0x90})},
        MalformedCase{"NegativeOffset", RestHeader(-1, 1, Bytes{0x90})},
        MalformedCase{"InvalidMessagePack", RestHeader(0, 1, Bytes{0xc1})},
        MalformedCase{"TruncatedArray", RestHeader(0, 2, Bytes{0x92, 0x80})},
        MalformedCase{"CorruptLz4Block", FileOf({{"Rest", Lz4WithBadBlock()}})},
        MalformedCase{"Lz4LengthBeyondAnyBlock", FileOf({{"Rest", Lz4ClaimingHugeLength()}})},
        MalformedCase{"WrongValueType", FileOf({{"Rest", RecordWithTextForInt()}})},
        MalformedCase{"IntBeyondRange", FileOf({{"Rest", RecordWithIntTooLarge()}})},
        MalformedCase{"NilSlice", FileOf({{"Rest", Bytes{0xc0}}})},
        MalformedCase{"NilRecord", FileOf({{"Rest", ArrayOf({RestMap("A", 1), Bytes{0xc0}})}})},
        MalformedCase{"NilFirstRecord", FileOf({{"Rest", ArrayOf({Bytes{0xc0}})}})},
        MalformedCase{"RecordNotAMap", FileOf({{"Rest", ArrayOf({Bytes{0x01}})}})},
        MalformedCase{"BrokenUndeclaredKnownTable", MasterFile::WriteFile({{"Card", 0, 50}}, Bytes{0x90})}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(MasterFileRead, DecodingErrorNamesTheRecordType) {
    try {
        ReadDatabase(FileOf({{"Rest", RecordWithTextForInt()}}));
        // Without this line a load that throws nothing would let the test pass.
        FAIL() << "no error";
    } catch (const Engine::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Zelt::App::Mst::Class::Rest[]"), std::string::npos) << e.what();
    }
}

TEST(MasterFileRead, GetTableMatchesNamesExactly) {
    auto db = ReadDatabase(FileOf({{"Rest", Bytes{0x90}}}));
    EXPECT_NE(db->GetTable("Rest"), nullptr);
    EXPECT_EQ(db->GetTable("Rest")->TableName(), "Rest");
    // Neither another letter case nor the class name is accepted, and an unknown name gives null
    // instead of an exception.
    EXPECT_EQ(db->GetTable("rest"), nullptr);
    EXPECT_EQ(db->GetTable("RestTable"), nullptr);
    EXPECT_EQ(db->GetTable("NoSuchTable"), nullptr);
}

TEST(MasterFileRead, ParallelismBelowOneBehavesAsOne) {
    Bytes file = FileOf({{"Rest", ArrayOf({RestMap("A", 1)})}});
    // Zero and negative values must still load the table rather than leave it without a worker.
    for (int parallelism : {0, -1, 1}) {
        auto db = MemoryDatabase::FromBytes(file, MasterCatalog(), parallelism);
        EXPECT_EQ(RestIds(*db), std::vector<std::string>{"A"});
    }
}

}  // namespace
}  // namespace Zelt::App::Mst
