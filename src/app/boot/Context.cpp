/*
 * Runs start-up as one coroutine: catalogue, language, settings, master data and save data, then
 * the services, the splash and the change to the title. m_failedStep names the step under way, so
 * the single catch in StartTask can tell which one threw. A process-wide copy of that name lets
 * code ask about a stopped start without the component. The rest answers low memory, offers the
 * choice between local and cloud save, and fills a debug panel.
 */
#include "app/boot/Context.h"

#include "app/boot/BootServices.h"
#include "app/boot/DebugPanel.h"
#include "app/boot/GameServices.h"
#include "app/boot/RemoteConfigManager.h"
#include "app/boot/StartupFailure.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "core/assets/ZeltEncAssetBundleProvider.h"
#include "core/text/Language.h"
#include "engine/app/Application.h"
#include "engine/assets/Stowage.h"
#include "engine/runtime/DateTime.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/text/Format.h"
#include "engine/scene/Lifecycle.h"
#include "engine/task/Waits.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "ui/dialog/DialogKey.h"
#include "ui/dialog/DialogManager.h"

namespace Zelt::App {

using Engine::Log;
using Engine::Task;
using SceneManagement::SceneTransitionManager;

void Context::AwakeChild() {
    // The clock seeds the run only when no seed was fixed (`--seed`, a test), so a fixed seed replays.
    auto ticks = static_cast<std::uint64_t>(Engine::DateTime::Now().ticks);
    // Keeps the low 32 bits of the ticks, the part that changes fastest: ticks of 0x100000005 give
    // the seed 5. Values from 0x80000000 up become negative ints, which still differ from each
    // other.
    Engine::Random::SeedFromClock(static_cast<int>(static_cast<std::uint32_t>(ticks & 0xFFFFFFFFu)));
    // The lambda captures this, so the subscription is tied to the component through AddTo.
    Engine::Application::LowMemory().Subscribe([this](Engine::Unit) { OnLowMemory(); }).AddTo(*this);
}

void Context::OnDestroyChild() {}

// Nothing awaits the start routine, which is why failures of its steps are caught inside it.
void Context::Start() { StartTask().Forget(); }

// The name is cleared when the step completes. If the step throws, the clear is skipped and the
// name stays for the catch in StartTask and for FailedStep().
Task<> Context::RunStep(const char* name, Task<> step) {
    m_failedStep = name;
    co_await step;
    m_failedStep.clear();
}

// Unlocks the characters and costumes whose master record has the DLC unlock type. It needs the
// master tables and the initialised save, so it must run after both steps; a table that is absent
// is skipped.
void Context::MakeDlcAvailable() {
    using CharacterType = Mst::Class::Character::CharacterUnlockType;
    using CostumeType = Mst::Class::Costume::CostumeUnlockType;
    auto& player = Save::UserData::Instance().Player();
    if (auto characters = Mst::MstMemoryManager::Character()) {
        for (const auto& character : characters->All())
            if (character->UnlockType() == CharacterType::DLC) player.Data()->UnlockPlayableCharacter(character->ID().Str());
    }
    if (auto costumes = Mst::MstMemoryManager::Costume()) {
        for (const auto& costume : costumes->All())
            if (costume->UnlockType() == CostumeType::DLC) player.Data()->UnlockCostume(costume->ID().Str(), false);
    }
    // One save after both loops covers all the unlocks.
    player.Save();
}

// Each step is awaited before the next begins, so a later one can rely on the earlier: the DLC
// unlocks read master data and write to the save, and the saved settings are applied once sound is
// up. A failed step, or a player who quits at the save question, ends the routine before the
// splash plays and leaves m_started false.
Task<> Context::StartTask() {
    ZELT_LOG_INFO("Context: Start.");
    auto& services = BootServices::Current();
    // The bundle key comes from a setting whose default is the product name; it is read when a bundle
    // is opened, never logged.
    static const ZeltKit::MakeSugar sugar = [] {
        // Looks the table up on each call, so key material set later still counts for bundles
        // opened after that.
        const auto& s = BootServices::Current();
        return s.bundleKeyMaterial.empty() ? Engine::Application::ProductName() : s.bundleKeyMaterial;
    };
    // Set ahead of the first step, so the key source is in place before any step can open a
    // bundle.
    ZeltKit::ZeltEncAssetBundleResource::sugar = sugar;
    try {
        if (!services.earlyFailureStep.empty()) {
            // Thrown on purpose, so that a failure from before this scene takes the same path as a
            // failed step here: logged, then shown or turned into a quit.
            m_failedStep = services.earlyFailureStep;
            throw Engine::InvalidOperationError(services.earlyFailure);
        }
        // Skipped when the catalogue is already up.
        if (!Engine::Stowage::IsInitialized()) co_await RunStep("catalogue", Engine::Stowage::InitializeAsync());
        co_await RunStep("language", Language::InitializeTask());
        co_await RunStep("settings", InitializeSettings());
        co_await RunStep("master data", Mst::MstMemoryManager::Instance().SetupTask());
        // Set by hand because the step spans two calls. When the player quits at the question, the
        // name also stays set, so FailedStep() reports "save data".
        m_failedStep = "save data";
        if (!co_await SaveDataReachable()) co_return;
        Save::UserData::Instance().Initialize();
        m_failedStep.clear();
        // False is no failure: it skips the remote config and start-up goes on. This call runs
        // outside RunStep, so an exception from it arrives with an empty step name.
        bool servicesReady = co_await EngineService::EngineServiceInitializer::InitializeTask();
        if (servicesReady) co_await RunStep("remote config", RemoteConfig::RemoteConfigManager::Instance()->InitializeTask());
        co_await RunStep("commissions and achievements", services.achievementInitialize());
        MakeDlcAvailable();
        co_await RunStep("sound", services.soundInitialize(GetNode()));
        co_await RunStep("saved settings", Save::UserData::Instance().Setting().Data()->ReflectTask());
        // The title voices are loaded onto the splash's node, so without a splash the step is left
        // out.
        if (auto* splash = m_splash.Get()) {
            std::vector<std::string> groups(1, std::string(k_titleVoicesID));
            co_await RunStep("voices", services.addVoiceGroups(splash->GetNode(), std::move(groups)));
        }
        services.gamepadRumbleInitialize();
    } catch (const Engine::OperationCanceledError&) {
        // A cancellation is passed on without the error log or the failure screen.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
        Log::Error("Context: start-up stopped at the " + m_failedStep + " step.");
        OnStartupFailed(e.what());
        co_return;
    }
    if (auto* splash = m_splash.Get()) splash->Play();
    // The flag goes up as the splash starts, before its end is awaited.
    if (auto* manager = SceneTransitionManager::Instance()) manager->SetSystemSceneInitialized(true);
    ZELT_LOG_INFO("System Initialized");
    if (auto* splash = m_splash.Get()) {
        // The splash may be destroyed during the wait, so its node is reached through a handle
        // that is checked again afterwards.
        Engine::Handle<SplashController> handle(splash);
        co_await splash->WaitEndTask();
        if (auto* s = handle.Get()) Engine::Destroy(s->GetNode());
    }
    co_await PlayNextSceneTask();
    // Marks the end of this routine, not the arrival at the title: the scene change has been
    // requested but is not awaited.
    m_started = true;
    ZELT_LOG_INFO("Context: End.");
}

namespace {
// A function-local static, so the name belongs to the process and not to one Context.
std::string& FailedStepOfProcess() {
    static std::string step;
    return step;
}
}  // namespace

// A store that cannot be read would make a returning player a new one, and the new player's saves
// would then go over the old ones: the player frees it and tries again, or quits.
Task<bool> Context::SaveDataReachable() {
    auto& user = Save::UserData::Instance();
    // An empty text means the store is usable. It is asked afresh after each round, so a retry
    // that did not help brings the question up again with the current problem.
    for (std::string problem = user.StorageProblem(); !problem.empty(); problem = user.StorageProblem()) {
        const std::string detail = "The save data cannot be read or written: " + problem + ".";
        // With nobody there to answer, the question would wait forever; the exception leads
        // through StartTask's catch to the quit in OnStartupFailed.
        if (BootServices::Current().quitOnStartupFailure) throw Engine::InvalidOperationError(detail);
        Log::Warning("Context: " + detail);
        // Should the run end while the question is up (frame limit, window closed), the store was
        // never reached: the run ends as a failed start-up.
        FailedStepOfProcess() = m_failedStep;
        bool retry = co_await AskRetrySaveData(problem);
        if (!retry) {
            Log::Error("Context: start-up stopped at the save data step (the player quit).");
            BootServices::Current().quitApplication();
            // Returned rather than thrown, so no failure screen follows the player's own decision
            // to quit. The process-wide step name stays set.
            co_return false;
        }
        if (user.RetryStorage()) Log::Info("Context: the save data can be read and written again.");
    }
    // Wipes the name left by a question that a retry has since settled.
    FailedStepOfProcess().clear();
    co_return true;
}

const std::string& Context::StartupFailedStep() { return FailedStepOfProcess(); }

void Context::OnStartupFailed(const std::string& detail) {
    // An exception from outside a named step leaves m_failedStep empty. "start-up" then stands in,
    // because an empty process-wide name would read as no failure at all.
    FailedStepOfProcess() = m_failedStep.empty() ? std::string("start-up") : m_failedStep;
    auto& services = BootServices::Current();
    if (services.quitOnStartupFailure) {
        services.quitApplication();
        return;
    }
    // The splash would only cover the message.
    if (auto* splash = m_splash.Get()) Engine::Destroy(splash->GetNode());
    ShowStartupFailure(FailedStepOfProcess(), detail);
}

Task<> Context::PlayNextSceneTask() {
    // A load already under way has to end before the next change is requested. Without a manager
    // the condition is false and the wait ends.
    co_await Engine::WaitWhile([] {
        auto* manager = SceneTransitionManager::TryInstance();
        return manager && manager->IsLoading();
    });
    if (auto* manager = SceneTransitionManager::Instance())
        manager->ChangeSceneWithWipe(SceneManagement::SceneName::k_Title, k_wipeAddress);
}

Task<> Context::InitializeSettings() { co_await LoadSettings(); }

Task<> Context::LoadSettings() {
    ZELT_LOG_INFO("<color=lime>==== Load Settings ====</color>");
    co_await m_settingLoader.LoadSettingsTask("Settings");
}

// Asks in two stages, the choice and then a confirmation worded for it. A confirm result of 1
// accepts; anything else goes back to the first question. Choice 0 with confirm 0 starts over, and
// choice 0 with confirm 1 yields 0.
Task<int> Context::SteamCloudOrRegistryDialogCheckTask() {
    while (true) {
        int select = co_await Dialog::DialogManager::GetLargeSystemDialog(Dialog::DialogKey::k_steamCloudCheck)
                         .WaitClickTask(true, true, 0);
        // Any choice other than 0 gets the cloud wording.
        const char* confirmKey = select == 0 ? Dialog::DialogKey::k_steamCloudConfirmLocal : Dialog::DialogKey::k_steamCloudConfirmCloud;
        int confirm = co_await Dialog::DialogManager::GetLargeSystemDialog(confirmKey).WaitClickTask(true, true, 0);
        if (confirm == 1) co_return select;
    }
}

namespace {
// Logs the choice and does not act on it, so the debug button can try the dialogs without
// switching saves here.
Task<> SteamCloudDialogCheckAndLog() {
    int result = co_await Context::SteamCloudOrRegistryDialogCheckTask();
    ZELT_LOG_INFO(Engine::Format("<color=orange>Result: {0}</color>", result));
}
}  // namespace

// None of the callbacks captures anything, so the panel does not depend on a live Context.
void Context::AddDebugMenu() {
    DebugCanvasManager::AddSystemPanelMenu([](IDebugPanelBuilder& panel) {
        panel.BeginVerticalGroup("アプリケーション");
        panel.AddToggle("バックグラウンド動作", [] { return Engine::Application::RunInBackground(); },
                        [](bool value) { Engine::Application::SetRunInBackground(value); });
        panel.AddButton("SteamCloudDialogCheck", [] { SteamCloudDialogCheckAndLog().Forget(); });
        panel.AddButton("SystemInfoCheck", [] {
            // The engine layer draws without compute shaders, so none are readable in vertex shaders.
            const int vertexBuffers = 0;
            const bool computeSupported = false;
            // With both constants fixed above, the two lines read Support(False) and vertex(0).
            ZELT_LOG_INFO(Engine::Format("Support({0})", computeSupported && vertexBuffers != 0 ? "True" : "False"));
            ZELT_LOG_INFO(Engine::Format("vertex({0})", vertexBuffers));
        });
        panel.EndGroup();
    });
}

void Context::ScreenNeverSleep(bool flag) {
    Engine::Application::SetSleepTimeout(flag ? Engine::Application::kNeverSleep : Engine::Application::kSystemSetting);
}

Task<> Context::CleanMemoryTask() { co_await Engine::Stowage::UnloadUnusedAsync(); }

void Context::OnLowMemory() {
    Log::Warning("Low memory!");
    // Not awaited, so the flush below does not wait for the unloading to end.
    CleanMemoryTask().Forget();
    // Pending saves go to storage before the platform might end the process.
    Save::UserData::Instance().FlushNow();
}

}  // namespace Zelt::App
