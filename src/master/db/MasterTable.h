#pragma once
// The generic master table: the record array in primary-key order (kept exactly as given) and one
// sorted copy per secondary key, all searched by halving. Tables are declared with key macros:
//
//   class MapTable final : public MasterTable<MapTable, Map> {
//   public:
//       using MasterTable::MasterTable;
//       ZELT_MST_PRIMARY_KEY(Unique, Order)
//       ZELT_MST_SECONDARY_KEY(Unique, MapID)
//   };
//
// which give FindByOrder, TryFindByOrder, FindClosestByOrder, FindRangeByOrder, SortByMapID, ...
// Composite keys name up to three properties: ZELT_MST_SECONDARY_KEY(Unique, MasterID, Laungage).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/data/MsgPackWriter.h"
#include "master/db/KeyCompare.h"
#include "master/db/MasterRecord.h"
#include "master/db/MetaTable.h"
#include "master/db/RangeView.h"

#if defined(__clang__)
#define ZELT_MST_OUT_OF_LINE [[gnu::noinline]]
#else
#define ZELT_MST_OUT_OF_LINE [[gnu::noipa]]
#endif

namespace Zelt::App::Mst {

// What the database, builder, validation and tools need of any table, whatever its record class.
class ITable {
public:
    virtual ~ITable() = default;
    virtual std::string_view TableName() const = 0;
    virtual std::string_view RecordTypeName() const = 0;
    virtual std::size_t Count() const = 0;
    virtual void ValidateUnique(ValidationReport& report) const = 0;
    virtual MetaTable Describe() const = 0;
    // The plain array of the file: every record in stored order.
    virtual void EncodePlainArray(std::vector<std::uint8_t>& out) const = 0;
    virtual Json ToJson() const = 0;
    // What the texts of the records may view: the bytes a load decoded (null when the records own
    // their texts). Tables made from this one keep it.
    virtual std::shared_ptr<const void> TextStorage() const = 0;
};

class IKeyIndex {
public:
    virtual ~IKeyIndex() = default;
    virtual MetaIndex Describe() const = 0;
    virtual void ValidateUnique(ValidationReport& report, std::string_view recordType) const = 0;
};

// One loaded table: the decoded plain array, which the texts view, and the records by value.
struct FromLoad {};
template <class T>
struct LoadedRecords {
    std::vector<std::uint8_t> bytes;
    std::vector<T> records;
};

template <class T>
class MasterTableData {
public:
    using Ptr = std::shared_ptr<const T>;
    // Records made elsewhere, each owning itself; `textStorage` is kept for texts that view it.
    explicit MasterTableData(std::vector<Ptr> sortedData, std::shared_ptr<const void> textStorage = nullptr)
        : m_textStorage(std::move(textStorage)), m_data(std::move(sortedData)) {}
    // Loaded records: every handle shares the one storage, so no record is allocated on its own.
    MasterTableData(FromLoad, std::shared_ptr<const LoadedRecords<T>> loaded) : m_textStorage(loaded) {
        m_data.reserve(loaded->records.size());
        for (const T& record : loaded->records) m_data.emplace_back(loaded, &record);
    }
    MasterTableData(const MasterTableData&) = delete;
    MasterTableData& operator=(const MasterTableData&) = delete;

    const std::vector<Ptr>& Data() const { return m_data; }
    void RegisterIndex(const IKeyIndex* index) { m_indexes.push_back(index); }
    const std::vector<const IKeyIndex*>& Indexes() const { return m_indexes; }
    const std::shared_ptr<const void>& Storage() const { return m_textStorage; }

private:
    std::shared_ptr<const void> m_textStorage;
    std::vector<Ptr> m_data;
    std::vector<const IKeyIndex*> m_indexes;
};

namespace Detail {
// Sorts `slots` stably by `less(context, a, b)`.
void StableSortSlots(std::vector<std::uint32_t>& slots, const void* context,
                     bool (*less)(const void* context, std::uint32_t a, std::uint32_t b));
}  // namespace Detail

// Stable insertion sort that gives up after `budget` moves (leaving a permutation that keeps equal
// elements in their order, for a stable sort to finish); true when it sorted everything.
template <class Element, class Less>
bool NearlySortedInsertion(std::vector<Element>& items, Less less, std::size_t budget) {
    std::size_t moves = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (!less(items[i], items[i - 1])) continue;
        Element value = std::move(items[i]);
        std::size_t j = i;
        do {
            items[j] = std::move(items[j - 1]);
            --j;
        } while (j > 0 && less(value, items[j - 1]) && ++moves <= budget);
        items[j] = std::move(value);
        if (moves > budget) return false;
    }
    return true;
}

