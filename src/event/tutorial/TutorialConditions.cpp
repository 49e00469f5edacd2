/*
 * Evaluates a tutorial's condition text line by line against facts taken from the save. Each line
 * is parsed into two operands and an operator, the operands are resolved from the facts or the
 * literal, and the two are compared.
 */
#include "event/tutorial/TutorialConditions.h"

#include <iterator>

#include "master/records/TutorialCondition.h"
#include "save/records/MapParameter.h"
#include "save/store/UserData.h"

namespace Zelt::App::Tutorial {

namespace Grammar = Mst::Tutorials;

// The position in the table is the node type's number: 4 gives "BossBattle", while -1 or 11 gives
// "Default".
const char* NodeTypeName(int nodeType) {
    static constexpr const char* k_names[] = {"Default", "Start", "Battle", "EliteBattle", "BossBattle", "Event",
                                              "Treasure", "Shop", "Rest", "Clear", "Failed"};
    if (nodeType < 0 || nodeType >= static_cast<int>(std::size(k_names))) return "Default";
    return k_names[nodeType];
}

TutorialFacts TutorialFacts::FromSave() {
    TutorialFacts facts;
    // Without a run in the save the defaults stay.
    if (const auto& map = Save::UserData::Instance().Map().Data()) {
        facts.dungeonProgress = map->DungeonProgress();
        if (!map->PassedNodeTypes().empty()) facts.lastNode = NodeTypeName(static_cast<int>(map->PassedNodeTypes().back()));
    }
    return facts;
}

namespace {

bool CheckLine(const std::string& line, const TutorialFacts& facts) {
    std::string error;
    const auto parsed = Grammar::ParseConditionLine(line, &error);
    if (!parsed) {
        // No result and no error text marks a line with nothing to check, which holds.
        if (error.empty()) return true;
        throw TutorialConditionError(error);
    }
    auto integer = [&](const Grammar::ConditionOperand& operand) {
        return operand.kind == Grammar::ConditionOperand::Kind::Chapter ? facts.dungeonProgress + 1 : operand.integer;
    };
    auto text = [&](const Grammar::ConditionOperand& operand) -> const std::string& {
        return operand.kind == Grammar::ConditionOperand::Kind::Node ? facts.lastNode : operand.text;
    };
    int order = 0;
    // Testing the left side is enough, because mixed operand kinds are refused as data errors.
    // With progress 2, "Chapter" reads 3 and compared with 2 gives order 1.
    if (parsed->left.IsInteger()) {
        const int a = integer(parsed->left);
        const int b = integer(parsed->right);
        order = a < b ? -1 : a > b ? 1 : 0;
    } else {
        const int compared = text(parsed->left).compare(text(parsed->right));
        order = compared < 0 ? -1 : compared > 0 ? 1 : 0;
    }
    // Every operator other than GreaterThan is treated as equality.
    return parsed->op == Grammar::ConditionLine::Op::GreaterThan ? order > 0 : order == 0;
}

}  // namespace

bool CheckCondition(std::string_view condition, const TutorialFacts& facts) {
    if (condition.empty()) return true;
    for (const std::string& line : Grammar::Lines(condition))
        if (!CheckLine(line, facts)) return false;
    return true;
}

}  // namespace Zelt::App::Tutorial
