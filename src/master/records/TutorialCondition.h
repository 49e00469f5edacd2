#pragma once
// The grammar of a tutorial's Condition and AfterCommand texts, shared by the tutorial manager, which
// evaluates it, and the content check, which refuses what the manager would refuse.
//
// Condition: lines split at "\n" and trimmed; an empty line holds. Otherwise the line is split at
// single blanks (two blanks make an empty word): operator ("GT" or "EQ"), then two operands; further
// words are ignored. "Chapter" is an integer (the dungeon progress plus 1), "Node" a text (the last
// passed node's kind), a decimal integer that integer, anything else the word itself as text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zelt::App::Mst::Tutorials {

struct ConditionOperand {
    enum class Kind { Chapter, Node, Integer, Text };
    Kind kind = Kind::Text;
    int integer = 0;   // Integer
    std::string text;  // Text
    bool IsInteger() const { return kind == Kind::Chapter || kind == Kind::Integer; }
};

struct ConditionLine {
    enum class Op { GreaterThan, Equal };
    Op op = Op::Equal;
    ConditionOperand left;
    ConditionOperand right;
};

// The text's lines, split at "\n" and trimmed (empty ones kept, so a line number counts them).
std::vector<std::string> Lines(std::string_view text);
// A line's words, split at single blanks and trimmed (empty ones kept).
std::vector<std::string> Words(std::string_view line);

// One trimmed line: nothing for an empty line (it holds); else the line, or `error` set and nothing
// for an unknown operator, a missing operand, or operands of different kinds (an integer against a
// text), which no player state can make hold.
std::optional<ConditionLine> ParseConditionLine(std::string_view line, std::string* error);

}  // namespace Zelt::App::Mst::Tutorials
