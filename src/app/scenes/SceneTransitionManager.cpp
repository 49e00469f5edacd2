/*
 * Loads, stacks and unloads scenes as coroutines, around a map of the loaded scenes, a history to
 * return through and the current scene's name. A change, an addition or a return raises the
 * loading count, loads or wakes its target, waits a frame, moves the current name and then waits
 * for the scenes' initialisation counter to fall back to zero. The wipe variants run the same
 * tasks between a wipe in and a wipe out. A failed load is logged and leaves the current name
 * alone, while cancellation is passed on to the awaiting caller.
 */
#include "app/scenes/SceneTransitionManager.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/scenes/OsseryAdditionalCameraStackData.h"
#include "app/scenes/SceneArgumentUtility.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneShellServices.h"
#include "app/wipe/WipeManager.h"
#include "core/util/SystemReadiness.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/ObservableSources.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Waits.h"
#include "engine/task/WhenAll.h"

namespace Zelt::App::SceneManagement {

using Engine::Log;
using Engine::SceneMode;
using Engine::Task;

// Holds one unit of m_loadingCount. Release may come before the destructor, which then finds a
// null pointer, so the unit is given back exactly once. A count lets operations overlap: with two
// running it is 2, and the end of one leaves 1.
class SceneTransitionManager::BusyScope {
public:
    explicit BusyScope(SceneTransitionManager& manager) : m_manager(&manager) { ++m_manager->m_loadingCount; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { Release(); }
    void Release() {
        if (m_manager) --std::exchange(m_manager, nullptr)->m_loadingCount;
    }

private:
    SceneTransitionManager* m_manager;
};

namespace {

// Lowers the wipe-running flag on every way out of a wipe variant.
class WipeFlagScope {
public:
    explicit WipeFlagScope(Engine::ReactiveProperty<bool>& flag) : m_flag(&flag) { m_flag->SetValue(true); }
    WipeFlagScope(const WipeFlagScope&) = delete;
    WipeFlagScope& operator=(const WipeFlagScope&) = delete;
    ~WipeFlagScope() { Release(); }
    // The pointer is cleared before the value is set, so a second call or the destructor does not
    // set the flag again.
    void Release() {
        if (m_flag) std::exchange(m_flag, nullptr)->SetValue(false);
    }

private:
    Engine::ReactiveProperty<bool>* m_flag;
};

// An exception_ptr cannot be inspected directly, so it is rethrown to learn its type. It must not
// be null.
bool IsCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Engine::OperationCanceledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

Task<> RunSceneStartTutorial(std::string sceneName) {
    // The local shared pointer keeps the service alive through the await, even if it is
    // uninstalled meanwhile.
    if (auto tutorial = SceneShellServices::Tutorial()) co_await tutorial->RunSceneStartTutorialTask(sceneName);
}

// Hides one root, waits a frame, calls its hooks in the reverse of the order they are found in,
// and waits two more frames before the caller goes on to unload.
Task<> KickRootBeforeDestroy(Engine::Handle<Engine::SceneNode> root) {
    if (!root) co_return;
    root->SetActive(false);
    co_await Engine::NextFrame();
    // The root may have been destroyed during the awaited frame, so the handle is tested again.
    if (!root || root->IsMarkedForDestroy()) co_return;
    // The root was made inactive above, so inactive nodes have to be included in the search.
    auto handlers = root->GetComponentsInChildren<IBeforeDestroyEventHandler>(Engine::IncludeInactive::Yes);
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        // Caught for each hook, so that one failing does not keep the rest from running.
        try {
            (*it)->OnBeforeDestroy();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    co_await Engine::DelayFrame(2);
}

// Unlike the hooks before a destroy, the first exception here ends the loop for this root; the
// other roots go on. The roots share the result flag and it is only ever set to false, so one
// failure decides it.
Task<> KickRootReturnFrom(Engine::Handle<Engine::SceneNode> root, std::string from, SceneArgumentPtr args,
                          std::shared_ptr<bool> result) {
    if (!root) co_return;
    try {
        auto handlers = root->GetComponentsInChildren<IReturnFromEventHandler>(Engine::IncludeInactive::Yes);
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)->OnReturnFrom(from, args);
    } catch (const std::exception& e) {
        Log::Exception(e);
        *result = false;
    }
    co_await Engine::NextFrame();
}

}  // namespace

SceneTransitionManager::SceneTransitionManager() = default;
SceneTransitionManager::~SceneTransitionManager() {
    // A duplicate that never published leaves the live manager's readiness alone.
    if (m_systemSceneInitialized) SystemReadiness::Set(false);
}

void SceneTransitionManager::SetSystemSceneInitialized(bool value) {
    m_systemSceneInitialized = value;
    SystemReadiness::Set(value);
}

// Raised by hand instead of with a BusyScope, because the matching decrement is in StartTask,
// after its wait.
void SceneTransitionManager::AwakeChild() { ++m_loadingCount; }

void SceneTransitionManager::Start() { StartTask().Forget(); }

Task<> SceneTransitionManager::StartTask() {
    // Busy from creation until the boot has brought the system up.
    m_sceneInitializedCount = 0;
    co_await Engine::WaitUntil([this] { return m_systemSceneInitialized; });
    --m_loadingCount;
}

void SceneTransitionManager::OnDestroyChild() { m_onWipeStartSubject.OnCompleted(); }

std::vector<SceneTransitionManager::HistoryData> SceneTransitionManager::History() const { return m_history; }

// Includes scenes still being loaded: their entry is in the map with null data.
std::vector<std::string> SceneTransitionManager::LoadedSceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, data] : m_sceneDataMap) names.push_back(name);
    return names;
}

