#include "save/records/BattleParameter.h"

#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Save::Parameter {

std::shared_ptr<const Mst::Class::ShopProduct> DrawnShopData::DrawnProductData::GetShopProduct() const {
    auto& manager = Mst::MstMemoryManager::Instance();
    if (!manager.IsDatabaseAvailable()) return nullptr;
    auto table = Mst::MstMemoryManager::ShopProduct();
    if (!table) return nullptr;
    Mst::Tables::ShopProductTable::Ptr product;
    return table->TryFindByID(Mst::MstString::Borrow(m_productID), product) ? product : nullptr;
}

}  // namespace Zelt::App::Save::Parameter
