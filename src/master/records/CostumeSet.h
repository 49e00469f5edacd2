#pragma once
// Costume sets: how another character looks while a costume of the set is worn.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_CostumeSet(F)   \
    F(MstString, ID)                    \
    F(MstString, GroupID)               \
    F(MstString, CharacterID)           \
    F(MstString, Prefab)                \
    F(MstString, PlayerReactionGroupID) \
    F(MstString, Animator)

class CostumeSet {
    ZELT_MST_RECORD(CostumeSet, ZELT_MST_FIELDS_CostumeSet)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CostumeSetTable final : public MasterTable<CostumeSetTable, Class::CostumeSet> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
