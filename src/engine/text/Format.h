#pragma once
// Composite formatting with .NET's syntax, culture-invariant:
//   Format("{0} has {1,5:N0} gold ({2:P1})", name, gold, ratio)
// Items are {index[,alignment][:format]}; "{{" and "}}" are literal braces. Alignment counts UTF-16
// units, negative aligns left. Numbers take the standard formats D X F N E G P R with an optional
// precision and custom patterns such as "#,0" or "0.00". Floats without a format print the shortest
// text that reads back to the same value; bools print "True"/"False"; enums with a name table print
// their names ("D", "X" and the other number formats give the value); strings print as they are.
// Other types take part through an overload found by argument-dependent lookup:
//   std::string FormatValue(const MyType& value, std::string_view format);
// Bad syntax, an index with no argument or an invalid number format throws FormatError.

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/EnumNames.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/Unicode.h"

namespace Zelt::Engine {

template <class T>
concept CustomFormattable = requires(const T& value, std::string_view format) {
    { FormatValue(value, format) } -> std::convertible_to<std::string>;
};

namespace Detail {

struct FormatArg {
    const void* value;
    void (*append)(std::string& out, const void* value, std::string_view format);
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
void AppendIntegral(std::string& out, T value, std::string_view format) {
    if constexpr (std::is_signed_v<T>) {
        AppendInteger(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), true,
                      static_cast<int>(sizeof(T)), format);
    } else {
        AppendInteger(out, static_cast<std::uint64_t>(value), false, static_cast<int>(sizeof(T)), format);
    }
}

template <class T>
void AppendEnum(std::string& out, T value, std::string_view format) {
    if constexpr (NamedEnum<T>) {
        if (format.empty() || format == "G" || format == "g" || format == "F" || format == "f") {
            out += EnumName(value);
            return;
        }
    }
    AppendIntegral(out, static_cast<std::underlying_type_t<T>>(value), format);
}

template <class T>
void AppendValue(std::string& out, const void* pointer, std::string_view format) {
    const T& value = *static_cast<const T*>(pointer);
    if constexpr ((std::is_class_v<T> || std::is_enum_v<T>)&&CustomFormattable<T>) {
        out += FormatValue(value, format);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        out += value;
    } else if constexpr (std::is_same_v<T, char32_t> || std::is_same_v<T, char16_t>) {
        AppendUtf8(out, static_cast<char32_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        AppendIntegral(out, value, format);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, value, format);
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(out, value, format);
    } else if constexpr (std::is_enum_v<T>) {
        AppendEnum(out, value, format);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (value) out += value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else {
        static_assert(kAlwaysFalse<T>, "no FormatValue(const T&, std::string_view) for this type");
    }
}

template <class T>
FormatArg MakeFormatArg(const T& value) {
    return {&value, &AppendValue<T>};
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

}  // namespace Detail

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<Detail::FormatArg, sizeof...(Args)> list{Detail::MakeFormatArg(args)...};
    return Detail::FormatComposite(format, list);
}

}  // namespace Zelt::Engine
