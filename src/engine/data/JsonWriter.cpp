#include "engine/data/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "engine/runtime/Errors.h"

namespace Zelt::Engine::Json {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no overlongs, no surrogates,
// nothing above U+10FFFF), or 0 when it is not one. JSON readers reject anything else.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

// The bytes a JSON string holds as they are: ASCII but the control characters, '"' and '\\'.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

std::size_t PlainPrefix(std::string_view text, std::size_t from = 0) {
    while (from < text.size() && kPlain[static_cast<unsigned char>(text[from])]) ++from;
    return from;
}

// JSON readers hold numbers as double, so a float's text must survive text -> double -> float.
bool SurvivesDouble(const char* begin, const char* end, float value) {
    double parsed = 0;
    auto result = std::from_chars(begin, end, parsed);
    return result.ec == std::errc() && static_cast<float>(parsed) == value;
}

}  // namespace

// Room for a record's text and nesting from the start: a text grown from empty moves several times.
// A save record's text is a few kilobytes (a deck's or a play record's up to several): reserved once
// rather than grown by doubling from a small buffer.
Writer::Writer() { m_text.reserve(8192); }

Writer::Writer(std::string room) : m_text(std::move(room)) {
    m_text.clear();
    if (m_text.capacity() < 8192) m_text.reserve(8192);
}

void Writer::Grow(std::size_t n) {
    // Doubling within the room reserved at the start fills only what the text reaches.
    m_text.resize(std::max({m_size + n, m_text.size() * 2, std::size_t{256}}));
}

void Writer::PutPlainQuoted(std::string_view before, std::string_view text, std::string_view after) {
    char* p = Extend(before.size() + text.size() + after.size() + 2);
    for (char c : before) *p++ = c;
    *p++ = '"';
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p += text.size();
    *p++ = '"';
    for (char c : after) *p++ = c;
}

void Writer::PutQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (PlainPrefix(text) == text.size()) {
        PutPlainQuoted({}, text, {});
        return;
    }
    Put('"');
    std::size_t i = 0;
    while (i < text.size()) {
        // The characters that need no escape, appended as one run.
        const std::size_t plain = PlainPrefix(text, i);
        if (plain != i) {
            Put(text.substr(i, plain - i));
            i = plain;
            if (i == text.size()) break;
        }
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': Put("\\\""); break;
            case '\\': Put("\\\\"); break;
            case '\b': Put("\\b"); break;
            case '\f': Put("\\f"); break;
            case '\n': Put("\\n"); break;
            case '\r': Put("\\r"); break;
            case '\t': Put("\\t"); break;
            default:
                if (c < 0x20) {
                    Put("\\u00");
                    Put(kHex[c >> 4]);
                    Put(kHex[c & 0xF]);
                } else {
                    Put(static_cast<char>(c));
                }
            }
            ++i;
            continue;
        }
        std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            Put("\xEF\xBF\xBD");
            ++i;
        } else {
            Put(text.substr(i, length));
            i += length;
        }
    }
    Put('"');
}

template <class F>
void Writer::PutFloating(F value) {
    if (!std::isfinite(value)) {
        Put("null");
        return;
    }
    if (value == 0 && std::signbit(value)) {
        // "-0" would read back as the integer 0 and lose the sign.
        Put("-0.0");
        return;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if constexpr (std::is_same_v<F, float>) {
        // A very few shortest texts lie so close to the midpoint between two floats that rounding
        // to double first lands on it (7.038531e-26f). Nine digits always survive both ways.
        if (!SurvivesDouble(buffer, result.ptr, value))
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    }
    Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void Writer::BeforeValue() {
    if (m_stack.empty()) {
        if (m_done) throw InvalidOperationError("Json::Writer: a JSON text holds one top-level value");
        return;
    }
    Level& level = m_stack.back();
    if (level.isObject) {
        if (!level.keyPending) throw InvalidOperationError("Json::Writer: a value inside an object needs a key");
        level.keyPending = false;
        return;
    }
    if (!level.first) Put(',');
    level.first = false;
}

void Writer::AfterValue() {
    if (m_stack.empty()) m_done = true;
}

void Writer::BeginObject() {
    BeforeValue();
    Put('{');
    m_stack.push_back({.isObject = true});
}

void Writer::EndObject() {
    if (m_stack.empty() || !m_stack.back().isObject)
        throw InvalidOperationError("Json::Writer: EndObject without an open object");
    if (m_stack.back().keyPending) throw InvalidOperationError("Json::Writer: EndObject after a key without value");
    m_stack.pop_back();
    Put('}');
    AfterValue();
}

void Writer::BeginArray() {
    BeforeValue();
    Put('[');
    m_stack.push_back({.isObject = false});
}

void Writer::EndArray() {
    if (m_stack.empty() || m_stack.back().isObject)
        throw InvalidOperationError("Json::Writer: EndArray without an open array");
    m_stack.pop_back();
    Put(']');
    AfterValue();
}

bool Writer::BeginKey() {
    if (m_stack.empty() || !m_stack.back().isObject)
        throw InvalidOperationError("Json::Writer: a key outside an object");
    Level& level = m_stack.back();
    if (level.keyPending) throw InvalidOperationError("Json::Writer: two keys without a value between them");
    const bool first = level.first;
    level.first = false;
    level.keyPending = true;
    return first;
}

void Writer::Key(std::string_view key) {
    const bool first = BeginKey();
    if (PlainPrefix(key) == key.size()) {
        PutPlainQuoted(first ? "" : ",", key, ":");
        return;
    }
    if (!first) Put(',');
    PutQuoted(key);
    Put(':');
}

void Writer::PlainKey(std::string_view key) {
    const bool first = BeginKey();
    PutPlainQuoted(first ? "" : ",", key, ":");
}

void Writer::Null() {
    BeforeValue();
    Put("null");
    AfterValue();
}

void Writer::Value(bool value) {
    BeforeValue();
    Put(value ? "true" : "false");
    AfterValue();
}

void Writer::Value(float value) {
    BeforeValue();
    PutFloating(value);
    AfterValue();
}

void Writer::Value(double value) {
    BeforeValue();
    PutFloating(value);
    AfterValue();
}

void Writer::Value(std::string_view value) {
    BeforeValue();
    PutQuoted(value);
    AfterValue();
}

void Writer::WriteSigned(std::int64_t value) {
    BeforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    AfterValue();
}

void Writer::WriteUnsigned(std::uint64_t value) {
    BeforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    AfterValue();
}

std::string Writer::TakeText() {
    m_text.resize(m_size);
    std::string text = std::move(m_text);
    m_text.clear();
    m_size = 0;
    m_stack.clear();
    m_done = false;
    return text;
}

}  // namespace Zelt::Engine::Json
