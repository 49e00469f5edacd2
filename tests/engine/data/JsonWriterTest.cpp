/*
 * Checks the JSON writer by its exact text, and the reader by feeding such text back. Calls on a
 * writer append to one text in call order, while the writer tracks what is open and throws on a
 * call that would break the structure. Taking the text ends a document and readies the writer for
 * the next, and a used buffer can be handed to a new writer. The last tests give the parser bad
 * text and very deep nesting, and expect an empty result rather than an exception where the text
 * is at fault.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/Json.h"
#include "engine/runtime/Errors.h"

namespace Zelt::Engine {
namespace {

template <class T>
std::string Written(T value) {
    Json::Writer writer;
    writer.Value(value);
    return writer.TakeText();
}

TEST(JsonWriterTest, WritesNestedValuesCompactlyInCallOrder) {
    Json::Writer writer;
    writer.BeginObject();
    writer.Key("z");
    writer.Value(1);
    writer.Key("list");
    writer.BeginArray();
    writer.Value(true);
    writer.Null();
    writer.BeginObject();
    writer.EndObject();
    writer.BeginArray();
    writer.EndArray();
    writer.Value("s");
    writer.EndArray();
    writer.Key("a");
    writer.Value(2.5);
    writer.EndObject();
    EXPECT_TRUE(writer.IsComplete());
    // z stays before a: keys keep the order of the calls and are not sorted.
    EXPECT_EQ(writer.TakeText(), R"({"z":1,"list":[true,null,{},[],"s"],"a":2.5})");
}

// Objects and arrays alternate far deeper than a record goes: every level closes as it opened, and
// a misplaced end is still refused at every depth.
TEST(JsonWriterTest, DeepNestingClosesEachLevelAsItOpened) {
    for (const int depth : {15, 16, 17, 40}) {
        Json::Writer writer;
        std::string expected;
        // Even levels are arrays and odd ones objects, so a depth of 3 would give [{"k":[3]}].
        for (int i = 0; i < depth; ++i) {
            if (i % 2 == 0) {
                writer.BeginArray();
                expected += '[';
            } else {
                writer.BeginObject();
                writer.Key("k");
                expected += "{\"k\":";
            }
        }
        writer.Value(depth);
        expected += std::to_string(depth);
        for (int i = depth - 1; i >= 0; --i) {
            // The wrong end has to throw without changing the writer, because the right one
            // follows on the same level and must still work.
            const bool array = i % 2 == 0;
            if (array) EXPECT_THROW(writer.EndObject(), InvalidOperationError) << depth << " " << i;
            else EXPECT_THROW(writer.EndArray(), InvalidOperationError) << depth << " " << i;
            array ? writer.EndArray() : writer.EndObject();
            expected += array ? ']' : '}';
        }
        EXPECT_TRUE(writer.IsComplete()) << depth;
        EXPECT_EQ(writer.TakeText(), expected) << depth;
    }
}

TEST(JsonWriterTest, PlainKeysWriteAsKeysDo) {
    Json::Writer keys, plain;
    // Both writers get the same calls, apart from the way keys are written. The names used here
    // hold no character that needs escaping.
    for (Json::Writer* writer : {&keys, &plain}) {
        writer->BeginObject();
        for (const char* name : {"m_id", "m_progressingValue", "x"}) {
            writer == &keys ? writer->Key(name) : writer->PlainKey(name);
            writer->BeginObject();
            writer == &keys ? writer->Key("n") : writer->PlainKey("n");
            writer->Value(1);
            writer->EndObject();
        }
        writer->EndObject();
    }
    EXPECT_EQ(plain.TakeText(), R"({"m_id":{"n":1},"m_progressingValue":{"n":1},"x":{"n":1}})");
    EXPECT_EQ(keys.TakeText(), R"({"m_id":{"n":1},"m_progressingValue":{"n":1},"x":{"n":1}})");
    Json::Writer twice;
    twice.BeginObject();
    twice.PlainKey("a");
    EXPECT_THROW(twice.PlainKey("b"), InvalidOperationError);
}

TEST(JsonWriterTest, IntegersOfEveryWidthKeepTheirValue) {
    // An int8 is usually a character type in C++, so the check makes sure that it comes out as a
    // number.
    EXPECT_EQ(Written(std::int8_t{-128}), "-128");
    EXPECT_EQ(Written(std::uint8_t{255}), "255");
    EXPECT_EQ(Written(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Written(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(Written(false), "false");
}

TEST(JsonWriterTest, FloatsAreShortestInTheirOwnPrecision) {
    struct Case {
        float value;
        const char* text;
    };
    // JSON has no form for NaN and infinity, so they become null, and a negative zero keeps its
    // sign in the text.
    const Case cases[] = {
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {16777216.0f, "16777216"},
        {1e20f, "1e+20"},
        {1e-7f, "1e-07"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0f, "-0.0"},
        // The shortest text, 7.038531e-26, would read back as the neighbouring float through double.
        {7.038531e-26f, "7.03853069e-26"},
        {-7.038531e-26f, "-7.03853069e-26"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(c.value), c.text) << c.text;

    EXPECT_EQ(Written(0.1), "0.1");
    // Widening 0.1f to double asks for the digits of the double, so a float has to reach the
    // writer as a float to come out as 0.1.
    EXPECT_EQ(Written(static_cast<double>(0.1f)), "0.10000000149011612");
    EXPECT_EQ(Written(std::numeric_limits<double>::infinity()), "null");
}

// Every float must come back bit for bit through text and the JSON reader.
TEST(JsonWriterTest, FloatTextRoundTripsThroughTheReader) {
    // The fixed seed gives the same values on each run, and random bit patterns spread over very
    // small and very large floats alike.
    std::mt19937 random(12345);
    for (int i = 0; i < 20000; ++i) {
        auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // NaN and infinity are written as null and cannot come back.
        if (!std::isfinite(value)) continue;
        std::string text = Written(value);
        auto back = Json::FromJson<float>(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
    }
    // Random draws are unlikely to hit these two, so they are tried on their own.
    for (float value : {7.038531e-26f, -7.038531e-26f}) {
        auto back = Json::FromJson<float>(Written(value));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value));
    }
    auto negativeZero = Json::FromJson<float>(Written(-0.0f));
    ASSERT_TRUE(negativeZero.has_value());
    EXPECT_TRUE(std::signbit(*negativeZero));
}

TEST(JsonWriterTest, StringsAreEscaped) {
    struct Case {
        std::string value;
        std::string text;
    };
    // The string with a zero byte in it passes its length, as it would otherwise end at the zero.
    // 0x7f and the slash go out unchanged.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x7f/", "\"\x7f/\""},
        {"カード 🂡", "\"カード 🂡\""},
        // Plain runs before, between and after the characters that are escaped or multibyte.
        {"ab\"cd\\ef\ngh", R"("ab\"cd\\ef\ngh")"},
        {"card_a カ end\x01z", "\"card_a カ end\\u0001z\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.value), c.text);
        auto back = Json::Parse(c.text);
        ASSERT_TRUE(back.has_value()) << c.text;
        EXPECT_EQ(back->get<std::string>(), c.value);
    }
}

TEST(JsonWriterTest, InvalidUtf8BecomesReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    struct Case {
        std::string value;
        std::string expected;  // unquoted
    };
    // In these cases each bad byte gives its own replacement, so a surrogate of three bytes gives
    // three. The first literal is split, because \xffb would be read as one hex escape.
    const Case cases[] = {
        {"a\xff" "b", "a" + kReplacement + "b"},
        {"\xc0\x80", kReplacement + kReplacement},                              // overlong
        {"\xed\xa0\x80", kReplacement + kReplacement + kReplacement},           // surrogate
        {"\xe3\x81", kReplacement + kReplacement},                              // cut short
        {"\xf4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},  // above U+10FFFF
        {"\xf0\x9f\x82\xa1", "\xf0\x9f\x82\xa1"},
    };
    for (const Case& c : cases) {
        std::string text = Written(c.value);
        EXPECT_EQ(text, "\"" + c.expected + "\"");
        EXPECT_TRUE(Json::Parse(text).has_value()) << text;
    }
}

TEST(JsonWriterTest, MisuseThrows) {
    using Step = std::function<void(Json::Writer&)>;
    // In each case the last call is the wrong one, after valid calls that bring the writer to that
    // state.
    const std::pair<const char*, Step> cases[] = {
        {"value in an object without a key", [](Json::Writer& w) { w.BeginObject(); w.Value(1); }},
        {"key at the top", [](Json::Writer& w) { w.Key("a"); }},
        {"key inside an array", [](Json::Writer& w) { w.BeginArray(); w.Key("a"); }},
        {"two keys", [](Json::Writer& w) { w.BeginObject(); w.Key("a"); w.Key("b"); }},
        {"end object after a bare key", [](Json::Writer& w) { w.BeginObject(); w.Key("a"); w.EndObject(); }},
        {"end array closing an object", [](Json::Writer& w) { w.BeginObject(); w.EndArray(); }},
        {"end object closing an array", [](Json::Writer& w) { w.BeginArray(); w.EndObject(); }},
        {"end with nothing open", [](Json::Writer& w) { w.EndArray(); }},
        {"second top-level value", [](Json::Writer& w) { w.Value(1); w.Value(2); }},
        {"value after a closed object", [](Json::Writer& w) { w.BeginObject(); w.EndObject(); w.Null(); }},
    };
    for (const auto& [name, step] : cases) {
        Json::Writer writer;
        EXPECT_THROW(step(writer), InvalidOperationError) << name;
    }
}

TEST(JsonWriterTest, TakeTextStartsAFreshText) {
    Json::Writer writer;
    writer.Value(1);
    EXPECT_EQ(writer.TakeText(), "1");
    // Taking the text also clears the state; otherwise the 2 would be refused as a second
    // top-level value.
    EXPECT_FALSE(writer.IsComplete());
    writer.Value(2);
    EXPECT_EQ(writer.Text(), "2");
}

// The writer keeps room ahead of its text: a text read half-way goes on where it stopped, and one
// far longer than the room reserved at the start keeps every character.
TEST(JsonWriterTest, TextReadHalfWayGoesOnPastTheReservedRoom) {
    Json::Writer writer;
    std::string expected = "[";
    writer.BeginArray();
    // With its number a piece has 98 to 100 characters, so 300 of them, with quotes and commas,
    // come to about 30,800.
    const std::string piece(97, 'x');
    for (int i = 0; i < 300; ++i) {
        writer.Value(piece + std::to_string(i));
        expected += (i ? ",\"" : "\"") + piece + std::to_string(i) + "\"";
        if (i == 0 || i == 150) {
            // Text gives the open document as it stands, without its closing bracket, and writing
            // goes on after it.
            EXPECT_EQ(writer.Text(), expected);
        }
    }
    writer.BeginObject();
    writer.Key("k\n");
    writer.Value(0.5f);
    writer.EndObject();
    writer.EndArray();
    expected += ",{\"k\\n\":0.5}]";
    EXPECT_GT(expected.size(), 16384u);
    EXPECT_EQ(writer.Text(), expected);
    EXPECT_EQ(writer.TakeText(), expected);
}

// A writer over a buffer kept from an earlier text writes as a fresh one does: nothing of the old
// text shows, whether the new one is shorter or longer, and the buffer's room is kept.
TEST(JsonWriterTest, AWriterOverAKeptBufferWritesAsAFreshOne) {
    // The writer comes in by value and its text leaves through TakeText, so the buffer travels
    // through encode and back into room.
    const auto encode = [](Json::Writer writer, int count) {
        writer.BeginArray();
        for (int i = 0; i < count; ++i) writer.Value(std::string(50, 'a' + i % 26));
        writer.EndArray();
        return writer.TakeText();
    };
    std::string room = encode(Json::Writer(), 400);
    const std::size_t capacity = room.capacity();
    // 3 and 0 leave the buffer mostly unused, 400 fills it as before, and 600 needs about 31,800
    // characters. That one comes last because it may force a larger buffer, while the others must
    // keep the first capacity.
    for (const int count : {3, 0, 400, 600}) {
        const std::string fresh = encode(Json::Writer(), count);
        room = encode(Json::Writer(std::move(room)), count);
        EXPECT_EQ(room, fresh) << count;
        EXPECT_GE(room.capacity(), count == 600 ? fresh.size() : capacity) << count;
    }
}

TEST(JsonParseTest, BadTextGivesNulloptWithADescription) {
    // Besides broken syntax, the list has an invalid UTF-8 byte and a number too large for a
    // double; both count as bad text.
    for (const char* text : {"", "{", "[1,]", "{'a':1}", "tru", "1 2", "\"\xff\"", "1e99999"}) {
        EXPECT_FALSE(Json::Parse(text).has_value()) << text;
        std::string error;
        EXPECT_FALSE(Json::Parse(text, error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    auto json = Json::Parse(R"( {"a":[1,2.5,"x",null]} )");
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["a"][2], "x");
}

TEST(JsonParseTest, DeepNestingNeitherThrowsNorOverflowsTheStack) {
    // 100,000 levels could use up the stack of a parser that calls itself for each level. With one
    // bracket removed, the failure has to come back as an empty result too.
    std::string text(100000, '[');
    text += std::string(100000, ']');
    EXPECT_TRUE(Json::Parse(text).has_value());
    text.pop_back();
    EXPECT_FALSE(Json::Parse(text).has_value());
}

}  // namespace
}  // namespace Zelt::Engine
