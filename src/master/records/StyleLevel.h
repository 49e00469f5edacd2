#pragma once
// Style levels sold by the point exchange, each granting one style ability.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_StyleLevel(F) \
    F(MstString, ID)                  \
    F(MstString, StyleID)             \
    F(std::int32_t, Order)            \
    F(std::int32_t, NeedExp)          \
    F(MstString, AbilityID)           \
    F(MstString, Condition)

class StyleLevel {
    ZELT_MST_RECORD(StyleLevel, ZELT_MST_FIELDS_StyleLevel)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class StyleLevelTable final : public MasterTable<StyleLevelTable, Class::StyleLevel> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
