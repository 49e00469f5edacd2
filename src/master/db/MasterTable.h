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
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/data/MsgPackWriter.h"
#include "master/db/KeyCompare.h"
#include "master/db/MasterRecord.h"
#include "master/db/MetaTable.h"
#include "master/db/RangeView.h"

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
};

class IKeyIndex {
public:
    virtual ~IKeyIndex() = default;
    virtual MetaIndex Describe() const = 0;
    virtual void ValidateUnique(ValidationReport& report, std::string_view recordType) const = 0;
};

template <class T>
class MasterTableData {
public:
    using Ptr = std::shared_ptr<const T>;
    explicit MasterTableData(std::vector<Ptr> sortedData) : m_data(std::move(sortedData)) {}
    MasterTableData(const MasterTableData&) = delete;
    MasterTableData& operator=(const MasterTableData&) = delete;

    const std::vector<Ptr>& Data() const { return m_data; }
    void RegisterIndex(const IKeyIndex* index) { m_indexes.push_back(index); }
    const std::vector<const IKeyIndex*>& Indexes() const { return m_indexes; }

private:
    std::vector<Ptr> m_data;
    std::vector<const IKeyIndex*> m_indexes;
};

// One key: the table's array itself for the primary key, or a sorted copy.
template <class T, class K>
class KeyIndex final : public IKeyIndex {
public:
    using Ptr = std::shared_ptr<const T>;
    using KeyOf = K (*)(const T&);

    KeyIndex(MasterTableData<T>& owner, bool primary, bool unique, const char* name,
             std::vector<std::string> properties, KeyOf keyOf)
        : m_primary(primary),
          m_unique(unique),
          m_name(name),
          m_properties(std::move(properties)),
          m_keyOf(keyOf) {
        if (primary) {
            m_sorted = &owner.Data();
        } else {
            // Sort the keys once taken out, not the records: each comparison then stays in one
            // contiguous array instead of chasing two records across the heap.
            const auto& data = owner.Data();
            std::vector<std::pair<K, std::size_t>> keyed;
            keyed.reserve(data.size());
            for (std::size_t i = 0; i < data.size(); ++i) keyed.emplace_back(keyOf(*data[i]), i);
            auto less = [](const auto& a, const auto& b) { return KeyCompare(a.first, b.first) < 0; };
            if (!std::is_sorted(keyed.begin(), keyed.end(), less)) {
                std::stable_sort(keyed.begin(), keyed.end(), less);
            }
            m_copy.reserve(data.size());
            for (const auto& entry : keyed) m_copy.push_back(data[entry.second]);
            m_sorted = &m_copy;
        }
        owner.RegisterIndex(this);
    }
    KeyIndex(const KeyIndex&) = delete;
    KeyIndex& operator=(const KeyIndex&) = delete;

    const std::vector<Ptr>& Sorted() const { return *m_sorted; }

    // First position whose key is not below `key`.
    std::ptrdiff_t LowerBound(const K& key) const {
        std::ptrdiff_t lo = 0, hi = static_cast<std::ptrdiff_t>(m_sorted->size());
        while (lo < hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (KeyCompare(m_keyOf(*(*m_sorted)[static_cast<std::size_t>(mid)]), key) < 0) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo;
    }
    // First position whose key is above `key`.
    std::ptrdiff_t UpperBound(const K& key) const {
        std::ptrdiff_t lo = 0, hi = static_cast<std::ptrdiff_t>(m_sorted->size());
        while (lo < hi) {
            std::ptrdiff_t mid = lo + (hi - lo) / 2;
            if (KeyCompare(key, m_keyOf(*(*m_sorted)[static_cast<std::size_t>(mid)])) < 0) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }

    const Ptr& FindUnique(const K& key) const {
        std::ptrdiff_t i = LowerBound(key);
        if (i < Size() && KeyCompare(KeyAt(i), key) == 0) return At(i);
        return None();
    }
    RangeView<T> FindMany(const K& key) const {
        return RangeView<T>(m_sorted, LowerBound(key), UpperBound(key) - 1, true);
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
        if (i < 0) return RangeView<T>(m_sorted, 0, -1, true);
        return FindMany(KeyAt(i));
    }
    RangeView<T> FindRange(const K& min, const K& max, bool ascendant) const {
        return RangeView<T>(m_sorted, LowerBound(min), UpperBound(max) - 1, ascendant);
    }
    RangeView<T> All() const {
        return RangeView<T>(m_sorted, 0, static_cast<std::ptrdiff_t>(m_sorted->size()) - 1, true);
    }

    MetaIndex Describe() const override {
        return {m_properties, m_primary, m_unique, KeyHasText<K>::value ? "Ordinal" : "Default"};
    }

    void ValidateUnique(ValidationReport& report, std::string_view recordType) const override {
        if (!m_unique) return;
        // A set of the keys seen, so repeats are found even where the stored order is broken.
        std::set<K, KeyLess> seen;
        for (const Ptr& record : *m_sorted) {
            K key = m_keyOf(*record);
            if (!seen.insert(key).second) {
                report.Add(std::string(recordType), "Unique failed: " + m_name + ", value = " + KeyText(key),
                           record);
            }
        }
    }

private:
    static const Ptr& None() {
        static const Ptr none;
        return none;
    }
    std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(m_sorted->size()); }
    const Ptr& At(std::ptrdiff_t i) const { return (*m_sorted)[static_cast<std::size_t>(i)]; }
    K KeyAt(std::ptrdiff_t i) const { return m_keyOf(*At(i)); }

    bool m_primary;
    bool m_unique;
    std::string m_name;
    std::vector<std::string> m_properties;
    KeyOf m_keyOf;
    const std::vector<Ptr>* m_sorted = nullptr;
    std::vector<Ptr> m_copy;
};

// CRTP base of every table class.
template <class TTable, class T>
class MasterTable : public ITable, protected MasterTableData<T> {
public:
    using Record = T;
    using Ptr = std::shared_ptr<const T>;

    explicit MasterTable(std::vector<Ptr> sortedData) : MasterTableData<T>(std::move(sortedData)) {}

    std::string_view TableName() const override { return T::kTableName; }
    std::string_view RecordTypeName() const override { return T::kTypeName; }
    std::size_t Count() const override { return this->Data().size(); }
    RangeView<T> All() const {
        return RangeView<T>(&this->Data(), 0, static_cast<std::ptrdiff_t>(this->Data().size()) - 1, true);
    }
    const std::vector<Ptr>& Records() const { return this->Data(); }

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

    Json ToJson() const override {
        Json array = Json::array();
        for (const Ptr& record : this->Data()) array.push_back(RecordToJson(*record));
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
