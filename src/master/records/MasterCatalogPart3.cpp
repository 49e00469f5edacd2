/*
 * Instantiates part 3 of the catalogue: the declared tables at places 3, 7, 11 and so on.
 */
#include "master/records/MasterCatalogPart.h"

namespace Zelt::App::Mst::Detail {

template void AddMasterCatalogPart<3>(TableCatalog& catalog);

}  // namespace Zelt::App::Mst::Detail
