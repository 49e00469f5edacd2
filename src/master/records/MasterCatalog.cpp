#include "master/records/MasterCatalog.h"

#include "master/db/MemoryDatabase.h"
#include "master/db/TableDescriptorOf.h"
#include "master/records/DeclaredTables.h"

namespace Zelt::App::Mst {

const TableCatalog& MasterCatalog() {
    static const TableCatalog catalog = [] {
        TableCatalog c;
#define ZELT_MST_DETAIL_ADD(name) c.Add(TableDescriptorOf<Tables::name##Table>());
        ZELT_MST_DECLARED_TABLES(ZELT_MST_DETAIL_ADD)
#undef ZELT_MST_DETAIL_ADD
        return c;
    }();
    return catalog;
}

const MetaDatabase& GetMetaDatabase() {
    static const MetaDatabase meta = MemoryDatabase::BuildMetaDatabase(MasterCatalog());
    return meta;
}

std::optional<std::string_view> FindTableName(std::string_view recordTypeName) {
    for (const auto& table : GetMetaDatabase().Tables()) {
        if (table.recordType == recordTypeName) return std::string_view(table.tableName);
    }
    return std::nullopt;
}

}  // namespace Zelt::App::Mst