// One key: the table's array itself for the primary key, or the array through a sorted order of
// positions for a secondary key.
template <class T, class K>
class KeyIndex final : public IKeyIndex {
public:
    using Ptr = std::shared_ptr<const T>;
    using KeyOf = K (*)(const T&);

    // The bodies of the constructor and the two virtual functions are in KeyIndexImpl.h, which only
    // the files that make tables include: each table names this constructor in a default member
    // initialiser, and defining it here would compile every key's sort in every file that includes
    // a table's header. Kept whole (never inlined nor cloned), so each file that makes a table
    // leaves a copy for the linker: the catalogue's files make every declared table.
    ZELT_MST_OUT_OF_LINE KeyIndex(MasterTableData<T>& owner, bool primary, bool unique, const char* name,
                                  std::vector<std::string> properties, KeyOf keyOf);
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    // First position whose key is not below `key`.
    std::ptrdiff_t LowerBound(const K& key) const {
        std::ptrdiff_t lo = 0, hi = Size();
        while (lo < hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (KeyCompare(KeyAt(mid), key) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }
    // First position whose key is above `key`.
    std::ptrdiff_t UpperBound(const K& key) const { return UpperBoundIn(key, 0, Size()); }
    // The same within [lo, hi), which must hold the answer.
    std::ptrdiff_t UpperBoundIn(const K& key, std::ptrdiff_t lo, std::ptrdiff_t hi) const {
        while (lo < hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (KeyCompare(key, KeyAt(mid)) < 0) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    // UpperBound(key) for a `from` with no key above `key` before it. Runs of one key are short, so
    // the end is galloped to from `from` instead of searched for over the whole table.
    std::ptrdiff_t UpperBoundFrom(const K& key, std::ptrdiff_t from) const {
        std::ptrdiff_t lo = from, hi = Size();
        for (std::ptrdiff_t step = 1; lo < hi; step *= 2) {
            const std::ptrdiff_t probe = lo + step - 1 < hi ? lo + step - 1 : hi - 1;
            if (KeyCompare(key, KeyAt(probe)) < 0) {
                hi = probe;
                break;
            }
            lo = probe + 1;
        }
        return UpperBoundIn(key, lo, hi);
    }

    const Ptr& FindUnique(const K& key) const {
        if constexpr (kHashed) {
            const std::ptrdiff_t i = FirstOf(key);
            return i < 0 ? None() : At(i);
        } else {
            std::ptrdiff_t i = LowerBound(key);
            if (i < Size() && KeyCompare(KeyAt(i), key) == 0) return At(i);
            return None();
        }
    }
    RangeView<T> FindMany(const K& key) const {
        std::ptrdiff_t first = -1;
        if constexpr (kHashed) first = FirstOf(key);
        if (first < 0) first = LowerBound(key);
        return View(first, UpperBoundFrom(key, first) - 1, true);
    }
    // The exact record, else the nearest below (selectLower) or above; -1 when none.
    std::ptrdiff_t ClosestPosition(const K& key, bool selectLower) const {
        std::ptrdiff_t i = LowerBound(key);
        if (i < Size() && KeyCompare(KeyAt(i), key) == 0) return i;
        std::ptrdiff_t j = selectLower ? i - 1 : i;
        return (j >= 0 && j < Size()) ? j : -1;
    }
    const Ptr& FindClosestUnique(const K& key, bool selectLower) const {
        std::ptrdiff_t i = ClosestPosition(key, selectLower);
        return i < 0 ? None() : At(i);
    }
    RangeView<T> FindClosestMany(const K& key, bool selectLower) const {
        std::ptrdiff_t i = ClosestPosition(key, selectLower);
        if (i < 0) return View(0, -1, true);
        return FindMany(KeyAt(i));
    }
    RangeView<T> FindRange(const K& min, const K& max, bool ascendant) const {
        return View(LowerBound(min), UpperBound(max) - 1, ascendant);
    }
    RangeView<T> All() const { return View(0, Size() - 1, true); }

    MetaIndex Describe() const override;
    void ValidateUnique(ValidationReport& report, std::string_view recordType) const override;

private:
    static const Ptr& None() {
        static const Ptr none;
        return none;
    }
    std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(m_data->size()); }
    const Ptr& At(std::ptrdiff_t i) const {
        auto position = static_cast<std::size_t>(i);
        return (*m_data)[m_primary ? position : Order()[position]];
    }
    // A secondary key's order is sorted on its first use: most keys of a loaded master are never
    // asked (the glossary's alone is a quarter of the load). The table never changes; like the hashed
    // positions below, the order is filled in by the first reader.
    const std::uint32_t* Order() const {
        if (!m_ordered) (this->*m_sortKeys)();
        return m_order.data();
    }
    // Defined beside the constructor, which takes its address (so that it is compiled where the
    // constructor is).
    void SortKeys() const;
    K KeyAt(std::ptrdiff_t i) const { return m_keyOf(*At(i)); }
    RangeView<T> View(std::ptrdiff_t left, std::ptrdiff_t right, bool ascendant) const {
        return RangeView<T>(m_data, m_primary ? nullptr : Order(), left, right, ascendant);
    }

    // Text keys are found by hash: battles look rows up by ID all the time. Each key's first
    // position in key order (what LowerBound finds for it), built on the first lookup; the table
    // never changes, and its index goes with it. An array given out of order keeps the search.
    static constexpr bool kHashed = std::is_same_v<K, MstString>;
    struct NoPositions {};
    using Positions = std::conditional_t<kHashed, std::unordered_map<MstString, std::uint32_t>, NoPositions>;
    enum class PositionsState : std::uint8_t { Unbuilt, Built, Unsorted };
    std::ptrdiff_t FirstOf(const K& key) const
        requires kHashed
    {
        if (m_positionsState == PositionsState::Unbuilt) BuildPositions();
        if (m_positionsState != PositionsState::Built) {
            const std::ptrdiff_t i = LowerBound(key);
            return i < Size() && KeyCompare(KeyAt(i), key) == 0 ? i : -1;
        }
        const auto found = m_positions.find(key);
        return found == m_positions.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    }
    void BuildPositions() const
        requires kHashed
    {
        for (std::ptrdiff_t i = 1; i < Size(); ++i) {
            if (KeyCompare(KeyAt(i - 1), KeyAt(i)) > 0) {
                m_positionsState = PositionsState::Unsorted;
                return;
            }
        }
        m_positions.reserve(static_cast<std::size_t>(Size()));
        for (std::ptrdiff_t i = 0; i < Size(); ++i) m_positions.emplace(KeyAt(i), static_cast<std::uint32_t>(i));
        m_positionsState = PositionsState::Built;
    }

    bool m_primary;
    bool m_unique;
    mutable PositionsState m_positionsState = PositionsState::Unbuilt;
    mutable Positions m_positions;
    std::string m_name;
    std::vector<std::string> m_properties;
    KeyOf m_keyOf;
    const std::vector<Ptr>* m_data = nullptr;
    mutable bool m_ordered = false;
    void (KeyIndex::*m_sortKeys)() const = nullptr;
    mutable std::vector<std::uint32_t> m_order;  // secondary keys: positions in m_data, in key order
};

// CRTP base of every table class.
template <class TTable, class T>
class MasterTable : public ITable, protected MasterTableData<T> {
public:
    using Record = T;
    using Ptr = std::shared_ptr<const T>;

    explicit MasterTable(std::vector<Ptr> sortedData, std::shared_ptr<const void> textStorage = nullptr)
        : MasterTableData<T>(std::move(sortedData), std::move(textStorage)) {}
    MasterTable(FromLoad, std::shared_ptr<const LoadedRecords<T>> loaded)
        : MasterTableData<T>(FromLoad{}, std::move(loaded)) {}

    std::string_view TableName() const override { return T::kTableName; }
    std::string_view RecordTypeName() const override { return T::kTypeName; }
    std::size_t Count() const override { return this->Data().size(); }
    RangeView<T> All() const {
        return RangeView<T>(&this->Data(), nullptr, 0, static_cast<std::ptrdiff_t>(this->Data().size()) - 1, true);
    }
    const std::vector<Ptr>& Records() const { return this->Data(); }
    std::shared_ptr<const void> TextStorage() const override { return this->Storage(); }

    void ValidateUnique(ValidationReport& report) const override {
        for (const IKeyIndex* index : this->Indexes()) index->ValidateUnique(report, T::kTypeName);
    }

    MetaTable Describe() const override {
        MetaTable meta;
        meta.recordType = std::string(T::kTypeName);
        meta.tableType = "Zelt::App::Mst::Tables::" + std::string(T::kTableName) + "Table";
        meta.tableName = std::string(T::kTableName);
        meta.properties = RecordProperties<T>();
        for (const IKeyIndex* index : this->Indexes()) meta.indexes.push_back(index->Describe());
        return meta;
    }
    static MetaTable CreateMetaTable() { return TTable(std::vector<Ptr>{}).Describe(); }

    void EncodePlainArray(std::vector<std::uint8_t>& out) const override { EncodeRecords(out, this->Data()); }
    static void EncodeRecords(std::vector<std::uint8_t>& out, const std::vector<Ptr>& records) {
        Engine::MsgPack::Writer writer(out);
        writer.WriteArrayHeader(static_cast<std::uint32_t>(records.size()));
        for (const Ptr& record : records) {
            if (record) {
                SerializeRecord(writer, *record);
            } else {
                writer.WriteNil();
            }
        }
    }

    // Instantiated with the table's virtual functions, wherever a table is made: that file needs
    // nlohmann/json.hpp.
    typename DeferredJson<T>::type ToJson() const override {
        using J = typename DeferredJson<T>::type;
        J array = J::array();
        for (const Ptr& record : this->Data()) array.push_back(RecordToJson<T, J>(*record));
        return array;
    }
};

}  // namespace Zelt::App::Mst

// ---- key declaration macros ------------------------------------------------------------------

#define ZELT_MST_DETAIL_CAT_I(a, b) a##b
#define ZELT_MST_DETAIL_CAT(a, b) ZELT_MST_DETAIL_CAT_I(a, b)
#define ZELT_MST_DETAIL_NARGS_I(a, b, c, n, ...) n
#define ZELT_MST_DETAIL_NARGS(...) ZELT_MST_DETAIL_NARGS_I(__VA_ARGS__, 3, 2, 1, 0)
#define ZELT_MST_DETAIL_BY_COUNT(prefix, ...) \
    ZELT_MST_DETAIL_CAT(prefix, ZELT_MST_DETAIL_NARGS(__VA_ARGS__))(__VA_ARGS__)

#define ZELT_MST_DETAIL_JOIN1(a) a
#define ZELT_MST_DETAIL_JOIN2(a, b) a##And##b
#define ZELT_MST_DETAIL_JOIN3(a, b, c) a##And##b##And##c
#define ZELT_MST_DETAIL_FT(a) std::decay_t<decltype(std::declval<const Record&>().a())>
#define ZELT_MST_DETAIL_TYPE1(a) ZELT_MST_DETAIL_FT(a)
#define ZELT_MST_DETAIL_TYPE2(a, b) std::tuple<ZELT_MST_DETAIL_FT(a), ZELT_MST_DETAIL_FT(b)>
#define ZELT_MST_DETAIL_TYPE3(a, b, c) \
    std::tuple<ZELT_MST_DETAIL_FT(a), ZELT_MST_DETAIL_FT(b), ZELT_MST_DETAIL_FT(c)>
#define ZELT_MST_DETAIL_ARGS1(a) r.a()
#define ZELT_MST_DETAIL_ARGS2(a, b) r.a(), r.b()
#define ZELT_MST_DETAIL_ARGS3(a, b, c) r.a(), r.b(), r.c()
#define ZELT_MST_DETAIL_NAME1(a) #a
#define ZELT_MST_DETAIL_NAME2(a, b) "(" #a ", " #b ")"
#define ZELT_MST_DETAIL_NAME3(a, b, c) "(" #a ", " #b ", " #c ")"
#define ZELT_MST_DETAIL_PROPS1(a) #a
#define ZELT_MST_DETAIL_PROPS2(a, b) #a, #b
#define ZELT_MST_DETAIL_PROPS3(a, b, c) #a, #b, #c
#define ZELT_MST_DETAIL_UNIQUE_Unique true
#define ZELT_MST_DETAIL_UNIQUE_NonUnique false

#define ZELT_MST_DETAIL_LOOKUPS_Unique(N)                                                \
    const Ptr& FindBy##N(const N##Key& key) const { return m_index##N.FindUnique(key); } \
    bool TryFindBy##N(const N##Key& key, Ptr& out) const {                               \
        out = m_index##N.FindUnique(key);                                                \
        return out != nullptr;                                                           \
    }                                                                                    \
    const Ptr& FindClosestBy##N(const N##Key& key, bool selectLower = true) const {      \
        return m_index##N.FindClosestUnique(key, selectLower);                           \
    }

