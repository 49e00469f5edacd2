#pragma once
// Maps of the dungeon progression, keyed by their order.

#include <cstdint>
#include <string>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Map(F) \
    F(MstString, MapID)        \
    F(std::int32_t, Order)

class Map {
    ZELT_MST_RECORD(Map, ZELT_MST_FIELDS_Map)
public:
    // Glossary texts of MapID in the current language; empty (not absent) when there is no entry.
    MstString Name() const;
    MstString Text() const;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class MapTable final : public MasterTable<MapTable, Class::Map> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, Order)
    ZELT_MST_SECONDARY_KEY(Unique, MapID)
};

}  // namespace Zelt::App::Mst::Tables
