/*
 * Chooses what an enemy does next: takes the master rows of its pattern ID, keeps those whose two
 * conditions hold for the battle right now, picks the row of smallest priority and resolves that
 * row's action IDs. Only table look-ups are cached, per thread and tied to the loaded tables;
 * conditions are worked out afresh in every search. The returned actions are a view into
 * per-thread storage, so they must be used before the next search on the same thread.
 * DoFormulaCondition sends each variable to its comparer, and the numeric ones end in
 * ConditionByDouble.
 */
#include "battle/flow/helper/MstEnemyActionFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "battle/flow/BattleActionContext.h"
#include "battle/flow/BattleStartAction.h"
#include "battle/flow/CardUsingAction.h"
#include "battle/tokens/Enemy.h"
#include "battle/tokens/EnemyGroup.h"
#include "battle/tokens/Token.h"
#include "engine/runtime/Log.h"
#include "engine/text/EnumNames.h"
#include "engine/text/NumberParse.h"
#include "master/records/MstMemoryManager.h"

namespace Zelt::App::Battle::Helper {

namespace {

using Mst::MstMemoryManager;
using Mst::MstString;
using Variable = MstEnemyActionFinder::Variable;
using Operator = MstEnemyActionFinder::Operator;

std::string Str(std::string_view text) { return std::string(text); }

using PatternTablePtr = decltype(MstMemoryManager::EnemyActionPattern());
using ActionTablePtr = decltype(MstMemoryManager::EnemyAction());

// What the look-ups by ID give for the loaded tables: the rows of each pattern ID, and each row's
// actions when all of them were found. Held with the tables, so the keys (views into their rows)
// stay valid; tables loaded anew start a new cache.
struct EnemyPatternLookups {
    PatternTablePtr patternTable;
    ActionTablePtr actionTable;
    std::unordered_map<std::string_view, std::vector<MstEnemyActionFinder::PatternPtr>> rowsByID;
    std::unordered_map<const MstEnemyActionFinder::EnemyActionPattern*, std::vector<MstEnemyActionFinder::ActionPtr>>
        actionsByRow;

