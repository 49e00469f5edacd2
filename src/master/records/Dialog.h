#pragma once
// Modal dialogs by key: each names the button set it shows.

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Dialog(F) \
    F(MstString, ID)              \
    F(MstString, ButtonID)

class Dialog {
    ZELT_MST_RECORD(Dialog, ZELT_MST_FIELDS_Dialog)
public:
    // Glossary texts of ID in the current language; empty when there is no entry.
    MstString Title() const;
    MstString Message() const;
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class DialogTable final : public MasterTable<DialogTable, Class::Dialog> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
