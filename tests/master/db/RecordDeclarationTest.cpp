/*
 * Checks what the record macros generate, using two small records declared here. Values go through
 * SerializeRecord and DeserializeRecord, through the JSON form, and into the property
 * descriptions, and where the byte layout matters it is compared in full.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MasterTestBytes.h"
#include "master/db/MasterRecord.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {
namespace {

using Testing::Bytes;

// A record with a property that the constructor does not take.
#define ZELT_TEST_FIELDS_Probe(F) \
    F(MstString, ID)              \
    F(std::int32_t, Level)
#define ZELT_TEST_EXTRAS_Probe(F) F(MstString, Group)

class Probe {
    ZELT_MST_RECORD_WITH_EXTRAS(Probe, ZELT_TEST_FIELDS_Probe, ZELT_TEST_EXTRAS_Probe)
};

TEST(RecordDeclaration, ExtraPropertiesAreWrittenLastAndNotDescribed) {
    Probe probe({"p", 3});
    // Leaving out the last initialiser leaves the extra property absent, which is different from
    // an empty text.
    EXPECT_FALSE(probe.Group().HasValue());
    Bytes bytes;
    Engine::MsgPack::Writer writer(bytes);
    SerializeRecord(writer, Probe({"p", 3, "g"}));
    Bytes expected{0x83, 0xa2, 'I',  'D', 0xa1, 'p', 0xa5, 'L', 'e',  'v', 'e',
                   'l',  0x03, 0xa5, 'G', 'r',  'o', 'u',  'p', 0xa1, 'g'};
    EXPECT_EQ(bytes, expected);
    auto properties = RecordProperties<Probe>();
    // The map written above has three entries, but the description lists only ID and Level.
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[1].name, "Level");
}

TEST(RecordDeclaration, ExtraPropertyIsSetOnlyWhenItsKeyIsPresent) {
    // Level is missing here, which is allowed: a record may come with any part of its keys.
    Bytes with{0x82, 0xa2, 'I', 'D', 0xa1, 'p', 0xa5, 'G', 'r', 'o', 'u', 'p', 0xa1, 'g'};
    Engine::MsgPack::Reader reader(with);
    EXPECT_EQ(DeserializeRecord<Probe>(reader)->Group(), "g");
    Bytes without{0x81, 0xa2, 'I', 'D', 0xa1, 'p'};
    Engine::MsgPack::Reader reader2(without);
    EXPECT_FALSE(DeserializeRecord<Probe>(reader2)->Group().HasValue());
}

TEST(RecordDeclaration, NilGivesNoRecord) {
    Bytes nil{0xc0};
    Engine::MsgPack::Reader reader(nil);
    EXPECT_EQ(DeserializeRecord<Probe>(reader), nullptr);
    // The nil byte has to be consumed as well, or the next read would meet it again.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(RecordDeclaration, EnumerationPropertiesAreDescribedByTheirName) {
    const MetaTable* info = GetMetaDatabase().Find("DifficultyInfo");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->properties[0].typeName, "DifficultyType");
    EXPECT_EQ(info->properties[1].typeName, "string");
}

#define ZELT_TEST_FIELDS_Numbers(F) \
    F(float, Rate)                  \
    F(double, Power)                \
    F(bool, Flag)

class Numbers {
    ZELT_MST_RECORD(Numbers, ZELT_TEST_FIELDS_Numbers)
};

TEST(RecordDeclaration, NumbersAndBooleansUseTheirFixedForms) {
    Bytes bytes;
    Engine::MsgPack::Writer writer(bytes);
    SerializeRecord(writer, Numbers({0.5f, 0.25, true}));
    // A float keeps its four bytes after 0xca and a double its eight after 0xcb, even when the
    // value would fit a shorter form: 0x3f000000 is 0.5 and 0x3fd0 followed by zeros is 0.25. The
    // byte 0xc3 is true.
    Bytes expected{0x83, 0xa4, 'R',  'a',  't', 'e', 0xca, 0x3f, 0x00, 0x00, 0x00, 0xa5, 'P', 'o', 'w', 'e',
                   'r',  0xcb, 0x3f, 0xd0, 0,   0,   0,    0,    0,    0,    0xa4, 'F',  'l', 'a', 'g', 0xc3};
    EXPECT_EQ(bytes, expected);
}

TEST(RecordDeclaration, NumbersReadFromOtherNumberForms) {
    // Rate as float 64, Power as an integer.
    Bytes bytes{0x82, 0xa4, 'R', 'a', 't',  'e', 0xcb, 0x3f, 0xe0, 0,   0,
                0,    0,    0,   0,   0xa5, 'P', 'o',  'w',  'e',  'r', 0x02};
    Engine::MsgPack::Reader reader(bytes);
    auto numbers = DeserializeRecord<Numbers>(reader);
    // The eight-byte 0.5 narrows to float without loss and the integer 2 widens to 2.0. Flag has
    // no key in the map and keeps its default.
    EXPECT_EQ(numbers->Rate(), 0.5f);
    EXPECT_EQ(numbers->Power(), 2.0);
    EXPECT_FALSE(numbers->Flag());
}

TEST(RecordDeclaration, JsonFormKeepsSinglePrecisionExact) {
    // 0.1 has no exact binary form, so a text with too few digits would come back as a different
    // number; a value like 0.5 would hide that.
    Numbers numbers({0.1f, 0.1, false});
    auto text = RecordToJson(numbers).dump();
    auto back = RecordFromJson<Numbers>(Json::parse(text));
    EXPECT_EQ(back->Rate(), 0.1f);
    EXPECT_EQ(back->Power(), 0.1);
}

}  // namespace
}  // namespace Zelt::App::Mst
