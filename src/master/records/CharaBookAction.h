/*
 * Defines rows that give a model action its animation, voice and sound, and a table that reads
 * them singly or by group.
 */
#pragma once
// Actions of the character book's models: animation, voice and sound.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_CharaBookAction(F) \
    F(MstString, ID)                       \
    F(MstString, GroupID)                  \
    F(MstString, Anime)                    \
    F(MstString, Voice)                    \
    F(MstString, SE)

class CharaBookAction {
    ZELT_MST_RECORD(CharaBookAction, ZELT_MST_FIELDS_CharaBookAction)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharaBookActionTable final : public MasterTable<CharaBookActionTable, Class::CharaBookAction> {
public:
    using MasterTable::MasterTable;
    // ID names one action, whereas GroupID may repeat, so a lookup by group can give several rows.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)
};

}  // namespace Zelt::App::Mst::Tables
