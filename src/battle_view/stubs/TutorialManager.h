#pragma once
// Stand-in for the tutorial runner: runs nothing. Tests put a runner in its place to see what was
// asked; the real manager replaces this file.

#include <functional>
#include <string>

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Tutorial {

class TutorialManager {
public:
    using Runner = std::function<Engine::Task<>(const std::string& key, Engine::CancellationToken ct)>;

    // Runs the first uncompleted tutorial of the key whose condition holds; here, the test runner or
    // nothing.
    static Engine::Task<> RunTutorialTask(const std::string& key, Engine::CancellationToken ct = {}) {
        if (auto& runner = RunnerRef()) return runner(key, ct);
        return Engine::Task<>::Completed();
    }
    static void SetRunnerForTests(Runner runner) { RunnerRef() = std::move(runner); }

private:
    static Runner& RunnerRef() {
        static Runner s_runner;
        return s_runner;
    }
};

}  // namespace Zelt::App::Tutorial