// ---- Plain transitions ----

void SceneTransitionManager::ChangeScene(const std::string& sceneName) {
    // The busy test is made here and not in ChangeSceneTask, which the title fallback and the wipe
    // variant await directly.
    if (IsLoading()) {
        Log::Warning("ChangeScene(" + sceneName + "): SceneTransitionManager is busy.");
        return;
    }
    ChangeSceneTask(sceneName).Forget();
}

// True when no scene has finished loading; null entries are only reserved names and do not count.
// A failed title is never answered with the title, which would repeat without end. If Home fails
// with the map empty the result is true; with another scene still loaded it is false.
bool SceneTransitionManager::ShouldFallBackToTitle(const std::string& failedScene) const {
    if (failedScene == SceneName::k_Title) return false;
    for (const auto& [name, data] : m_sceneDataMap)
        if (data) return false;
    return true;
}

Task<> SceneTransitionManager::ChangeSceneTask(std::string sceneName) {
    if (sceneName == m_currentSceneName) {
        ZELT_LOG_INFO("ChangeScene(" + sceneName + ") is invalid. same scene.");
        co_return;
    }
    Engine::MessageBroker::Default().Publish(StartSceneChangeNotice(m_currentBaseSceneName, sceneName));
    BusyScope busy(*this);
    std::exception_ptr failure;
    try {
        // A scene anywhere in the stack cannot be changed to. With Home as the base and Closet
        // added over it, the current name is Closet, so a change to Home passes the first test,
        // fails here, and leaves both loaded.
        if (m_sceneDataMap.count(sceneName))
            throw Engine::InvalidOperationError("[Error] " + sceneName + " is already exists.");
        // Comes before LoadSceneTask begins to clear the old scenes, so an exception here leaves
        // them loaded.
        SceneArgumentUtility::SaveSceneTransitionData(sceneName, m_args.Get(sceneName));
        co_await LoadSceneTask(sceneName, SceneMode::Single, std::string());
        // Reached only after a successful load. The history restarts with this one entry, so a
        // return from it finds nothing below and goes to the title.
        m_history.clear();
        m_history.emplace_back(sceneName, SceneMode::Single);
    } catch (...) {
        failure = std::current_exception();
        // Cancellation skips the title fallback too; the BusyScope still lowers the count as the
        // coroutine unwinds.
        if (IsCancellation(failure)) throw;
        Log::Exception(failure);
    }
    // Scenes raise the counter from their Start. Without a frame in between, the wait below could
    // still find it at zero and end too early.
    co_await Engine::NextFrame();
    // A failed change leaves the names as they were: they must keep naming what is loaded.
    if (!failure) {
        m_currentSceneName = sceneName;
        m_currentBaseSceneName = sceneName;
    }
    co_await WaitSceneInitializedTask();
    // A start-up error is not a failed change: the flag is cleared and the scene stays current.
    if (m_isSceneInitializationError) m_isSceneInitializationError = false;
    if (failure) {
        Log::Error("ChangeScene(" + sceneName + ") failed.");
        if (ShouldFallBackToTitle(sceneName)) {
            // Nothing of ours is left on screen: the title is the one safe place to go on from.
            m_currentSceneName.clear();
            // The nested change takes a count of its own. Clearing the name matters when the title
            // was current: if Title to Home fails after Title was removed, the name still reads
            // Title and the fallback would return at once as the same scene.
            busy.Release();
            co_await ChangeSceneTask(SceneName::k_Title);
        }
        co_return;
    }
    ZELT_LOG_INFO("ChangeScene(" + sceneName + ") done.");
}

