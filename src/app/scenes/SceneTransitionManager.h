#pragma once
// SceneTransitionManager: loads, replaces and unloads the screens by key ("Scenes/" + name), with the
// history, the scene arguments, the busy count, the initialisation counter and the wipe variants.
// It lives on a persistent object for the whole process.

#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "app/scenes/SceneArgs.h"
#include "app/scenes/SceneEventHandlers.h"
#include "core/util/SingletonActor.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Scenes.h"
#include "engine/task/Task.h"

namespace Zelt::App::SceneManagement {

class SceneTransitionManager : public ZeltKit::SingletonActor<SceneTransitionManager> {
public:
    static inline const std::string k_SystemScene = "!System";
    static inline const std::string k_defaultWipeAddress = "WipeAsset/Wipe_SceneLoading";

    struct HistoryData {
        HistoryData(std::string name, Engine::SceneMode mode) : Name(std::move(name)), LoadMode(mode) {}
        std::string Name;
        Engine::SceneMode LoadMode;
    };

    struct SceneData {
        SceneData(Engine::Scene handle, std::string key, std::string parentName)
            : Handle(handle), Key(std::move(key)), ParentName(std::move(parentName)) {}
        Engine::Scene Handle;
        std::string Key;
        Engine::SceneMode LoadMode = Engine::SceneMode::Single;
        std::string ParentName;
    };

    // Published on the message broker at the start of a change.
    struct StartSceneChangeNotice {
        StartSceneChangeNotice(std::string from, std::string to) : From(std::move(from)), To(std::move(to)) {}
        std::string From;
        std::string To;
    };

    SceneTransitionManager();
    ~SceneTransitionManager() override;

    // Plain transitions. ChangeScene and the returns are refused while busy.
    void ChangeScene(const std::string& sceneName);
    Engine::Task<> ChangeSceneTask(std::string sceneName);
    void AddScene(const std::string& sceneName, const std::string& parentSceneName = {});
    Engine::Task<> AddSceneTask(std::string sceneName, std::string parentSceneName = {});
    void ReturnScene();
    Engine::Task<> ReturnSceneTask();

    // Transitions behind a wipe; a change with a wipe is never refused.
    void ChangeSceneWithWipe(const std::string& sceneName, const std::string& wipeAddress = k_defaultWipeAddress);
    Engine::Task<> ChangeSceneWithWipeTask(std::string sceneName, std::string wipeAddress = k_defaultWipeAddress);
    void AddSceneWithWipe(const std::string& sceneName, const std::string& parentSceneName,
                          const std::string& wipeAddress = k_defaultWipeAddress);
    Engine::Task<> AddSceneWithWipeTask(std::string sceneName, std::string parentSceneName,
                                        std::string wipeAddress = k_defaultWipeAddress);
    void ReturnSceneWithWipe(const std::string& wipeAddress = k_defaultWipeAddress);
    Engine::Task<> ReturnSceneWithWipeTask(std::string wipeAddress = k_defaultWipeAddress);

    // The initialisation counter, driven by the scene bases.
    void StartInitialization();
    void SendInitialized();
    void SendInitializeError();

    bool IsLoading() const { return m_loadingCount > 0; }
    int LoadingCount() const { return m_loadingCount; }
    bool SceneInitialized() const { return m_sceneInitializedCount == 0; }
    int SceneInitializedCount() const { return m_sceneInitializedCount; }
    bool IsSceneInitializationError() const { return m_isSceneInitializationError; }
    const std::string& CurrentSceneName() const { return m_currentSceneName; }
    const std::string& CurrentBaseSceneName() const { return m_currentBaseSceneName; }
    bool SystemSceneInitialized() const { return m_systemSceneInitialized; }
    // Also published as SystemReadiness for the layers below the shell.
    void SetSystemSceneInitialized(bool value);
    SceneArgs& Args() { return m_args; }
    bool IsSceneChangingWithWipe() const { return m_isSceneChangingWithWipeRP.Value(); }

