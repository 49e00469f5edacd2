/*
 * Picks the tutorial to show for a scene or key, pages it in the tutorial window, runs its
 * follow-up commands and records it as completed. Candidates are sorted by number and the first
 * uncompleted one whose condition holds is started, at most one per call. Scenes register the
 * named commands that a tutorial may call afterwards, so registration has to precede the run that
 * needs them.
 */
#include "event/tutorial/TutorialManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/text/Format.h"
#include "event/tutorial/TutorialWindowView.h"
#include "master/records/MasterLanguage.h"
#include "master/records/MstMemoryManager.h"
#include "master/records/TutorialCondition.h"
#include "master/records/TutorialPage.h"
#include "save/store/UserData.h"

namespace Zelt::App::Tutorial {

using namespace Engine;

TutorialManager::TutorialManager(WindowProvider window, FactsProvider facts)
    : m_window(std::move(window)), m_facts(std::move(facts)) {}

// Ends only the window's paging, through the token of the current run; without one it does
// nothing.
void TutorialManager::Cancel() {
    if (m_cts) m_cts->Cancel();
}

// The sort is stable, so rows with the same number keep their table order.
std::vector<TutorialManager::TutorialPtr> TutorialManager::Ordered(std::vector<TutorialPtr> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const TutorialPtr& a, const TutorialPtr& b) { return a->No() < b->No(); });
    return rows;
}

Task<> TutorialManager::RunSceneStartTutorialTask(std::string sceneName) {
    auto table = Mst::MstMemoryManager::Tutorial();
    if (!table) return Task<>::Completed();
    return RunTutorialCoreTask(Ordered(table->FindByScene(Mst::MstString::Borrow(sceneName)).ToVector()));
}

Task<> TutorialManager::RunTutorialTask(std::string key, CancellationToken ct) {
    auto table = Mst::MstMemoryManager::Tutorial();
    if (!table) return Task<>::Completed();
    return RunTutorialCoreTask(Ordered(table->FindByKey(Mst::MstString::Borrow(key)).ToVector()), ct);
}

// This is a plain function, not a coroutine: rows are chosen during the call, and a condition
// error is thrown from the call itself, not from awaiting the task.
Task<> TutorialManager::RunTutorialCoreTask(const std::vector<TutorialPtr>& rows, CancellationToken ct) {
    const auto& saved = Save::UserData::Instance().Tutorial().Data();
    std::optional<TutorialFacts> facts;
    for (const TutorialPtr& row : rows) {
        if (!row || (saved && saved->CheckCompleted(std::string(row->TutorialID().View())))) continue;
        // The facts are read once, and only when some row is not completed yet; all rows are then
        // judged on the same state.
        if (!facts) facts = m_facts ? m_facts() : TutorialFacts{};
        try {
            if (!CheckCondition(row->Condition().View(), *facts)) continue;
        } catch (const TutorialConditionError& e) {
            throw TutorialConditionError("tutorial " + std::string(row->TutorialID().View()) + ": " + e.what());
        }
        return TutorialTask(row, ct);
    }
    return Task<>::Completed();
}

void TutorialManager::AddCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>& tasks) {
    for (const auto& task : tasks) {
        // Names must be unique across all registered lists. Entries ahead of the duplicate remain
        // registered when this throws.
        if (!m_nameToCommandTask.emplace(task.Name, task.Run).second)
            throw DuplicateKeyError("An item with the same key has already been added. Key: " + task.Name);
    }
}

void TutorialManager::RemoveCommandTasks(const std::vector<SceneManagement::TutorialCommandTask>& tasks) {
    for (const auto& task : tasks) m_nameToCommandTask.erase(task.Name);
}

// Commands run one after another in line order. The first word selects the task, which receives
// all the words, its own name included; unregistered names are skipped.
Task<> TutorialManager::PlayCommands(std::string afterCommand) {
    for (const std::string& line : Mst::Tutorials::Lines(afterCommand)) {
        std::vector<std::string> words = Mst::Tutorials::Words(line);
        auto found = m_nameToCommandTask.find(words.front());
        if (found == m_nameToCommandTask.end() || !found->second) continue;
        // A copy: the task may unregister itself while it runs.
        auto command = found->second;
        auto run = command(std::move(words));
        co_await run;
    }
}

