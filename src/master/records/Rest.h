#pragma once
// Rest sites: how much a rest heals.

#include <cstdint>
#include <string_view>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Rest(F)       \
    F(MstString, ID)                  \
    F(std::int32_t, Money)            \
    F(std::int32_t, FreeRestCureRate) \
    F(std::int32_t, RestCureRate)

class Rest {
    ZELT_MST_RECORD(Rest, ZELT_MST_FIELDS_Rest)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class RestTable final : public MasterTable<RestTable, Class::Rest> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)

    // The rest of id, else the first row (smallest ID); null with an error when the table is empty.
    const Ptr& FindByIDOrFirst(std::string_view id) const;
};

}  // namespace Zelt::App::Mst::Tables
