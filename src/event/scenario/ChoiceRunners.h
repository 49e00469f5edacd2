#pragma once
// The branches of a scenario: the player's choice and the weighted random jump. Each returns the label
// where the walk goes on and records its outcome by command index in the event's arguments (saved
// with the run's resume point), so that a resumed event takes the same branch again. A recorded index
// that names no option (an edited or stale save) is refused with a log line and the command runs as
// if nothing were recorded.

#include <string>

#include "event/scenario/CommandEngine.h"
#include "event/scenario/EventContext.h"

namespace Zelt::App::Save::Parameter {
class MapParameter;
class DeckParameter;
}  // namespace Zelt::App::Save::Parameter

namespace Zelt::App::Event {

// Whether the run's records meet one condition of an option.
bool IsConditionValid(const SelectConditionData& condition, const Save::Parameter::MapParameter& map,
                      Save::Parameter::DeckParameter& deck);
// All of the option's conditions; an option without conditions, or an event outside a run, is usable.
bool IsOptionUsable(const SelectData& option, Run::RunContext* run);

class SelectCommandRunner final : public BaseCommandRunner, public IUsingEventContext {
public:
    static constexpr std::string_view k_eventTutorialKey = "Event";
    void RegisterOperations(RunnerRegistry& registry) override;
    void SetContext(EventContext& context) override { m_context = &context; }
    Engine::Task<std::string> SetSelectArea(const SelectCommand& command, Engine::CancellationToken ct);

private:
    EventContext* m_context = nullptr;
};

class RandomJumpCommandRunner final : public BaseCommandRunner, public IUsingEventContext {
public:
    void RegisterOperations(RunnerRegistry& registry) override;
    void SetContext(EventContext& context) override { m_context = &context; }
    std::string RandomJump(const RandomJumpCommand& command);

private:
    EventContext* m_context = nullptr;
};

}  // namespace Zelt::App::Event
