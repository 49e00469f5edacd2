/*
 * Declares the commission record and its table from macro lists: each enumeration list feeds both
 * the nested type and its reflected names, and the field list feeds the record. The text accessors
 * turn stored glossary keys into words at call time, so a record itself holds keys only. The table
 * finds its rows by ID.
 */
#pragma once
// Commissions of the home hub's board: goal, requester, texts, prerequisite and reward group.

#include <cstdint>
#include <memory>
#include <string_view>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"
#include "master/records/Glossary.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// clang-format off
#define ZELT_MST_ENUM_Commission_RequestType (None, 0)(Important)(Normal)(Challenge)
// The content checks compare these names as text, so a renamed or added kind has to be carried
// over there by hand.
#define ZELT_MST_ENUM_Commission_RequestElement1Type                                               \
    (None, 0)(DefeatEnemyType)(DefeatEnemyID)(ClearWithSpecifiedNumberOfTargetCards)              \
    (ClearWithSpecifiedStyle)(ClearWithSpecifiedNumberOfCards)(ClearWithSpecifiedRarityOnly)       \
    (ClearWithOutEnteringSpecifiedSpaceSpecifiedNumberOfTime)(ClearSpecifiedAreaWithInSpecifiedTime) \
    (ClearWithOneCharm)(ClearWithOutRest)(UseSpecifiedNumberOfCardsInOneTurn)(UseTargetCard)       \
    (EnterSpace)(SpendSpecifiedAmountInShop)(PerformSpecifiedNumberOfUpgrade)                      \
    (SummonSpecifiedNumberOfTime)(EquipSpecifiedRarity)(ParameterAboveSpecifiedValue)              \
    (WinBattlesWithSingleDigitHP)(DefeatBossBySpecifiedTurn)(WinNotUsingTargetCard)
// clang-format on

class Commission {
public:
    ZELT_MST_NESTED_ENUM(RequestType, ZELT_MST_ENUM_Commission_RequestType);
    ZELT_MST_NESTED_ENUM(RequestElement1Type, ZELT_MST_ENUM_Commission_RequestElement1Type);

// RequestElement2 is text because its meaning depends on RequestElement1: it holds an enemy ID, a
// style ID, a count condition or a rarity, for example. RewardID names a group of reward rows, not
// a single row.
#define ZELT_MST_FIELDS_Commission(F)       \
    F(MstString, ID)                        \
    F(std::int32_t, Order)                  \
    F(bool, IsImportant)                    \
    F(bool, CanRevive)                      \
    F(RequestType, Type)                    \
    F(bool, IsVisibleProgressing)           \
    F(bool, IsNormalOnly)                   \
    F(MstString, RequesterNameID)           \
    F(MstString, RequestTextID)             \
    F(MstString, RequestDetailTextID)       \
    F(RequestElement1Type, RequestElement1) \
    F(MstString, RequestElement2)           \
    F(std::int32_t, RequestValue)           \
    F(MstString, RewardID)                  \
    F(MstString, ReleaseID)

    ZELT_MST_RECORD(Commission, ZELT_MST_FIELDS_Commission)

    // Glossary Name of each key in the current language (the Name column for all of them);
    // empty when there is no entry.
    MstString RequestName() const;
    MstString RequesterName() const;
    MstString RequestText() const;
    MstString RequestDetailText() const;
    // The title directly followed by the glossary Name of "requestRevive".
    std::string RequestReviveText() const;

    // Passes on the result of the glossary lookup; callers read the pointer only after true.
    bool TryFindGlossary(std::shared_ptr<const Glossary>& glossary, std::string_view id) const;
};

ZELT_ENUM_NAMES(Commission::RequestType, ZELT_MST_ENUM_Commission_RequestType);
ZELT_ENUM_NAMES(Commission::RequestElement1Type, ZELT_MST_ENUM_Commission_RequestElement1Type);
ZELT_MST_ENUM_TYPE_NAME(Commission::RequestType, "Commission.RequestType");
ZELT_MST_ENUM_TYPE_NAME(Commission::RequestElement1Type, "Commission.RequestElement1Type");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CommissionTable final : public MasterTable<CommissionTable, Class::Commission> {
public:
    using MasterTable::MasterTable;
    // One row per ID, which is also the glossary key of the title.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
