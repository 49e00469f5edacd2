/*
 * Instantiates part 2 of the catalogue: the declared tables at places 2, 6, 10 and so on.
 */
#include "master/records/MasterCatalogPart.h"

namespace Zelt::App::Mst::Detail {

template void AddMasterCatalogPart<2>(TableCatalog& catalog);

}  // namespace Zelt::App::Mst::Detail
