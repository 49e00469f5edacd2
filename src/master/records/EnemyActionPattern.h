/*
 * Describes one step of an enemy behaviour pattern and the table that holds the steps. Rows that
 * share a PatternID form one pattern, and each row brings its actions, two condition slots and a
 * priority. The conditions are only stored here, as variable, operator and value; evaluating them
 * and weighing the priority are left to the code that reads the rows.
 */
#pragma once
// Steps of the enemies' behaviour patterns: actions, up to two conditions and a priority.

#include <cstdint>
#include <string>
#include <vector>

#include "master/db/MasterTable.h"
#include "master/records/BattleRecordSupport.h"

namespace Zelt::App::Mst::Class {

using Mst::MstString;

// Both condition slots take their variable from this list, so a new value becomes available to
// both.
#define ZELT_MST_SEQ_FormulaVariableType                                                          \
    (Invalid, -1)(ActionCount)(TwoActionCountRemainder)(ThreeActionCountRemainder)                \
    (FourActionCountRemainder)(FiveActionCountRemainder)(SixActionCountRemainder)                 \
    (SevenActionCountRemainder)(EightActionCountRemainder)(NineActionCountRemainder)              \
    (TenActionCountRemainder)(ElevenActionCountRemainder)(TwelveActionCountRemainder)(HPPercent)  \
    (AliveEnemyCount)(BuffDebuffType)(LatestUsingCardCategory)(TurnCount)(IsInitiativeEffective)
#define ZELT_MST_SEQ_FormulaOperatorType \
    (Invalid, -1)(Equal)(NotEqual)(LessThan)(LessThanOrEqual)(GreaterThan)(GreaterThanOrEqual)

// Icon() is the row's own field, while ActionIcon() goes through the glossary by the row's ID, so
// the two can differ.
class EnemyActionPattern {
public:
    ZELT_MST_NESTED_ENUM(FormulaVariableType, ZELT_MST_SEQ_FormulaVariableType);
    ZELT_MST_NESTED_ENUM(FormulaOperatorType, ZELT_MST_SEQ_FormulaOperatorType);

// FormulaValue and FormulaValue2 are text, so one field type serves whichever variable is chosen.
// ActionID may name several actions despite its singular name; GetActionIDs gives them as a list.
#define ZELT_MST_FIELDS_EnemyActionPattern(F)      \
    F(MstString, ID)                               \
    F(MstString, PatternID)                        \
    F(MstString, ActionID)                         \
    F(MstString, EnemyReactionGroupID)             \
    F(MstString, VoiceGroupID)                     \
    F(FormulaVariableType, FormulaVariable)        \
    F(FormulaOperatorType, FormulaOperator)        \
    F(MstString, FormulaValue)                     \
    F(FormulaVariableType, FormulaVariable2)       \
    F(FormulaOperatorType, FormulaOperator2)       \
    F(MstString, FormulaValue2)                    \
    F(std::int32_t, Priority)                      \
    F(MstString, Icon)

    ZELT_MST_RECORD(EnemyActionPattern, ZELT_MST_FIELDS_EnemyActionPattern)
public:
    // The step's actions in the order they are performed.
    const std::vector<std::string>& GetActionIDs() const { return m_cachedActionIDs.Get(ActionID()); }
    // The glossary icon of the step's ID: the intent icon of a step of several actions.
    MstString ActionIcon() const { return Detail::GlossaryIcon(ID()); }

private:
    // Holds the list made from ActionID, which GetActionIDs returns by reference.
    Detail::CachedList m_cachedActionIDs;
};

ZELT_ENUM_NAMES(EnemyActionPattern::FormulaVariableType, ZELT_MST_SEQ_FormulaVariableType);
ZELT_ENUM_NAMES(EnemyActionPattern::FormulaOperatorType, ZELT_MST_SEQ_FormulaOperatorType);
ZELT_MST_ENUM_TYPE_NAME(EnemyActionPattern::FormulaVariableType, "EnemyActionPattern.FormulaVariableType");
ZELT_MST_ENUM_TYPE_NAME(EnemyActionPattern::FormulaOperatorType, "EnemyActionPattern.FormulaOperatorType");

}  // namespace Zelt::App::Mst::Class

namespace Zelt::App::Mst::Tables {

class EnemyActionPatternTable final : public MasterTable<EnemyActionPatternTable, Class::EnemyActionPattern> {
public:
    using MasterTable::MasterTable;
    // ID identifies a single step. The PatternID key is NonUnique because the steps of a pattern
    // share it.
    ZELT_MST_PRIMARY_KEY(Unique, ID)
    ZELT_MST_SECONDARY_KEY(NonUnique, PatternID)
};

}  // namespace Zelt::App::Mst::Tables
