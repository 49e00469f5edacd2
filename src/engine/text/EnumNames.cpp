/*
 * Converts between enum values and their names on type-erased tables, so one compiled copy serves
 * every enum. Values travel as 64-bit patterns, sign-extended for signed types, and the parsing
 * code must yield the same form for comparisons with the table to hold. Naming tries an exact
 * member, then a combination of flags, then the decimal number. Parsing splits a list if allowed
 * and hands each piece to ParseOne, which chooses between number and name.
 */
#include "engine/text/EnumNames.h"

#include <algorithm>
#include <vector>

#include "engine/text/Strings.h"

namespace Zelt::Engine::Detail {
namespace {

// Cuts off the sign extension: a one-byte enum gives 0xFF. Eight bytes are handled apart because
// shifting a 64-bit value by 64 is undefined.
std::uint64_t WidthMask(const EnumInfo& info) {
    return info.byteWidth >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * info.byteWidth)) - 1;
}

// The signed cast turns the all-ones pattern back into "-1".
std::string Digits(const EnumInfo& info, std::uint64_t bits) {
    return info.isSigned ? std::to_string(static_cast<std::int64_t>(bits)) : std::to_string(bits);
}

// Set members from the highest value down, each taken when all its bits are still uncovered;
// names in ascending value order. Empty when some bits belong to no member.
std::string FlagsName(const EnumInfo& info, std::uint64_t bits) {
    const std::uint64_t mask = WidthMask(info);
    std::vector<std::size_t> order(info.bits.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (info.bits[a] & mask) < (info.bits[b] & mask);
    });
    std::uint64_t remaining = bits & mask;
    std::vector<std::size_t> taken;
    // Going from the highest value down prefers combined members. With Read 1, Write 2, ReadWrite
    // 3 and Exec 4, the value 7 takes Exec, then ReadWrite, which leaves nothing for Read or
    // Write; the result is "ReadWrite, Exec".
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const std::uint64_t member = info.bits[*it] & mask;
        // A zero member would match any value, so it is left out.
        if (member != 0 && (remaining & member) == member) {
            remaining &= ~member;
            taken.push_back(*it);
        }
    }
    if (remaining != 0) return {};
    std::string text;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (!text.empty()) text += ", ";
        text += info.names[*it];
    }
    return text;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign and ASCII digits, checked against the range of the underlying type.
bool ParseNumber(const EnumInfo& info, std::string_view text, std::uint64_t& bits) {
    // The text must not be empty, which ParseOne ensures; a sign alone is refused below.
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') ++i;
    if (i == text.size()) return false;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i])) return false;
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying whether the next digit would pass the 64-bit maximum, as the
        // product would wrap silently.
        if (magnitude > (~std::uint64_t{0} - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    const int valueBits = 8 * info.byteWidth;
    if (info.isSigned) {
        // For one byte the limit is 128, so "-128" and "127" pass while "128" fails.
        const std::uint64_t limit = std::uint64_t{1} << (valueBits - 1);  // |min|; max is limit - 1
        if (negative ? magnitude > limit : magnitude >= limit) return false;
        // Unsigned subtraction wraps to the sign-extended pattern that the table holds.
        bits = negative ? 0 - magnitude : magnitude;
    } else {
        // For unsigned types "-0" is accepted and "-1" is not.
        if (negative && magnitude != 0) return false;
        if (valueBits < 64 && magnitude > (std::uint64_t{1} << valueBits) - 1) return false;
        bits = magnitude;
    }
    return true;
}

bool FindName(const EnumInfo& info, std::string_view name, bool ignoreCase, std::uint64_t& bits) {
    for (std::size_t i = 0; i < info.names.size(); ++i) {
        if (info.names[i] == name) {
            bits = info.bits[i];
            return true;
        }
    }
    // The exact pass covers all names first, so a name that differs only in case cannot hide an
    // exact match declared later.
    if (!ignoreCase) return false;
    for (std::size_t i = 0; i < info.names.size(); ++i) {
        if (EqualsIgnoreCaseAscii(info.names[i], name)) {
            bits = info.bits[i];
            return true;
        }
    }
    return false;
}

bool ParseOne(const EnumInfo& info, std::string_view text, EnumParseOptions options, std::uint64_t& bits) {
    if (text.empty()) return false;
    // An enumerator name cannot start with a digit or sign, so this choice never hides a name.
    if (IsAsciiDigit(text[0]) || text[0] == '-' || text[0] == '+') {
        return options.allowNumbers && ParseNumber(info, text, bits);
    }
    return FindName(info, text, options.ignoreCase, bits);
}

}  // namespace

std::string EnumNameOf(const EnumInfo& info, std::uint64_t bits) {
    for (std::size_t i = 0; i < info.bits.size(); ++i) {
        if (info.bits[i] == bits) return std::string(info.names[i]);
    }
    // Zero skips this branch, so without a zero member it is written as "0".
    if (info.flags && (bits & WidthMask(info)) != 0) {
        std::string names = FlagsName(info, bits);
        if (!names.empty()) return names;
    }
    return Digits(info, bits);
}

// Only declared values count; an undeclared combination of flags is not a member.
bool IsEnumMember(const EnumInfo& info, std::uint64_t bits) {
    for (std::uint64_t member : info.bits) {
        if (member == bits) return true;
    }
    return false;
}

bool TryParseEnumBits(const EnumInfo& info, std::string_view text, EnumParseOptions options,
                      std::uint64_t& bits) {
    const std::string trimmed = Trim(text);
    // Without allowList a comma is not special, so "A, B" is looked up as one name and fails.
    if (!options.allowList) return ParseOne(info, trimmed, options, bits);
    // A single name (the common case, read while battles run) needs no list of pieces.
    if (trimmed.find(',') == std::string::npos) return ParseOne(info, trimmed, options, bits);
    std::uint64_t combined = 0;
    for (const std::string& piece : Split(trimmed, ",")) {
        std::uint64_t one = 0;
        // One bad or blank piece fails the whole list, and bits stays untouched because the pieces
        // gather in a local.
        if (!ParseOne(info, Trim(piece), options, one)) return false;
        combined |= one;
    }
    bits = combined;
    return true;
}

}  // namespace Zelt::Engine::Detail
