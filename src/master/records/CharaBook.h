#pragma once
// Entries of the character book: model, unlock condition, voice bank and details.

#include <cstdint>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_CharaBook_ConditionType (Invalid, -1)(EnemyDefeat)(StoryEnd)

class CharaBook {
public:
    ZELT_MST_NESTED_ENUM(ConditionType, ZELT_MST_ENUM_CharaBook_ConditionType);

#define ZELT_MST_FIELDS_CharaBook(F) \
    F(MstString, ID)                 \
    F(std::int32_t, Order)           \
    F(float, Scale)                  \
    F(float, PosY)                   \
    F(MstString, Category)           \
    F(MstString, VoiceTag)           \
    F(MstString, Model)              \
    F(MstString, Animator)           \
    F(MstString, Icon)               \
    F(ConditionType, Condition)      \
    F(MstString, ConditionValue)     \
    F(MstString, CV)                 \
    F(MstString, Birthday)
// Set after construction, only when the map has the key; written last and left out of the schema.
#define ZELT_MST_EXTRAS_CharaBook(F) F(MstString, ActionGroup)

    ZELT_MST_RECORD_WITH_EXTRAS(CharaBook, ZELT_MST_FIELDS_CharaBook, ZELT_MST_EXTRAS_CharaBook)

    // Glossary texts in the current language; empty when there is no entry.
    MstString Name() const;          // Name of ID
    MstString Text() const;          // Text of ID
    MstString CVName() const;        // Name of CV
    MstString CategoryName() const;  // Name of Category
};

ZELT_ENUM_NAMES(CharaBook::ConditionType, ZELT_MST_ENUM_CharaBook_ConditionType);
ZELT_MST_ENUM_TYPE_NAME(CharaBook::ConditionType, "CharaBook.ConditionType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class CharaBookTable final : public MasterTable<CharaBookTable, Class::CharaBook> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
};

}  // namespace Zelt::App::Mst::Tables
