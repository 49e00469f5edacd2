#pragma once
// Dates as text with .NET custom date patterns and the names of a few cultures.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zelt::Engine {

// `ticks`: 100 ns units since 0001-01-01 00:00 (proleptic Gregorian), 0..3155378975999999999.
// Pattern letters: yyyy yy y, MMMM MMM MM M, dddd ddd dd d, HH H, hh h, mm m, ss s, f..fffffff,
// F..FFFFFFF, tt t; '/' and ':' are the culture's separators; 'text' or "text" quotes, \c escapes
// one character and %c makes a lone letter a pattern. Cultures: "ja-JP", "en-US", "zh-TW", "zh-CN".
// Throws ArgumentOutOfRangeError for ticks out of range, ArgumentError for another culture and
// FormatError for a bad pattern (unterminated quote, a one-letter standard format, era or
// time-zone letters).
std::string FormatDateTime(std::int64_t ticks, std::string_view pattern, std::string_view culture);

}  // namespace Zelt::Engine
