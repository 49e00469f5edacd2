#pragma once
// Compact JSON output, written exactly in call order.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::Engine::Json {

// One JSON text: no spaces, no line breaks. Misuse (a value where a key is due, a key outside an
// object, unbalanced ends, a second top-level value) throws InvalidOperationError.
//
// Floats are written as their shortest round-trip text in their own precision (0.1f as 0.1);
// NaN and infinities, which JSON cannot hold, as null; negative zero as -0.0.
// Strings keep valid UTF-8 as is; an invalid byte becomes U+FFFD so that the text always parses.
class Writer {
public:
    Writer();
    // Writes into room's buffer (its text dropped): a caller encoding often into one buffer it keeps
    // asks the heap for nothing once the buffer has grown to its texts.
    explicit Writer(std::string room);
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    // A key known to need no escape (a field's name, ASCII letters, digits and '_'): not scanned.
    void PlainKey(std::string_view key);

    void Null();
    void Value(bool value);
    void Value(float value);
    void Value(double value);
    void Value(std::string_view value);
    void Value(const char* value) { Value(std::string_view(value)); }
    void Value(const std::string& value) { Value(std::string_view(value)); }

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void Value(T value) {
        if constexpr (std::is_signed_v<T>)
            WriteSigned(static_cast<std::int64_t>(value));
        else
            WriteUnsigned(static_cast<std::uint64_t>(value));
    }

    // True once one whole top-level value has been written.
    bool IsComplete() const { return m_done && m_stack.empty(); }
    const std::string& Text() const {
        m_text.resize(m_size);
        return m_text;
    }
    std::string TakeText();

private:
    struct Level {
        bool isObject = false;
        bool first = true;
        bool keyPending = false;
    };

    void BeforeValue();
    // Checks a key may come here and marks it pending; true when it is the object's first.
    bool BeginKey();
    void AfterValue();
    void WriteSigned(std::int64_t value);
    void WriteUnsigned(std::uint64_t value);

    // Room for n more characters at the text's end, to write in place: the string is kept longer
    // than the text, so that a key or a value costs no call to grow it.
    char* Extend(std::size_t n) {
        if (m_text.size() - m_size < n) Grow(n);
        char* at = m_text.data() + m_size;
        m_size += n;
        return at;
    }
    void Grow(std::size_t n);
    void Put(char c) { *Extend(1) = c; }
    void Put(std::string_view text) {
        if (!text.empty()) std::memcpy(Extend(text.size()), text.data(), text.size());
    }
    // Before, then text in quotes, then after; text must need no escape.
    void PutPlainQuoted(std::string_view before, std::string_view text, std::string_view after);
    void PutQuoted(std::string_view text);
    template <class F>
    void PutFloating(F value);

    // The open objects and arrays: the first levels in place (a record is rarely deeper), the rest on
    // the heap, so that writing a usual record asks the heap for its text alone.
    class LevelStack {
    public:
        bool empty() const { return m_size == 0; }
        Level& back() { return m_size <= kInline ? m_inline[m_size - 1] : m_more.back(); }
        void push_back(Level level) {
            if (m_size < kInline) m_inline[m_size] = level;
            else m_more.push_back(level);
            ++m_size;
        }
        void pop_back() {
            if (m_size > kInline) m_more.pop_back();
            --m_size;
        }
        void clear() {
            m_more.clear();
            m_size = 0;
        }

    private:
        static constexpr std::size_t kInline = 16;
        std::array<Level, kInline> m_inline{};
        std::vector<Level> m_more;
        std::size_t m_size = 0;
    };

    // The text is its first m_size characters.
    mutable std::string m_text;
    std::size_t m_size = 0;
    LevelStack m_stack;
    bool m_done = false;
};

}  // namespace Zelt::Engine::Json
