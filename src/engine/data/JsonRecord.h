#pragma once
// JSON records: a class lists its stored fields once and is then written and read as a JSON object.
//
//     class DeckParameter : public SaveBase {
//         std::vector<CardData> m_cards;
//         int m_money = 0;
//         void OnBeforeWrite();   // optional, may be private
//         void OnAfterRead();     // optional, may be private
//     public:
//         ZELT_JSON_FIELDS(DeckParameter, SaveBase, m_cards, m_money)
//     };
//
// - Type is the class itself; Base is a base class that declares ZELT_JSON_FIELDS too, or
//   ZELT_NO_BASE. The base's fields come first, then these, in the order listed; each key is the
//   field's name exactly as written ("m_cards").
// - The macro leaves the access specifier as it was and may stand anywhere in the class body.
// - A class derived from a record is no record itself until it declares its own list.
// - Writing calls OnBeforeWrite() first (a non-const hook is called on the object given, so do not
//   write a record defined const that has one). Reading overwrites only the members present,
//   ignores unknown keys, keeps a member's value when the JSON has the wrong type for it, then
//   calls OnAfterRead(). null (or an absent member) leaves a nested record as it was.

#include <string_view>
#include <type_traits>

#include "engine/data/JsonTraits.h"

namespace Zelt::Engine {

// The "no base" placeholder of ZELT_JSON_FIELDS.
struct JsonNoBase {};
#define ZELT_NO_BASE ::Zelt::Engine::JsonNoBase

// The one door to the members that ZELT_JSON_FIELDS declares, which may be private.
struct JsonAccess {
    template <class T>
    static constexpr bool kIsRecord = requires {
        requires std::is_same_v<typename T::ZeltJsonSelf, T>;
    };

    template <class T>
    static constexpr std::string_view TypeName() {
        return T::ZeltJsonTypeName;
    }

    // fn(name, field) for every stored field, the base's first.
    template <class T, class Fn>
    static void VisitFields(T& record, Fn&& fn) {
        std::remove_const_t<T>::ZeltJsonVisit(record, fn);
    }

    template <class Base, class Self, class Fn>
    static void VisitBase(Self& self, Fn& fn) {
        if constexpr (!std::is_same_v<Base, JsonNoBase>) {
            static_assert(kIsRecord<Base>, "the base of a JSON record must declare ZELT_JSON_FIELDS itself");
            static_assert(std::is_base_of_v<Base, std::remove_const_t<Self>>, "the record's base is no base of it");
            using BaseRef = std::conditional_t<std::is_const_v<Self>, const Base&, Base&>;
            Base::ZeltJsonVisit(static_cast<BaseRef>(self), fn);
        }
    }

    template <class T>
    static void Write(Json::Writer& writer, const T& record) {
        if constexpr (requires { record.OnBeforeWrite(); })
            record.OnBeforeWrite();
        else if constexpr (requires(T& mutableRecord) { mutableRecord.OnBeforeWrite(); })
            const_cast<T&>(record).OnBeforeWrite();
        writer.BeginObject();
        T::ZeltJsonVisit(record, [&writer](std::string_view name, const auto& field) {
            writer.PlainKey(name);
            JsonTraits<std::remove_cvref_t<decltype(field)>>::Write(writer, field);
        });
        writer.EndObject();
    }

    template <class T, class J>
    static bool Read(const J& json, T& record, Json::ReadContext& context) {
        if (json.is_null()) return true;
        if (!json.is_object()) return false;
        T::ZeltJsonVisit(record, [&json, &context](std::string_view name, auto& field) {
            auto it = json.find(name);
            if (it != json.end()) context.ReadMember(name, *it, field);
        });
        AfterRead(record);
        return true;
    }

    // The hook a read ends with, for a record made from its defaults where reading them back would
    // give the same values.
    template <class T>
    static void AfterRead(T& record) {
        if constexpr (requires { record.OnAfterRead(); }) record.OnAfterRead();
    }
};

template <class T>
    requires JsonAccess::kIsRecord<T>
struct JsonTraits<T> {
    static std::string TypeName() { return std::string(JsonAccess::TypeName<T>()); }
    static void Write(Json::Writer& writer, const T& value) { JsonAccess::Write(writer, value); }
    template <class J>
    static bool Read(const J& json, T& value, Json::ReadContext& context) {
        return JsonAccess::Read(json, value, context);
    }
};

}  // namespace Zelt::Engine

// ZELT_JSON_FOR_EACH(m, a, b, c) expands to m(a) m(b) m(c); up to 342 arguments.
#define ZELT_JSON_PARENS ()
#define ZELT_JSON_EXPAND(...) ZELT_JSON_EXPAND4(ZELT_JSON_EXPAND4(ZELT_JSON_EXPAND4(ZELT_JSON_EXPAND4(__VA_ARGS__))))
#define ZELT_JSON_EXPAND4(...) ZELT_JSON_EXPAND3(ZELT_JSON_EXPAND3(ZELT_JSON_EXPAND3(ZELT_JSON_EXPAND3(__VA_ARGS__))))
#define ZELT_JSON_EXPAND3(...) ZELT_JSON_EXPAND2(ZELT_JSON_EXPAND2(ZELT_JSON_EXPAND2(ZELT_JSON_EXPAND2(__VA_ARGS__))))
#define ZELT_JSON_EXPAND2(...) ZELT_JSON_EXPAND1(ZELT_JSON_EXPAND1(ZELT_JSON_EXPAND1(ZELT_JSON_EXPAND1(__VA_ARGS__))))
#define ZELT_JSON_EXPAND1(...) __VA_ARGS__
#define ZELT_JSON_FOR_EACH(macro, ...) __VA_OPT__(ZELT_JSON_EXPAND(ZELT_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ZELT_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(ZELT_JSON_FOR_EACH_AGAIN ZELT_JSON_PARENS(macro, __VA_ARGS__))
#define ZELT_JSON_FOR_EACH_AGAIN() ZELT_JSON_FOR_EACH_STEP

#define ZELT_JSON_VISIT_FIELD(field) zeltFn(std::string_view(#field), zeltSelf.field);

#define ZELT_JSON_FIELDS(Type, Base, ...)                                              \
    friend struct ::Zelt::Engine::JsonAccess;                                          \
    using ZeltJsonSelf = Type;                                                         \
    static constexpr std::string_view ZeltJsonTypeName = #Type;                        \
    template <class ZeltSelf, class ZeltFn>                                            \
    static void ZeltJsonVisit(ZeltSelf& zeltSelf, ZeltFn&& zeltFn) {                   \
        static_assert(std::is_same_v<std::remove_const_t<ZeltSelf>, Type>,             \
                      "ZELT_JSON_FIELDS names another type than the class it is in");  \
        ::Zelt::Engine::JsonAccess::VisitBase<Base>(zeltSelf, zeltFn);                 \
        ZELT_JSON_FOR_EACH(ZELT_JSON_VISIT_FIELD, __VA_ARGS__)                         \
    }
