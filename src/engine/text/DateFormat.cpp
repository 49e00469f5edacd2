/*
 * Turns a tick count into text by walking a date pattern from left to right. FormatDateTime checks
 * the ticks, the culture and the pattern as a whole, then a DateWriter consumes the pattern piece
 * by piece: quotes, escapes, '%' and runs of equal letters. Each run goes to Field, which either
 * appends the date part or reports that the letter is no field, in which case the character is
 * copied as it stands. Names and separators come from a constant table with one row per culture.
 */
#include "engine/text/DateFormat.h"

#include <array>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/text/Unicode.h"

namespace Zelt::Engine {
namespace {

constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

struct CultureNames {
    std::string_view name;
    std::array<std::string_view, 7> days;  // from Sunday
    std::array<std::string_view, 7> abbreviatedDays;
    std::array<std::string_view, 12> months;
    std::array<std::string_view, 12> abbreviatedMonths;
    std::string_view am;
    std::string_view pm;
    std::string_view dateSeparator;
    std::string_view timeSeparator;
};

// Serves as both the full and the abbreviated month names of ja-JP, and as the abbreviated ones of
// the two Chinese cultures.
constexpr std::array<std::string_view, 12> kNumberedMonths = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                                              "7月", "8月", "9月", "10月", "11月", "12月"};
constexpr std::array<std::string_view, 12> kChineseMonths = {
    "一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"};
constexpr std::array<std::string_view, 7> kChineseDays = {"星期日", "星期一", "星期二", "星期三",
                                                          "星期四", "星期五", "星期六"};

// The rows are filled by position, so their values must keep the member order of CultureNames;
// most members are strings, and a swap would still compile.
constexpr CultureNames kCultures[] = {
    {"ja-JP",
     {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"},
     {"日", "月", "火", "水", "木", "金", "土"},
     kNumberedMonths,
     kNumberedMonths,
     "午前",
     "午後",
     "/",
     ":"},
    {"en-US",
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
     {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
      "November", "December"},
     {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
     "AM",
     "PM",
     "/",
     ":"},
    {"zh-TW",
     kChineseDays,
     {"週日", "週一", "週二", "週三", "週四", "週五", "週六"},
     kChineseMonths,
     kNumberedMonths,
     "上午",
     "下午",
     "/",
     ":"},
    {"zh-CN",
     kChineseDays,
     {"周日", "周一", "周二", "周三", "周四", "周五", "周六"},
     kChineseMonths,
     kNumberedMonths,
     "上午",
     "下午",
     "/",
     ":"},
};

// The match is exact and case-sensitive: "en-us" or "ja" throws. The returned reference points
// into the constant table and stays valid for the whole run.
const CultureNames& FindCulture(std::string_view culture) {
    for (const CultureNames& names : kCultures) {
        if (names.name == culture) return names;
    }
    throw ArgumentError("Culture is not supported: '" + std::string(culture) + "'.");
}

// Bytes of multi-byte UTF-8 characters are never letters here, so the writer does not group them
// into runs.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void ThrowBadPattern(std::string_view pattern, std::string_view what) {
    throw FormatError(std::string(what) + " in date pattern '" + std::string(pattern) + "'.");
}

// The width is a minimum and longer numbers are not cut: 7 at width 2 gives "07", 2024 at width 3
// gives "2024". Values must not be negative, or the zeros would land before the minus sign.
void AppendPadded(std::string& out, std::int64_t value, int width) {
    const std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
    out += digits;
}

// Copies one whole code point starting at `pos`, advancing past it.
void AppendCodePoint(std::string& out, std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    // Called only to move pos past the character; the source bytes are copied unchanged.
    DecodeUtf8(text, pos);
    out += text.substr(start, pos - start);
}

// Holds a view of the pattern and a reference to the culture, so it must not outlive either.
// FormatDateTime uses it as a temporary within one call.
class DateWriter {
public:
    DateWriter(std::int64_t ticks, std::string_view pattern, const CultureNames& culture)
        : m_date{ticks}, m_pattern(pattern), m_culture(culture) {}

    std::string Write() {
        std::size_t pos = 0;
        while (pos < m_pattern.size()) {
            const char c = m_pattern[pos];
            if (c == '\'' || c == '"') {
                pos = QuotedLiteral(pos);
            } else if (c == '\\') {
                // The backslash is skipped and the next character copied without being read as a
                // field: "\d" writes "d". A backslash at the end has nothing to escape.
                if (++pos >= m_pattern.size()) ThrowBadPattern(m_pattern, "Trailing '\\'");
                AppendCodePoint(m_out, m_pattern, pos);
            } else if (c == '%') {
                // "%d": the next character alone, as a pattern of its own.
                if (pos + 1 >= m_pattern.size() || m_pattern[pos + 1] == '%') {
                    ThrowBadPattern(m_pattern, "Invalid '%'");
                }
                ++pos;
                // A count of 1 is passed whatever follows, so "%dd" on the 5th writes "5" twice,
                // not "05".
                if (Field(m_pattern[pos], 1)) {
                    ++pos;
                } else {
                    AppendCodePoint(m_out, m_pattern, pos);
                }
            } else {
                // Letters repeat into one field ("yyyy"); separators stand one by one.
                std::size_t run = 1;
                // Only letters form runs, so "//" writes two separators and a quote or backslash
                // is met again on the next pass.
                if (IsAsciiLetter(c)) {
                    while (pos + run < m_pattern.size() && m_pattern[pos + run] == c) ++run;
                }
                if (Field(c, static_cast<int>(run))) {
                    pos += run;
                } else {
                    // Copies one character, not the run; further repeats come round the loop
                    // again. Going by whole code points keeps characters such as "年" intact.
                    AppendCodePoint(m_out, m_pattern, pos);
                }
            }
        }
        // The buffer is moved out, so Write is meant to be called once per writer.
        return std::move(m_out);
    }

private:
    std::size_t QuotedLiteral(std::size_t pos) {
        // Only the same kind of quote closes the literal, so "o'clock" in double quotes keeps its
        // apostrophe.
        const char quote = m_pattern[pos++];
        while (pos < m_pattern.size() && m_pattern[pos] != quote) {
            if (m_pattern[pos] == '\\') {
                // An escaped quote does not close the literal. A backslash at the very end leaves
                // the loop with pos at the size, which the check below reports as unterminated.
                if (++pos >= m_pattern.size()) break;
            }
            AppendCodePoint(m_out, m_pattern, pos);
        }
        if (pos >= m_pattern.size()) ThrowBadPattern(m_pattern, "Unterminated quote");
        return pos + 1;
    }

    // Writes the field for `count` repeats of `letter`; false when the letter is no field.
    bool Field(char letter, int count) {
        const std::int64_t ticks = m_date.ticks;
        switch (letter) {
            case 'y': {
                const int year = m_date.Year();
                // One or two letters keep the last two digits: 2007 gives "7" for "y" and "07" for
                // "yy". From three on the whole year is written, so year 5 under "yyyy" is "0005".
                if (count <= 2) {
                    AppendPadded(m_out, year % 100, count);
                } else {
                    AppendPadded(m_out, year, count);
                }
                return true;
            }
            case 'M': {
                const int month = m_date.Month();
                if (count <= 2) {
                    AppendPadded(m_out, month, count);
                } else {
                    // Month() counts from 1 and the arrays from 0. Four or more letters all give
                    // the full name.
                    m_out += (count == 3 ? m_culture.abbreviatedMonths : m_culture.months)[month - 1];
                }
                return true;
            }
            case 'd':
                if (count <= 2) {
                    AppendPadded(m_out, m_date.Day(), count);
                } else {
                    // The index relies on DayOfWeek() being 0 for Sunday, as the name arrays start
                    // there.
                    m_out += (count == 3 ? m_culture.abbreviatedDays : m_culture.days)[m_date.DayOfWeek()];
                }
                return true;
            case 'H':
                // Longer runs count as two, so "HHH" writes the same as "HH".
                AppendPadded(m_out, m_date.Hour(), count < 2 ? count : 2);
                return true;
            case 'h': {
                // The 12-hour clock has no zero: hours 0 and 12 both show as 12, and 13 shows as
                // 1.
                const int hour = m_date.Hour() % 12;
                AppendPadded(m_out, hour == 0 ? 12 : hour, count < 2 ? count : 2);
                return true;
            }
            case 'm':
                AppendPadded(m_out, m_date.Minute(), count < 2 ? count : 2);
                return true;
            case 's':
                AppendPadded(m_out, m_date.Second(), count < 2 ? count : 2);
                return true;
            case 'f':
            case 'F': {
                if (count > 7) ThrowBadPattern(m_pattern, "Too many fraction digits");
                std::int64_t fraction = ticks % DateTime::kTicksPerSecond;
                // Drops the digits not asked for, without rounding. A fraction of 500,000 ticks
                // (0.05 s) under "fff" is divided by ten four times to 50, then padded to "050";
                // without the padding it would read as half a second.
                for (int i = count; i < 7; ++i) fraction /= 10;
                std::string digits;
                AppendPadded(digits, fraction, count);
                // Capital F also drops trailing zeros, so the "050" above becomes "05".
                if (letter == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // No digits: a '.' written just before them goes as well.
                    if (digits.empty() && !m_out.empty() && m_out.back() == '.') m_out.pop_back();
                }
                m_out += digits;
                return true;
            }
            case 't': {
                const std::string_view designator = m_date.Hour() < 12 ? m_culture.am : m_culture.pm;
                if (count == 1) {
                    std::size_t end = 0;
                    // Finds the end of the first whole character, since a single byte would break
                    // the Japanese and Chinese designators. "t" gives "A" or "P" in en-US, but "午"
                    // for both halves of the day in ja-JP.
                    if (!designator.empty()) DecodeUtf8(designator, end);
                    m_out += designator.substr(0, end);
                } else {
                    m_out += designator;
                }
                return true;
            }
            case '/':
                m_out += m_culture.dateSeparator;
                return true;
            case ':':
                m_out += m_culture.timeSeparator;
                return true;
            case 'g':
            case 'z':
            case 'K':
                // ThrowBadPattern does not return, so control cannot fall into the default case.
                ThrowBadPattern(m_pattern, std::string("Unsupported letter '") + letter + "'");
            default:
                return false;
        }
    }

    DateTime m_date;
    std::string_view m_pattern;
    const CultureNames& m_culture;
    std::string m_out;
};

}  // namespace

std::string FormatDateTime(std::int64_t ticks, std::string_view pattern, std::string_view culture) {
    // Checked before any date part is computed; a negative count would also give a negative
    // fraction.
    if (ticks < 0 || ticks > kMaxTicks) {
        throw ArgumentOutOfRangeError(
            "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    }
    const CultureNames& names = FindCulture(culture);
    if (pattern.empty()) ThrowBadPattern(pattern, "Empty pattern");
    // A lone letter would otherwise be written as a field. "%d" has two characters and passes, as
    // does a lone separator such as "/".
    if (pattern.size() == 1 && IsAsciiLetter(pattern[0])) {
        ThrowBadPattern(pattern, "Standard date formats are not supported (use %c for one field)");
    }
    return DateWriter(ticks, pattern, names).Write();
}

}  // namespace Zelt::Engine
