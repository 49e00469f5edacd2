#pragma once
// Key order of the master tables: texts ordinally (absent first), integers and enumerations
// numerically, tuples field by field. The same order serves sorting and searching.

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/text/EnumNames.h"
#include "master/db/MstString.h"

namespace Zelt::App::Mst {

inline int KeyCompare(const MstString& a, const MstString& b) { return Compare(a, b); }

template <class T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) int KeyCompare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

template <class... Ts>
int KeyCompare(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b) {
    int result = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((result == 0 ? (result = KeyCompare(std::get<I>(a), std::get<I>(b))) : 0), ...);
    }
    (std::index_sequence_for<Ts...>{});
    return result;
}

struct KeyLess {
    template <class K>
    bool operator()(const K& a, const K& b) const {
        return KeyCompare(a, b) < 0;
    }
};

// The text form of a key in validation messages.
inline std::string KeyText(const MstString& key) { return key.Str(); }

template <class T>
requires std::is_integral_v<T> std::string KeyText(T key) { return std::to_string(key); }

template <class T>
requires std::is_enum_v<T> std::string KeyText(T key) {
    if constexpr (Engine::NamedEnum<T>) {
        return Engine::EnumName(key);
    } else {
        return std::to_string(static_cast<std::int64_t>(key));
    }
}

template <class... Ts>
std::string KeyText(const std::tuple<Ts...>& key) {
    std::string text = "(";
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((text += (I == 0 ? "" : ", ") + KeyText(std::get<I>(key))), ...);
    }
    (std::index_sequence_for<Ts...>{});
    return text + ")";
}

// Whether a key type holds a text part (its comparer is then ordinal).
template <class K>
struct KeyHasText : std::is_same<K, MstString> {};
template <class... Ts>
struct KeyHasText<std::tuple<Ts...>> : std::bool_constant<(KeyHasText<Ts>::value || ...)> {};

}  // namespace Zelt::App::Mst
