#pragma once
// A value derived from the master database loaded now, made again when another one is loaded (a
// reload, a test's tables). Derived tables are master data as the rows are: the same for every run
// and session and never changed once made.

#include <memory>

#include "master/db/MemoryDatabase.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Mst {

template <class Value>
class PerDatabase {
public:
    // The value for the database loaded now, null without one; make(database, value) fills a fresh
    // value the first time a database is met.
    template <class Make>
    Value* For(Make make) {
        auto db = MstMemoryManager::Instance().DB();
        if (!db) return nullptr;
        // The database is watched, not held: a later one at the same address is told apart by the
        // old one's expiry.
        if (db.get() != m_linked || m_db.expired()) {
            m_value = Value();
            m_db = db;
            m_linked = db.get();
            make(*db, m_value);
        }
        return &m_value;
    }

private:
    std::weak_ptr<const MemoryDatabase> m_db;
    const MemoryDatabase* m_linked = nullptr;
    Value m_value{};
};

}  // namespace Zelt::App::Mst