    // Bottom first.
    std::vector<HistoryData> History() const;
    bool HasSceneData(const std::string& sceneName) const { return m_sceneDataMap.count(sceneName) > 0; }
    std::vector<std::string> LoadedSceneNames() const;

    static std::string GetStowageKey(const std::string& sceneName) { return "Scenes/" + sceneName; }

    // Every T under each root of the named loaded scene, root by root.
    template <class T>
    std::vector<T*> GetComponentsInScene(const std::string& sceneName, bool includeInactive) const {
        return GetComponentsInScene<T>(Engine::Scenes::FindLoaded(sceneName), includeInactive);
    }
    template <class T>
    static std::vector<T*> GetComponentsInScene(Engine::Scene scene, bool includeInactive) {
        std::vector<T*> found;
        if (!scene.IsValid() || !scene.IsLoaded()) return found;
        for (Engine::SceneNode* root : scene.Roots()) {
            auto part = root->GetComponentsInChildren<T>(includeInactive ? Engine::IncludeInactive::Yes
                                                                         : Engine::IncludeInactive::No);
            found.insert(found.end(), part.begin(), part.end());
        }
        return found;
    }

    Engine::Observable<Engine::Unit> OnWipeStartAsObservable() const { return m_onWipeStartSubject.AsObservable(); }
    // Each change of the wipe-running flag, as its new value.
    Engine::Observable<bool> OnUpdateSceneChangingWithWipe() const {
        return m_isSceneChangingWithWipeRP.AsObservable().Skip(1);
    }
    // Completes once no wipe transition runs (after the wipe-out and the start tutorial).
    Engine::Task<> WaitInputStartTask();
    Engine::Task<> WaitWipeEndTask();
    // IsLoading sampled once per frame; a new property on every call, living with the manager.
    Engine::ReadOnlyReactiveProperty<bool> IsLoadingObserveEveryValueChanged();
    // Completes once a manager has registered and the boot has marked the system initialised.
    static Engine::Task<> WaitForSystemInitialized();

protected:
    void AwakeChild() override;
    void Start() override;
    void OnDestroyChild() override;

    int m_loadingCount = 0;
    std::string m_currentSceneName;
    std::string m_currentBaseSceneName;
    std::vector<HistoryData> m_history;  // back = top
    std::map<std::string, std::shared_ptr<SceneData>> m_sceneDataMap;
    bool m_systemSceneInitialized = false;
    int m_sceneInitializedCount = 0;
    bool m_isSceneInitializationError = false;
    SceneArgs m_args;

private:
    // Raised for its lifetime; lowered on every way out, failures and cancellation included.
    class BusyScope;

    Engine::Task<> StartTask();
    Engine::Task<> LoadSceneTask(std::string sceneName, Engine::SceneMode mode, std::string parentSceneName);
    Engine::Task<> KickBeforeDestroyEvents(std::string sceneName);
    Engine::Task<> KickBeforeDestroyEventsOf(Engine::Scene scene);
    Engine::Task<bool> KickReturnFromEvents(std::string fromSceneName, std::string toSceneName,
                                            SceneArgumentPtr args);
    Engine::Task<> UnloadSceneTask(std::string sceneName);
    Engine::Task<> WaitSceneInitializedTask();
    Engine::Task<> GoTitleIfSetNextSceneTitleTask();
    // Behind a wipe: wipe-start value, flag up, wipe in, the work, wipe out. The flag comes back down on
    // every way out.
    Engine::Task<> RunBehindWipe(std::string wipeAddress, std::function<Engine::Task<>()> work,
                                 std::function<Engine::Task<>()> afterWipeOut);
    // After a failed transition that left no scene of ours loaded: back to the title.
    bool ShouldFallBackToTitle(const std::string& failedScene) const;

    Engine::ReactiveProperty<bool> m_isSceneChangingWithWipeRP{false};
    Engine::Subject<Engine::Unit> m_onWipeStartSubject;
    std::vector<std::shared_ptr<Engine::ReactiveProperty<bool>>> m_loadingWatches;
};

}  // namespace Zelt::App::SceneManagement
