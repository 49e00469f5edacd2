#pragma once
// The buttons of the dialog button sets, with their order, return value and sound.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_DialogButton(F) \
    F(MstString, ID)                    \
    F(MstString, ButtonID)              \
    F(std::int32_t, Order)              \
    F(std::int32_t, ReturnIndex)        \
    F(MstString, SE)

class DialogButton {
    ZELT_MST_RECORD(DialogButton, ZELT_MST_FIELDS_DialogButton)
public:
    // The caption: glossary Text of ID in the current language; empty when there is no entry.
    MstString Text() const;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class DialogButtonTable final : public MasterTable<DialogButtonTable, Class::DialogButton> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, ButtonID)
};

}  // namespace Zelt::App::Mst::Tables