#define ZELT_MST_DETAIL_LOOKUPS_NonUnique(N)                                                                 \
    ::Zelt::App::Mst::RangeView<Record> FindBy##N(const N##Key& key) const {                                 \
        return m_index##N.FindMany(key);                                                                     \
    }                                                                                                        \
    ::Zelt::App::Mst::RangeView<Record> FindClosestBy##N(const N##Key& key, bool selectLower = true) const { \
        return m_index##N.FindClosestMany(key, selectLower);                                                 \
    }

#define ZELT_MST_DETAIL_KEY(primary, uniq, N, ...)                                       \
public:                                                                                  \
    using N##Key = ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_TYPE, __VA_ARGS__);          \
    static N##Key KeyOf##N(const Record& r) {                                            \
        return N##Key{ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_ARGS, __VA_ARGS__)};      \
    }                                                                                    \
                                                                                         \
private:                                                                                 \
    ::Zelt::App::Mst::KeyIndex<Record, N##Key> m_index##N{                               \
        *this,                                                                           \
        primary,                                                                         \
        ZELT_MST_DETAIL_UNIQUE_##uniq,                                                   \
        ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_NAME, __VA_ARGS__),                     \
        {ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_PROPS, __VA_ARGS__)},                  \
        &KeyOf##N};                                                                      \
                                                                                         \
