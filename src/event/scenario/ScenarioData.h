#pragma once
// A scenario: its name and its ordered commands (a command's position is its command index). Read
// from one JSON form, {"name": "Event_...", "commands": [{"type": "WaitSecCommand", "m_waitSec": 1},
// ...]}: type names and stored field names as the command classes declare them, missing fields at
// their defaults, enumerations as integers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "event/scenario/ScenarioCommands.h"

namespace Zelt::App::Event {

class ScenarioData {
public:
    using CommandList = std::vector<std::shared_ptr<const BaseCommand>>;
    ScenarioData() : ScenarioData({}, {}) {}
    ScenarioData(std::string name, CommandList commands)
        : m_name(std::move(name)), m_commands(std::make_shared<const CommandList>(std::move(commands))) {}
    const std::string& Name() const { return m_name; }
    const CommandList& Commands() const { return *m_commands; }
    // The list itself, for a walk that keeps it while the engine takes another scenario: one count
    // instead of one per command.
    const std::shared_ptr<const CommandList>& SharedCommands() const { return m_commands; }

private:
    std::string m_name;
    std::shared_ptr<const CommandList> m_commands;
};

// One fault of a scenario file. commandIndex is -1 for the file as a whole; field is empty when the
// fault is the command's (an unknown type) or the file's.
struct ScenarioIssue {
    std::string file;
    int commandIndex = -1;
    std::string field;
    std::string message;
    // A warning is told but fails no check.
    bool warning = false;
    // "file: command 3, m_waitSec: expected float, found \"x\"" ("warning: " first for a warning)
    std::string Text() const;
};

struct ScenarioRead {
    std::shared_ptr<const ScenarioData> scenario;  // null when the text is no scenario at all
    std::vector<ScenarioIssue> issues;
    bool Ok() const {
        if (!scenario) return false;
        for (const auto& issue : issues)
            if (!issue.warning) return false;
        return true;
    }
};

class ScenarioJson {
public:
    // Reads a scenario; `file` names it in the issues. A command of an unknown type, a field that the
    // type has not, or a value of the wrong type is an issue (the command keeps its defaults there; an
    // unknown type leaves no command at its index: the read is not Ok then).
    static ScenarioRead Parse(std::string_view text, const std::string& file);
    // The command types the form knows, and one type's stored field names in declaration order.
    static std::vector<std::string_view> TypeNames();
    static std::vector<std::string> FieldNames(std::string_view typeName);
    // Labels: every label name and its first command index; duplicate and missing names as issues.
    static void CheckLabels(const ScenarioData& scenario, const std::string& file, std::vector<ScenarioIssue>& issues);
    // Branches: a choice none of whose options can ever be usable, a random jump with no entries.
    static void CheckBranches(const ScenarioData& scenario, const std::string& file, std::vector<ScenarioIssue>& issues);
    // Whether some run state meets the condition (an unknown target, or a count below 0, never does).
    static bool CanEverHold(const SelectConditionData& condition);
};

}  // namespace Zelt::App::Event
