#pragma once
// A tutorial's Condition against the player's state: every line must hold. A line that cannot hold
// for any state (unknown operator, missing operand, integer against text) is an error of the data.

#include <stdexcept>
#include <string>
#include <string_view>

namespace Zelt::App::Tutorial {

// What the condition lines read of the save.
struct TutorialFacts {
    int dungeonProgress = 0;            // "Chapter" is this plus 1
    std::string lastNode = "Default";   // the kind of the last passed node, "Default" before any

    // From the run slot and the player record.
    static TutorialFacts FromSave();
};

class TutorialConditionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Empty or blank conditions hold. Evaluation stops at the first line that does not hold, so a later
// line's error is not raised then.
bool CheckCondition(std::string_view condition, const TutorialFacts& facts);

// The name of a passed node's kind, as "Node" compares it.
const char* NodeTypeName(int nodeType);

}  // namespace Zelt::App::Tutorial
