#pragma once
// A tutorial service for screens' tests: it records the keys asked for and answers with `runner`
// (at once when unset), and keeps the command tasks scenes register.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/SceneShellServices.h"
#include "engine/runtime/Errors.h"

namespace Zelt::App::Testing {

class TutorialServiceFake final : public SceneManagement::ITutorialService {
public:
    std::function<Engine::Task<>(const std::string& key, Engine::CancellationToken ct)> runner;
    std::vector<std::string> keys;

    void Cancel() override {}
    Engine::Task<> RunSceneStartTutorialTask(std::string) override { return Engine::Task<>::Completed(); }
    Engine::Task<> RunTutorialTask(std::string key, Engine::CancellationToken ct) override {
        keys.push_back(key);
        return runner ? runner(key, ct) : Engine::Task<>::Completed();
    }
    void AddCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>& tasks) override {
        for (const auto& task : tasks)
            if (!commands.emplace(task.Name, task.Run).second) throw Engine::DuplicateKeyError("twice: " + task.Name);
    }
    void RemoveCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>& tasks) override {
        for (const auto& task : tasks) commands.erase(task.Name);
    }
    bool Contains(const std::string& name) const { return commands.count(name) != 0; }
    // Calls the command the words name, as an after-command line would; at once when none is registered.
    Engine::Task<> Call(std::vector<std::string> words) {
        auto found = commands.find(words.front());
        if (found == commands.end()) return Engine::Task<>::Completed();
        return found->second(std::move(words));
    }

    std::map<std::string, std::function<Engine::Task<>(std::vector<std::string>)>> commands;
};

// Installs a fake for the scope's lifetime.
struct ScopedTutorialServiceFake {
    ScopedTutorialServiceFake() : fake(std::make_shared<TutorialServiceFake>()) { SceneManagement::SceneShellServices::SetTutorial(fake); }
    ~ScopedTutorialServiceFake() { SceneManagement::SceneShellServices::SetTutorial(nullptr); }
    std::shared_ptr<TutorialServiceFake> fake;
};

}  // namespace Zelt::App::Testing
