#pragma once
// The command engine: runs one scenario's commands in order through the runner operations registered
// for their types, lets jump commands pick the label where the walk goes on, announces a run's start
// and end, and offers a skip (the rest of the run is dropped) and a reset (stop, reset the runners,
// replay through the director).

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "event/scenario/ScenarioData.h"

namespace Zelt::App::Event {

class RunnerRegistry;

// A runner serves command types with operations it registers; the runner lives as long as its stage.
class BaseCommandRunner {
public:
    virtual ~BaseCommandRunner() = default;
    // Back to the starting state when the engine is reset.
    virtual void ResetRunner() {}
    virtual void RegisterOperations(RunnerRegistry& registry) = 0;
};

// What a runner operation returns, which decides how the engine calls it.
enum class OperationShape { Nothing, Task, Label, LabelTask, Unsupported };

struct RunnerData {
    BaseCommandRunner* runner = nullptr;
    OperationShape shape = OperationShape::Unsupported;
    std::function<void(const BaseCommand&)> nothing;
    std::function<Engine::Task<>(const BaseCommand&, Engine::CancellationToken)> task;
    std::function<std::string(const BaseCommand&)> label;
    std::function<Engine::Task<std::string>(const BaseCommand&, Engine::CancellationToken)> labelTask;
    void Reset() const { runner->ResetRunner(); }
};

// The runner tables, by exact command type in order of registration.
class RunnerTable {
public:
    const RunnerData* Find(std::type_index type) const;
    // DuplicateKeyError when the type is in the table already.
    void Add(std::type_index type, RunnerData data);
    void Clear() { m_entries.clear(); }
    const std::vector<std::pair<std::type_index, RunnerData>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<std::type_index, RunnerData>> m_entries;
};

// Handed to a runner's RegisterOperations: Add<Command>(fn) registers fn for the command type, its
// shape deduced from what fn returns (nothing, Task<>, std::string, Task<std::string>; anything else
// is registered as unsupported). Jump commands go to the jump table.
class RunnerRegistry {
public:
    RunnerRegistry(BaseCommandRunner& runner, RunnerTable& ordinary, RunnerTable& jumps)
        : m_runner(runner), m_ordinary(ordinary), m_jumps(jumps) {}

    template <class Command, class Fn>
    void Add(Fn fn) {
        static_assert(std::is_base_of_v<BaseCommand, Command>);
        RunnerData data;
        data.runner = &m_runner;
        auto as = [](const BaseCommand& command) -> const Command& { return static_cast<const Command&>(command); };
        if constexpr (std::is_invocable_v<Fn&, const Command&, Engine::CancellationToken>) {
            using R = std::invoke_result_t<Fn&, const Command&, Engine::CancellationToken>;
            if constexpr (std::is_same_v<R, Engine::Task<>>) {
                data.shape = OperationShape::Task;
                data.task = [fn, as](const BaseCommand& c, Engine::CancellationToken ct) mutable { return fn(as(c), ct); };
            } else if constexpr (std::is_same_v<R, Engine::Task<std::string>>) {
                data.shape = OperationShape::LabelTask;
                data.labelTask = [fn, as](const BaseCommand& c, Engine::CancellationToken ct) mutable { return fn(as(c), ct); };
            }
        } else if constexpr (std::is_invocable_v<Fn&, const Command&>) {
            using R = std::invoke_result_t<Fn&, const Command&>;
            if constexpr (std::is_void_v<R>) {
                data.shape = OperationShape::Nothing;
                data.nothing = [fn, as](const BaseCommand& c) mutable { fn(as(c)); };
            } else if constexpr (std::is_same_v<R, std::string>) {
                data.shape = OperationShape::Label;
                data.label = [fn, as](const BaseCommand& c) mutable { return fn(as(c)); };
            }
        }
        (std::is_base_of_v<IJumpCommand, Command> ? m_jumps : m_ordinary).Add(typeid(Command), std::move(data));
    }

private:
    BaseCommandRunner& m_runner;
    RunnerTable& m_ordinary;
    RunnerTable& m_jumps;
};

class CommandEngine {
public:
    CommandEngine() = default;
    CommandEngine(const CommandEngine&) = delete;
    CommandEngine& operator=(const CommandEngine&) = delete;

    // Registers the runners' operations (a runner given twice counts once) and takes the commands; a
    // fresh skip switch. A second operation for one command type throws DuplicateKeyError.
    void Initialize(std::vector<std::shared_ptr<const BaseCommand>> commands, const std::vector<BaseCommandRunner*>& runners);
    // Nothing without a scenario.
    void Initialize(const ScenarioData* scenario, const std::vector<BaseCommandRunner*>& runners);
    // Another scenario's commands for the runners registered last, whose operations stay; a fresh skip
    // switch. Nothing without a scenario.
    void TakeCommands(const ScenarioData* scenario);

    // One run of the commands; it ends normally after a finished, skipped, cancelled or failed run.
    Engine::Task<> RunTask(Engine::CancellationToken ct);
    void Skip();
    Engine::Task<> ResetTask();
    bool IsResetRunning() const { return m_isResetRunning; }

    // The notices; OnStart and OnEnd stay silent while a reset runs, the raw ones do not.
    Engine::Signal<>& OnStart() { return m_onStart; }
    Engine::Signal<>& OnEnd() { return m_onEnd; }
    Engine::Signal<>& OnRawStart() { return m_onRawStart; }
    Engine::Signal<>& OnRawEnd() { return m_onRawEnd; }
    Engine::Signal<>& OnResetCompleted() { return m_onResetCompleted; }
    // Called during a reset in the order added; the last one's task is awaited.
    std::vector<std::function<Engine::Task<>()>>& PostResetTasks() { return m_postResetTasks; }

    const RunnerTable& Runners() const { return m_runners; }
    const RunnerTable& JumpRunners() const { return m_jumpRunners; }
    const std::vector<std::shared_ptr<const BaseCommand>>& RunCommands() const;

private:
    void Register(std::shared_ptr<const ScenarioData::CommandList> commands, const std::vector<BaseCommandRunner*>& runners);
    Engine::Task<> RunTaskImpl(Engine::CancellationToken token);
    Engine::Task<int> RunCommandTask(const std::vector<std::shared_ptr<const BaseCommand>>& commands, int targetIndex,
                                     Engine::CancellationToken token);
    Engine::Task<std::pair<const BaseCommand*, int>> DoJumpTask(const BaseCommand& current, int currentIndex,
                                                                const std::vector<std::shared_ptr<const BaseCommand>>& commands,
                                                                Engine::CancellationToken token);
    static int FindCommand(const std::vector<std::shared_ptr<const BaseCommand>>& commands, const std::string& label);
    void Raise(Engine::Signal<>& raw, Engine::Signal<>& filtered);

    RunnerTable m_runners;
    RunnerTable m_jumpRunners;
    // Shared with the scenario it came from and with a walk still running when another one is taken.
    std::shared_ptr<const ScenarioData::CommandList> m_commands;
    std::unique_ptr<Engine::CancellationTokenSource> m_cancel;
    bool m_isResetRunning = false;
    Engine::Signal<> m_onStart, m_onEnd, m_onRawStart, m_onRawEnd, m_onResetCompleted;
    std::vector<std::function<Engine::Task<>()>> m_postResetTasks;
};

}  // namespace Zelt::App::Event