    // Compared with the loaded tables without holding them; taken only when they changed.
    void Track(const PatternTablePtr::element_type* patterns, const ActionTablePtr::element_type* actions) {
        // Holding the old tables also makes this test reliable: a newly loaded table cannot take
        // the address of one still held.
        if (patterns == patternTable.get() && actions == actionTable.get()) return;
        // The maps go first, while the old tables still back their keys.
        rowsByID.clear();
        actionsByRow.clear();
        const bool available = MstMemoryManager::Instance().IsDatabaseAvailable();
        // Without a database both stay null, and a search then ends at its missing-rows error.
        patternTable = available ? MstMemoryManager::EnemyActionPattern() : nullptr;
        actionTable = available ? MstMemoryManager::EnemyAction() : nullptr;
    }
};

// The look-ups and buffers below are per thread: sessions on other threads keep their own.
EnemyPatternLookups& PatternLookups() {
    thread_local EnemyPatternLookups lookups;
    return lookups;
}

std::vector<std::size_t>& PassedPositions() {
    thread_local std::vector<std::size_t> positions;
    return positions;
}

}  // namespace

// Holds the actions of a search whose row is not cached yet or has a missing action; the next
// search that gets past the filters empties it.
std::vector<MstEnemyActionFinder::ActionPtr>& MstEnemyActionFinder::EnemyActionCache() {
    thread_local std::vector<ActionPtr> cache;
    return cache;
}

std::vector<MstEnemyActionFinder::PatternPtr>& MstEnemyActionFinder::EnemyActionPatternCache() {
    thread_local std::vector<PatternPtr> cache;
    return cache;
}

std::vector<MstEnemyActionFinder::PatternPtr>& MstEnemyActionFinder::PatternRowsCache() {
    thread_local std::vector<PatternPtr> cache;
    return cache;
}

// Kept apart from the second filter's buffer: that filter clears its own before reading its input,
// which may be this one.
std::vector<MstEnemyActionFinder::PatternPtr>& MstEnemyActionFinder::FirstPassCache() {
    thread_local std::vector<PatternPtr> cache;
    return cache;
}

template <class T>
T MstEnemyActionFinder::Parse(std::string_view value, T defaultValue) {
    if constexpr (std::is_same_v<T, double>) {
        // The values are mostly plain counts and percents: up to nine digits are that integer exactly.
        if (!value.empty() && value.size() <= 9 &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            std::int32_t digits = 0;
            // "250" goes 2, 25, 250. Nine digits give 999,999,999 at most, which a 32-bit integer
            // holds.
            for (const char c : value) digits = digits * 10 + (c - '0');
            return static_cast<double>(digits);
        }
        double out = 0;
        return Engine::TryParseDouble(value, out, Engine::NumberStyles::Float | Engine::NumberStyles::AllowThousands)
                   ? out
                   : defaultValue;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        std::int32_t out = 0;
        return Engine::TryParseInt32(value, out) ? out : defaultValue;
    } else {
        static_assert(sizeof(T) == 0, "no conversion for this type");
    }
}
// The template's body lives in this source file, so other files can link only to these two
// instances.
template double MstEnemyActionFinder::Parse<double>(std::string_view, double);
template std::int32_t MstEnemyActionFinder::Parse<std::int32_t>(std::string_view, std::int32_t);

// Returns true only with a pattern row set and at least one action. On false the pattern is null
// and results must not be read.
bool MstEnemyActionFinder::TryFindMst(BattleActionContext& context, const TokenOperator::Enemy& enemy,
                                      std::span<const ActionPtr>& results, PatternPtr& mstEnemyActionPattern) {
    auto& actions = EnemyActionCache();
    mstEnemyActionPattern = nullptr;
    results = std::span<const ActionPtr>(actions);

    // The enemy holds its row, so the ID's text outlives the search.
    const std::string_view patternID =
        enemy.MstEnemy() ? enemy.MstEnemy()->ActionPatternID().View() : std::string_view();
    // The lookups hold the loaded tables, so the ranges and rows read here stay valid.
    auto& lookups = PatternLookups();
    // Must run before any table or map is read: it drops entries that belong to replaced tables.
    lookups.Track(MstMemoryManager::Peek<Mst::Tables::EnemyActionPatternTable>(),
                  MstMemoryManager::Peek<Mst::Tables::EnemyActionTable>());
    const auto& table = lookups.patternTable;
    const auto& actionTable = lookups.actionTable;

    std::span<const PatternPtr> candidates;
    if (auto known = lookups.rowsByID.find(patternID); known != lookups.rowsByID.end()) {
        candidates = known->second;
    } else {
        PatternRange rows;
        if (table) rows = table->FindByPatternID(MstString::Borrow(patternID));
        // Nothing is cached for an unknown ID, so each search for it asks the table and logs
        // again.
        if (rows.Count() == 0) {
            Engine::Log::Error("<color=red>マスターデータ取得失敗：エネミー行動パターン[" + Str(patternID) +
                               "]</color>");
            return false;
        }
        candidates = FilterOfNoneTrigger(rows);
        // Keyed by the rows' own text, which the held table keeps.
        if (!patternID.empty()) {
            // The key must not view patternID, whose text belongs to the enemy's row. The
            // candidates then move from the shared buffer to the map's vector, which stays put
            // when the map grows.
            candidates = lookups.rowsByID
                             .emplace(candidates.front()->PatternID().View(),
                                      std::vector<PatternPtr>(candidates.begin(), candidates.end()))
                             .first->second;
        }
    }

    // The two filters' passes, in their order, over positions in the candidates (no row is copied).
    auto& passed = PassedPositions();
    passed.clear();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& candidate = *candidates[i];
        // A row with no first variable fails here; only the second condition can be left open.
        if (DoFormulaCondition(candidate.FormulaVariable(), candidate.FormulaOperator(), candidate.FormulaValue().View(),
                               context, enemy)) {
            passed.push_back(i);
        }
    }
    // Drops rows whose second condition fails. Variable::Invalid marks no second condition and
    // passes, while an empty optional differs from Invalid and then fails in DoFormulaCondition.
    // The order of the positions is kept.
    std::erase_if(passed, [&](std::size_t i) {
        const auto& candidate = *candidates[i];
        return candidate.FormulaVariable2() != Variable::Invalid &&
               !DoFormulaCondition(candidate.FormulaVariable2(), candidate.FormulaOperator2(),
                                   candidate.FormulaValue2().View(), context, enemy);
    });
    if (passed.empty()) {
        Engine::Log::Warning("<color=red>エネミー行動フィルタリング結果：選択可能行動が該当なし[" + Str(patternID) +
                             "]</color>");
        return false;
    }

    actions.clear();
    // The first row of smallest priority; a stable pick keeps the table's order among equals.
    const PatternPtr* chosen = &candidates[passed.front()];
    // Strictly smaller, so priorities 3, 1, 1 choose the second row and not the third.
    for (const std::size_t i : passed) {
        if (candidates[i]->Priority() < (*chosen)->Priority()) chosen = &candidates[i];
    }
    const PatternPtr row = *chosen;

