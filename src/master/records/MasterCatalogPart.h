#pragma once
// The catalogue is compiled in parts: one file would make every table's decoder, JSON reader and
// indexes at once, the longest and largest compile of the build. Part p makes the descriptors of
// the declared tables whose place in the list is p modulo kMasterCatalogParts; each
// MasterCatalogPart<p>.cpp instantiates one part.

#include "master/db/TableCatalog.h"
#include "master/db/TableDescriptorOf.h"
#include "master/records/DeclaredTables.h"

namespace Zelt::App::Mst::Detail {

inline constexpr int kMasterCatalogParts = 4;

// Each declared table's place in the list.
enum class DeclaredTablePlace : int {
#define ZELT_MST_DETAIL_PLACE(name) name,
    ZELT_MST_DECLARED_TABLES(ZELT_MST_DETAIL_PLACE)
#undef ZELT_MST_DETAIL_PLACE
};

template <class TTable, bool kInPart>
void AddIfInPart(TableCatalog& catalog) {
    if constexpr (kInPart) catalog.Add(TableDescriptorOf<TTable>());
}

template <int Part>
void AddMasterCatalogPart(TableCatalog& catalog) {
#define ZELT_MST_DETAIL_ADD(name)    \
    AddIfInPart<Tables::name##Table, \
                static_cast<int>(DeclaredTablePlace::name) % kMasterCatalogParts == Part>(catalog);
    ZELT_MST_DECLARED_TABLES(ZELT_MST_DETAIL_ADD)
#undef ZELT_MST_DETAIL_ADD
}

}  // namespace Zelt::App::Mst::Detail
