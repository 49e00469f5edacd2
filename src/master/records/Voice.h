#pragma once
// Spoken lines by situation group and speaker, with optional conditions and weights.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/runtime/Random.h"
#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

#define ZELT_MST_ENUM_Voice_FormulaVariableType \
    (Invalid, -1)(DamageValue)(HPPercent)(Style)(UsingCardID)(PlayableCharacter)(Costume)(UsingSpecialCardID)
#define ZELT_MST_ENUM_Voice_FormulaOperatorType \
    (Invalid, -1)(Equal)(NotEqual)(LessThan)(LessThanOrEqual)(GreaterThan)(GreaterThanOrEqual)

class Voice {
public:
    ZELT_MST_NESTED_ENUM(FormulaVariableType, ZELT_MST_ENUM_Voice_FormulaVariableType);
    ZELT_MST_NESTED_ENUM(FormulaOperatorType, ZELT_MST_ENUM_Voice_FormulaOperatorType);

#define ZELT_MST_FIELDS_Voice(F)            \
    F(MstString, ID)                        \
    F(MstString, GroupID)                   \
    F(MstString, Tag)                       \
    F(MstString, VoiceID)                   \
    F(FormulaVariableType, FormulaVariable) \
    F(FormulaOperatorType, FormulaOperator) \
    F(MstString, FormulaValue)              \
    F(std::int32_t, Weight)

    ZELT_MST_RECORD(Voice, ZELT_MST_FIELDS_Voice)
};

ZELT_ENUM_NAMES(Voice::FormulaVariableType, ZELT_MST_ENUM_Voice_FormulaVariableType);
ZELT_ENUM_NAMES(Voice::FormulaOperatorType, ZELT_MST_ENUM_Voice_FormulaOperatorType);
ZELT_MST_ENUM_TYPE_NAME(Voice::FormulaVariableType, "Voice.FormulaVariableType");
ZELT_MST_ENUM_TYPE_NAME(Voice::FormulaOperatorType, "Voice.FormulaOperatorType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

// One game value that a line's condition is tested against: none, an integer or a text.
using VoiceFormulaValue = std::variant<std::monostate, std::int32_t, std::string>;

class VoiceTable final : public MasterTable<VoiceTable, Class::Voice> {
public:
    using MasterTable::MasterTable;
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, GroupID)

    // The cue of the line to speak, or absent when no row of the group qualifies. A null tag
    // (absent) matches only rows without a tag. Every value is tried against every condition; the
    // finalists are drawn by weight from random.
    MstString SelectVoiceID(std::string_view groupID, std::string_view ignoreVoiceID, const MstString& tag,
                            std::span<const VoiceFormulaValue> formulaValues, Engine::IGameRandom& random) const;
};

}  // namespace Zelt::App::Mst::Tables