void SceneTransitionManager::AddScene(const std::string& sceneName, const std::string& parentSceneName) {
    AddSceneTask(sceneName, parentSceneName).Forget();
}

Task<> SceneTransitionManager::AddSceneTask(std::string sceneName, std::string parentSceneName) {
    BusyScope busy(*this);
    std::exception_ptr failure;
    try {
        if (m_sceneDataMap.count(sceneName))
            throw Engine::InvalidOperationError("[Error] " + sceneName + " is already exists.");
        co_await LoadSceneTask(sceneName, SceneMode::Additive, parentSceneName);
        // Only a scene without a parent becomes a step of the history. One with a parent goes away
        // together with it, in UnloadSceneTask.
        if (parentSceneName.empty()) m_history.emplace_back(sceneName, SceneMode::Additive);
    } catch (...) {
        failure = std::current_exception();
        if (IsCancellation(failure)) throw;
        Log::Exception(failure);
    }
    co_await Engine::NextFrame();
    // The base name is left alone, as the single scene underneath is still loaded.
    if (!failure) m_currentSceneName = sceneName;
    co_await WaitSceneInitializedTask();
    busy.Release();
    if (failure) {
        Log::Error("AddSceneTask(" + sceneName + ") failed.");
        co_return;
    }
    ZELT_LOG_INFO("AddSceneTask(" + sceneName + ") done.");
}

void SceneTransitionManager::ReturnScene() { ReturnSceneTask().Forget(); }

// Drops the top of the history and goes to the entry below it, or to the title when there is none.
// With Home (single) and Closet (additive) in the history, Closet is unloaded and Home, still
// loaded, gets OnReturnFrom with "Closet".
Task<> SceneTransitionManager::ReturnSceneTask() {
    if (m_loadingCount >= 1) {
        Log::Warning("ReturnScene(): SceneTransitionManager is busy.");
        co_return;
    }
    BusyScope busy(*this);
    // Copies, because pop_back destroys the entry and the history can change during the awaits.
    std::optional<HistoryData> leaving;
    std::optional<HistoryData> target;
    if (!m_history.empty()) {
        leaving = m_history.back();
        m_history.pop_back();
        if (!m_history.empty()) target = m_history.back();
    }
    if (!target) target.emplace(SceneName::k_Title, SceneMode::Single);
    std::exception_ptr failure;
    try {
        bool reload = !m_sceneDataMap.count(target->Name);
        // An additive target needs its single base under it. The nearest one is searched from the
        // back and loaded first if it is gone; that load clears the map, so the target has to be
        // loaded again as well.
        if (target->LoadMode == SceneMode::Additive) {
            auto base = std::find_if(m_history.rbegin(), m_history.rend(),
                                     [](const HistoryData& h) { return h.LoadMode == SceneMode::Single; });
            if (base != m_history.rend() && !m_sceneDataMap.count(base->Name)) {
                std::string baseName = base->Name;
                co_await LoadSceneTask(baseName, SceneMode::Single, std::string());
                reload = true;
            }
        }
        if (leaving && leaving->LoadMode == SceneMode::Additive) {
            // A single load removes everything anyway.
            if (!(reload && target->LoadMode == SceneMode::Single)) UnloadSceneTask(leaving->Name).Forget();
        }
        if (reload) {
            std::string name = target->Name;
            co_await LoadSceneTask(std::move(name), target->LoadMode, std::string());
        } else {
            std::string from;
            if (leaving) from = leaving->Name;
            std::string to = target->Name;
            // The hooks receive the arguments stored for the scene returned to, not those of the
            // scene being left.
            SceneArgumentPtr args = m_args.Get(to);
            (void)co_await KickReturnFromEvents(std::move(from), std::move(to), std::move(args));
        }
    } catch (...) {
        failure = std::current_exception();
        if (IsCancellation(failure)) throw;
        Log::Exception(failure);
    }
    co_await Engine::NextFrame();
    if (!failure) m_currentSceneName = target->Name;
    co_await WaitSceneInitializedTask();
    busy.Release();
    if (failure) {
        Log::Error("ReturnScene(" + target->Name + ") failed.");
        if (ShouldFallBackToTitle(target->Name)) {
            m_currentSceneName.clear();
            co_await ChangeSceneTask(SceneName::k_Title);
        }
        co_return;
    }
    ZELT_LOG_INFO("ReturnScene(" + m_currentSceneName + ") done.");
}

