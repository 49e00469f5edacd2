#pragma once
// The catalogue of every declared table and the schema description built from it.

#include "master/db/MetaTable.h"
#include "master/db/TableCatalog.h"

namespace Zelt::App::Mst {

const TableCatalog& MasterCatalog();
// Built on the first call and the same object afterwards; needs no loaded data.
const MetaDatabase& GetMetaDatabase();
// The table name of a record class given by its full name, or none.
std::optional<std::string_view> FindTableName(std::string_view recordTypeName);

}  // namespace Zelt::App::Mst
