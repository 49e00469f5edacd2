#pragma once
// Visual effects by group and variant: the asset and the node it is attached to.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Effect(F) \
    F(MstString, ID)              \
    F(MstString, GroupID)         \
    F(std::int32_t, Index)        \
    F(MstString, AssetAddress)    \
    F(MstString, LinkNodeName)

class Effect {
    ZELT_MST_RECORD(Effect, ZELT_MST_FIELDS_Effect)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class EffectTable final : public MasterTable<EffectTable, Class::Effect> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