Task<> SceneTransitionManager::GoTitleIfSetNextSceneTitleTask() {
    ZELT_LOG_INFO(">>> SceneTransition Cancel And Go Title!");
    // Drops start-ups still counted, so that the wait at the end of the change does not hang on a
    // scene that never reports.
    m_sceneInitializedCount = 0;
    co_await ChangeSceneTask(SceneName::k_Title);
}

// ---- Loading and unloading ----

Task<> SceneTransitionManager::LoadSceneTask(std::string sceneName, SceneMode mode, std::string parentSceneName) {
    OsseryAdditionalCameraStackData::UndoSystemCameraStack();
    // The hooks of all loaded scenes run side by side and are awaited while the scenes still
    // exist; only then are the map cleared and the new scene loaded.
    if (mode == SceneMode::Single) {
        if (auto& tutorial = SceneShellServices::Tutorial()) tutorial->Cancel();
        std::vector<Task<>> events;
        for (const auto& [name, data] : m_sceneDataMap) {
            if (data) events.push_back(KickBeforeDestroyEventsOf(data->Handle));
        }
        if (!events.empty()) co_await Engine::WhenAll(std::move(events));
        m_sceneDataMap.clear();
    }
    std::string key = GetStowageKey(sceneName);
    // A name that is loaded or still loading ends the call here without an exception.
    if (m_sceneDataMap.count(sceneName)) co_return;
    // The null entry reserves the name during the load: a second AddSceneTask for it fails its own
    // test instead of loading the scene twice.
    m_sceneDataMap[sceneName] = nullptr;
    Engine::Scene scene;
    try {
        scene = co_await Engine::Stowage::LoadSceneAsync(key, mode);
    } catch (...) {
        // A failed load must not leave its name reserved, or the scene could never be loaded again.
        m_sceneDataMap.erase(sceneName);
        throw;
    }
    m_sceneDataMap[sceneName] = std::make_shared<SceneData>(scene, key, parentSceneName);
    OsseryAdditionalCameraStackData::CameraStack(scene);
}

Task<> SceneTransitionManager::KickBeforeDestroyEvents(std::string sceneName) {
    // Without a finished entry in the map the engine's loaded scenes are searched by name.
    auto found = m_sceneDataMap.find(sceneName);
    Engine::Scene scene = found != m_sceneDataMap.end() && found->second ? found->second->Handle
                                                                         : Engine::Scenes::FindLoaded(sceneName);
    co_await KickBeforeDestroyEventsOf(scene);
}

