#pragma once
// Stand-in until the tutorials land: the runner's registry of named command tasks, the running of a
// row's command lines against it, and a tutorial run that does nothing unless a test puts a runner in.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App::Tutorial {

class TutorialManager {
public:
    // One named command: it takes the command line's words, its own name first.
    struct CommandTask {
        std::string Name;
        std::function<Engine::Task<>(std::vector<std::string>)> Run;
    };

    using Runner = std::function<Engine::Task<>(const std::string& key, Engine::CancellationToken ct)>;

    // Runs the first uncompleted tutorial of the key whose condition holds; here, the test runner or
    // nothing.
    static Engine::Task<> RunTutorialTask(const std::string& key, Engine::CancellationToken ct = {}) {
        if (auto& runner = RunnerRef()) return runner(key, ct);
        return Engine::Task<>::Completed();
    }
    static void SetRunnerForTests(Runner runner) { RunnerRef() = std::move(runner); }

    // Survives scene changes.
    static TutorialManager& Instance() {
        static TutorialManager manager;
        return manager;
    }

    // A name registered twice is a duplicate-key error.
    void AddComandTasks(const std::vector<CommandTask>& tasks) {
        for (const auto& task : tasks) {
            if (!m_commands.emplace(task.Name, task.Run).second)
                throw Engine::DuplicateKeyError("An item with the same key has already been added. Key: " + task.Name);
        }
    }
    void RemoveCommandTask(const std::vector<CommandTask>& tasks) {
        for (const auto& task : tasks) m_commands.erase(task.Name);
    }
    bool Contains(const std::string& name) const { return m_commands.count(name) != 0; }

    // Runs a row's after-command text: one command per line, each awaited; a line whose first word
    // names no registered command is skipped.
    Engine::Task<> ExecuteCommandsAsync(std::string afterCommand) {
        for (const std::string& line : Split(afterCommand, '\n')) {
            std::vector<std::string> words;
            for (const std::string& word : Split(line, ' '))
                if (!word.empty()) words.push_back(word);
            if (words.empty()) continue;
            auto found = m_commands.find(words.front());
            if (found == m_commands.end()) continue;
            auto command = found->second;
            auto run = command(words);
            co_await run;
        }
    }

private:
    static Runner& RunnerRef() {
        static Runner s_runner;
        return s_runner;
    }

    static std::vector<std::string> Split(const std::string& text, char separator) {
        std::vector<std::string> parts;
        std::string::size_type start = 0;
        while (true) {
            const auto end = text.find(separator, start);
            std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const auto first = part.find_first_not_of(" \t\r");
            const auto last = part.find_last_not_of(" \t\r");
            parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return parts;
    }

    std::unordered_map<std::string, std::function<Engine::Task<>(std::vector<std::string>)>> m_commands;
};

}  // namespace Zelt::App::Tutorial
