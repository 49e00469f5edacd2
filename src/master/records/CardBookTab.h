#pragma once
// Tabs of the card book: which cards each lists.

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_CardBookTab_TabType (Invalid, -1)(Style)(Other)(SpecialCard)

class CardBookTab {
public:
    ZELT_MST_NESTED_ENUM(TabType, ZELT_MST_ENUM_CardBookTab_TabType);

#define ZELT_MST_FIELDS_CardBookTab(F) \
    F(MstString, ID)                   \
    F(TabType, Type)                   \
    F(MstString, TypeValue)            \
    F(MstString, Color)

    ZELT_MST_RECORD(CardBookTab, ZELT_MST_FIELDS_CardBookTab)

    // Glossary texts of ID in the current language; empty when there is no entry.
    MstString Name() const;
    MstString Text() const;
};

ZELT_ENUM_NAMES(CardBookTab::TabType, ZELT_MST_ENUM_CardBookTab_TabType);
ZELT_MST_ENUM_TYPE_NAME(CardBookTab::TabType, "CardBookTab.TabType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CardBookTabTable final : public MasterTable<CardBookTabTable, Class::CardBookTab> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
