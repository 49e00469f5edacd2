#pragma once
// One declaration per record class drives its fields, constructor, reader, writer, JSON form and
// schema description:
//
//   #define ZELT_MST_FIELDS_Rest(F) F(MstString, ID) F(std::int32_t, Money)
//   class Rest {
//       ZELT_MST_RECORD(Rest, ZELT_MST_FIELDS_Rest)
//   public:
//       // hand-written members
//   };
//
// The record is built from its Fields struct (the properties in declaration order).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/Errors.h"
#include "master/db/FieldCodec.h"
#include "master/db/MetaTable.h"
#include "master/db/MstString.h"

// clang-format off
#define ZELT_MST_DETAIL_MEMBER(type, name) type name{};
#define ZELT_MST_DETAIL_VISIT(type, name) visit(std::string_view(#name), &Fields::name, true);
#define ZELT_MST_DETAIL_VISIT_EXTRA(type, name) visit(std::string_view(#name), &Fields::name, false);
#define ZELT_MST_DETAIL_GETTER(type, name) \
    const type& name() const { return m_fields.name; }
#define ZELT_MST_DETAIL_COUNT(type, name) +1
#define ZELT_MST_NO_EXTRAS(F)

#define ZELT_MST_RECORD(Record_, FIELDS) ZELT_MST_RECORD_WITH_EXTRAS(Record_, FIELDS, ZELT_MST_NO_EXTRAS)

// EXTRAS are stored properties that the constructor does not take: they come last in the map and in
// Fields (so an aggregate of the constructor's properties leaves them unset) and are not part of the
// schema description.
#define ZELT_MST_RECORD_WITH_EXTRAS(Record_, FIELDS, EXTRAS)                                    \
public:                                                                                         \
    struct Fields {                                                                             \
        FIELDS(ZELT_MST_DETAIL_MEMBER)                                                          \
        EXTRAS(ZELT_MST_DETAIL_MEMBER)                                                          \
    };                                                                                          \
    static constexpr std::string_view kTableName = #Record_;                                    \
    static constexpr std::string_view kTypeName = "Zelt::App::Mst::Class::" #Record_;           \
    static constexpr std::size_t kFieldCount = 0 FIELDS(ZELT_MST_DETAIL_COUNT) EXTRAS(ZELT_MST_DETAIL_COUNT); \
    explicit Record_(Fields fields) : m_fields(std::move(fields)) {}                            \
    const Fields& GetFields() const { return m_fields; }                                        \
    template <class V>                                                                          \
    static constexpr void VisitFields(V&& visit) {                                              \
        FIELDS(ZELT_MST_DETAIL_VISIT)                                                           \
        EXTRAS(ZELT_MST_DETAIL_VISIT_EXTRA)                                                     \
    }                                                                                           \
    FIELDS(ZELT_MST_DETAIL_GETTER)                                                              \
    EXTRAS(ZELT_MST_DETAIL_GETTER)                                                              \
                                                                                                \
private:                                                                                        \
    Fields m_fields;                                                                            \
                                                                                                \
public:
// clang-format on

