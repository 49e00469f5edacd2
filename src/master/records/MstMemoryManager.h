#pragma once
// The process-wide master database: loaded once at start-up, then read through one accessor per
// table. Each load publishes a whole new database; tables and records taken from an earlier one
// stay valid for as long as someone holds them.

#include <memory>
#include <string_view>

#include "engine/task/Task.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/DeclaredTables.h"
#include "master/records/MasterDataSource.h"

namespace Zelt::App::Mst {

class MstMemoryManager {
public:
    static constexpr std::string_view k_masterdataFileAddress = "Master/masterdata.bytes";

    MstMemoryManager() = default;
    static MstMemoryManager& Instance();

    void SetDataSource(std::shared_ptr<IMasterDataSource> source) { m_source = std::move(source); }

    // Loads the file and replaces the database only once it is built completely; any failure ends
    // the task with the error and leaves the database as it was. Logs nothing.
    Engine::Task<> SetupTask();

    bool IsDatabaseAvailable() const { return m_db != nullptr; }
    // The current database (null before the first load).
    std::shared_ptr<const MemoryDatabase> DB() const { return m_db; }
    // Builds and publishes a database from bytes (what SetupTask does after loading them).
    void CreateMemoryDatabase(std::span<const std::uint8_t> bytes);
    void SetDatabase(std::shared_ptr<const MemoryDatabase> db) { m_db = std::move(db); }

#define ZELT_MST_DETAIL_ACCESSOR(name) static std::shared_ptr<const Tables::name##Table> name();
    ZELT_MST_DECLARED_TABLES(ZELT_MST_DETAIL_ACCESSOR)
#undef ZELT_MST_DETAIL_ACCESSOR
    // The current database's table without taking a reference, null before the first load: valid
    // until the next load, for a caller that holds the table (or compares it with one it holds).
    template <class TTable>
    static const TTable* Peek() {
        const auto& db = Instance().m_db;
        return db ? db->Peek<TTable>() : nullptr;
    }

private:
    static const MemoryDatabase& Loaded();

    std::shared_ptr<IMasterDataSource> m_source;
    std::shared_ptr<const MemoryDatabase> m_db;
};

}  // namespace Zelt::App::Mst
