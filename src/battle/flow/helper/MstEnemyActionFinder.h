#pragma once
// An enemy's next actions from its master action pattern: the rows whose formulas hold against the
// running battle, the one of smallest priority (the earlier row on ties). No random draw.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "master/records/EnemyAction.h"
#include "master/records/EnemyActionPattern.h"

namespace Zelt::App::Battle {
class BattleActionContext;
namespace TokenOperator {
class Enemy;
}
}  // namespace Zelt::App::Battle

namespace Zelt::App::Battle::Helper {

class MstEnemyActionFinder {
public:
    using EnemyAction = Mst::Class::EnemyAction;
    using EnemyActionPattern = Mst::Class::EnemyActionPattern;
    using ActionPtr = std::shared_ptr<const EnemyAction>;
    using PatternPtr = std::shared_ptr<const EnemyActionPattern>;
    using Variable = EnemyActionPattern::FormulaVariableType;
    using Operator = EnemyActionPattern::FormulaOperatorType;

    // On success, results are the chosen row's actions in list order; they stay valid only until the
    // next call.
    static bool TryFindMst(BattleActionContext& context, const TokenOperator::Enemy& enemy,
                           std::span<const ActionPtr>& results, PatternPtr& mstEnemyActionPattern);

    using PatternRange = Mst::RangeView<EnemyActionPattern>;

    // Each filter's result stays valid only until that filter's next call (its rows live in a buffer
    // the enemies' thinking reuses, so a turn's thinking allocates nothing for them).
    static std::span<const PatternPtr> FilterOfNoneTrigger(const PatternRange& patternRange);
    static std::span<const PatternPtr> FilterOfFormulaFirst(std::span<const PatternPtr> patterns,
                                                            BattleActionContext& context,
                                                            const TokenOperator::Enemy& enemy);
    static std::span<const PatternPtr> FilterOfFormulaSecond(std::span<const PatternPtr> patterns,
                                                             BattleActionContext& context,
                                                             const TokenOperator::Enemy& enemy);

    static bool DoFormulaCondition(std::optional<Variable> variable, std::optional<Operator> op,
                                   std::string_view value, BattleActionContext& context,
                                   const TokenOperator::Enemy& enemy);
    static bool ConditionByDouble(std::optional<Operator> op, int variableNumber, std::string_view value);
    static bool ConditionRemainder(Variable variable, std::optional<Operator> op, int actionCount,
                                   std::string_view value);
    static bool ConditionBuffDebuff(std::optional<Operator> op, const TokenOperator::Enemy& enemy,
                                    std::string_view value);
    static bool ConditionLatestCardCategory(std::optional<Operator> op, BattleActionContext& context,
                                            std::string_view value);
    static bool ConditionInitiative(std::optional<Operator> op, BattleActionContext& context, std::string_view value);

    template <class T>
    static T Parse(std::string_view value, T defaultValue);

private:
    static std::vector<ActionPtr>& EnemyActionCache();
    static std::vector<PatternPtr>& EnemyActionPatternCache();
    static std::vector<PatternPtr>& PatternRowsCache();
    static std::vector<PatternPtr>& FirstPassCache();
};

}  // namespace Zelt::App::Battle::Helper
