/*
 * Checks the bytes DatabaseBuilder produces and what MemoryDatabase reads back from them. Records
 * go in through Append; Build returns a header that maps each table name to an offset and length,
 * followed by the encoded tables, and it can be called again after further appends. Most checks
 * load that result with FromBytes and a MasterCatalog, then look at record order, counts or
 * lookups. Each test makes its own builder, so none depends on another.
 */
#include <gtest/gtest.h>

#include "MasterTestBytes.h"
#include "engine/runtime/Errors.h"
#include "master/db/MemoryDatabase.h"
#include "master/db/TableNames.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using namespace Testing;
using Class::Map;
using Tables::MapTable;
using Tables::RestTable;
using Tables::TutorialPageTable;

std::shared_ptr<const Map> MakeMap(const char* id, std::int32_t order) {
    return std::make_shared<const Map>(Map::Fields{id, order});
}

// The expected bytes read as a map of one entry (0x81), the four-letter name (0xa4), a pair (0x92)
// of int32 offset 0 and int32 length 1, then the data, which is an empty array (0x90). The offset
// counts from the start of the data, not of the file.
TEST(DatabaseBuilder, EmptyRestTableIsTheEighteenByteFile) {
    DatabaseBuilder builder;
    builder.Append<RestTable>(std::vector<std::shared_ptr<const Class::Rest>>{});
    Bytes expected{0x81, 0xa4, 'R', 'e', 's', 't', 0x92, 0xd2, 0, 0, 0, 0, 0xd2, 0, 0, 0, 1, 0x90};
    EXPECT_EQ(builder.Build(), expected);
    auto db = MemoryDatabase::FromBytes(expected, MasterCatalog());
    ASSERT_NE(db->Get<RestTable>(), nullptr);
    EXPECT_EQ(db->Get<RestTable>()->Count(), 0u);
}

TEST(DatabaseBuilder, RecordsUseShortestFormsInDeclarationOrder) {
    DatabaseBuilder builder;
    builder.Append<RestTable>(
        {std::make_shared<const Class::Rest>(Class::Rest::Fields{"A", 200, -100, 70000})});
    Bytes file = builder.Build();
    // 0x84 opens a map of four fields, and a short string's marker is 0xa0 plus its length. 200
    // lies above 127, the largest one-byte integer, so it takes the uint8 marker 0xcc.
    Bytes record{0x84, 0xa2, 'I', 'D', 0xa1, 'A', 0xa5, 'M', 'o', 'n', 'e', 'y', 0xcc, 200};
    const char* free = "FreeRestCureRate";
    record.push_back(0xb0);
    record.insert(record.end(), free, free + 16);
    // One-byte negatives stop at -32, so -100 needs the int8 marker 0xd0.
    record.insert(record.end(), {0xd0, static_cast<std::uint8_t>(-100)});
    const char* cure = "RestCureRate";
    record.push_back(0xac);
    record.insert(record.end(), cure, cure + 12);
    // 70000 is above 65535 and so takes uint32: 0x00011170, high byte first.
    record.insert(record.end(), {0xce, 0x00, 0x01, 0x11, 0x70});
    Bytes plain{0x91};
    plain.insert(plain.end(), record.begin(), record.end());
    ASSERT_EQ(plain.size(), 52u);  // below the compression threshold: stored plain
    // Only the end of the file is compared, which leaves the header out of this check.
    Bytes tail(file.end() - static_cast<std::ptrdiff_t>(plain.size()), file.end());
    EXPECT_EQ(tail, plain);
}

TEST(DatabaseBuilder, LongTablesAreCompressedWithInt32Length) {
    std::vector<std::shared_ptr<const Class::Rest>> rests;
    for (int i = 0; i < 10; ++i) rests.push_back(MakeRest(("R" + std::to_string(i)).c_str(), i));
    DatabaseBuilder builder;
    builder.Append<RestTable>(rests);
    Bytes file = builder.Build();
    auto layout = MasterFile::ReadHeader(file);
    std::uint8_t first = file[layout.dataStart];
    EXPECT_TRUE(first == 0xc7 || first == 0xc8) << int(first);
    // The ext 8 marker 0xc7 has one length byte and ext 16 (0xc8) has two, so the type byte sits 2
    // or 3 bytes after the marker.
    std::size_t typeAt = layout.dataStart + (first == 0xc7 ? 2 : 3);
    EXPECT_EQ(file[typeAt], 99);
    // The uncompressed length keeps the full int32 form, although a few hundred bytes would fit a
    // shorter integer.
    EXPECT_EQ(file[typeAt + 1], 0xd2);
    auto db = MemoryDatabase::FromBytes(file, MasterCatalog());
    EXPECT_EQ(db->Get<RestTable>()->Count(), 10u);
    EXPECT_EQ(db->Get<RestTable>()->FindByID("R7")->FreeRestCureRate(), 7);
}

// The key here is the second field: 3, 1, 2 for a, c, b sorts to c, b, a. Sorting by MapID would
// give a, b, c.
TEST(DatabaseBuilder, SortsByPrimaryKeyNotBySecondary) {
    DatabaseBuilder builder;
    builder.Append<MapTable>({MakeMap("a", 3), MakeMap("c", 1), MakeMap("b", 2)});
    auto table = MemoryDatabase::FromBytes(builder.Build(), MasterCatalog())->Get<MapTable>();
    std::vector<std::string> ids;
    for (const auto& m : table->All()) ids.push_back(m->MapID().Str());
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "b", "a"}));
}