Task<> SceneTransitionManager::KickBeforeDestroyEventsOf(Engine::Scene scene) {
    if (!scene.IsValid() || !scene.IsLoaded()) co_return;
    std::vector<Task<>> roots;
    // Each root becomes a handle, since it may be destroyed while its task waits.
    for (Engine::SceneNode* root : scene.Roots()) roots.push_back(KickRootBeforeDestroy(root));
    // The roots wait together, so the hooks take about three frames (one, then two) whatever the
    // number of roots.
    if (!roots.empty()) co_await Engine::WhenAll(std::move(roots));
}

// True when no hook threw, and also when the target scene is not loaded and there is nothing to
// call.
Task<bool> SceneTransitionManager::KickReturnFromEvents(std::string fromSceneName, std::string toSceneName,
                                                       SceneArgumentPtr args) {
    auto found = m_sceneDataMap.find(toSceneName);
    Engine::Scene scene = found != m_sceneDataMap.end() && found->second ? found->second->Handle
                                                                         : Engine::Scenes::FindLoaded(toSceneName);
    if (!scene.IsValid() || !scene.IsLoaded()) co_return true;
    auto result = std::make_shared<bool>(true);
    std::vector<Task<>> roots;
    for (Engine::SceneNode* root : scene.Roots()) roots.push_back(KickRootReturnFrom(root, fromSceneName, args, result));
    if (!roots.empty()) co_await Engine::WhenAll(std::move(roots));
    co_return *result;
}

