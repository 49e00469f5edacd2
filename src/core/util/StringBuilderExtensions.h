#pragma once
// Trailing-character trims on string builders (std::string for bytes, std::u16string for UTF-16 units).
// Both return the same builder, for chaining.

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>

namespace ZeltKit::StringBuilderExtensions {

template <class Char>
std::basic_string<Char>& TrimEnd(std::basic_string<Char>& sb, Char trimChar) {
    while (!sb.empty() && sb.back() == trimChar) sb.pop_back();
    return sb;
}

// Removes trailing characters while each is one of trimChars; an empty set removes nothing.
template <class Char>
std::basic_string<Char>& TrimEnd(std::basic_string<Char>& sb, std::span<const Char> trimChars) {
    while (!sb.empty() && std::find(trimChars.begin(), trimChars.end(), sb.back()) != trimChars.end()) {
        sb.pop_back();
    }
    return sb;
}

template <class Char>
std::basic_string<Char>& TrimEnd(std::basic_string<Char>& sb, std::initializer_list<Char> trimChars) {
    return TrimEnd(sb, std::span<const Char>(trimChars.begin(), trimChars.size()));
}

}  // namespace ZeltKit::StringBuilderExtensions
