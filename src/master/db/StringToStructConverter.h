#pragma once
// Text properties of records read as numbers or enumerations, with the caller's fallback. Numbers
// are read culture-invariantly, so the data means the same on every machine.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/text/EnumNames.h"
#include "master/db/MstString.h"

namespace Zelt::App::Mst {

namespace Detail {
bool TryParseInt32Text(std::string_view text, std::int32_t& out);  // decimal, or "#", "0x", "&h" hex
bool TryParseFloatText(std::string_view text, float& out);
bool TryParseDoubleText(std::string_view text, double& out);
bool TryParseBoolText(std::string_view text, bool& out);
}  // namespace Detail

class StringToStructConverter {
public:
    // The converted text, or defaultValue when there is no text or it does not convert. Never throws.
    template <class T>
    static T Parse(std::optional<std::string_view> value, T defaultValue) {
        if (!value) return defaultValue;
        std::string_view text = *value;
        if constexpr (std::is_same_v<T, std::int32_t>) {
            std::int32_t out = 0;
            return Detail::TryParseInt32Text(text, out) ? out : defaultValue;
        } else if constexpr (std::is_same_v<T, float>) {
            float out = 0;
            return Detail::TryParseFloatText(text, out) ? out : defaultValue;
        } else if constexpr (std::is_same_v<T, double>) {
            double out = 0;
            return Detail::TryParseDoubleText(text, out) ? out : defaultValue;
        } else if constexpr (std::is_same_v<T, bool>) {
            bool out = false;
            return Detail::TryParseBoolText(text, out) ? out : defaultValue;
        } else if constexpr (Engine::NamedEnum<T>) {
            T out{};
            Engine::EnumParseOptions options{.ignoreCase = true, .allowNumbers = true, .allowList = true};
            return Engine::TryParseEnum(text, out, options) ? out : defaultValue;
        } else {
            return defaultValue;  // no converter for this type
        }
    }

    template <class T>
    static T Parse(const MstString& value, T defaultValue) {
        return value.HasValue() ? Parse<T>(std::optional<std::string_view>(value.View()), defaultValue)
                                : defaultValue;
    }
};

}  // namespace Zelt::App::Mst
