#pragma once
// Game-wide limits and numbers, as texts keyed by name.

#include <string_view>

#include "master/db/MasterTable.h"
#include "master/db/StringToStructConverter.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Setting(F) \
    F(MstString, ID)               \
    F(MstString, Value)

class Setting {
    ZELT_MST_RECORD(Setting, ZELT_MST_FIELDS_Setting)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class SettingTable final : public MasterTable<SettingTable, Class::Setting> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The setting converted to T; defaultValue when the row is missing or does not convert.
    template <class T>
    T GetData(std::string_view id, T defaultValue) const {
        const Ptr& row = FindByID(MstString::Borrow(id));
        if (!row) return defaultValue;
        return StringToStructConverter::Parse<T>(row->Value(), defaultValue);
    }
};

}  // namespace Zelt::App::Mst::Tables
