/*
 * Turns text into integers and floating-point values, and rounds halves to even. Integer text goes
 * through one unsigned magnitude parser, after which a templated step applies the sign and the
 * range of the target type. Floating text is scanned by hand into a copy holding just what the
 * style flags allow, and std::from_chars converts that copy. The scan also counts digits, so that
 * an out-of-range result can be sorted into infinity or zero. The parsers report failure by
 * returning false, while the checked int32 conversion throws.
 */
#include "engine/text/NumberParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "engine/runtime/Errors.h"
#include "engine/text/Strings.h"
#include "engine/text/AsciiChars.h"

namespace Zelt::Engine {
namespace {

bool Has(NumberStyles style, NumberStyles flag) { return (style & flag) == flag; }
// ASCII bytes only, unlike IsWhiteSpace: a no-break space around a number makes the parse fail.
bool IsParseWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// [white][sign]digits[white]; magnitude up to 2^64 - 1.
bool ParseSignedMagnitude(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsParseWhite(text[begin])) ++begin;
    while (end > begin && IsParseWhite(text[end - 1])) --end;
    negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) negative = text[begin++] == '-';
    if (begin == end) return false;
    magnitude = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (!IsAsciiDigit(text[i])) return false;
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a next digit 5 just fits and a 6 is refused.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

template <class T>
bool ParseSigned(std::string_view text, T& out) {
    // Cleared first, so that each failing return below leaves 0 behind.
    out = 0;
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ParseSignedMagnitude(text, negative, magnitude)) return false;
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + 1;  // |min|
    // The negative side reaches one further than the positive: for int32 the limit is 2147483648,
    // so "-2147483648" passes and "2147483648" fails.
    if (negative ? magnitude > limit : magnitude >= limit) return false;
    // Negates while still unsigned, where wrapping is defined. Negating after the cast would
    // overflow for the minimum, whose magnitude has no positive counterpart in T.
    out = negative ? static_cast<T>(0 - magnitude) : static_cast<T>(magnitude);
    return true;
}

template <class T>
bool ParseFloating(std::string_view text, T& out, NumberStyles style) {
    out = 0;
    std::size_t i = 0;
    std::size_t end = text.size();
    if (Has(style, NumberStyles::AllowLeadingWhite)) {
        while (i < end && IsParseWhite(text[i])) ++i;
    }
    if (Has(style, NumberStyles::AllowTrailingWhite)) {
        while (end > i && IsParseWhite(text[end - 1])) --end;
    }
    bool negative = false;
    if (Has(style, NumberStyles::AllowLeadingSign) && i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
    }
    const std::string_view body = text.substr(i, end - i);
    if (EqualsIgnoreCaseAscii(body, "Infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (EqualsIgnoreCaseAscii(body, "NaN")) {
        // The sign is dropped here, so "-NaN" gives the same value as "NaN".
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }

    // Copy the accepted number, without group separators, for from_chars.
    std::string clean;
    clean.reserve(end - i + 1);
    if (negative) clean += '-';
    bool anyDigit = false;
    int integerDigits = 0;  // after leading zeros
    int leadingFractionZeros = 0;
    bool nonZeroSeen = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (IsAsciiDigit(c)) {
            clean += c;
            anyDigit = true;
            if (c != '0') nonZeroSeen = true;
            // Counts from the first nonzero digit: "0012" gives 2.
            if (nonZeroSeen) ++integerDigits;
        } else if (c == ',' && anyDigit && Has(style, NumberStyles::AllowThousands)) {
            continue;
        } else {
            break;
        }
    }
    if (i < end && text[i] == '.' && Has(style, NumberStyles::AllowDecimalPoint)) {
        clean += '.';
        for (++i; i < end && IsAsciiDigit(text[i]); ++i) {
            clean += text[i];
            anyDigit = true;
            if (text[i] != '0') nonZeroSeen = true;
            // Counts zeros only while no nonzero digit has appeared in either part: "0.0012" gives
            // 2, "1.0012" gives 0.
            if (!nonZeroSeen) ++leadingFractionZeros;
        }
    }
    // Refuses a lone sign or "." but lets ".5" and "5." through.
    if (!anyDigit) return false;
    long long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E') && Has(style, NumberStyles::AllowExponent)) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < end && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        // Without a digit after the 'e', i stays on the 'e' and the end check below rejects texts
        // such as "1e" or "1e+".
        if (j < end && IsAsciiDigit(text[j])) {
            clean += 'e';
            if (negativeExponent) clean += '-';
            for (; j < end && IsAsciiDigit(text[j]); ++j) {
                clean += text[j];
                // The copy keeps all exponent digits; this number is only an estimate for the
                // range decision, and it stops growing so that a very long exponent cannot
                // overflow it.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
            }
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }
    if (i != end) return false;

    T value{};
    const auto result =
        std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading digit decides between overflow and underflow.
        const long long magnitude =
            (integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1)) + exponent;
        const T limit = magnitude > 0 ? std::numeric_limits<T>::infinity() : T{0};
        out = negative ? -limit : limit;
        return true;
    }
    if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) return false;
    out = value;
    return true;
}

template <class T>
T RoundEven(T value) {
    const T truncated = std::trunc(value);
    const T fraction = value - truncated;  // exact
    // Anything but an exact half goes to std::round, including infinity and NaN, whose fraction is
    // NaN and so compares unequal.
    if (std::fabs(fraction) != T(0.5)) return std::round(value);
    // Only exact halves get here. For -1.5 the truncated value -1 is odd, so copysign moves it
    // away from zero to -2.
    return std::fmod(truncated, T(2)) == 0 ? truncated : truncated + std::copysign(T(1), value);
}

}  // namespace

bool TryParseInt32(std::string_view text, std::int32_t& out) { return ParseSigned(text, out); }
bool TryParseInt64(std::string_view text, std::int64_t& out) { return ParseSigned(text, out); }

bool TryParseFloat(std::string_view text, float& out, NumberStyles style) {
    return ParseFloating(text, out, style);
}
bool TryParseDouble(std::string_view text, double& out, NumberStyles style) {
    return ParseFloating(text, out, style);
}

float RoundHalfToEven(float value) { return RoundEven(value); }
double RoundHalfToEven(double value) { return RoundEven(value); }

std::int32_t ToInt32Checked(double value) {
    const double rounded = RoundHalfToEven(value);
    // The range is tested after rounding, so 2147483647.4 passes and 2147483647.5, which rounds up
    // to 2147483648, throws. NaN needs its own test because it fails both comparisons, and casting
    // it would be undefined.
    if (std::isnan(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0) {
        throw OverflowError("Value was either too large or too small for an Int32.");
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace Zelt::Engine
