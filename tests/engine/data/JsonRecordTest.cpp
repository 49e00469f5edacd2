/*
 * Checks how records that list their fields with a macro are written as JSON, read back, and
 * edited field by field as text. Small record types hold members of many kinds, often with
 * defaults other than zero, so that a kept default can be told from a cleared value. Reading
 * starts from an existing object, overwrites the members found in the text, and reports a bad
 * value with its path through an error handler instead of giving up on the record. Hooks, custom
 * traits and the field list are then tried on top of the same machinery.
 */
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/data/Json.h"

namespace Zelt::Engine {
namespace {

// Enums go into the text as their numbers, so changing a value here changes what an existing text
// means. The 7 leaves a gap, and Small adds a negative value on a narrower type.
enum class Color { Red = 0, Green = 1, Blue = 7 };
enum class Small : std::int8_t { Low = -3, High = 100 };

struct Inner {
    std::string m_id = "none";
    int m_count = 1;
    ZELT_JSON_FIELDS(Inner, ZELT_NO_BASE, m_id, m_count)
};

class BaseRecord {
public:
    int m_baseValue = 5;
    ZELT_JSON_FIELDS(BaseRecord, ZELT_NO_BASE, m_baseValue)
};

class Record : public BaseRecord {
public:
    bool m_flag = true;
    std::int8_t m_small = 0;
    std::uint16_t m_u16 = 7;
    std::int64_t m_big = 0;
    float m_ratio = 0.1f;
    double m_precise = 0.25;
    std::string m_name = "default";
    Color m_color = Color::Green;
    Small m_level = Small::Low;
    std::vector<int> m_numbers{1, 2};
    std::vector<Inner> m_inners;
    std::optional<int> m_maybe;
    Inner m_inner;
    ZELT_JSON_FIELDS(Record, BaseRecord, m_flag, m_small, m_u16, m_big, m_ratio, m_precise, m_name, m_color,
                     m_level, m_numbers, m_inners, m_maybe, m_inner)
};

// m_ratio shows as 0.1 because a float is written in its own precision, and the empty optional
// appears as null instead of being left out.
constexpr const char* kDefaultRecordJson =
    R"({"m_baseValue":5,"m_flag":true,"m_small":0,"m_u16":7,"m_big":0,"m_ratio":0.1,"m_precise":0.25,)"
    R"("m_name":"default","m_color":1,"m_level":-3,"m_numbers":[1,2],"m_inners":[],"m_maybe":null,)"
    R"("m_inner":{"m_id":"none","m_count":1}})";

// The macro may sit in a private section and must not change the access of what follows.
class Mixed {
    int m_secret = 4;
    ZELT_JSON_FIELDS(Mixed, ZELT_NO_BASE, m_secret)

public:
    int Secret() const { return m_secret; }
};

// A derived class is no record until it lists its own fields.
class Unlisted : public Inner {};
static_assert(JsonAccess::kIsRecord<Inner>);
// Unlisted inherits what the macro put into Inner, so finding those members is not enough to make
// a class a record. Otherwise a derived class would be written without its own members and nobody
// would notice.
static_assert(!JsonAccess::kIsRecord<Unlisted>);
static_assert(!JsonAccess::kIsRecord<int>);

struct Errors {
    std::vector<Json::ReadError> list;
    // The handler keeps a pointer to this object, which therefore has to stay in place and outlive
    // each read that uses the handler.
    Json::ReadErrorHandler Handler() {
        return [this](const Json::ReadError& e) { list.push_back(e); };
    }
};

TEST(JsonRecordTest, WritesBaseFirstThenFieldsInDeclarationOrder) {
    EXPECT_EQ(Json::ToJson(Record{}), kDefaultRecordJson);
    EXPECT_EQ(Json::ToJson(Mixed{}), R"({"m_secret":4})");
}

TEST(JsonRecordTest, RoundTripsEveryKindOfMember) {
    Record record;
    record.m_baseValue = -9;
    record.m_flag = false;
    // Several values sit on the edge of their type, and the empty list and the 0 in the optional
    // differ from their defaults, so a member that was not read cannot pass unnoticed.
    record.m_small = -128;
    record.m_u16 = 65535;
    record.m_big = std::numeric_limits<std::int64_t>::min();
    record.m_ratio = 3.4028235e38f;
    record.m_precise = 1.0 / 3.0;
    record.m_name = "名前 \"quoted\"\n";
    record.m_color = Color::Blue;
    record.m_level = Small::High;
    record.m_numbers = {};
    record.m_inners = {{"a", 2}, {"b", -3}};
    record.m_maybe = 0;
    record.m_inner = {"x", 42};

    std::string text = Json::ToJson(record);
    auto back = Json::FromJson<Record>(text);
    ASSERT_TRUE(back.has_value());
    // Equal text covers every listed member at once; the single checks below catch a mistake that
    // writing and reading would share.
    EXPECT_EQ(Json::ToJson(*back), text);
    EXPECT_EQ(back->m_baseValue, -9);
    EXPECT_EQ(back->m_big, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(back->m_ratio, 3.4028235e38f);
    EXPECT_EQ(back->m_precise, 1.0 / 3.0);
    EXPECT_EQ(back->m_name, record.m_name);
    EXPECT_EQ(back->m_color, Color::Blue);
    EXPECT_EQ(back->m_level, Small::High);
    ASSERT_EQ(back->m_inners.size(), 2u);
    EXPECT_EQ(back->m_inners[1].m_id, "b");
    EXPECT_EQ(back->m_inners[1].m_count, -3);
    EXPECT_EQ(back->m_maybe, 0);
    EXPECT_EQ(back->m_inner.m_count, 42);
}

TEST(JsonRecordTest, ReadsOnlyMembersPresentAndIgnoresUnknownKeys) {
    Errors errors;
    // The base member comes last and unknown keys sit at both levels: neither the order nor an
    // extra key is an error.
    auto record = Json::FromJson<Record>(
        R"({"m_name":"set","unknown":{"deep":[1]},"m_inner":{"m_count":9,"extra":true},"m_baseValue":1})",
        errors.Handler());
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(errors.list.empty());
    EXPECT_EQ(record->m_name, "set");
    EXPECT_EQ(record->m_baseValue, 1);
    EXPECT_EQ(record->m_inner.m_count, 9);
    EXPECT_EQ(record->m_inner.m_id, "none");
    EXPECT_EQ(record->m_numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(record->m_u16, 7);
}

TEST(JsonRecordTest, NullsReadAsEmptyOrKeepNestedDefaults) {
    Errors errors;
    // The effect of null depends on the kind: a string or list becomes empty, an optional loses
    // its value, and a record keeps its defaults. None of these counts as an error.
    auto record = Json::FromJson<Record>(
        R"({"m_name":null,"m_numbers":null,"m_inner":null,"m_inners":[null,{"m_id":null}],"m_maybe":null})",
        errors.Handler());
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(errors.list.empty());
    EXPECT_EQ(record->m_name, "");
    EXPECT_TRUE(record->m_numbers.empty());
    EXPECT_EQ(record->m_inner.m_id, "none");
    ASSERT_EQ(record->m_inners.size(), 2u);
    EXPECT_EQ(record->m_inners[0].m_id, "none");
    EXPECT_EQ(record->m_inners[1].m_id, "");
    EXPECT_EQ(record->m_inners[1].m_count, 1);
    EXPECT_FALSE(record->m_maybe.has_value());
}

// Each case puts one bad member beside a good one: the bad one keeps its default, the good one is
// read, and exactly one error names the bad member.
TEST(JsonRecordTest, WrongTypeOrOutOfRangeKeepsTheDefault) {
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    // The values are of another kind or past a limit: 128 and -129 for int8, 1e39 above the
    // largest float, 2^64 - 1 above int64. A null message skips the comparison of the text for the
    // two enum members, whose error is checked by its path alone.
    const Case cases[] = {
        {"m_flag", "1", "expected bool, found 1"},
        {"m_small", "128", "expected int8, found 128"},
        {"m_small", "-129", "expected int8, found -129"},
        {"m_u16", "-1", "expected uint16, found -1"},
        {"m_u16", "65536", "expected uint16, found 65536"},
        {"m_big", "1.5", "expected int64, found 1.5"},
        {"m_big", "18446744073709551615", "expected int64, found 18446744073709551615"},
        {"m_ratio", "\"x\"", "expected float, found \"x\""},
        {"m_ratio", "1e39", "expected float, found 1e+39"},
        {"m_name", "5", "expected string, found 5"},
        {"m_color", "\"Blue\"", nullptr},
        {"m_level", "200", nullptr},
        {"m_numbers", "{}", "expected list<int32>, found an object"},
        {"m_inner", "[]", "expected Inner, found an array"},
        {"m_maybe", "false", "expected optional<int32>, found false"},
    };
    Record defaults;
    defaults.m_precise = 2.0;
    const std::string expected = Json::ToJson(defaults);
    for (const Case& c : cases) {
        Errors errors;
        std::string text = std::string(R"({"m_precise":2,")") + c.key + "\":" + c.value + "}";
        auto record = Json::FromJson<Record>(text, errors.Handler());
        ASSERT_TRUE(record.has_value()) << text;
        EXPECT_EQ(Json::ToJson(*record), expected) << text;
        ASSERT_EQ(errors.list.size(), 1u) << text;
        EXPECT_EQ(errors.list[0].path, c.key);
        if (c.message) {
            EXPECT_EQ(errors.list[0].message, c.message);
        }
    }
}

TEST(JsonRecordTest, BadElementsKeepTheirPlaceAndReportTheirPath) {
    Errors errors;
    auto record = Json::FromJson<Record>(
        R"({"m_numbers":[1,"x",3,2147483648],"m_inners":[{"m_count":"bad"},{"m_id":"ok"}]})", errors.Handler());
    ASSERT_TRUE(record.has_value());
    // A bad number in a list becomes 0 instead of being dropped, so later elements keep their
    // index. 2147483648 is one above the int32 limit.
    EXPECT_EQ(record->m_numbers, (std::vector<int>{1, 0, 3, 0}));
    ASSERT_EQ(record->m_inners.size(), 2u);
    EXPECT_EQ(record->m_inners[0].m_count, 1);
    EXPECT_EQ(record->m_inners[1].m_id, "ok");
    ASSERT_EQ(errors.list.size(), 3u);
    EXPECT_EQ(errors.list[0].path, "m_numbers[1]");
    EXPECT_EQ(errors.list[1].path, "m_numbers[3]");
    EXPECT_EQ(errors.list[2].path, "m_inners[0].m_count");
    EXPECT_EQ(errors.list[2].message, "expected int32, found \"bad\"");
}

struct Limits {
    std::int8_t m_i8 = 0;
    std::uint8_t m_u8 = 0;
    std::int32_t m_i32 = 0;
    std::uint32_t m_u32 = 0;
    std::int64_t m_i64 = 0;
    std::uint64_t m_u64 = 0;
    float m_f = 0;
    float m_fromInt = 0;
    float m_fromNegativeInt = 0;
    ZELT_JSON_FIELDS(Limits, ZELT_NO_BASE, m_i8, m_u8, m_i32, m_u32, m_i64, m_u64, m_f, m_fromInt, m_fromNegativeInt)
};

TEST(JsonRecordTest, IntegerAndFloatLimits) {
    // 2^53 + 2^29 + 1 rounds to 2^53 + 2^30 as a float, but to 2^53 when it goes through double.
    auto limits = Json::FromJson<Limits>(
        R"({"m_i8":-128,"m_u8":255,"m_i32":-2147483648,"m_u32":4294967295,"m_i64":9223372036854775807,)"
        R"("m_u64":18446744073709551615,"m_f":3.4028235e+38,"m_fromInt":9007199791611905,)"
        R"("m_fromNegativeInt":-9007199791611905})");
    ASSERT_TRUE(limits.has_value());
    EXPECT_EQ(limits->m_i8, -128);
    EXPECT_EQ(limits->m_u8, 255);
    EXPECT_EQ(limits->m_i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(limits->m_u32, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(limits->m_i64, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(limits->m_u64, std::numeric_limits<std::uint64_t>::max());
    // 3.4028235e+38 as a double lies slightly above the largest float, so the range check has to
    // allow for rounding; the 1e39 in the test of wrong values is really out of range.
    EXPECT_EQ(limits->m_f, std::numeric_limits<float>::max());
    // Floats just above 2^53 lie 2^30 apart, so 2^29 is the exact midpoint and the last 1 decides
    // for the upper neighbour. Through double, that 1 is rounded away and the tie goes down to
    // 2^53.
    EXPECT_EQ(limits->m_fromInt, 9007200328482816.0f);
    EXPECT_EQ(limits->m_fromNegativeInt, -9007200328482816.0f);
}

TEST(JsonRecordTest, FromJsonRefusesBadTextAndNonObjects) {
    // The first two texts are not valid JSON, the others are valid but no objects. Both kinds give
    // no record at all and a single error, unlike a bad member, which costs only itself.
    for (const char* text : {"{", "", "[]", "5", "\"text\""}) {
        Errors errors;
        EXPECT_FALSE(Json::FromJson<Record>(text, errors.Handler()).has_value()) << text;
        EXPECT_EQ(errors.list.size(), 1u) << text;
    }
}

TEST(JsonRecordTest, ReadIntoStartsFromTheGivenObject) {
    Record record;
    record.m_name = "kept";
    record.m_numbers = {9};
    record.m_maybe = 5;
    auto json = Json::Parse(R"({"m_u16":3,"m_maybe":null})");
    ASSERT_TRUE(json.has_value());
    // ReadInto works on the object it is given, so members missing in the text keep "kept" and
    // {9}, not the class defaults, while the null clears the optional.
    EXPECT_TRUE(Json::ReadInto(record, *json));
    EXPECT_EQ(record.m_u16, 3);
    EXPECT_EQ(record.m_name, "kept");
    EXPECT_EQ(record.m_numbers, (std::vector<int>{9}));
    EXPECT_FALSE(record.m_maybe.has_value());

    EXPECT_FALSE(Json::ReadInto(record, nlohmann::json::array()));
    EXPECT_EQ(record.m_u16, 3);
}

TEST(JsonRecordTest, WriteToEmbedsARecordInALargerText) {
    Json::Writer writer;
    writer.BeginArray();
    Json::WriteTo(writer, Inner{"a", 1});
    Json::WriteTo(writer, std::vector<std::optional<Color>>{Color::Blue, std::nullopt});
    writer.EndArray();
    EXPECT_EQ(writer.Text(), R"([{"m_id":"a","m_count":1},[7,null]])");
}

// A record that keeps a map, stored through lists by its hooks, as save records do.
class Hooked {
    std::vector<std::string> m_keys;
    std::vector<int> m_values;
    Inner m_child;

    // Runs on the object being written, so the lists are cleared first; a second write would
    // otherwise append the table again. The map hands out its keys in sorted order, which fixes
    // the order in the text.
    void OnBeforeWrite() {
        ++beforeWriteCalls;
        m_keys.clear();
        m_values.clear();
        for (const auto& [key, value] : table) {
            m_keys.push_back(key);
            m_values.push_back(value);
        }
    }
    void OnAfterRead() {
        ++afterReadCalls;
        table.clear();
        // Stops at the shorter list, so a key without a value, or a value without a key, is
        // dropped. When a key occurs twice, the later value wins.
        for (std::size_t i = 0; i < m_keys.size() && i < m_values.size(); ++i) table[m_keys[i]] = m_values[i];
        childCountSeen = m_child.m_count;
    }

public:
    ZELT_JSON_FIELDS(Hooked, ZELT_NO_BASE, m_keys, m_values, m_child)

    std::map<std::string, int> table;
    int beforeWriteCalls = 0;
    int afterReadCalls = 0;
    int childCountSeen = 0;
};

TEST(JsonRecordTest, HooksRunBeforeWritingAndAfterReading) {
    Hooked hooked;
    hooked.table = {{"b", 2}, {"a", 1}};
    std::string text = Json::ToJson(hooked);
    EXPECT_EQ(hooked.beforeWriteCalls, 1);
    EXPECT_EQ(text, R"({"m_keys":["a","b"],"m_values":[1,2],"m_child":{"m_id":"none","m_count":1}})");

    // The child stands first in the text but last in the field list. The 5 seen by the hook shows
    // that the nested record was read before the hook of its owner ran.
    auto back = Json::FromJson<Hooked>(
        R"({"m_child":{"m_count":5},"m_keys":["x","y"],"m_values":[10,20]})");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->afterReadCalls, 1);
    EXPECT_EQ(back->table, (std::map<std::string, int>{{"x", 10}, {"y", 20}}));
    EXPECT_EQ(back->childCountSeen, 5);
    EXPECT_EQ(back->beforeWriteCalls, 0);
}

struct HookedChild {
    int m_value = 0;
    int reads = 0;
    void OnAfterRead() { ++reads; }
    ZELT_JSON_FIELDS(HookedChild, ZELT_NO_BASE, m_value)
};

struct HookedParent {
    HookedChild m_present;
    HookedChild m_absent;
    std::vector<HookedChild> m_list;
    ZELT_JSON_FIELDS(HookedParent, ZELT_NO_BASE, m_present, m_absent, m_list)
};

TEST(JsonRecordTest, NestedHooksRunOnlyForRecordsThatWereRead) {
    // The present member and both list elements are read, although the elements are empty objects.
    // m_absent is left at its default, so its hook does not run.
    auto parent = Json::FromJson<HookedParent>(R"({"m_present":{"m_value":1},"m_list":[{},{}]})");
    ASSERT_TRUE(parent.has_value());
    EXPECT_EQ(parent->m_present.reads, 1);
    EXPECT_EQ(parent->m_absent.reads, 0);
    ASSERT_EQ(parent->m_list.size(), 2u);
    EXPECT_EQ(parent->m_list[1].reads, 1);
}

// Another module's wrapper, stored as {"value":...}, through its own JsonTraits.
template <class T>
struct Boxed {
    T value{};
};

}  // namespace

// A specialisation has to stand in a namespace around its primary template, so the unnamed
// namespace is closed before it and opened again after it.
template <class T>
struct JsonTraits<Boxed<T>> {
    static std::string TypeName() { return "boxed<" + Json::TypeNameOf<T>() + ">"; }
    static void Write(Json::Writer& writer, const Boxed<T>& box) {
        writer.BeginObject();
        writer.Key("value");
        JsonTraits<T>::Write(writer, box.value);
        writer.EndObject();
    }
    // False means that the JSON has the wrong shape for a box. A fault in the inner value is left
    // to ReadMember, which reports it with the key added to the path, as in m_count.value; the box
    // itself still counts as read.
    static bool Read(const nlohmann::json& json, Boxed<T>& box, Json::ReadContext& context) {
        if (!json.is_object()) return false;
        if (auto it = json.find("value"); it != json.end()) context.ReadMember("value", *it, box.value);
        return true;
    }
};

namespace {

struct WithBoxes {
    Boxed<int> m_count;
    Boxed<Color> m_color;
    ZELT_JSON_FIELDS(WithBoxes, ZELT_NO_BASE, m_count, m_color)
};

TEST(JsonRecordTest, CustomTraitsPlugIntoRecords) {
    WithBoxes boxes;
    boxes.m_count.value = 3;
    boxes.m_color.value = Color::Blue;
    EXPECT_EQ(Json::ToJson(boxes), R"({"m_count":{"value":3},"m_color":{"value":7}})");

    Errors errors;
    auto back = Json::FromJson<WithBoxes>(R"({"m_count":{"value":"no"},"m_color":{"value":7}})", errors.Handler());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->m_count.value, 0);
    EXPECT_EQ(back->m_color.value, Color::Blue);
    ASSERT_EQ(errors.list.size(), 1u);
    EXPECT_EQ(errors.list[0].path, "m_count.value");
}

class FieldsTest : public ::testing::Test {
protected:
    Record m_record;
};

TEST_F(FieldsTest, ListsNamesAndTypesBaseFirst) {
    std::vector<std::string> names;
    std::vector<std::string> types;
    for (const Json::Field& field : Json::Fields(m_record)) {
        names.emplace_back(field.Name());
        types.push_back(field.TypeName());
    }
    EXPECT_THAT(names, ::testing::ElementsAre("m_baseValue", "m_flag", "m_small", "m_u16", "m_big", "m_ratio",
                                              "m_precise", "m_name", "m_color", "m_level", "m_numbers", "m_inners",
                                              "m_maybe", "m_inner"));
    EXPECT_EQ(types[0], "int32");
    EXPECT_EQ(types[2], "int8");
    EXPECT_EQ(types[3], "uint16");
    EXPECT_EQ(types[5], "float");
    EXPECT_EQ(types[7], "string");
    EXPECT_THAT(types[8], ::testing::HasSubstr("Color"));
    EXPECT_EQ(types[11], "list<Inner>");
    EXPECT_EQ(types[12], "optional<int32>");
    EXPECT_EQ(types[13], "Inner");
}

TEST_F(FieldsTest, GetsAndSetsTheLiveInstanceAsText) {
    auto fields = Json::Fields(m_record);
    // Returns a copy of the field, which still writes to m_record. ADD_FAILURE does not leave the
    // lambda, so something has to be returned after it.
    auto find = [&](std::string_view name) {
        for (const auto& field : fields)
            if (field.Name() == name) return field;
        ADD_FAILURE() << name;
        return fields.front();
    };
    EXPECT_EQ(find("m_ratio").GetText(), "0.1");
    EXPECT_EQ(find("m_name").GetText(), "default");
    EXPECT_EQ(find("m_inner").GetText(), R"({"m_id":"none","m_count":1})");

    // Text for a string field is taken as it is, without JSON quotes or escapes, and GetText gives
    // it back the same way. A record field takes JSON, which may list just some of the members.
    EXPECT_TRUE(find("m_name").SetText("plain \"text\""));
    EXPECT_EQ(m_record.m_name, "plain \"text\"");
    EXPECT_TRUE(find("m_u16").SetText("300"));
    EXPECT_EQ(m_record.m_u16, 300);
    EXPECT_TRUE(find("m_color").SetText("7"));
    EXPECT_EQ(m_record.m_color, Color::Blue);
    EXPECT_TRUE(find("m_inner").SetText(R"({"m_count":4})"));
    EXPECT_EQ(m_record.m_inner.m_count, 4);
    EXPECT_EQ(m_record.m_inner.m_id, "none");

    EXPECT_FALSE(find("m_u16").SetText("70000"));
    EXPECT_FALSE(find("m_u16").SetText("abc"));
    EXPECT_EQ(m_record.m_u16, 300);
    // A fault deep inside leaves the whole field as it was.
    EXPECT_FALSE(find("m_inner").SetText(R"({"m_id":"new","m_count":"x"})"));
    // SetText is all or nothing: the good m_id is discarded with the bad m_count, whereas FromJson
    // would have kept it.
    EXPECT_EQ(m_record.m_inner.m_id, "none");
    EXPECT_FALSE(find("m_numbers").SetText("[1,true]"));
    EXPECT_EQ(m_record.m_numbers, (std::vector<int>{1, 2}));
}

TEST_F(FieldsTest, VisitorSeesFieldsOfPrivateRecords) {
    Mixed mixed;
    int visited = 0;
    // The visitor gets a live field: the text set inside it reaches the private member, which the
    // test can otherwise only read through Secret().
    Json::VisitFields(mixed, [&](const Json::Field& field) {
        ++visited;
        EXPECT_EQ(field.Name(), "m_secret");
        EXPECT_TRUE(field.SetText("11"));
    });
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(mixed.Secret(), 11);
}

}  // namespace
}  // namespace Zelt::Engine
