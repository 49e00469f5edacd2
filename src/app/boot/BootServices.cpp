/*
 * Holds the process-wide table of start-up hooks and fills it with defaults, so callers can await
 * or call a hook before its subsystem has put in its own. Most defaults do nothing and complete at
 * once; the save wait and the quit hook do real work. Current() hands out the one mutable table,
 * Reset() puts the defaults back into it, and AddSystemVoicesTask reaches the voice loader through
 * it.
 */
#include "app/boot/BootServices.h"

#include "engine/app/Application.h"
#include "engine/runtime/Log.h"
#include "engine/task/Waits.h"
#include "save/store/UserData.h"
#include "sound_settings/sound/SystemVoice.h"

namespace Zelt::App {

namespace {

BootServices Defaults() {
    BootServices s;
    s.achievementInitialize = []() -> Engine::Task<> { co_return; };
    s.soundInitialize = [](Engine::SceneNode&) -> Engine::Task<> { co_return; };
    s.addVoiceGroups = [](Engine::SceneNode&, std::vector<std::string>) -> Engine::Task<> { co_return; };
    s.gamepadRumbleInitialize = [] {};
    s.playSystemVoice = [](const std::string&) {};
    s.playSystemSE = [](const std::string&) {};
    s.bgmFadeStop = [](float, Engine::CancellationToken) -> Engine::Task<> { co_return; };
    // The settings install theirs; a program without them (tools) closes at once.
    s.settingMenuWaitCloseOpen = [](bool) -> Engine::Task<> { co_return; };
    s.bgmSettingWindowOpenAndClose = []() -> Engine::Task<> { co_return; };
    s.playVoiceForMaster = [](std::string, std::string, Engine::CancellationToken) -> Engine::Task<> { co_return; };
    s.enableActivity = [](const std::string&) {};
    s.disableMapActivity = [](const std::string&) -> Engine::Task<> { co_return; };
    s.waitSavesFlushed = []() -> Engine::Task<> {
        // A store that keeps failing must not hold the quit forever: five seconds, then the error is logged.
        for (int attempt = 0; attempt < 5 && !Save::UserData::Instance().IsAllFlushed(); ++attempt) {
            // Checked again right after the flush, so a store that finishes at once costs no
            // one-second wait.
            Save::UserData::Instance().FlushNow();
            if (Save::UserData::Instance().IsAllFlushed()) break;
            co_await Engine::Delay(1.0f, Engine::TimeKind::Unscaled);
        }
        if (!Save::UserData::Instance().IsAllFlushed()) Engine::Log::Error("Quit: the save data could not be flushed.");
    };
    s.quitApplication = [] { Engine::Application::Quit(); };
    return s;
}

}  // namespace

Engine::Task<> AddSystemVoicesTask(Engine::Handle<Engine::SceneNode> owner, std::vector<std::string> characterIDs) {
    auto& boot = BootServices::Current();
    // The handle is tested here and dereferenced below with no suspension in between, so the owner
    // cannot vanish from one to the other.
    if (!boot.addVoiceGroups || !owner) co_return;
    std::vector<std::string> packs;
    packs.reserve(characterIDs.size());
    for (const auto& id : characterIDs) packs.push_back(Sound::VoiceManager::SystemVoicePackID(id));
    co_await boot.addVoiceGroups(*owner.Get(), std::move(packs));
}

BootServices& BootServices::Current() {
    // Built by the first call, so it does not depend on the order in which files initialise their
    // statics.
    static BootServices current = Defaults();
    return current;
}

// Assigns into the same object: references taken from Current() stay valid and see the defaults,
// with the early failure texts and the quit flag cleared too.
void BootServices::Reset() { Current() = Defaults(); }

}  // namespace Zelt::App
