#pragma once
// Edits a database without changing it: every edit publishes a new database in which the edited
// table is a new object and every other table is shared with the previous one.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Errors.h"
#include "master/db/KeyCompare.h"
#include "master/db/KeyIndexImpl.h"
#include "master/db/MemoryDatabase.h"

namespace Zelt::App::Mst {

class ImmutableBuilder {
public:
    explicit ImmutableBuilder(std::shared_ptr<const MemoryDatabase> memory) : m_memory(std::move(memory)) {
        if (!m_memory) throw Engine::ArgumentError("ImmutableBuilder needs a database.");
    }

    // The current database itself; the editor stays usable.
    std::shared_ptr<const MemoryDatabase> Build() const { return m_memory; }

    // The table becomes exactly these records, sorted by key (equal keys keep their order).
    template <class TTable>
    void ReplaceAll(const std::vector<std::shared_ptr<const typename TTable::Record>>& data) {
        CheckRecords<TTable>(data);
        Replace<TTable>(data);
    }

    // The records with these keys leave the table; keys without a record are passed over.
    template <class TTable>
    void Remove(const std::vector<typename TTable::PrimaryKey>& keys) {
        static_assert(TTable::kPrimaryKeyUnique, "removal by key needs a unique primary key");
        const auto& current = Current<TTable>();
        std::vector<bool> removed(current.size(), false);
        for (const auto& key : keys) {
            std::size_t i = LowerBound<TTable>(current, key);
            if (i < current.size() && KeyCompare(TTable::PrimaryKeySelector(*current[i]), key) == 0) {
                removed[i] = true;
            }
        }
        std::vector<std::shared_ptr<const typename TTable::Record>> kept;
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (!removed[i]) kept.push_back(current[i]);
        }
        Replace<TTable>(kept);
    }

    // Each record replaces the one with its key or is added. Two records for one existing key fail
    // with DuplicateKeyError and change nothing.
    template <class TTable>
    void Diff(const std::vector<std::shared_ptr<const typename TTable::Record>>& addOrReplaceData) {
        static_assert(TTable::kPrimaryKeyUnique, "merging by key needs a unique primary key");
        CheckRecords<TTable>(addOrReplaceData);
        auto edited = Current<TTable>();
        std::vector<bool> replaced(edited.size(), false);
        std::vector<std::shared_ptr<const typename TTable::Record>> added;
        for (const auto& record : addOrReplaceData) {
            auto key = TTable::PrimaryKeySelector(*record);
            std::size_t i = LowerBound<TTable>(Current<TTable>(), key);
            if (i < edited.size() && KeyCompare(TTable::PrimaryKeySelector(*edited[i]), key) == 0) {
                if (replaced[i]) {
                    throw Engine::DuplicateKeyError("Diff of " + std::string(TTable::Record::kTableName) +
                                                    " gives key " + KeyText(key) + " twice.");
                }
                replaced[i] = true;
                edited[i] = record;
            } else {
                added.push_back(record);
            }
        }
        added.insert(added.end(), edited.begin(), edited.end());
        Replace<TTable>(added);
    }

private:
    template <class TTable>
    const std::vector<std::shared_ptr<const typename TTable::Record>>& Current() const {
        auto table = m_memory->Get<TTable>();
        if (!table)
            throw Engine::InvalidOperationError("The database has no table " +
                                                std::string(TTable::Record::kTableName) + ".");
        return table->Records();
    }

    template <class TTable, class Records, class Key>
    static std::size_t LowerBound(const Records& records, const Key& key) {
        auto it = std::partition_point(records.begin(), records.end(), [&](const auto& r) {
            return KeyCompare(TTable::PrimaryKeySelector(*r), key) < 0;
        });
        return static_cast<std::size_t>(it - records.begin());
    }

    template <class TTable, class Records>
    static void CheckRecords(const Records& records) {
        for (const auto& record : records) {
            if (!record)
                throw Engine::ArgumentError("A null record cannot go into " +
                                            std::string(TTable::Record::kTableName) + ".");
        }
    }

    template <class TTable>
    void Replace(std::vector<std::shared_ptr<const typename TTable::Record>> records) {
        using Ptr = std::shared_ptr<const typename TTable::Record>;
        std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            return KeyCompare(TTable::PrimaryKeySelector(*a), TTable::PrimaryKeySelector(*b)) < 0;
        });
        // Records made from the fields of loaded ones view the loaded bytes: the new table keeps
        // those, and every handle it gives out keeps the table's records and bytes alive.
        struct Anchor {
            std::vector<Ptr> records;
            std::shared_ptr<const void> textStorage;
        };
        auto previous = m_memory->Get<TTable>();
        auto textStorage = previous ? previous->TextStorage() : nullptr;
        auto anchor = std::make_shared<const Anchor>(Anchor{std::move(records), textStorage});
        std::vector<Ptr> anchored;
        anchored.reserve(anchor->records.size());
        for (const Ptr& record : anchor->records) anchored.emplace_back(anchor, record.get());
        MemoryDatabase::Slots slots = m_memory->Tables();
        slots[*TableSlot(TTable::Record::kTableName)] =
            std::make_shared<const TTable>(std::move(anchored), std::move(textStorage));
        m_memory = std::make_shared<const MemoryDatabase>(std::move(slots));
    }

    std::shared_ptr<const MemoryDatabase> m_memory;
};

}  // namespace Zelt::App::Mst