Task<> SceneTransitionManager::UnloadSceneTask(std::string sceneName) {
    // Collected first, because erasing inside the loop over the map would invalidate its iterator.
    // Children are matched by their direct parent's name, and the shared pointers keep the scene
    // data alive after the erase.
    std::vector<std::pair<std::string, std::shared_ptr<SceneData>>> targets;
    for (const auto& [name, data] : m_sceneDataMap) {
        if (name == sceneName || (data && data->ParentName == sceneName)) targets.emplace_back(name, data);
    }
    std::vector<Task<>> events;
    for (const auto& [name, data] : targets) {
        if (!m_sceneDataMap.count(name)) continue;
        // The name is free again from here on, before the hooks and the unload have finished.
        m_sceneDataMap.erase(name);
        if (data) events.push_back(KickBeforeDestroyEventsOf(data->Handle));
    }
    if (!events.empty()) co_await Engine::WhenAll(std::move(events));
    for (const auto& [name, data] : targets) {
        if (!data || !data->Handle.IsValid()) continue;
        // A scene that fails to unload is logged and the remaining ones are still unloaded.
        try {
            co_await Engine::Stowage::UnloadSceneAsync(data->Handle);
        } catch (const Engine::OperationCanceledError&) {
            throw;
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

Task<> SceneTransitionManager::WaitSceneInitializedTask() {
    // Values below zero pass too. If the counter is reset from 1 to 0 on the way to the title, the
    // interrupted scene's late SendInitialized takes it to -1.
    co_await Engine::WaitUntil([this] { return m_sceneInitializedCount <= 0; });
}

// ---- Initialisation counter ----

void SceneTransitionManager::StartInitialization() {
    ++m_sceneInitializedCount;
    ZELT_LOG_INFO("<color=green>---> [Scene] StartInitialization:" + std::to_string(m_sceneInitializedCount) + "</color>");
}

void SceneTransitionManager::SendInitialized() {
    --m_sceneInitializedCount;
    ZELT_LOG_INFO("<color=green><--- [Scene] SendInitialized:" + std::to_string(m_sceneInitializedCount) + "</color>");
}

// Does not lower the counter: the scene must still call SendInitialized, or the transition keeps
// waiting.
void SceneTransitionManager::SendInitializeError() { m_isSceneInitializationError = true; }

// ---- Behind a wipe ----

Task<> SceneTransitionManager::RunBehindWipe(std::string wipeAddress, std::function<Task<>()> work,
                                             std::function<Task<>()> afterWipeOut) {
    m_onWipeStartSubject.OnNext(Engine::Unit{});
    WipeFlagScope flag(m_isSceneChangingWithWipeRP);
    Wipe::WipeManager::WipeInOutScope scope(wipeAddress);
    std::exception_ptr failure;
    try {
        co_await scope.WaitInTask();
        co_await work();
    } catch (...) {
        // Kept for later because co_await is not allowed in a catch block, and the wipe has to be
        // taken out before the error goes on.
        failure = std::current_exception();
    }
    co_await scope.DisposeAsync();
    if (failure) std::rethrow_exception(failure);
    // Skipped after an error. The flag is still raised while this runs, so the transition counts
    // as ended only when the callback is done.
    if (afterWipeOut) co_await afterWipeOut();
    flag.Release();
}

void SceneTransitionManager::ChangeSceneWithWipe(const std::string& sceneName, const std::string& wipeAddress) {
    ChangeSceneWithWipeTask(sceneName, wipeAddress).Forget();
}

Task<> SceneTransitionManager::ChangeSceneWithWipeTask(std::string sceneName, std::string wipeAddress) {
    // The callbacks are named locals: temporaries inside a co_await expression are not safe here.
    std::function<Task<>()> work = [this, sceneName] { return ChangeSceneTask(sceneName); };
    std::function<Task<>()> after = [sceneName] { return RunSceneStartTutorial(sceneName); };
    co_await RunBehindWipe(std::move(wipeAddress), std::move(work), std::move(after));
}

void SceneTransitionManager::AddSceneWithWipe(const std::string& sceneName, const std::string& parentSceneName,
                                              const std::string& wipeAddress) {
    AddSceneWithWipeTask(sceneName, parentSceneName, wipeAddress).Forget();
}

Task<> SceneTransitionManager::AddSceneWithWipeTask(std::string sceneName, std::string parentSceneName,
                                                    std::string wipeAddress) {
    std::function<Task<>()> work = [this, sceneName, parentSceneName] { return AddSceneTask(sceneName, parentSceneName); };
    // No callback: of the wipe variants, only a change runs the scene's start tutorial.
    co_await RunBehindWipe(std::move(wipeAddress), std::move(work), nullptr);
}

void SceneTransitionManager::ReturnSceneWithWipe(const std::string& wipeAddress) {
    ReturnSceneWithWipeTask(wipeAddress).Forget();
}

Task<> SceneTransitionManager::ReturnSceneWithWipeTask(std::string wipeAddress) {
    std::function<Task<>()> work = [this] { return ReturnSceneTask(); };
    co_await RunBehindWipe(std::move(wipeAddress), std::move(work), nullptr);
}

// ---- Input gating ----

Task<> SceneTransitionManager::WaitInputStartTask() {
    // Ends at once when no wipe transition is running; otherwise the destroy token keeps the wait
    // from outliving the manager.
    if (!m_isSceneChangingWithWipeRP.Value()) co_return;
    (void)co_await OnUpdateSceneChangingWithWipe().FirstAsync(DestroyToken());
}

Task<> SceneTransitionManager::WaitWipeEndTask() {
    auto* wipe = Wipe::WipeManager::Instance();
    if (!wipe) co_return;
    co_await wipe->WaitWipeEndTask();
}

Engine::ReadOnlyReactiveProperty<bool> SceneTransitionManager::IsLoadingObserveEveryValueChanged() {
    // Each call creates another property and subscription, both kept with the manager, so a caller
    // should hold on to the result instead of calling repeatedly.
    auto property = std::make_shared<Engine::ReactiveProperty<bool>>(IsLoading());
    m_loadingWatches.push_back(property);
    Engine::Rx::ObserveEveryValueChanged([this] { return IsLoading(); }, *this)
        .Subscribe([property](bool value) { property->SetValue(value); })
        .AddTo(*this);
    return Engine::ReadOnlyReactiveProperty<bool>(*property);
}

Task<> SceneTransitionManager::WaitForSystemInitialized() {
    co_await Engine::WaitUntil([] { return TryInstance() != nullptr; });
    // The instance is fetched anew for each test, since it can be destroyed between frames; a
    // missing manager counts as not initialised.
    co_await Engine::WaitUntil([] {
        auto* manager = TryInstance();
        return manager && manager->SystemSceneInitialized();
    });
}

}  // namespace Zelt::App::SceneManagement
