#pragma once
// Context: the root of the boot scene. It brings every process-wide service up in one fixed order,
// shows the splash, marks the system initialised and changes to the title behind a simple wipe.

#include <string>

#include "app/boot/SettingLoader.h"
#include "app/boot/Splash.h"
#include "core/util/SingletonActorDontDestroy.h"
#include "engine/runtime/Signal.h"
#include "engine/scene/Handle.h"
#include "engine/task/Task.h"

namespace Zelt::App {

class Context : public ZeltKit::SingletonActorDontDestroy<Context> {
public:
    static constexpr const char* k_wipeAddress = "WipeAsset/Wipe_Simple";

    void SetSplash(SplashController* splash) { m_splash = splash; }

    Engine::Task<> PlayNextSceneTask();
    Engine::Task<> InitializeSettings();
    Engine::Task<> LoadSettings();
    void UnloadSettings() { m_settingLoader.UnloadSettings(); }
    static Engine::Task<> CleanMemoryTask();
    void OnLowMemory();
    Engine::Task<> SteamCloudCheckTask() { co_return; }
    // The desktop store's question whether to keep the cloud or the local save; yields the choice.
    static Engine::Task<int> SteamCloudOrRegistryDialogCheckTask();
    // Hands the debug console the builder of the boot's system panel.
    static void AddDebugMenu();
    // The screen never dims while set; otherwise it follows the system setting.
    static void ScreenNeverSleep(bool flag);

    const SettingLoader& Settings() const { return m_settingLoader; }
    // Whether the start routine has run to its end, and where it stopped otherwise.
    bool IsStarted() const { return m_started; }
    const std::string& FailedStep() const { return m_failedStep; }
    // The step at which a start routine of this process stopped, or is waiting on the player (the
    // save data question); empty while none has.
    static const std::string& StartupFailedStep();

protected:
    void AwakeChild() override;
    void Start() override;
    void OnDestroyChild() override;

private:
    Engine::Task<> StartTask();
    Engine::Task<> RunStep(const char* name, Engine::Task<> step);
    // False when the player chose to quit over a save store that cannot be read or written.
    Engine::Task<bool> SaveDataReachable();
    static void MakeDlcAvailable();
    void OnStartupFailed(const std::string& detail);

    Engine::Handle<SplashController> m_splash;
    SettingLoader m_settingLoader;
    std::string m_failedStep;
    bool m_started = false;
};

}  // namespace Zelt::App
