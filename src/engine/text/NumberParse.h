#pragma once
// Culture-invariant number parsing (never the C locale) and the rounding rules of the data.

#include <cstdint>
#include <string_view>

namespace Zelt::Engine {

// The subset of .NET's NumberStyles that the parsers understand; same bit values.
enum class NumberStyles : unsigned {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    Float = Integer | AllowDecimalPoint | AllowExponent,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr NumberStyles operator&(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

// White space (U+0009..U+000D, U+0020) around, one leading '+' or '-', ASCII digits. Overflow and
// anything else fail; on failure `out` is 0.
bool TryParseInt32(std::string_view text, std::int32_t& out);
bool TryParseInt64(std::string_view text, std::int64_t& out);

// As NumberStyles allows: white space around, a leading sign, digits with one '.', an exponent
// ("1e-5", "2E+3"), and with AllowThousands ',' after the first integer digit. "Infinity" and "NaN"
// (any case, after the sign) too. The result is correctly rounded from the text to the target type;
// magnitudes beyond its range give infinity, tiny ones zero. On failure `out` is 0.
bool TryParseFloat(std::string_view text, float& out, NumberStyles style = NumberStyles::Float);
bool TryParseDouble(std::string_view text, double& out, NumberStyles style = NumberStyles::Float);

// Nearest integral value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> -0).
float RoundHalfToEven(float value);
double RoundHalfToEven(double value);

// Rounded half to even; NaN or outside the int32 range throws OverflowError.
std::int32_t ToInt32Checked(double value);

}  // namespace Zelt::Engine
