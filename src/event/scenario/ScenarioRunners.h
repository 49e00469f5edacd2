#pragma once
// The runners of the engine's jump, the common commands (a timed wait, a one-button dialog), the text
// box and the event's battle. They show things on the context's stage, so the event scene and the
// headless player run the same operations.

#include <string>

#include "event/scenario/CommandEngine.h"
#include "event/scenario/EventContext.h"

namespace Zelt::App::Save::Parameter {
class MapParameter;
}  // namespace Zelt::App::Save::Parameter

namespace Zelt::App::Event {

class JumpCommandRunner final : public BaseCommandRunner {
public:
    void RegisterOperations(RunnerRegistry& registry) override;
    static std::string DoJump(const JumpCommand& command) { return command.TargetLabel(); }
};

class CommonCommandRunner final : public BaseCommandRunner {
public:
    explicit CommonCommandRunner(IEventStage& stage) : m_stage(stage) {}
    void RegisterOperations(RunnerRegistry& registry) override;
    // Scaled game time; 0 or less finishes at once.
    static Engine::Task<> WaitSec(const WaitSecCommand& command, Engine::CancellationToken ct);
    // The dialog does not take the run's token: a skip asked meanwhile waits for its button.
    Engine::Task<> SetSystemDialog(const SetSystemDialogCommand& command, Engine::CancellationToken ct);
    // A glossary record's name or text by master ID, else the story text of the entry.
    static std::string GlossaryOrStoryText(const std::string& entry, bool name);

private:
    IEventStage& m_stage;
};

class TextBoxCommandRunner final : public BaseCommandRunner, public IUsingEventContext {
public:
    void RegisterOperations(RunnerRegistry& registry) override;
    void SetContext(EventContext& context) override { m_context = &context; }
    Engine::Task<> SetTextBox(const SetTextBoxCommand& command, Engine::CancellationToken ct);
    void SetTextBoxActive(const SetTextBoxActiveCommand& command);
    bool IsPlayVoice() const;

private:
    EventContext* m_context = nullptr;
};

// The run-changing commands of the event; the battle set here.
class EventCommandRunner final : public BaseCommandRunner, public IUsingEventContext {
public:
    void RegisterOperations(RunnerRegistry& registry) override;
    void SetContext(EventContext& context) override { m_context = &context; }
    void BattleSet(const BattleSetCommand& command);
    void MoneyGet(const MoneyChangeCommand& command);
    void MoneyDouble(const MoneyDoubleCommand& command);
    void HPChange(const HPChangeCommand& command);
    void MaxHPChange(const MaxHPChangeCommand& command);
    // The amount an HP command's value stands for on `map` (0 for an unknown type).
    static int HPDelta(HPCalculateType type, int value, const Save::Parameter::MapParameter& map);

private:
    // The run's records the event changes: the context's run, else the store's.
    Save::Parameter::MapParameter* Map();
    EventContext* m_context = nullptr;
};

// The spawn commands: the stage holder spawned their objects before the scenario began, so each
// completes at once. The stage commands that show and move them come later.
class SpawnCommandRunner final : public BaseCommandRunner {
public:
    void RegisterOperations(RunnerRegistry& registry) override;
};

// Where no story text entry exists the entry name itself shows.
std::string GetStoryText(const std::string& entryName);

}  // namespace Zelt::App::Event
