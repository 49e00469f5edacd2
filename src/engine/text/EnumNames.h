#pragma once
// Enumeration names, declared once and used by logs, JSON, text keys and Format:
//
//   enum class Suit { Hearts, Spades };
//   ZELT_ENUM_NAMES(Suit, (Hearts)(Spades));
//
//   enum class Access { None = 0, Read = 1, Write = 2 };
//   ZELT_FLAGS_NAMES(Access, (None)(Read)(Write));
//
//   ZELT_ENUM(Rarity, int, (Invalid, -1)(Common)(Rare));   // the enum class and its names at once
//   ZELT_FLAGS_ENUM(Layers, unsigned, (None, 0)(Ground, 1)(Air, 2));
//
// Write the macro at namespace scope of the enum (for an enum nested in a class, after the class,
// naming it Outer::Kind), so that argument-dependent lookup finds the table.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Zelt::Engine {

template <class E>
struct EnumEntry {
    E value{};
    std::string_view name;
};

struct EnumParseOptions {
    bool ignoreCase = false;    // ASCII case folding
    bool allowNumbers = false;  // "3", "-1": any value of the underlying type, member or not
    bool allowList = false;     // "A, B": the values or-ed together
};

namespace Detail {

// The name table of one enum.
template <class E, std::size_t N>
struct EnumTable {
    std::array<EnumEntry<E>, N> entries{};
    bool flags = false;
};

// The table of the entries given, in their order: one table type per enum (growing it one entry at
// a time compiled a table type and a copy for every entry, in every file that names the enum).
template <class E, std::size_t N>
constexpr EnumTable<E, N> MakeEnumTable(bool flags, const EnumEntry<E> (&entries)[N]) {
    EnumTable<E, N> table{};
    for (std::size_t i = 0; i < N; ++i) table.entries[i] = entries[i];
    table.flags = flags;
    return table;
}

// Stops ordinary lookup, so only tables found by argument-dependent lookup take part.
void ZeltEnumTable() = delete;

template <class E>
concept HasEnumTable = std::is_enum_v<E> && requires {
    ZeltEnumTable(static_cast<E*>(nullptr));
};

// The table with the enum type erased, for the code in EnumNames.cpp.
struct EnumInfo {
    std::span<const std::uint64_t> bits;  // each value sign-extended to 64 bits
    std::span<const std::string_view> names;
    bool flags = false;
    bool isSigned = false;
    int byteWidth = 0;
};

template <class E>
constexpr std::uint64_t ToBits(E value) {
    using U = std::underlying_type_t<E>;
    if constexpr (std::is_signed_v<U>) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<U>(value)));
    } else {
        return static_cast<std::uint64_t>(static_cast<U>(value));
    }
}

template <class E>
requires HasEnumTable<E>
struct EnumMeta {
    static constexpr auto table = ZeltEnumTable(static_cast<E*>(nullptr));
    static constexpr std::size_t size = table.entries.size();
    static constexpr std::array<E, size> values = [] {
        std::array<E, size> result{};
        for (std::size_t i = 0; i < size; ++i) result[i] = table.entries[i].value;
        return result;
    }();
    static constexpr std::array<std::uint64_t, size> bits = [] {
        std::array<std::uint64_t, size> result{};
        for (std::size_t i = 0; i < size; ++i) result[i] = ToBits(table.entries[i].value);
        return result;
    }();
    static constexpr std::array<std::string_view, size> names = [] {
        std::array<std::string_view, size> result{};
        for (std::size_t i = 0; i < size; ++i) result[i] = table.entries[i].name;
        return result;
    }();

    static EnumInfo Info() {
        return {bits, names, table.flags, std::is_signed_v<std::underlying_type_t<E>>,
                static_cast<int>(sizeof(E))};
    }
};

std::string EnumNameOf(const EnumInfo& info, std::uint64_t bits);
bool IsEnumMember(const EnumInfo& info, std::uint64_t bits);
bool TryParseEnumBits(const EnumInfo& info, std::string_view text, EnumParseOptions options,
                      std::uint64_t& bits);

}  // namespace Detail