namespace Zelt::App::Mst {

template <class M>
struct MemberType;
template <class C, class M>
struct MemberType<M C::*> {
    using type = M;
};

// The record's map: every property in declaration order, keyed by its name.
template <class T>
void SerializeRecord(Engine::MsgPack::Writer& w, const T& record) {
    w.WriteMapHeader(static_cast<std::uint32_t>(T::kFieldCount));
    T::VisitFields([&](std::string_view name, auto member, bool) {
        using F = typename MemberType<decltype(member)>::type;
        w.WriteString(name);
        FieldCodec<F>::Write(w, record.GetFields().*member);
    });
}

// How a record read from MessagePack keeps its texts: pooled (they outlive the bytes) or as views
// of the bytes (the table's loaded storage, which must then outlive the record).
enum class TextStorage { Pooled, Borrowed };

// The first fault of a record that leaves its bytes readable: a text that is no UTF-8, an enumeration
// value that names no member. The reader finishes the record, so the fault can name its key.
struct RecordFault {
    std::string message;
    explicit operator bool() const { return !message.empty(); }
    void Note(std::string_view field, std::string_view what) {
        if (message.empty()) message = std::string(field) + " " + std::string(what);
    }
};

template <class F>
void ReadFieldValue(Engine::MsgPack::Reader& r, F& out, std::string_view name, TextStorage texts,
                    RecordFault& fault) {
    if constexpr (std::is_same_v<F, MstString>) {
        if (r.TryReadNil()) {
            out = MstString();
            return;
        }
        std::string_view text = r.ReadStringView();
        bool wide = false;
        if (!CheckUtf8(text, wide)) fault.Note(name, "is not valid UTF-8");
        out = texts == TextStorage::Borrowed ? MstString::Checked(text, wide) : MstString(text);
    } else {
        out = FieldCodec<F>::Read(r);
        if constexpr (std::is_enum_v<F>) {
            if (!IsMasterEnumMember(out)) {
                fault.Note(name, std::to_string(static_cast<std::int64_t>(out)) + " names no member of " +
                                     std::string(FieldCodec<F>::kTypeName));
            }
        }
    }
}

// The property names of a record class, in declaration order.
template <class T>
inline constexpr auto kFieldNames = [] {
    std::array<std::string_view, T::kFieldCount> names{};
    std::size_t i = 0;
    T::VisitFields([&](std::string_view name, auto, bool) { names[i++] = name; });
    return names;
}();

template <class T>
void ReadFieldAt(std::size_t index, Engine::MsgPack::Reader& r, typename T::Fields& fields, TextStorage texts,
                 RecordFault& fault) {
    std::size_t i = 0;
    T::VisitFields([&](std::string_view name, auto member, bool) {
        if (i++ == index) ReadFieldValue(r, fields.*member, name, texts, fault);
    });
}

// Fills `fields` from one record map; false for nil (no record). Unknown keys are skipped with their
// values; a repeated key sets again. Keys usually come in declaration order, so the next property is
// tried first.
template <class T>
bool ReadRecordFields(Engine::MsgPack::Reader& r, typename T::Fields& fields, TextStorage texts,
                      RecordFault& fault) {
    if (r.TryReadNil()) return false;
    const auto& names = kFieldNames<T>;
    std::uint32_t count = r.ReadMapHeader();
    std::size_t expected = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view key = r.ReadStringView();
        std::size_t found = names.size();
        if (expected < names.size() && names[expected] == key) {
            found = expected;
        } else {
            for (std::size_t j = 0; j < names.size(); ++j) {
                if (names[j] == key) {
                    found = j;
                    break;
                }
            }
        }
        if (found == names.size()) {
            r.Skip();
            continue;
        }
        ReadFieldAt<T>(found, r, fields, texts, fault);
        expected = found + 1;
    }
    return true;
}

// One record with pooled texts; nil gives no record. FormatError for malformed bytes, a text that is
// no UTF-8 or an enumeration value that names no member.
template <class T>
std::shared_ptr<const T> DeserializeRecord(Engine::MsgPack::Reader& r) {
    typename T::Fields fields{};
    RecordFault fault;
    if (!ReadRecordFields<T>(r, fields, TextStorage::Pooled, fault)) return nullptr;
    if (fault) throw Engine::FormatError(fault.message);
    return std::make_shared<const T>(std::move(fields));
}

// The JSON forms are templates over J (always Json), so that only the files that use them need the
// full JSON header (nlohmann/json.hpp); a file that only declares records gets by with json_fwd.hpp.
template <class T, class J = Json>
J RecordToJson(const T& record) {
    J object = J::object();
    T::VisitFields([&](std::string_view name, auto member, bool) {
        using F = typename MemberType<decltype(member)>::type;
        object[std::string(name)] = FieldCodec<F>::template ToJson<J>(record.GetFields().*member);
    });
    return object;
}

// Unknown properties and missing enumeration properties are refused, so that a typo in authored
// content cannot silently turn into a default.
template <class T, class J>
std::shared_ptr<const T> RecordFromJson(const J& object) {
    if (!object.is_object()) throw Engine::FormatError("a record must be a JSON object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        T::VisitFields([&](std::string_view name, auto, bool) { known = known || name == it.key(); });
        if (!known) throw Engine::FormatError("unknown property '" + it.key() + "'");
    }
    typename T::Fields fields{};
    T::VisitFields([&](std::string_view name, auto member, bool) {
        using F = typename MemberType<decltype(member)>::type;
        auto found = object.find(std::string(name));
        if (found == object.end()) {
            if constexpr (std::is_enum_v<F>) {
                throw Engine::FormatError("missing enumeration property '" + std::string(name) + "'");
            }
            return;
        }
        try {
            fields.*member = FieldCodec<F>::FromJson(*found);
        } catch (const Engine::FormatError& e) {
            throw Engine::FormatError("property '" + std::string(name) + "': " + e.what());
        }
    });
    return std::make_shared<const T>(std::move(fields));
}

template <class T>
std::vector<MetaProperty> RecordProperties() {
    std::vector<MetaProperty> properties;
    T::VisitFields([&](std::string_view name, auto member, bool described) {
        using F = typename MemberType<decltype(member)>::type;
        if (described) properties.push_back({std::string(name), std::string(FieldCodec<F>::kTypeName)});
    });
    return properties;
}

}  // namespace Zelt::App::Mst
