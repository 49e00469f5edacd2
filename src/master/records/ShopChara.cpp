#include "master/records/ShopChara.h"

namespace Zelt::App::Mst::Tables {

ShopCharaTable::Ptr ShopCharaTable::SelectShopKeeper(std::string_view playableCharacterID) const {
    Ptr keeper;
    // Rows come in ID order, so keeping the first of the lowest Priority is the stable choice.
    for (const Ptr& row : All()) {
        if (row->CharacterID() == playableCharacterID) continue;
        if (!keeper || row->Priority() < keeper->Priority()) keeper = row;
    }
    return keeper;
}

}  // namespace Zelt::App::Mst::Tables
