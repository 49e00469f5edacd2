/*
 * Holds the current master database and publishes a new one by replacing a shared pointer.
 * SetupTask needs a data source set beforehand; it loads the bytes, builds the database and checks
 * it before publishing. CreateMemoryDatabase publishes straight after building, without
 * CheckRunRecords. The table accessors go through Loaded, which throws until a database is there.
 */
#include "master/records/MstMemoryManager.h"
#include "master/records/RunRecordCheck.h"

#include "engine/runtime/Errors.h"
#include "master/records/MasterCatalog.h"

namespace Zelt::App::Mst {

MstMemoryManager& MstMemoryManager::Instance() {
    // On the heap, so no destructor runs at exit and other statics can still reach it while they
    // are destroyed.
    static MstMemoryManager* instance = new MstMemoryManager();  // never released
    return *instance;
}

Engine::Task<> MstMemoryManager::SetupTask() {
    if (!m_source) throw Engine::InvalidOperationError("MstMemoryManager has no master data source.");
    auto source = m_source;  // the source may be replaced while the load waits
    std::vector<std::uint8_t> bytes = co_await source->LoadAsync(k_masterdataFileAddress);
    auto db = MemoryDatabase::FromBytes(bytes, MasterCatalog(), 1);
    // Refused here rather than at the map node that would break on it.
    auto problems = CheckRunRecords(*db);
    // Gathers the problems into one error, a line each, so that they can be mended together. The
    // throw comes before m_db is touched.
    if (!problems.empty()) {
        std::string message = "The master data cannot run:";
        for (const auto& problem : problems) message += "\n  " + problem;
        throw Engine::InvalidOperationError(message);
    }
    m_db = std::move(db);
}

void MstMemoryManager::CreateMemoryDatabase(std::span<const std::uint8_t> bytes) {
    m_db = MemoryDatabase::FromBytes(bytes, MasterCatalog(), 1);
}

// The reference carries no share of ownership, so use it at once, as the accessors do to get their
// shared table pointer.
const MemoryDatabase& MstMemoryManager::Loaded() {
    const auto& db = Instance().m_db;
    if (!db) throw Engine::InvalidOperationError("The master database is not loaded yet.");
    return *db;
}

#define ZELT_MST_DETAIL_ACCESSOR(name)                                    \
    std::shared_ptr<const Tables::name##Table> MstMemoryManager::name() { \
        return Loaded().Get<Tables::name##Table>();                       \
    }
ZELT_MST_DECLARED_TABLES(ZELT_MST_DETAIL_ACCESSOR)
#undef ZELT_MST_DETAIL_ACCESSOR

}  // namespace Zelt::App::Mst