// The row is taken by value so that it stays alive across the waits. Completion is saved only
// after both the paging and the commands have ended without an exception.
Task<> TutorialManager::TutorialTask(TutorialPtr row, CancellationToken ct) {
    const std::string id(row->TutorialID().View());
    Log::Info("Begin Tutorial:" + id);
    std::vector<View::TutorialWindowViewBase::PageData> pages;
    std::string title;
    if (auto table = Mst::MstMemoryManager::TutorialPage()) {
        const auto rows = table->GetList(id);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The first row supplies only the title, so three rows make two pages.
            if (i == 0) {
                title = std::string(rows[i]->GetText().View());
                continue;
            }
            pages.push_back({std::string(rows[i]->GetText().View()), std::string(rows[i]->ImageAddress().View())});
        }
        if (rows.empty()) {
            Log::Error(Format("tutorial:{0}({1})のページデータが取得できません", id, Mst::MasterLanguage::CurrentKey()));
            co_return;
        }
    }
    if (pages.empty()) {
        // A title row alone has nothing to page through; the check refuses such a tutorial.
        Log::Error("tutorial:" + id + " has no page after its title row");
        co_return;
    }
    View::TutorialWindowViewBase* window = m_window ? m_window() : nullptr;
    if (!window) {
        Log::Error("tutorial:" + id + " has no window to show it in");
        co_return;
    }
    m_running = true;
    std::unique_ptr<View::TutorialWindowViewBase::IInputPause> pause = window->InputPause();
    window->SetShown(true);
    // A run still in progress is cancelled before its source is replaced.
    if (m_cts) {
        m_cts->Cancel();
        m_cts.reset();
    }
    // Linked, so that either the caller's token or Cancel() ends the paging.
    m_cts.emplace(CancellationTokenSource::CreateLinked({ct}));
    const CancellationToken token = m_cts->Token();

    // The exception is kept rather than left to escape, so that the window is hidden and the pause
    // released before it is rethrown.
    std::exception_ptr failure;
    try {
        auto exec = window->ExecTask({title, std::move(pages)}, token);
        co_await exec;
    } catch (...) {
        failure = std::current_exception();
    }
    // A later run has put its own source in place of a cancelled one; only this run's goes.
    if (!failure) m_cts.reset();
    // The window is looked up again, because the one from before the wait may be gone.
    if (View::TutorialWindowViewBase* shown = m_window ? m_window() : nullptr) shown->SetShown(false);
    if (!failure) {
        try {
            // The commands start with the window hidden but the input pause still held; it is
            // released after them.
            auto commands = PlayCommands(std::string(row->AfterCommand().View()));
            co_await commands;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        m_running = false;
        pause.reset();
        std::rethrow_exception(failure);
    }
    auto& user = Save::UserData::Instance();
    if (const auto& saved = user.Tutorial().Data()) saved->AddCompleted(id);
    user.Save();
    Log::Info("End Tutorial:" + id);
    m_running = false;
    pause.reset();
}

namespace {
std::shared_ptr<TutorialManager>& Installed() {
    static std::shared_ptr<TutorialManager> manager;
    return manager;
}
}  // namespace

void TutorialManager::Install() {
    // The lambda looks the window up at each use, so the manager never stores a view that may be
    // replaced.
    Installed() = std::make_shared<TutorialManager>([]() -> View::TutorialWindowViewBase* {
        return View::TutorialWindowView::Instance();
    });
    SceneManagement::SceneShellServices::SetTutorial(Installed());
}

void TutorialManager::Uninstall() {
    // Whatever was installed goes: a headless run shows no tutorial of anyone's.
    SceneManagement::SceneShellServices::SetTutorial(nullptr);
    Installed().reset();
}

}  // namespace Zelt::App::Tutorial
