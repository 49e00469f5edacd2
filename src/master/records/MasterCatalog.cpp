/*
 * Assembles the catalogue of declared tables from its parts, derives the schema description from
 * it, and finds a table's name in that description by record type. Both objects are function-local
 * statics, so each is built once, on the first call that needs it.
 */
#include "master/records/MasterCatalog.h"

#include "master/db/MemoryDatabase.h"

namespace Zelt::App::Mst {

namespace Detail {
// Defined in MasterCatalogPart.h and instantiated in MasterCatalogPart<Part>.cpp, one part per file.
template <int Part>
void AddMasterCatalogPart(TableCatalog& catalog);
}  // namespace Detail

const TableCatalog& MasterCatalog() {
    static const TableCatalog catalog = [] {
        TableCatalog c;
        // These calls must cover every part from 0 to kMasterCatalogParts - 1: the table at place
        // 6 comes from part 6 % 4 = 2 and would be absent without that call.
        Detail::AddMasterCatalogPart<0>(c);
        Detail::AddMasterCatalogPart<1>(c);
        Detail::AddMasterCatalogPart<2>(c);
        Detail::AddMasterCatalogPart<3>(c);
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