// Keys compare by character code, without regard to language or numeric value: 'B' comes before
// 'K', 'K' before 'b', and "Key10" before "Key2" because '1' is below '2'.
TEST(DatabaseBuilder, TextKeysSortOrdinally) {
    DatabaseBuilder builder;
    builder.Append<RestTable>({MakeRest("b"), MakeRest("Key2"), MakeRest("B"), MakeRest("Key10")});
    auto table = MemoryDatabase::FromBytes(builder.Build(), MasterCatalog())->Get<RestTable>();
    std::vector<std::string> ids;
    for (const auto& r : table->All()) ids.push_back(r->ID().Str());
    EXPECT_EQ(ids, (std::vector<std::string>{"B", "Key10", "Key2", "b"}));
}

// Forty pages share two keys, so the sort must be stable: all T0 pages come first as 0, 2, 4 and
// so on, then the T1 pages as 1, 3, 5.
TEST(DatabaseBuilder, EqualKeysKeepTheirGivenOrder) {
    using Class::TutorialPage;
    std::vector<std::shared_ptr<const TutorialPage>> pages;
    for (int i = 0; i < 40; ++i) {
        const char* id = (i % 2) ? "T1" : "T0";
        pages.push_back(std::make_shared<const TutorialPage>(TutorialPage::Fields{id, i, "ja", {}, {}, {}}));
    }
    DatabaseBuilder builder;
    builder.Append<TutorialPageTable>(pages);
    auto table = MemoryDatabase::FromBytes(builder.Build(), MasterCatalog())->Get<TutorialPageTable>();
    std::vector<int> order;
    for (const auto& p : table->All()) order.push_back(p->Page());
    std::vector<int> expected;
    for (int i = 0; i < 40; i += 2) expected.push_back(i);
    for (int i = 1; i < 40; i += 2) expected.push_back(i);
    EXPECT_EQ(order, expected);
}

TEST(DatabaseBuilder, SecondAppendFailsAndKeepsTheFirst) {
    DatabaseBuilder builder;
    builder.Append<RestTable>({MakeRest("A")});
    Bytes before = builder.Build();
    try {
        builder.Append<RestTable>({MakeRest("B")});
        FAIL() << "no error";
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_STREQ(
            e.what(),
            "TableName is already appended in builder. TableName: Rest Type:Zelt::App::Mst::Class::Rest");
    }
    // The refused append must leave the builder as it was, so a second Build gives the same bytes.
    EXPECT_EQ(builder.Build(), before);
}

TEST(DatabaseBuilder, AbsentSequenceLeavesNoEntryAndEmptySequenceWritesEmptyArray) {
    DatabaseBuilder builder;
    // A null sequence means the table is absent, which leaves the header an empty map (0x80). An
    // empty sequence still gets an entry, whose data is the single byte 0x90.
    builder.Append<RestTable>(nullptr);
    EXPECT_TRUE(builder.Entries().empty());
    EXPECT_EQ(builder.Build(), Bytes{0x80});
    builder.Append<MapTable>(std::vector<std::shared_ptr<const Map>>{});
    ASSERT_EQ(builder.Entries().size(), 1u);
    EXPECT_EQ(builder.Entries()[0].length, 1);
    EXPECT_EQ(builder.Build().back(), 0x90);
}

TEST(DatabaseBuilder, ToDatabaseBuilderRoundTripsIdentically) {
    DatabaseBuilder builder;
    builder.Append<MapTable>({MakeMap("m2", 2), MakeMap("m1", 1)});
    std::vector<std::shared_ptr<const Class::Rest>> rests;
    for (int i = 0; i < 12; ++i) rests.push_back(MakeRest(("R" + std::to_string(i)).c_str(), i));
    builder.Append<RestTable>(rests);
    auto db = MemoryDatabase::FromBytes(builder.Build(), MasterCatalog());
    Bytes once = db->ToDatabaseBuilder().Build();
    // The comparison is between two rebuilt files, not with the first build: that one has entries
    // for two tables only, while a rebuild writes one for every declared table.
    Bytes twice = MemoryDatabase::FromBytes(once, MasterCatalog())->ToDatabaseBuilder().Build();
    EXPECT_EQ(once, twice);
    // Every declared table gets an entry, in table order.
    auto layout = MasterFile::ReadHeader(once);
    ASSERT_EQ(layout.entries.size(), kTableCount);
    EXPECT_EQ(layout.entries.front().name, kTableNames.front());
    EXPECT_EQ(layout.entries.back().name, kTableNames.back());
    EXPECT_EQ(MemoryDatabase::FromBytes(once, MasterCatalog())
                  ->Get<RestTable>()
                  ->FindByID("R11")
                  ->FreeRestCureRate(),
              11);
}

TEST(DatabaseBuilder, NullRecordIsRefused) {
    DatabaseBuilder builder;
    std::vector<std::shared_ptr<const Class::Rest>> rests{MakeRest("A"), nullptr};
    EXPECT_THROW(builder.Append<RestTable>(rests), Engine::ArgumentError);
    // The null comes after a valid record, so this also shows that a failed append leaves no
    // partial table behind.
    EXPECT_FALSE(builder.Contains("Rest"));
}

}  // namespace
}  // namespace Zelt::App::Mst
