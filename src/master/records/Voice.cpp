/*
 * Picks the spoken line for a situation group. The group's rows are filtered by the cue to ignore,
 * the tag and the formula condition. The remaining rows are narrowed to card rows if there are
 * any, then to the highest operator priority, and a weighted draw decides among what is left. The
 * row's variable selects an integer or a text comparison, and either one accepts the row as soon
 * as one supplied value fits.
 */
#include "master/records/Voice.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "core/util/RandomExtensions.h"
#include "master/db/StringToStructConverter.h"

namespace Zelt::App::Mst::Tables {
namespace {

using Class::Voice;
using Operator = Voice::FormulaOperatorType;
using Variable = Voice::FormulaVariableType;

// Priority by operator value 0..5; equality beats ordering comparisons.
constexpr std::array<int, 6> k_priorities = {100, 100, 50, 50, 50, 50};

// Invalid and values outside the table give -1, which ranks them below every known operator;
// IsKnownOperator relies on that sign.
int GetPriority(Operator op) {
    const int value = static_cast<int>(op);
    return value >= 0 && value < static_cast<int>(k_priorities.size())
               ? k_priorities[static_cast<std::size_t>(value)]
               : -1;
}

bool IsKnownOperator(Operator op) { return GetPriority(op) >= 0; }

// Sign, decimal digits and white space around, as the game values are written.
std::optional<std::int32_t> ParseGameInt(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus, so the plus is removed here. The check after it keeps
    // "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12a" and a number beyond 32 bits give nothing rather than
    // a partial value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool CompareInt(std::int32_t value, Operator op, std::int32_t formula) {
    switch (op) {
        case Operator::Equal:
            return value == formula;
        case Operator::NotEqual:
            return value != formula;
        case Operator::LessThan:
            return value < formula;
        case Operator::LessThanOrEqual:
            return value <= formula;
        case Operator::GreaterThan:
            return value > formula;
        case Operator::GreaterThanOrEqual:
            return value >= formula;
        default:
            return false;
    }
}

bool ConditionByInt(const Voice& row, std::span<const VoiceFormulaValue> values) {
    if (!IsKnownOperator(row.FormulaOperator())) return false;
    const std::int32_t formula = StringToStructConverter::Parse<std::int32_t>(row.FormulaValue(), 0);
    for (const VoiceFormulaValue& entry : values) {
        std::optional<std::int32_t> value;
        if (const auto* number = std::get_if<std::int32_t>(&entry)) value = *number;
        if (const auto* text = std::get_if<std::string>(&entry)) value = ParseGameInt(*text);
        // One fitting value is enough: for LessThan 30, the values 50 and 20 accept the row
        // through 20. Absent entries and texts that are no integer are passed over.
        if (value && CompareInt(*value, row.FormulaOperator(), formula)) return true;
    }
    return false;
}

// An integer entry never matches a text condition.
bool ConditionByString(const Voice& row, std::span<const VoiceFormulaValue> values) {
    const Operator op = row.FormulaOperator();
    if (op != Operator::Equal && op != Operator::NotEqual) return false;
    for (const VoiceFormulaValue& entry : values) {
        bool equal;
        if (std::holds_alternative<std::monostate>(entry)) {
            // An absent game value equals only an absent formula value.
            equal = !row.FormulaValue().HasValue();
        } else if (const auto* text = std::get_if<std::string>(&entry)) {
            equal = row.FormulaValue() == std::string_view(*text);
        } else {
            continue;
        }
        // Under NotEqual a single differing value accepts the row, even when another supplied
        // value is equal.
        if (equal == (op == Operator::Equal)) return true;
    }
    return false;
}

bool CompairFormula(const Voice& row, std::span<const VoiceFormulaValue> values) {
    switch (row.FormulaVariable()) {
        case Variable::DamageValue:
        case Variable::HPPercent:
            return ConditionByInt(row, values);
        case Variable::Style:
        case Variable::UsingCardID:
        case Variable::PlayableCharacter:
        case Variable::Costume:
        case Variable::UsingSpecialCardID:
            return ConditionByString(row, values);
        // A row without one of the variables above has no condition to fail, though its operator
        // still counts for its priority later.
        default:
            return true;
    }
}

bool CompairTag(const Voice& row, const MstString& tag) {
    return row.Tag().IsEmpty() || (tag.HasValue() && row.Tag() == tag);
}

bool IsCardRow(const Voice& row) {
    return row.FormulaVariable() == Variable::UsingCardID ||
           row.FormulaVariable() == Variable::UsingSpecialCardID;
}

}  // namespace

MstString VoiceTable::SelectVoiceID(std::string_view groupID, std::string_view ignoreVoiceID,
                                    const MstString& tag,
                                    std::span<const VoiceFormulaValue> formulaValues,
                                    Engine::IGameRandom& random) const {
    std::vector<Ptr> rows;
    for (const Ptr& row : FindByGroupID(MstString::Borrow(groupID))) {
        // The emptiness test lets a row without a cue stay in the running even when ignoreVoiceID
        // is empty too.
        if (!row->VoiceID().IsEmpty() && row->VoiceID() == ignoreVoiceID) continue;
        if (!CompairTag(*row, tag)) continue;
        if (!CompairFormula(*row, formulaValues)) continue;
        rows.push_back(row);
    }
    if (rows.empty()) return {};

    // Card rows displace the others before priorities are compared, so a fitting UsingCardID row
    // wins over a Style row although both may have priority 100.
    bool anyCardRow = false;
    for (const Ptr& row : rows) anyCardRow = anyCardRow || IsCardRow(*row);
    // Starts at the priority of an unknown operator, so a group of plain rows without an operator
    // still yields finalists.
    int best = -1;
    for (const Ptr& row : rows) {
        if (!anyCardRow || IsCardRow(*row)) best = std::max(best, GetPriority(row->FormulaOperator()));
    }

    std::vector<Ptr> finalists;
    std::vector<std::int32_t> weights;
    for (const Ptr& row : rows) {
        if (anyCardRow && !IsCardRow(*row)) continue;
        if (GetPriority(row->FormulaOperator()) != best) continue;
        finalists.push_back(row);
        weights.push_back(row->Weight());
    }
    // Entry i of weights belongs to entry i of finalists, so the two must be filled together for
    // the drawn index to name the right row.
    const std::int32_t index = ZeltKit::RandomExtensions::WeightedRandom(weights, random);
    return finalists[static_cast<std::size_t>(index)]->VoiceID();
}

}  // namespace Zelt::App::Mst::Tables
