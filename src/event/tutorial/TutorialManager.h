#pragma once
// The tutorials of the master data: by the scene a wiped change arrives at, or by a screen's key, the
// first tutorial (in No order) that the save has not completed and whose condition holds is shown page
// by page in the tutorial window, its after-commands run through the command tasks scenes registered
// by name, and it is recorded as completed and saved. Input stays paused for the whole tutorial.
//
// One manager serves the process; the boot installs it behind the shell's tutorial service. Headless
// programs install none, so their sessions never meet a tutorial.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneShellServices.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "master/records/Tutorial.h"
#include "event/tutorial/TutorialConditions.h"
#include "event/tutorial/TutorialWindowViewBase.h"

namespace Zelt::App::Tutorial {

class TutorialManager final : public SceneManagement::ITutorialService {
public:
    using TutorialPtr = std::shared_ptr<const Mst::Class::Tutorial>;
    // The window of the next run; null shows nothing (an error line) and records nothing.
    using WindowProvider = std::function<View::TutorialWindowViewBase*()>;
    // What the condition lines read; the save's by default.
    using FactsProvider = std::function<TutorialFacts()>;

    explicit TutorialManager(WindowProvider window, FactsProvider facts = &TutorialFacts::FromSave);

    void Cancel() override;
    Engine::Task<> RunSceneStartTutorialTask(std::string sceneName) override;
    Engine::Task<> RunTutorialTask(std::string key, Engine::CancellationToken ct) override;
    void AddCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>& tasks) override;
    void RemoveCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>& tasks) override;

    // The selection the two runs share: the first row the save has not completed whose condition holds,
    // in the order given. A condition that cannot hold throws here, before anything is shown.
    Engine::Task<> RunTutorialCoreTask(const std::vector<TutorialPtr>& rows, Engine::CancellationToken ct = {});
    // Runs after-command lines one after another; a line whose first word names no task is skipped.
    Engine::Task<> PlayCommands(std::string afterCommand);
    bool Contains(const std::string& name) const { return m_nameToCommandTask.count(name) != 0; }
    bool Running() const { return m_running; }

    // The process's manager behind the shell's service, with the persistent window.
    static void Install();
    static void Uninstall();

private:
    Engine::Task<> TutorialTask(TutorialPtr row, Engine::CancellationToken ct);
    static std::vector<TutorialPtr> Ordered(std::vector<TutorialPtr> rows);

    WindowProvider m_window;
    FactsProvider m_facts;
    std::map<std::string, std::function<Engine::Task<>(std::vector<std::string>)>> m_nameToCommandTask;
    std::optional<Engine::CancellationTokenSource> m_cts;
    bool m_running = false;
};

}  // namespace Zelt::App::Tutorial
