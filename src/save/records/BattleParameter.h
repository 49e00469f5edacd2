/*
 * Keeps its records as plain fields behind getters and setters, with master rows referred to by ID
 * strings rather than held. The reward pack and the shop stock are nested value types that store
 * what they are given. The battle slot keeps its numbers at zero or above along two paths: its
 * setters during play, and OnAfterRead after a load, because reading fills the fields without
 * going through the setters.
 */
#pragma once
// Drawn rewards and shop stock (carried in scene arguments) and the run's battle carry-over slot.

#include <memory>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "master/records/ShopProduct.h"
#include "save/store/ISaveData.h"

namespace Zelt::App::Save::Parameter {

class DrawnRewardPackData {
public:
    // One reward of a pack, described by IDs alone; the sub reward IDs belong to this reward and
    // not to the pack.
    class DrawnReward {
    public:
        DrawnReward() = default;
        const std::string& DrawRewardPrimaryID() const { return m_drawRewardPrimaryID; }
        void SetDrawRewardPrimaryID(std::string id) { m_drawRewardPrimaryID = std::move(id); }
        const std::string& DrawRewardMasterID() const { return m_drawRewardMasterID; }
        void SetDrawRewardMasterID(std::string id) { m_drawRewardMasterID = std::move(id); }
        const std::vector<std::string>& SubRewardPrimaryIDs() const { return m_subRewardPrimaryIDs; }
        void SetSubRewardPrimaryIDs(std::vector<std::string> ids) { m_subRewardPrimaryIDs = std::move(ids); }
        // The primary ID alone decides: a default-constructed reward is not valid, and neither is
        // one that has just a master ID or sub rewards.
        bool IsValid() const { return !m_drawRewardPrimaryID.empty(); }

        // The members that are written and read. One left out of this list would come back with
        // its default value, so a new member that must be kept has to be added here too.
        ZELT_JSON_FIELDS(DrawnReward, ZELT_NO_BASE, m_drawRewardPrimaryID, m_drawRewardMasterID, m_subRewardPrimaryIDs)
    private:
        std::string m_drawRewardPrimaryID;
        std::string m_drawRewardMasterID;
        std::vector<std::string> m_subRewardPrimaryIDs;
    };

    DrawnRewardPackData() = default;
    int DropMoney() const { return m_dropMoney; }
    void SetDropMoney(int value) { m_dropMoney = value; }
    const std::vector<DrawnReward>& DrawnRewards() const { return m_drawnRewards; }
    // Replaces the whole list instead of adding to it; a caller that is done with its vector can
    // move it in and avoid a copy.
    void SetDrawnRewards(std::vector<DrawnReward> rewards) { m_drawnRewards = std::move(rewards); }

    ZELT_JSON_FIELDS(DrawnRewardPackData, ZELT_NO_BASE, m_dropMoney, m_drawnRewards)
private:
    int m_dropMoney = 0;
    std::vector<DrawnReward> m_drawnRewards;
};

class DrawnShopData {
public:
    class DrawnProductData {
    public:
        DrawnProductData() = default;
        // Carried with the product, so its position does not depend on its place in the product
        // list.
        int PositionIndex() const { return m_positionIndex; }
        void SetPositionIndex(int value) { m_positionIndex = value; }
        const std::string& ProductID() const { return m_productID; }
        void SetProductID(std::string id) { m_productID = std::move(id); }
        bool IsDiscount() const { return m_isDiscount; }
        void SetIsDiscount(bool value) { m_isDiscount = value; }
        float DiscountRate() const { return m_discountRate; }
        void SetDiscountRate(float value) { m_discountRate = value; }
        const std::vector<std::string>& SubCharmAbilityIDList() const { return m_subCharmAbilityIDList; }
        void SetSubCharmAbilityIDList(std::vector<std::string> ids) { m_subCharmAbilityIDList = std::move(ids); }
        // The ShopProduct row of the product ID; null when it is missing or no master is loaded.
        std::shared_ptr<const Mst::Class::ShopProduct> GetShopProduct() const;

