#pragma once
// Styles: a run's starting build (maximum HP, money, energy and deck).

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Style(F) \
    F(MstString, ID)             \
    F(std::int32_t, MaxHP)       \
    F(std::int32_t, Money)       \
    F(std::int32_t, Energy)      \
    F(MstString, DeckID)         \
    F(MstString, Prefab)

class Style {
    ZELT_MST_RECORD(Style, ZELT_MST_FIELDS_Style)
public:
    MstString Name() const { return Detail::GlossaryName(ID()); }
    MstString Text() const { return Detail::GlossaryText(ID()); }
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class StyleTable final : public MasterTable<StyleTable, Class::Style> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The lowest style ID: what a new player, or a run without a style, gets. Null for no styles.
    Ptr DefaultStyle() const { return Records().empty() ? nullptr : Records().front(); }
};

}  // namespace Zelt::App::Mst::Tables