// An enum with a name table.
template <class E>
concept NamedEnum = Detail::HasEnumTable<E>;

// An enum whose table came from ZELT_FLAGS_NAMES or ZELT_FLAGS_ENUM.
template <class E>
concept FlagsEnum = NamedEnum<E> && Detail::EnumMeta<E>::table.flags;

// Members in declaration order.
template <NamedEnum E>
std::span<const E> EnumValues() {
    return Detail::EnumMeta<E>::values;
}

// The member's name (the first declared, for aliases); for flags the names of the set members in
// ascending value order joined by ", " (zero: the zero member's name, else "0"); otherwise the
// decimal value.
template <NamedEnum E>
std::string EnumName(E value) {
    return Detail::EnumNameOf(Detail::EnumMeta<E>::Info(), Detail::ToBits(value));
}

template <NamedEnum E>
bool IsEnumDefined(E value) {
    return Detail::IsEnumMember(Detail::EnumMeta<E>::Info(), Detail::ToBits(value));
}

// Names (and, as the options allow, numbers and comma lists) with white space around; on failure
// `out` is E{}.
template <NamedEnum E>
bool TryParseEnum(std::string_view text, E& out, EnumParseOptions options) {
    std::uint64_t bits = 0;
    if (!Detail::TryParseEnumBits(Detail::EnumMeta<E>::Info(), text, options, bits)) {
        out = E{};
        return false;
    }
    out = static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
    return true;
}

}  // namespace Zelt::Engine

// Sequence walkers: (A)(B, 2)(C) expands element by element; the empty () ends the walk.
#define ZELT_DETAIL_ENUM_ENTRY(name, ...) ::Zelt::Engine::EnumEntry<ZeltEnum>{name, #name},
#define ZELT_DETAIL_ENUM_ENTRIES_A(...) \
    __VA_OPT__(ZELT_DETAIL_ENUM_ENTRY(__VA_ARGS__) ZELT_DETAIL_ENUM_ENTRIES_B)
#define ZELT_DETAIL_ENUM_ENTRIES_B(...) \
    __VA_OPT__(ZELT_DETAIL_ENUM_ENTRY(__VA_ARGS__) ZELT_DETAIL_ENUM_ENTRIES_A)
#define ZELT_DETAIL_ENUM_DECL(name, ...) name __VA_OPT__(= __VA_ARGS__),
#define ZELT_DETAIL_ENUM_DECLS_A(...) __VA_OPT__(ZELT_DETAIL_ENUM_DECL(__VA_ARGS__) ZELT_DETAIL_ENUM_DECLS_B)
#define ZELT_DETAIL_ENUM_DECLS_B(...) __VA_OPT__(ZELT_DETAIL_ENUM_DECL(__VA_ARGS__) ZELT_DETAIL_ENUM_DECLS_A)

#define ZELT_DETAIL_ENUM_TABLE(E, isFlags, seq)                                                       \
    constexpr auto ZeltEnumTable(E*) noexcept {                                                       \
        using enum E;                                                                                 \
        using ZeltEnum = E;                                                                           \
        return ::Zelt::Engine::Detail::MakeEnumTable<E>(isFlags, {ZELT_DETAIL_ENUM_ENTRIES_A seq()}); \
    }                                                                                                 \
    static_assert(::Zelt::Engine::Detail::HasEnumTable<E>, "enum names not found for " #E)

#define ZELT_ENUM_NAMES(E, seq) ZELT_DETAIL_ENUM_TABLE(E, false, seq)
#define ZELT_FLAGS_NAMES(E, seq) ZELT_DETAIL_ENUM_TABLE(E, true, seq)

#define ZELT_ENUM(E, Underlying, seq)                             \
    enum class E : Underlying { ZELT_DETAIL_ENUM_DECLS_A seq() }; \
    ZELT_DETAIL_ENUM_TABLE(E, false, seq)
#define ZELT_FLAGS_ENUM(E, Underlying, seq)                       \
    enum class E : Underlying { ZELT_DETAIL_ENUM_DECLS_A seq() }; \
    ZELT_DETAIL_ENUM_TABLE(E, true, seq)
