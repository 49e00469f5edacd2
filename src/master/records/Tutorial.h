#pragma once
// Tutorials: when one may run (request key, scene, condition) and what runs after its window.

#include <cstdint>

#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_FIELDS_Tutorial(F) \
    F(std::int32_t, No)             \
    F(MstString, TutorialID)        \
    F(MstString, Key)               \
    F(MstString, Scene)             \
    F(MstString, Condition)         \
    F(MstString, AfterCommand)

class Tutorial {
    ZELT_MST_RECORD(Tutorial, ZELT_MST_FIELDS_Tutorial)
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class TutorialTable final : public MasterTable<TutorialTable, Class::Tutorial> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, No)
    ZELT_MST_SECONDARY_KEY(Unique, TutorialID)
    ZELT_MST_SECONDARY_KEY(NonUnique, Key)
    ZELT_MST_SECONDARY_KEY(NonUnique, Scene)
};

}  // namespace Zelt::App::Mst::Tables
