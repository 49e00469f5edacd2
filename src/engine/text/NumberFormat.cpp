/*
 * Turns integers and floating-point values into text under a .NET-style format string. The format
 * is first split into a letter with a precision, or else treated as a custom pattern. Integers
 * under D, X and plain G go straight to digits; other finite values become a Decimal, whose digit
 * string is rounded where the format asks for it before the digits are placed. Where a
 * floating-point value's digits come from depends on the format: shortest round-trip, exact, or a
 * fixed number of significant digits.
 */
#include "engine/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/text/AsciiChars.h"

namespace Zelt::Engine::Detail {
namespace {

constexpr int kMaxPrecision = 999;
// Digits that make "0.00"-style patterns friendly to binary noise, as the .NET formatter does.
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;
// Shortest round-trip text switches to an exponent beyond these many integer digits.
constexpr int kDoubleRoundTripDigits = 17;
constexpr int kFloatRoundTripDigits = 9;
// Every double has an exact decimal expansion of at most 767 significant digits.
constexpr int kExactDigits = 770;
constexpr std::string_view kPerMille = "\xE2\x80\xB0";

// value = 0.d1d2d3... x 10^scale
struct Decimal {
    // 123.45 is "12345" with scale 3, and 0.001 is "1" with scale -2.
    std::string digits;  // no leading or trailing zeros; empty for zero
    int scale = 0;
    bool negative = false;
    bool floating = false;  // a floating-point zero keeps its sign
};

struct StandardFormat {
    char letter = 0;  // 0: custom pattern
    int precision = -1;
};

[[noreturn]] void ThrowBadSpecifier(std::string_view format) {
    throw FormatError("Format specifier was invalid: '" + std::string(format) + "'.");
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// A letter followed only by digits is a standard format; anything else is a custom pattern.
StandardFormat ParseStandardFormat(std::string_view format) {
    if (format.empty()) return {'G', -1};
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return {};
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (!IsAsciiDigit(format[i])) return {};
    }
    if (format.size() == 1) return {c, -1};
    int precision = 0;
    for (std::size_t i = 1; i < format.size(); ++i) {
        precision = precision * 10 + (format[i] - '0');
        if (precision > kMaxPrecision) ThrowBadSpecifier(format);
    }
    return {c, precision};
}

void TrimZeros(Decimal& n) {
    // Dropping trailing zeros leaves scale alone, because scale counts from the front: "1200" and
    // "12" with scale 4 are both 1200.
    std::size_t end = n.digits.size();
    while (end > 0 && n.digits[end - 1] == '0') --end;
    n.digits.resize(end);
    if (n.digits.empty()) n.scale = 0;
}

// Parses to_chars scientific output: [-]d[.ddd]e(+|-)dd.
Decimal FromScientific(std::string_view text) {
    Decimal n;
    n.floating = true;
    std::size_t i = 0;
    if (text[i] == '-') {
        n.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i) {
        if (text[i] != '.') n.digits += text[i];
    }
    int exponent = 0;
    std::size_t j = e + 1;
    const bool negativeExponent = text[j] == '-';
    if (text[j] == '-' || text[j] == '+') ++j;
    for (; j < text.size(); ++j) exponent = exponent * 10 + (text[j] - '0');
    // The text has one digit before the point and Decimal has none, hence the extra 1: "1.5e+03"
    // becomes "15" with scale 4.
    n.scale = (negativeExponent ? -exponent : exponent) + 1;
    TrimZeros(n);  // zero is all zeros, any other value starts with a non-zero digit
    return n;
}

// Significant digits of the exact decimal expansion of a finite value, or a little more.
int ExactDigitCount(double value) {
    // Zero has no logarithm, and its zero mantissa would keep the shift loop below running for
    // ever.
    if (value == 0.0) return 1;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int binaryExponent = exponent - 53;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++binaryExponent;
    }
    // m * 2^-k has its last digit at 10^-k; the leading digit is at most at 10^(log10 + 1).
    const int leading = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    const int last = binaryExponent < 0 ? binaryExponent : 0;
    // 0.75 is 3 * 2^-2, so leading is 0, last is -2 and the count is 3, one more than the two
    // digits needed. The surplus is a zero that TrimZeros drops later.
    const int count = leading - last + 1;
    return count < kExactDigits ? count : kExactDigits;
}

// The exact decimal value of the binary number (a float converts to double exactly).
Decimal ExactDigits(double value) {
    char buffer[kExactDigits + 16];
    // The precision counts digits after the point, so the one before it is subtracted.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                      ExactDigitCount(value) - 1);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Correctly rounded to `digits` significant digits.
Decimal SignificantDigits(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits - 1);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// T matters: the shortest text for the float 0.1f is 0.1, but the same value as a double needs
// 0.10000000149011612.
template <class T>
Decimal ShortestDigits(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

Decimal FromInteger(std::uint64_t magnitude, bool negative) {
    Decimal n;
    if (magnitude == 0) return n;
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    n.digits.assign(buffer, result.ptr);
    n.scale = static_cast<int>(n.digits.size());
    n.negative = negative;
    TrimZeros(n);
    return n;
}

// Keeps `pos` leading digits, rounding half away from zero on the dropped digits (exact digits make
// this the rounding of the true value).
void RoundDigits(Decimal& n, int pos) {
    const int length = static_cast<int>(n.digits.size());
    // pos is also the index of the first digit to drop. It can be negative when the value is far
    // below the last place kept, and the result is then zero.
    if (pos >= length) return;
    if (pos >= 0 && n.digits[static_cast<std::size_t>(pos)] >= '5') {
        // Rounding up carries through nines: "1995" cut to 3 digits becomes "2". The scale is
        // unchanged, so the nines turned to zeros are simply implied.
        int i = pos;
        while (i > 0 && n.digits[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            ++n.digits[static_cast<std::size_t>(i - 1)];
            n.digits.resize(static_cast<std::size_t>(i));
        } else {
            // The carry ran off the front, or no digits were kept: 99.6 cut to 2 digits becomes
            // "1" with scale 3, and 0.6 cut to 0 digits becomes 1.
            n.digits = "1";
            ++n.scale;
        }
    } else {
        n.digits.resize(static_cast<std::size_t>(pos < 0 ? 0 : pos));
        TrimZeros(n);
    }
    if (n.digits.empty()) {
        n.scale = 0;
        // A floating-point value that rounds to zero keeps its minus, so -0.001 under F2 prints
        // -0.00; an integer loses it.
        if (!n.floating) n.negative = false;
    }
}

// Reading past the end yields zeros, which puts back the trailing zeros that Decimal leaves out.
char DigitAt(const Decimal& n, std::size_t& cursor) {
    return cursor < n.digits.size() ? n.digits[cursor++] : '0';
}

void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
    out += expChar;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else {
        out += '+';
    }
    const std::string digits = std::to_string(exponent);
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out += '0';
    out += digits;
}

void AppendFixed(std::string& out, const Decimal& n, int decimals, bool grouping) {
    std::size_t cursor = 0;
    int digPos = n.scale;
    if (digPos > 0) {
        std::string integer;
        for (int i = 0; i < digPos; ++i) integer += DigitAt(n, cursor);
        if (grouping) {
            for (std::size_t i = 0; i < integer.size(); ++i) {
                // A comma goes where the digits still to come are a multiple of 3: in 1234567
                // before the 2 and the 5.
                if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
                out += integer[i];
            }
        } else {
            out += integer;
        }
        digPos = 0;
    } else {
        out += '0';
    }
    if (decimals <= 0) return;
    out += '.';
    if (digPos < 0) {
        // A negative scale means zeros between the point and the first digit: 0.001 has scale -2
        // and gets two.
        const int zeros = -digPos < decimals ? -digPos : decimals;
        out.append(static_cast<std::size_t>(zeros), '0');
        decimals -= zeros;
    }
    for (; decimals > 0; --decimals) out += DigitAt(n, cursor);
}

// "G": fixed notation unless the exponent is beyond maxDigits or below -5.
void AppendGeneral(std::string& out, const Decimal& n, int maxDigits, char expChar) {
    int digPos = n.scale;
    bool scientific = false;
    // The scale is the exponent plus 1, so 0.0001 with scale -3 stays fixed and 0.00001 with scale
    // -4 prints as 1E-05.
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    std::size_t cursor = 0;
    if (digPos > 0) {
        for (; digPos > 0; --digPos) out += DigitAt(n, cursor);
    } else {
        out += '0';
    }
    if (cursor < n.digits.size() || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        out.append(n.digits, cursor, std::string::npos);
    }
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2);
}

void AppendScientific(std::string& out, const Decimal& n, int significant, char expChar) {
    std::size_t cursor = 0;
    out += DigitAt(n, cursor);
    if (significant != 1) out += '.';
    for (int i = 1; i < significant; ++i) out += DigitAt(n, cursor);
    // A zero's scale of 0 would give exponent -1, so the exponent is set to 0 by hand.
    AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3);
}

// F, N, E, P and G with a precision.
void AppendStandard(std::string& out, Decimal n, StandardFormat standard) {
    const char expChar = standard.letter >= 'a' ? 'e' : 'E';
    switch (Upper(standard.letter)) {
        case 'F':
        case 'N': {
            const int decimals = standard.precision < 0 ? 2 : standard.precision;
            // Scale plus decimals is the number of digits to keep: 123.456 has scale 3, so F2
            // keeps 5 and prints 123.46.
            RoundDigits(n, n.scale + decimals);
            if (n.negative) out += '-';
            AppendFixed(out, n, decimals, Upper(standard.letter) == 'N');
            return;
        }
        case 'E': {
            const int significant = (standard.precision < 0 ? 6 : standard.precision) + 1;
            RoundDigits(n, significant);
            if (n.negative) out += '-';
            AppendScientific(out, n, significant, expChar);
            return;
        }
        case 'P': {
            const int decimals = standard.precision < 0 ? 2 : standard.precision;
            // Raising the scale by 2 multiplies by 100 without touching the digits. Zero is left
            // out because its scale must stay 0.
            if (!n.digits.empty()) n.scale += 2;
            RoundDigits(n, n.scale + decimals);
            if (n.negative) out += '-';
            AppendFixed(out, n, decimals, true);
            out += " %";
            return;
        }
        case 'G':
            // Callers handle G without a positive precision themselves, so the precision is at
            // least 1 here.
            RoundDigits(n, standard.precision);
            if (n.negative) out += '-';
            AppendGeneral(out, n, standard.precision, expChar);
            return;
        default:
            break;
    }
}

bool IsStandardNumeric(char upper) {
    return upper == 'F' || upper == 'N' || upper == 'E' || upper == 'P' || upper == 'G';
}

void AppendIntegerDigits(std::string& out, const std::string& digits, bool negative, int minDigits) {
    if (negative) out += '-';
    // The sign is not counted in the width: -5 under D3 gives -005.
    for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out += '0';
    out += digits;
}

// A custom pattern: 0 and # digit places, the first '.', ',' for groups (or scaling by 1000 when it
// ends the integer part), % and per mille, quoted or escaped literals; any other text is copied.
void AppendCustom(std::string& out, Decimal n, std::string_view format) {
    // The first pass only measures. Positions count the digit places seen so far, so quoted and
    // escaped text must be skipped here just as the second pass, which writes, copies it without
    // using up places.
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = 0x7FFFFFFF;
    int lastDigit = 0;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    int scaleAdjust = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        switch (c) {
            case '#':
                ++digitCount;
                break;
            case '0':
                // firstDigit is the number of places before the first '0' and lastDigit the number
                // up to and including the last one; between them zeros are printed even where the
                // value has no digit.
                if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case ',':
                if (digitCount > 0 && decimalPos < 0) {
                    // Commas at one position are counted together. One at a new position shows
                    // that the earlier one was inside the integer part, so it meant grouping.
                    if (thousandPos >= 0) {
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (++i < format.size() && format[i] != c) {
                }
                break;
            case '\\':
                ++i;
                break;
            case ';':
                throw FormatError("Format sections are not supported: '" + std::string(format) + "'.");
            case 'E':
            case 'e':
                if ((i + 1 < format.size() && format[i + 1] == '0') ||
                    (i + 2 < format.size() && (format[i + 1] == '+' || format[i + 1] == '-') &&
                     format[i + 2] == '0')) {
                    throw FormatError("Exponents in custom formats are not supported: '" +
                                      std::string(format) + "'.");
                }
                break;
            default:
                if (format.compare(i, kPerMille.size(), kPerMille) == 0) scaleAdjust += 3;
                break;
        }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
        // Commas right at the point divide: "0,," has two, lowers the scale by 6 and prints
        // 1234567 as 1.
        if (thousandPos == decimalPos) {
            scaleAdjust -= thousandCount * 3;
        } else {
            thousandSeps = true;
        }
    }
    if (!n.digits.empty()) {
        n.scale += scaleAdjust;
        RoundDigits(n, n.scale + digitCount - decimalPos);
    } else if (!n.floating) {
        n.negative = false;
    }

    // From here positions are relative to the point: 1 is the units place, 0 the first decimal and
    // -1 the second. For "#,0.0#" firstDigit becomes 1 and lastDigit -1.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos = n.scale > decimalPos ? n.scale : decimalPos;
    // Positive when the value has more integer digits than the pattern has places, negative when
    // leading places have no digit.
    int adjust = n.scale - decimalPos;
    // Integer digits that will be written; group separators go between them.
    const int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    // Forced zeros are grouped too: "0,000" prints 7 as 0,007.
    const int groupedDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
    const auto separatorAfter = [&](int position) {
        return thousandSeps && position > 1 && (position - 1) % 3 == 0 && position - 1 < groupedDigits;
    };

    std::string text;
    // With scale 0 the value may have been rounded to nothing, so its minus waits until the text
    // is known.
    if (n.negative && n.scale != 0) text += '-';
    std::size_t cursor = 0;
    bool decimalWritten = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // '.' is included so that a pattern without integer places, such as ".00", still prints
        // 12.5 as 12.50.
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // More integer digits than places: they all go before the first place.
            for (; adjust > 0; --adjust, --digPos) {
                text += DigitAt(n, cursor);
                if (separatorAfter(digPos)) text += ',';
            }
        }
        switch (c) {
            case '#':
            case '0': {
                char digit = 0;
                if (adjust < 0) {
                    ++adjust;
                    // A place ahead of the value's first digit prints '0' only from the first '0'
                    // of the pattern on: 7 gives 007 under "000" and 7 under "##0".
                    if (digPos <= firstDigit) digit = '0';
                } else if (cursor < n.digits.size()) {
                    digit = n.digits[cursor++];
                } else if (digPos > lastDigit) {
                    digit = '0';
                }
                if (digit != 0) {
                    text += digit;
                    if (separatorAfter(digPos)) text += ',';
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point needs a forced decimal or a digit left over, so "0.##" prints 5
                // without one.
                if (lastDigit < 0 || (decimalPos < digitCount && cursor < n.digits.size())) {
                    text += '.';
                    decimalWritten = true;
                }
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (++i < format.size() && format[i] != c) text += format[i];
                break;
            case '\\':
                if (i + 1 < format.size()) text += format[++i];
                break;
            default:
                text += c;
                break;
        }
    }
    // Going in only when text exists avoids a lone minus, as for -0.2 under "#". text holds just
    // this number, so its front is the right place.
    if (n.negative && n.scale == 0 && !text.empty()) text.insert(text.begin(), '-');
    out += text;
}

void AppendFloating(std::string& out, double value, bool isFloat, std::string_view format) {
    // NaN and the infinities ignore the format, even an invalid one.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    const StandardFormat standard = ParseStandardFormat(format);
    const char upper = Upper(standard.letter);
    if (standard.letter == 0) {
        Decimal n = SignificantDigits(value, isFloat ? kFloatCustomDigits : kDoubleCustomDigits);
        AppendCustom(out, std::move(n), format);
    } else if (upper == 'R' || (upper == 'G' && standard.precision <= 0)) {
        // Casting back to float loses nothing, because the value was widened from one, and gives
        // the short digits of that type.
        const Decimal n = isFloat ? ShortestDigits(static_cast<float>(value)) : ShortestDigits(value);
        const int roundTrip = isFloat ? kFloatRoundTripDigits : kDoubleRoundTripDigits;
        const int length = static_cast<int>(n.digits.size());
        if (n.negative) out += '-';
        AppendGeneral(out, n, length > roundTrip ? length : roundTrip, standard.letter >= 'a' ? 'e' : 'E');
    } else if (IsStandardNumeric(upper)) {
        // Exact digits let rounding see the stored value: 2.675 is held as 2.67499..., so F2
        // prints 2.67.
        AppendStandard(out, ExactDigits(value), standard);
    } else if (upper == 'D') {
        // Whole numbers with at least `precision` digits, rounded half away from zero.
        Decimal n = ExactDigits(value);
        RoundDigits(n, n.scale);
        std::string digits = n.digits;
        if (digits.empty()) digits = "0";
        // Puts back the zeros that Decimal drops: 1200 is "12" with scale 4 and needs two.
        digits.append(static_cast<std::size_t>(n.scale > static_cast<int>(n.digits.size())
                                                   ? n.scale - static_cast<int>(n.digits.size())
                                                   : 0),
                      '0');
        AppendIntegerDigits(out, digits, n.negative && !n.digits.empty(), standard.precision);
    } else {
        ThrowBadSpecifier(format);
    }
}

}  // namespace

void AppendInteger(std::string& out, std::uint64_t bits, bool isSigned, int byteWidth,
                   std::string_view format) {
    const bool negative = isSigned && static_cast<std::int64_t>(bits) < 0;
    // Unsigned negation also works for the smallest 64-bit value, whose magnitude 2^63 does not
    // fit in a signed integer.
    const std::uint64_t magnitude = negative ? 0 - bits : bits;
    const StandardFormat standard = ParseStandardFormat(format);
    const char upper = Upper(standard.letter);
    if (standard.letter == 0) {
        AppendCustom(out, FromInteger(magnitude, negative), format);
    } else if (upper == 'D' || (upper == 'G' && standard.precision < 1)) {
        AppendIntegerDigits(out, std::to_string(magnitude), negative, standard.precision);
    } else if (upper == 'X') {
        // bits is sign-extended, so it is cut to the type's own width: -1 in one byte prints FF,
        // not sixteen F's. Eight bytes are a separate case because shifting by 64 is undefined.
        const std::uint64_t mask =
            byteWidth >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * byteWidth)) - 1;
        char buffer[20];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, bits & mask, 16);
        std::string digits(buffer, result.ptr);
        if (standard.letter == 'X') {
            for (char& c : digits) c = Upper(c);
        }
        AppendIntegerDigits(out, digits, false, standard.precision);
    } else if (IsStandardNumeric(upper)) {
        AppendStandard(out, FromInteger(magnitude, negative), standard);
    } else {
        ThrowBadSpecifier(format);
    }
}

void AppendDouble(std::string& out, double value, std::string_view format) {
    AppendFloating(out, value, false, format);
}

void AppendFloat(std::string& out, float value, std::string_view format) {
    // Widening is exact, and the flag makes the digit counts those of a float.
    AppendFloating(out, static_cast<double>(value), true, format);
}

}  // namespace Zelt::Engine::Detail
