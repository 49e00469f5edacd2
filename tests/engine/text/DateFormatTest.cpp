/*
 * Checks date formatting against tables of pattern, culture and expected text. ExpectDates formats
 * one tick count with every row of a table and names the culture and pattern of a row that fails.
 * The tests cover numeric fields, names per culture, quoting and escapes, and the errors for bad
 * input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/text/DateFormat.h"

namespace Zelt::Engine {
namespace {

// Tuesday 2024-03-05 14:07:09.1234567
const std::int64_t kAfternoon = DateTime::FromParts(2024, 3, 5, 14, 7, 9).ticks + 1'234'567;
// Monday 2024-01-01 00:05:00
const std::int64_t kMidnight = DateTime::FromParts(2024, 1, 1, 0, 5, 0).ticks;

struct DateCase {
    std::string pattern;
    std::string culture;
    std::string expected;
};

void ExpectDates(std::int64_t ticks, std::initializer_list<DateCase> cases) {
    for (const DateCase& c : cases) {
        EXPECT_EQ(FormatDateTime(ticks, c.pattern, c.culture), c.expected)
            << c.culture << " '" << c.pattern << "'";
    }
}

TEST(DateFormatTest, NumericFields) {
    // Fractions are cut and not rounded, and a longer run of y pads with zeros, as in 02024. The
    // percent sign lets a single letter stand as a field of its own.
    ExpectDates(kAfternoon, {
                                {"yyyy/MM/dd HH:mm:ss", "en-US", "2024/03/05 14:07:09"},
                                {"yy-M-d H:m:s", "en-US", "24-3-5 14:7:9"},
                                {"hh:mm", "ja-JP", "02:07"},
                                {"ss.fff", "zh-CN", "09.123"},
                                {"ss.fffffff", "zh-TW", "09.1234567"},
                                {"ss.FFFF", "en-US", "09.1234"},
                                {"yyyyy", "en-US", "02024"},
                                {"%y|%M|%d|%h", "en-US", "24|3|5|2"},
                            });
    // Capital F drops trailing zeros and, when nothing remains, the point before them, so a whole
    // second prints as 09:00:00.
    ExpectDates(DateTime::FromParts(2009, 7, 4, 9, 0, 0).ticks, {
                                                                    {"%y yy", "en-US", "9 09"},
                                                                    {"HH:mm:ss.FFF", "en-US", "09:00:00"},
                                                                });
    ExpectDates(0, {{"yyyy-MM-dd dddd HH:mm:ss.fffffff", "en-US", "0001-01-01 Monday 00:00:00.0000000"}});
    // The last valid tick. One more is rejected in the Errors test.
    ExpectDates(3'155'378'975'999'999'999,
                {{"yyyy-MM-dd HH:mm:ss.fffffff", "en-US", "9999-12-31 23:59:59.9999999"}});
}

TEST(DateFormatTest, NamesPerCulture) {
    // In ja-JP both month forms give 3月, while zh-CN tells 三月 from 3月. A single t takes the first
    // whole character of the day half, 午, and not its first byte.
    ExpectDates(kAfternoon, {
                                {"dddd, MMMM d, yyyy h:mm tt", "en-US", "Tuesday, March 5, 2024 2:07 PM"},
                                {"ddd MMM", "en-US", "Tue Mar"},
                                {"yyyy年M月d日(ddd) tt h時", "ja-JP", "2024年3月5日(火) 午後 2時"},
                                {"dddd MMMM MMM t", "ja-JP", "火曜日 3月 3月 午"},
                                {"yyyy年M月d日 dddd tt", "zh-CN", "2024年3月5日 星期二 下午"},
                                {"ddd MMMM MMM", "zh-CN", "周二 三月 3月"},
                                {"ddd dddd tt", "zh-TW", "週二 星期二 下午"},
                            });
    // Hour 0 prints as 12 on the twelve-hour clock and belongs to the morning half.
    ExpectDates(kMidnight, {
                               {"h:mm tt", "en-US", "12:05 AM"},
                               {"tt h時", "ja-JP", "午前 12時"},
                               {"tt", "zh-TW", "上午"},
                               {"dddd", "ja-JP", "月曜日"},
                               {"MMMM", "zh-TW", "一月"},
                           });
}

TEST(DateFormatTest, LiteralsAndEscapes) {
    // A doubled quote closes one literal and opens the next, so 'it''s' gives its; a quote inside
    // a literal needs a backslash. The backslash covers one whole character, also a multibyte one
    // such as 日.
    ExpectDates(kAfternoon, {
                                {"'Day' d", "en-US", "Day 5"},
                                {"\"at\" H", "en-US", "at 14"},
                                {"\\d d", "en-US", "d 5"},
                                {"'it''s'", "en-US", "its"},
                                {"'a\\'b'", "en-US", "a'b"},
                                {"\\日 d", "ja-JP", "日 5"},
                                {"MM-dd", "en-US", "03-05"},
                            });
}

TEST(DateFormatTest, Errors) {
    EXPECT_THROW(FormatDateTime(kAfternoon, "yyyy", "fr-FR"), ArgumentError);
    EXPECT_THROW(FormatDateTime(-1, "yyyy", "en-US"), ArgumentOutOfRangeError);
    EXPECT_THROW(FormatDateTime(3'155'378'976'000'000'000, "yyyy", "en-US"), ArgumentOutOfRangeError);
    // A lone d is refused although %d works, and a run of f may not exceed the seven digits that a
    // tick can resolve. The others include an unclosed quote, an empty pattern, unknown letters,
    // and a backslash or percent sign with nothing after it.
    for (const char* pattern : {"'abc", "d", "", "zzz", "ffffffff", "yyyy\\", "%", "%%d", "gg yyyy"}) {
        EXPECT_THROW(FormatDateTime(kAfternoon, pattern, "en-US"), FormatError) << pattern;
    }
}

}  // namespace
}  // namespace Zelt::Engine
