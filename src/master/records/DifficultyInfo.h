#pragma once
// One row per difficulty: the charm a run on it starts with.

#include <string>

#include "engine/text/EnumNames.h"
#include "master/db/MasterTable.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

ZELT_ENUM(DifficultyType, int, (Default, 0)(Normal, 1)(Easy, 2)(VeryEasy, 3));
ZELT_MST_ENUM_TYPE_NAME(DifficultyType, "DifficultyType");

#define ZELT_MST_FIELDS_DifficultyInfo(F) \
    F(DifficultyType, Difficulty)         \
    F(MstString, CharmID)

class DifficultyInfo {
    ZELT_MST_RECORD(DifficultyInfo, ZELT_MST_FIELDS_DifficultyInfo)
public:
    std::string Text() const { return GetText(Difficulty()); }
    // The glossary text "Difficulty_<name>" in the current language; logs an error and gives ""
    // when there is none.
    static std::string GetText(DifficultyType type);
    // The name of "Difficulty_<name>" (the glossary's Name; its Text describes it), as GetText.
    static std::string GetName(DifficultyType type);
};

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class DifficultyInfoTable final : public MasterTable<DifficultyInfoTable, Class::DifficultyInfo> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, Difficulty)
};

}  // namespace Zelt::App::Mst::Tables
