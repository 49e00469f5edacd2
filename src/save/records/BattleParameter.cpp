/*
 * Finds the master row of a drawn shop product, and brings a battle carry-over record back into
 * range after it has been read.
 */
#include "save/records/BattleParameter.h"

#include <climits>

#include "master/records/MstMemoryManager.h"
#include "save/records/LoadRepair.h"

namespace Zelt::App::Save::Parameter {

std::shared_ptr<const Mst::Class::ShopProduct> DrawnShopData::DrawnProductData::GetShopProduct() const {
    auto& manager = Mst::MstMemoryManager::Instance();
    if (!manager.IsDatabaseAvailable()) return nullptr;
    auto table = Mst::MstMemoryManager::ShopProduct();
    if (!table) return nullptr;
    Mst::Tables::ShopProductTable::Ptr product;
    return table->TryFindByID(Mst::MstString::Borrow(m_productID), product) ? product : nullptr;
}

void BattleParameter::OnAfterRead() {
    // With INT_MAX as the upper bound only the lower one has an effect: a stored -3 becomes 0, a 7
    // stays.
    m_energy = LoadRepair::Clamp(k_saveKey, "m_energy", m_energy, 0, INT_MAX);
    m_enemyHp1Count = LoadRepair::Clamp(k_saveKey, "m_enemyHp1Count", m_enemyHp1Count, 0, INT_MAX);
    // A lower bound alone: the rate has no upper limit here, just as in its setter.
    m_revivalHpRate = LoadRepair::Floor(k_saveKey, "m_revivalHpRate", m_revivalHpRate, 0.0f);
    m_bonusEnergy = LoadRepair::Clamp(k_saveKey, "m_bonusEnergy", m_bonusEnergy, 0, INT_MAX);
}

}  // namespace Zelt::App::Save::Parameter