public:                                                                                  \
    ZELT_MST_DETAIL_LOOKUPS_##uniq(N)::Zelt::App::Mst::RangeView<Record> FindRangeBy##N( \
        const N##Key& min, const N##Key& max, bool ascendant = true) const {             \
        return m_index##N.FindRange(min, max, ascendant);                                \
    }

#define ZELT_MST_PRIMARY_KEY(uniq, ...) \
    ZELT_MST_DETAIL_PRIMARY(uniq, ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_JOIN, __VA_ARGS__), __VA_ARGS__)
#define ZELT_MST_DETAIL_PRIMARY(uniq, N, ...) ZELT_MST_DETAIL_PRIMARY_I(uniq, N, __VA_ARGS__)
#define ZELT_MST_DETAIL_PRIMARY_I(uniq, N, ...)                              \
    ZELT_MST_DETAIL_KEY(true, uniq, N, __VA_ARGS__)                          \
    using PrimaryKey = N##Key;                                               \
    static constexpr bool kPrimaryKeyUnique = ZELT_MST_DETAIL_UNIQUE_##uniq; \
    static constexpr const char* kPrimaryKeyName =                           \
        ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_NAME, __VA_ARGS__);         \
    static PrimaryKey PrimaryKeySelector(const Record& r) { return KeyOf##N(r); }

#define ZELT_MST_SECONDARY_KEY(uniq, ...) \
    ZELT_MST_DETAIL_SECONDARY(uniq, ZELT_MST_DETAIL_BY_COUNT(ZELT_MST_DETAIL_JOIN, __VA_ARGS__), __VA_ARGS__)
#define ZELT_MST_DETAIL_SECONDARY(uniq, N, ...) ZELT_MST_DETAIL_SECONDARY_I(uniq, N, __VA_ARGS__)
#define ZELT_MST_DETAIL_SECONDARY_I(uniq, N, ...)    \
    ZELT_MST_DETAIL_KEY(false, uniq, N, __VA_ARGS__) \
    ::Zelt::App::Mst::RangeView<Record> SortBy##N() const { return m_index##N.All(); }
