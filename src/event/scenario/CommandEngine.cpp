/*
 * Walks a command list by index in a coroutine and lets jump commands move that index.
 * Registration fills two tables, one for ordinary commands and one for jumps; a run then resolves
 * each command through the jump table first and executes the resulting command through the
 * ordinary one. Skip and reset both work through m_cancel, which stays cancelled until Initialize
 * or TakeCommands replaces it, so a run started before that ends at its first command.
 */
#include "event/scenario/CommandEngine.h"

#include <algorithm>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"

namespace Zelt::App::Event {

using Engine::CancellationToken;
using Engine::CancellationTokenSource;
using Engine::Log;
using Engine::Task;
using Commands = std::vector<std::shared_ptr<const BaseCommand>>;

// The returned pointer leads into m_entries and holds only until the next Add or Clear.
const RunnerData* RunnerTable::Find(std::type_index type) const {
    // A type's name is one object in the program: the pointers match first, and the names are
    // compared only when no pointer did.
    for (const auto& [key, data] : m_entries)
        if (key.name() == type.name()) return &data;
    for (const auto& [key, data] : m_entries)
        if (key == type) return &data;
    return nullptr;
}

void RunnerTable::Add(std::type_index type, RunnerData data) {
    // Find stops at the first match, so a second entry for the same type would never be called.
    if (Find(type)) throw Engine::DuplicateKeyError("An item with the same key has already been added. Key: " + std::string(type.name()));
    m_entries.emplace_back(type, std::move(data));
}

void CommandEngine::Initialize(Commands commands, const std::vector<BaseCommandRunner*>& runners) {
    Register(std::make_shared<const Commands>(std::move(commands)), runners);
}

void CommandEngine::Initialize(const ScenarioData* scenario, const std::vector<BaseCommandRunner*>& runners) {
    if (!scenario) return;
    Register(scenario->SharedCommands(), runners);
}

void CommandEngine::Register(std::shared_ptr<const Commands> commands, const std::vector<BaseCommandRunner*>& runners) {
    m_commands = std::move(commands);
    // Both tables are emptied first: initialising again with the same runners would otherwise
    // throw on the first type already present.
    m_runners.Clear();
    m_jumpRunners.Clear();
    m_cancel = std::make_unique<CancellationTokenSource>();
    std::vector<BaseCommandRunner*> set;
    // Drops nulls and repeats but keeps the order: A, B, A, null becomes A, B. A repeated runner
    // would register its types twice and throw.
    for (auto* runner : runners)
        if (runner && std::find(set.begin(), set.end(), runner) == set.end()) set.push_back(runner);
    for (auto* runner : set) {
        RunnerRegistry registry(*runner, m_runners, m_jumpRunners);
        runner->RegisterOperations(registry);
    }
}

void CommandEngine::TakeCommands(const ScenarioData* scenario) {
    if (!scenario) return;
    m_commands = scenario->SharedCommands();
    m_cancel = std::make_unique<CancellationTokenSource>();
}

const Commands& CommandEngine::RunCommands() const {
    // Gives the returned reference something to point to before any commands are taken.
    static const Commands none;
    return m_commands ? *m_commands : none;
}

void CommandEngine::Raise(Engine::Signal<>& raw, Engine::Signal<>& filtered) {
    raw.Invoke();
    if (!m_isResetRunning) filtered.Invoke();
}

Task<> CommandEngine::RunTask(CancellationToken ct) {
    // An empty list ends here, without start or end notices.
    if (RunCommands().empty()) co_return;
    Raise(m_onRawStart, m_onStart);
    // Either token ends the run: the caller's or the engine's own skip switch.
    std::vector<CancellationToken> tokens{ct};
    if (m_cancel) tokens.push_back(m_cancel->Token());
    auto linked = CancellationTokenSource::CreateLinked(tokens);
    try {
        co_await RunTaskImpl(linked.Token());
    } catch (const Engine::OperationCanceledError&) {
        // When both are cancelled, the caller's token decides the message.
        if (ct.IsCancellationRequested()) Log::Warning("External CancellationToken cancelled.");
        else Log::Warning("Skipped.");
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    // Whatever a runner still runs under the run's token stops with the run.
    linked.Cancel();
    // Placed after the handlers, so that a skipped or cancelled run announces its end too.
    Raise(m_onRawEnd, m_onEnd);
    linked.Dispose();
}

Task<> CommandEngine::RunTaskImpl(CancellationToken token) {
    // A later initialisation leaves a running walk alone.
    const auto held = m_commands;
    const Commands& commands = *held;
    const int count = static_cast<int>(commands.size());
    for (int index = 0; index < count; ++index) {
        // Checked between commands, so a cancelled walk stops even if the last operation ignored
        // its token.
        token.ThrowIfCancellationRequested();
        // The result is the index of the command that was run, and the loop adds one. A jump at 2
        // to a label at 7 returns 7, and the walk goes on at 8; a label further up makes a loop.
        index = co_await RunCommandTask(commands, index, token);
    }
}

Task<int> CommandEngine::RunCommandTask(const Commands& commands, int targetIndex, CancellationToken token) {
    const BaseCommand* target = commands[targetIndex].get();
    if (!target) throw Engine::InvalidOperationError("The command at " + std::to_string(targetIndex) + " is empty.");
    auto [command, index] = co_await DoJumpTask(*target, targetIndex, commands, token);
    const RunnerData* data = m_runners.Find(typeid(*command));
    // A command without an ordinary operation is passed over silently, which lets labels serve as
    // mere positions.
    if (!data) co_return index;
    switch (data->shape) {
        case OperationShape::Nothing: data->nothing(*command); break;
        case OperationShape::Task: co_await data->task(*command, token); break;
        default: break;  // an ordinary operation of another shape is passed over
    }
    co_return index;
}

Task<std::pair<const BaseCommand*, int>> CommandEngine::DoJumpTask(const BaseCommand& current, int currentIndex,
                                                                   const Commands& commands, CancellationToken token) {
    if (!dynamic_cast<const IJumpCommand*>(&current)) co_return std::pair{&current, currentIndex};
    const RunnerData* data = m_jumpRunners.Find(typeid(current));
    if (!data) {
        Log::Error("There is no Runner to process the command. [" + std::string(current.TypeName()) + "]");
        // Returning the current command and index makes an unresolved jump fall through to the
        // next command.
        co_return std::pair{&current, currentIndex};
    }
    std::string label;
    switch (data->shape) {
        case OperationShape::Label: label = data->label(current); break;
        case OperationShape::LabelTask: label = co_await data->labelTask(current, token); break;
        // An operation that yields no label cannot serve a jump; the exception ends the walk.
        default: throw Engine::InvalidOperationError("予期せぬエラーが発生しました。");
    }
    const int found = FindCommand(commands, label);
    if (found < 0) {
        Log::Error("Not found Label [" + label + "]");
        co_return std::pair{&current, currentIndex};
    }
    co_return std::pair{commands[found].get(), found};
}

// The first label of that name wins. Empty entries are passed over, since dynamic_cast of a null
// pointer gives null.
int CommandEngine::FindCommand(const Commands& commands, const std::string& label) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto* command = dynamic_cast<const LabelCommand*>(commands[i].get());
        if (command && command->Name() == label) return static_cast<int>(i);
    }
    return -1;
}

void CommandEngine::Skip() {
    if (m_cancel) m_cancel->Cancel();
}

Task<> CommandEngine::ResetTask() {
    // Set before the cancel, so that a run ending during the reset raises only its raw end notice.
    m_isResetRunning = true;
    if (m_cancel) m_cancel->Cancel();
    // A runner with several ordinary operations is reset once for each, so ResetRunner must bear
    // repeated calls.
    for (const auto& [type, data] : m_runners.Entries()) data.Reset();
    if (!m_postResetTasks.empty()) {
        Task<> last = Task<>::Completed();
        for (auto& hook : m_postResetTasks) last = hook();
        co_await std::move(last);
    }
    // Handlers run with the flag still set: a run they start announces itself only on the raw
    // signals as long as the flag stands.
    m_onResetCompleted.Invoke();
    m_isResetRunning = false;
}

}  // namespace Zelt::App::Event