    if (auto known = lookups.actionsByRow.find(row.get()); known != lookups.actionsByRow.end()) {
        results = std::span<const ActionPtr>(known->second);
    } else {
        bool allFound = true;
        for (const auto& id : row->GetActionIDs()) {
            ActionPtr action = actionTable ? actionTable->FindByID(MstString::Borrow(id)) : nullptr;
            if (!action) {
                // A bad ID in the data: the thinking could not build an order from it, so it is left out.
                Engine::Log::Error("<color=red>マスターデータ取得失敗：エネミー行動[" + id + "]</color>");
                allFound = false;
                continue;
            }
            actions.push_back(std::move(action));
        }
        // Taken anew, because push_back may have moved the buffer since the first span was made.
        results = std::span<const ActionPtr>(actions);
        // A row with a missing action keeps reporting it.
        if (allFound && !actions.empty() && lookups.patternTable) {
            // The map gets a copy, so later searches can refill the buffer without touching what
            // this one returned.
            results = lookups.actionsByRow.emplace(row.get(), actions).first->second;
        }
    }
    // Reached when the row lists no ID or when none was found; a row with some found actions still
    // counts as success.
    if (results.empty()) {
        Engine::Log::Error("<color=red>マスターデータ取得失敗：エネミー行動[" + row->ActionID().Str() + "]</color>");
        return false;
    }

    mstEnemyActionPattern = row;
    ZELT_LOG_INFO("<color=green>マスターデータ取得成功：エネミー行動[" + row->ID().Str() + "] [" +
                      row->ActionID().Str() + "]</color>");
    return true;
}

// Keeps every row whatever its trigger; it turns the table's range into a span over a per-thread
// buffer that the next call overwrites.
std::span<const MstEnemyActionFinder::PatternPtr> MstEnemyActionFinder::FilterOfNoneTrigger(
    const PatternRange& patternRange) {
    auto& cache = PatternRowsCache();
    cache.clear();
    cache.reserve(patternRange.Count());
    for (std::size_t i = 0; i < patternRange.Count(); ++i) cache.push_back(patternRange[i]);
    return cache;
}

std::span<const MstEnemyActionFinder::PatternPtr> MstEnemyActionFinder::FilterOfFormulaFirst(
    std::span<const PatternPtr> patterns, BattleActionContext& context, const TokenOperator::Enemy& enemy) {
    auto& cache = FirstPassCache();
    cache.clear();
    // Applies the first-condition test of TryFindMst as a separate step, in the order given; a
    // change to one belongs in the other.
    for (const auto& row : patterns) {
        if (DoFormulaCondition(row->FormulaVariable(), row->FormulaOperator(), row->FormulaValue().View(), context,
                               enemy)) {
            cache.push_back(row);
        }
    }
    return cache;
}

std::span<const MstEnemyActionFinder::PatternPtr> MstEnemyActionFinder::FilterOfFormulaSecond(
    std::span<const PatternPtr> patterns, BattleActionContext& context, const TokenOperator::Enemy& enemy) {
    auto& cache = EnemyActionPatternCache();
    cache.clear();
    cache.reserve(patterns.size());
    for (const auto& row : patterns) {
        // Variable::Invalid passes at once, as in TryFindMst. The input must not be this method's
        // own buffer, which was just cleared.
        if (row->FormulaVariable2() == Variable::Invalid ||
            DoFormulaCondition(row->FormulaVariable2(), row->FormulaOperator2(), row->FormulaValue2().View(), context,
                               enemy)) {
            cache.push_back(row);
        }
    }
    return std::span<const PatternPtr>(cache);
}

bool MstEnemyActionFinder::DoFormulaCondition(std::optional<Variable> variable, std::optional<Operator> op,
                                              std::string_view value, BattleActionContext& context,
                                              const TokenOperator::Enemy& enemy) {
    // Answered ahead of the range test, so its number need not lie between 0 and TurnCount.
    if (variable && *variable == Variable::IsInitiativeEffective) return ConditionInitiative(op, context, value);
    if (!variable) return false;
    const int number = static_cast<int>(*variable);
    // Keeps numbers outside the known range out of the remainder branch, where they would act as
    // divisors.
    if (number < 0 || number > static_cast<int>(Variable::TurnCount)) return false;
    switch (*variable) {
        case Variable::ActionCount:
            return ConditionByDouble(op, enemy.ExecuteActionCount(), value);
        case Variable::HPPercent:
            return ConditionByDouble(op, enemy.Health().Percent(), value);
        case Variable::AliveEnemyCount:
            return ConditionByDouble(op, context.FieldEnemies().AliveEnemyCount(), value);
        case Variable::TurnCount: {
            const auto* partner = context.Partner();
            // No partner counts as turn 0. The count rises in PlayerTurnStartAction, so it is 1
            // during the first player turn.
            return ConditionByDouble(op, partner ? partner->ExecuteActionCount() : 0, value);
        }
        case Variable::BuffDebuffType:
            return ConditionBuffDebuff(op, enemy, value);
        case Variable::LatestUsingCardCategory:
            return ConditionLatestCardCategory(op, context, value);
        default:
            // Every other value in range is a remainder test. A new variable numbered below
            // TurnCount needs its own case, or it silently lands here.
            return ConditionRemainder(*variable, op, enemy.ExecuteActionCount(), value);
    }
}

