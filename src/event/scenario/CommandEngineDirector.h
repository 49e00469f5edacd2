#pragma once
// The director owns one command engine and ties it to its stage: it holds the scenario to play, gives
// the engine the stage's runners, starts, skips and resets runs, replays the scenario from its start
// after each reset, and cancels everything when it goes.

#include <functional>
#include <memory>
#include <vector>

#include "event/scenario/CommandEngine.h"

namespace Zelt::App::Event {

class CommandEngineDirector {
public:
    // `runners` gathers the stage's runners whenever the engine is initialised.
    explicit CommandEngineDirector(std::function<std::vector<BaseCommandRunner*>()> runners);
    ~CommandEngineDirector();
    CommandEngineDirector(const CommandEngineDirector&) = delete;
    CommandEngineDirector& operator=(const CommandEngineDirector&) = delete;

    // A given scenario becomes the director's; then the engine is initialised with it (nothing
    // happens in the engine while no scenario is set).
    void Initialize(std::shared_ptr<const ScenarioData> scenario = nullptr);
    // As Initialize, for a stage whose runners have not changed since it was initialised: their
    // operations stay registered instead of being gathered again (the first load gathers them).
    void Load(std::shared_ptr<const ScenarioData> scenario);
    void Play(Engine::CancellationToken ct);
    Engine::Task<> PlayTask(Engine::CancellationToken ct);
    void Skip() { m_engine.Skip(); }
    void ResetFlow();
    Engine::CancellationToken DestroyToken() const { return m_destroy.Token(); }

    const std::shared_ptr<const ScenarioData>& Scenario() const { return m_scenario; }
    CommandEngine& Engine() { return m_engine; }
    Engine::Signal<>& OnStart() { return m_engine.OnStart(); }
    Engine::Signal<>& OnEnd() { return m_engine.OnEnd(); }
    Engine::Signal<>& OnResetCompleted() { return m_engine.OnResetCompleted(); }
    // Hear the engine's raw notices, also during a reset.
    std::vector<std::function<void()>> onStart, onEnd;
    std::function<Engine::Task<>()> onPostResetTask;

    // The position of that very command object in the director's scenario; -1 and false when it has
    // none there or there is no scenario.
    static bool TryGetCommandIndex(const CommandEngineDirector& director, const BaseCommand& command, int& index);

private:
    CommandEngine m_engine;
    std::function<std::vector<BaseCommandRunner*>()> m_gatherRunners;
    std::shared_ptr<const ScenarioData> m_scenario;
    bool m_initialized = false;
    Engine::CancellationTokenSource m_destroy;
    std::vector<Engine::Connection> m_connections;
};

}  // namespace Zelt::App::Event