        ZELT_JSON_FIELDS(DrawnProductData, ZELT_NO_BASE, m_positionIndex, m_productID, m_isDiscount, m_discountRate,
                         m_subCharmAbilityIDList)
    private:
        int m_positionIndex = 0;
        std::string m_productID;
        bool m_isDiscount = false;
        // Separate from m_isDiscount: setting either one leaves the other as it was, so code that
        // marks a discount has to set both.
        float m_discountRate = 1.0f;
        std::vector<std::string> m_subCharmAbilityIDList;
    };

    DrawnShopData() = default;
    const std::string& ShopID() const { return m_shopID; }
    void SetShopID(std::string id) { m_shopID = std::move(id); }
    // The reference points into this record, so products reached through it must not be held
    // across a call to SetDrawnProductDatas, which replaces the contents.
    const std::vector<DrawnProductData>& DrawnProductDatas() const { return m_drawnProductDatas; }
    void SetDrawnProductDatas(std::vector<DrawnProductData> products) { m_drawnProductDatas = std::move(products); }
    const std::string& CharacterID() const { return m_characterID; }
    void SetCharacterID(std::string id) { m_characterID = std::move(id); }

    ZELT_JSON_FIELDS(DrawnShopData, ZELT_NO_BASE, m_shopID, m_drawnProductDatas, m_characterID)
private:
    std::string m_shopID;
    std::vector<DrawnProductData> m_drawnProductDatas;
    std::string m_characterID;
};

class BattleParameter : public User::ISaveData {
public:
    // OnAfterRead also passes this key to LoadRepair with each field's name, so that a repaired
    // value can be told by slot and field.
    static constexpr const char* k_saveKey = "BattleParameter";

    int Energy() const { return m_energy; }
    void SetEnergy(int value) { m_energy = Floor(value); }
    // Returns the list itself, not a copy: a caller can add or remove buff IDs in place, and the
    // change is part of this record straight away.
    std::vector<std::string>& NextBattleStartAffectBuffIDList() { return m_nextBattleStartAffectBuffIDList; }
    void SetNextBattleStartAffectBuffIDList(std::vector<std::string> ids) {
        m_nextBattleStartAffectBuffIDList = std::move(ids);
    }
    std::vector<std::string>& BonusAffectBuffIDList() { return m_bonusAffectBuffIDList; }
    void SetBonusAffectBuffIDList(std::vector<std::string> ids) { m_bonusAffectBuffIDList = std::move(ids); }
    int EnemyHp1Count() const { return m_enemyHp1Count; }
    void SetEnemyHp1Count(int value) { m_enemyHp1Count = Floor(value); }
    float RevivalHpRate() const { return m_revivalHpRate; }
    // The test is written as "greater than zero" so that NaN, which fails every comparison, also
    // ends up as 0.
    void SetRevivalHpRate(float value) { m_revivalHpRate = value > 0.0f ? value : 0.0f; }
    int BonusEnergy() const { return m_bonusEnergy; }
    void SetBonusEnergy(int value) { m_bonusEnergy = Floor(value); }

    ZELT_JSON_FIELDS(BattleParameter, ZELT_NO_BASE, m_energy, m_nextBattleStartAffectBuffIDList,
                     m_bonusAffectBuffIDList, m_enemyHp1Count, m_revivalHpRate, m_bonusEnergy)
private:
    // Shared by the integer setters: -4 becomes 0, while 0 and above pass through unchanged.
    static int Floor(int value) { return value < 0 ? 0 : value; }
    // Edited or damaged storage: the values come back to the floors their setters keep.
    void OnAfterRead();

    int m_energy = 0;
    std::vector<std::string> m_nextBattleStartAffectBuffIDList;
    std::vector<std::string> m_bonusAffectBuffIDList;
    int m_enemyHp1Count = 0;
    float m_revivalHpRate = 0.0f;
    int m_bonusEnergy = 0;
};

}  // namespace Zelt::App::Save::Parameter