bool MstEnemyActionFinder::ConditionByDouble(std::optional<Operator> op, int variableNumber, std::string_view value) {
    // Unreadable text counts as 0, so Equal then holds for a variable of 0.
    const double x = Parse<double>(value, 0.0);
    if (!op) return false;
    // The variable is whole but the value may have a fraction: 3 is less than 3.5, and no variable
    // equals it.
    const double v = static_cast<double>(variableNumber);
    // The smallest positive single-precision value, so Equal is exact equality in practice.
    const double epsilon = static_cast<double>(std::numeric_limits<float>::denorm_min());
    switch (*op) {
        case Operator::Equal:
            return std::abs(v - x) < epsilon;
        case Operator::NotEqual:
            return std::abs(v - x) > epsilon;
        case Operator::LessThan:
            return v < x;
        case Operator::LessThanOrEqual:
            return v <= x;
        case Operator::GreaterThan:
            return v > x;
        case Operator::GreaterThanOrEqual:
            return v >= x;
        default:
            return false;
    }
}

bool MstEnemyActionFinder::ConditionRemainder(Variable variable, std::optional<Operator> op, int actionCount,
                                              std::string_view value) {
    // The variable's own number gives the divisor: number 2 divides by 3, so an action count of 7
    // leaves 1. DoFormulaCondition has ruled out negative numbers, so n is at least 1 and the
    // remainder is defined.
    const int n = static_cast<int>(variable) + 1;
    return ConditionByDouble(op, actionCount % n, value);
}

bool MstEnemyActionFinder::ConditionBuffDebuff(std::optional<Operator> op, const TokenOperator::Enemy& enemy,
                                               std::string_view value) {
    StatusAffects::BuffType type{};
    if (!Engine::TryParseEnum(value, type, {})) {
        Engine::Log::Error("BuffTypeへのパースに失敗しました。" + Str(value));
        return false;
    }
    if (!op) return false;
    // Const is cast away for the accessor, and HasAffect is the only call made through it.
    auto& status = const_cast<TokenOperator::Enemy&>(enemy).StatusAffect();
    // NotEqual means the enemy lacks the affect; ordering operators have no meaning here and fail.
    if (*op == Operator::NotEqual) return !status.HasAffect(type);
    if (*op == Operator::Equal) return status.HasAffect(type);
    return false;
}

bool MstEnemyActionFinder::ConditionLatestCardCategory(std::optional<Operator> op, BattleActionContext& context,
                                                       std::string_view value) {
    Mst::Class::Card::CardCategory category{};
    if (!Engine::TryParseEnum(value, category, {})) {
        Engine::Log::Error("CardCategoryへのパースに失敗しました。" + Str(value));
        return false;
    }
    auto* cardUsing = context.GetAction<CardUsingAction>();
    // Until a card has been used there is nothing to compare, so NotEqual fails as well as Equal.
    if (!cardUsing || !cardUsing->LatestUsedCard() || !cardUsing->LatestUsedCard()->MstCard()) return false;
    const auto used = cardUsing->LatestUsedCard()->MstCard()->Category();
    if (!op) return false;
    if (*op == Operator::NotEqual) return used != category;
    if (*op == Operator::Equal) return used == category;
    return false;
}

bool MstEnemyActionFinder::ConditionInitiative(std::optional<Operator> op, BattleActionContext& context,
                                               std::string_view value) {
    auto* battleStart = context.GetAction<BattleStartAction>();
    // Readiness becomes 1 or 0 for the numeric comparer: Equal with "1" holds while the start
    // action is ready, and a missing action counts as 0.
    const bool isReady = battleStart && battleStart->IsReady();
    return ConditionByDouble(op, isReady ? 1 : 0, value);
}

}  // namespace Zelt::App::Battle::Helper
