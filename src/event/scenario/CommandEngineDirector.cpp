/*
 * Connects one engine to its stage's callbacks and keeps the scenario for replays. A reset passes
 * from ResetFlow through the post-reset hook to the completion notice, which initialises the
 * engine again and plays under the director's own token.
 */
#include "event/scenario/CommandEngineDirector.h"

namespace Zelt::App::Event {

CommandEngineDirector::CommandEngineDirector(std::function<std::vector<BaseCommandRunner*>()> runners)
    : m_gatherRunners(std::move(runners)) {
    // The list is read when the notice comes, so functions added after construction are called
    // too.
    m_connections.push_back(m_engine.OnRawStart().Connect([this] {
        for (auto& fn : onStart) fn();
    }));
    m_connections.push_back(m_engine.OnRawEnd().Connect([this] {
        for (auto& fn : onEnd) fn();
    }));
    // After every reset the scenario plays again from its first command.
    m_connections.push_back(m_engine.OnResetCompleted().Connect([this] {
        // Must precede Play: the reset left the skip switch cancelled, and this supplies a fresh
        // one.
        Initialize();
        Play(m_destroy.Token());
    }));
    m_engine.PostResetTasks().push_back([this]() -> Engine::Task<> {
        if (onPostResetTask) co_await onPostResetTask();
    });
}

CommandEngineDirector::~CommandEngineDirector() {
    // Stops replays, which run under this token; the connections go next because their lambdas
    // hold this object's address.
    m_destroy.Cancel();
    for (auto& connection : m_connections) connection.Dispose();
}

void CommandEngineDirector::Initialize(std::shared_ptr<const ScenarioData> scenario) {
    if (scenario) m_scenario = std::move(scenario);
    if (!m_scenario) return;
    m_engine.Initialize(m_scenario.get(), m_gatherRunners ? m_gatherRunners() : std::vector<BaseCommandRunner*>{});
    m_initialized = true;
}

void CommandEngineDirector::Load(std::shared_ptr<const ScenarioData> scenario) {
    if (!m_initialized) return Initialize(std::move(scenario));
    if (scenario) m_scenario = std::move(scenario);
    // m_scenario is set here, since m_initialized becomes true only with a scenario.
    m_engine.TakeCommands(m_scenario.get());
}

void CommandEngineDirector::Play(Engine::CancellationToken ct) { m_engine.RunTask(ct).Forget(); }

Engine::Task<> CommandEngineDirector::PlayTask(Engine::CancellationToken ct) { co_await m_engine.RunTask(ct); }

void CommandEngineDirector::ResetFlow() { m_engine.ResetTask().Forget(); }

bool CommandEngineDirector::TryGetCommandIndex(const CommandEngineDirector& director, const BaseCommand& command, int& index) {
    index = -1;
    if (!director.m_scenario) return false;
    const auto& commands = director.m_scenario->Commands();
    // Compares addresses, so an equal copy of a command is not found.
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].get() == &command) {
            index = static_cast<int>(i);
            break;
        }
    return index >= 0;
}

}  // namespace Zelt::App::Event
