/*
 * Turns the text of a tutorial condition into an operator and two classified operands.
 * ParseConditionLine splits a line at single blanks, passes both operand words through Operand and
 * refuses a pair that mixes an integer with a text. Nothing is evaluated here: Chapter and Node
 * stay symbolic for the caller to resolve.
 */
#include "master/records/TutorialCondition.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "engine/text/Strings.h"

namespace Zelt::App::Mst::Tutorials {

namespace {

std::vector<std::string> SplitTrimmed(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts = Engine::Split(text, separator);
    for (auto& part : parts) part = Engine::Trim(part);
    return parts;
}

// Writes value on success alone, so a word that fails leaves the operand's integer at 0.
bool ParseInteger(const std::string& word, int& value) {
    const std::string trimmed = Engine::Trim(word);
    if (trimmed.empty()) return false;
    std::size_t i = (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    // A sign alone is a text, not a number.
    if (i == trimmed.size()) return false;
    for (std::size_t j = i; j < trimmed.size(); ++j)
        if (trimmed[j] < '0' || trimmed[j] > '9') return false;
    // strtoll sets errno on overflow but does not clear it, so an ERANGE left by an earlier call
    // would reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(trimmed.c_str(), nullptr, 10);
    // Out of range reads as a text, as a failed integer parse does.
    if (errno == ERANGE || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// The keywords are compared first and by exact case, so "chapter" ends up as a text.
ConditionOperand Operand(const std::string& word) {
    ConditionOperand operand;
    if (word == "Chapter") {
        operand.kind = ConditionOperand::Kind::Chapter;
    } else if (word == "Node") {
        operand.kind = ConditionOperand::Kind::Node;
    } else if (ParseInteger(word, operand.integer)) {
        operand.kind = ConditionOperand::Kind::Integer;
    } else {
        operand.kind = ConditionOperand::Kind::Text;
        operand.text = word;
    }
    return operand;
}

}  // namespace

std::vector<std::string> Lines(std::string_view text) { return SplitTrimmed(text, "\n"); }

std::vector<std::string> Words(std::string_view line) { return SplitTrimmed(line, " "); }

std::optional<ConditionLine> ParseConditionLine(std::string_view line, std::string* error) {
    if (line.empty()) return std::nullopt;
    // Split only, not trimmed: a tab inside a word stays part of it, as the blanks decide the words.
    const std::vector<std::string> words = Engine::Split(line, " ");
    auto fail = [&](std::string why) -> std::optional<ConditionLine> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    ConditionLine parsed;
    if (words[0] == "GT") {
        parsed.op = ConditionLine::Op::GreaterThan;
    } else if (words[0] == "EQ") {
        parsed.op = ConditionLine::Op::Equal;
    } else {
        return fail("コマンド'" + words[0] + "'は定義されていません");
    }
    if (words.size() < 3) return fail("'" + std::string(line) + "' needs two operands");
    parsed.left = Operand(words[1]);
    parsed.right = Operand(words[2]);
    // With two blanks, "GT  3" splits into "GT", an empty word and "3". It passes the count above
    // and is refused here, because the empty word is a text.
    if (parsed.left.IsInteger() != parsed.right.IsInteger())
        return fail("'" + std::string(line) + "' compares an integer with a text");
    return parsed;
}

}  // namespace Zelt::App::Mst::Tutorials
