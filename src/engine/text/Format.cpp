/*
 * Builds a string from a composite format by walking it once, copying plain text and replacing
 * brace items with their arguments' text. An argument arrives as a pointer paired with an append
 * function, so the loop never needs to know its type. An item's syntax is parsed and its index
 * checked before that function writes to the shared output string. Alignment comes last, as
 * padding put around what was just appended.
 */
#include "engine/text/Format.h"

#include "engine/runtime/Errors.h"
#include "engine/text/AsciiChars.h"

namespace Zelt::Engine::Detail {
namespace {

// Tested after each digit, so the running int stays below 10,000,000 and a long run of digits
// cannot overflow it.
constexpr int kIndexLimit = 1'000'000;
constexpr int kWidthLimit = 1'000'000;

[[noreturn]] void ThrowBadFormat(std::string_view format, std::size_t pos, std::string_view what) {
    throw FormatError(std::string(what) + " at position " + std::to_string(pos) + " of format string '" +
                      std::string(format) + "'.");
}


}  // namespace

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    const std::size_t length = format.size();
    std::size_t pos = 0;
    while (pos < length) {
        const char c = format[pos];
        // Outside an item '}' is only legal doubled, so "}}" gives one brace and a lone one
        // throws.
        if (c == '}') {
            if (pos + 1 < length && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            ThrowBadFormat(format, pos, "Unmatched '}'");
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < length && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }

        // {index[,alignment][:format]}
        const std::size_t itemStart = pos++;
        // Errors that pass itemStart point at the item's '{', not at the character where parsing
        // stopped.
        if (pos == length || !IsAsciiDigit(format[pos]))
            ThrowBadFormat(format, itemStart, "Invalid format item index");
        int index = 0;
        while (pos < length && IsAsciiDigit(format[pos])) {
            index = index * 10 + (format[pos++] - '0');
            if (index >= kIndexLimit) ThrowBadFormat(format, itemStart, "Format item index too large");
        }
        while (pos < length && format[pos] == ' ') ++pos;
        bool leftAlign = false;
        int width = 0;
        if (pos < length && format[pos] == ',') {
            ++pos;
            while (pos < length && format[pos] == ' ') ++pos;
            // Spaces may come before the sign but not after it: "{0, -5}" parses and "{0,- 5}"
            // throws.
            if (pos < length && format[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            if (pos == length || !IsAsciiDigit(format[pos]))
                ThrowBadFormat(format, itemStart, "Invalid alignment");
            while (pos < length && IsAsciiDigit(format[pos])) {
                width = width * 10 + (format[pos++] - '0');
                if (width >= kWidthLimit) ThrowBadFormat(format, itemStart, "Alignment too large");
            }
            while (pos < length && format[pos] == ' ') ++pos;
        }
        std::string_view itemFormat;
        if (pos < length && format[pos] == ':') {
            const std::size_t formatStart = ++pos;
            // The first '}' ends the item even inside quotes, so a custom pattern cannot contain a
            // brace.
            while (pos < length && format[pos] != '}') {
                if (format[pos] == '{') ThrowBadFormat(format, pos, "Unexpected '{' in format item");
                ++pos;
            }
            itemFormat = format.substr(formatStart, pos - formatStart);
        }
        if (pos == length || format[pos] != '}')
            ThrowBadFormat(format, itemStart, "Unterminated format item");
        ++pos;
        if (static_cast<std::size_t>(index) >= args.size()) {
            throw FormatError("Format item {" + std::to_string(index) + "} has no argument (" +
                              std::to_string(args.size()) + " given) in format string '" +
                              std::string(format) + "'.");
        }

        // An offset stays valid when the append reallocates the string, which a pointer or
        // iterator would not.
        const std::size_t valueStart = out.size();
        args[static_cast<std::size_t>(index)].append(out, args[static_cast<std::size_t>(index)].value,
                                                     itemFormat);
        if (width > 0) {
            const std::size_t units = Utf16Length(std::string_view(out).substr(valueStart));
            // Width is a minimum, so a longer value is kept whole. "abc" in "{0,5}" measures 3
            // units and gets 2 spaces in front, and in "{0,-5}" 2 behind.
            if (units < static_cast<std::size_t>(width)) {
                const std::size_t padding = static_cast<std::size_t>(width) - units;
                if (leftAlign) {
                    out.append(padding, ' ');
                } else {
                    out.insert(valueStart, padding, ' ');
                }
            }
        }
    }
    return out;
}

}  // namespace Zelt::Engine::Detail
