#pragma once
// String tests and dotted version comparison.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZeltKit::StringExtensions {

// An absent string is a null pointer.
inline bool IsNullOrEmpty(std::nullptr_t) { return true; }
inline bool IsNullOrEmpty(const char* source) { return source == nullptr || *source == '\0'; }
inline bool IsNullOrEmpty(const std::string* source) { return source == nullptr || source->empty(); }
inline bool IsNullOrEmpty(std::string_view source) { return source.empty(); }

template <class S>
bool IsValid(const S& source) {
    return !IsNullOrEmpty(source);
}

// Compares two dotted versions: the difference of the part counts when they differ, else the difference
// of the first unequal parts, else 0. A part that is not an integer raises FormatError, one outside the
// int32 range OverflowError.
std::int32_t VersionCheck(std::string_view first, std::string_view second);

}  // namespace ZeltKit::StringExtensions
