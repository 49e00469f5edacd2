#pragma once
// The neighbouring services the boot and the title start or call (achievements, sound, voices, rumble,
// the settings menu, console activities). Their subsystems install the real ones; until then each
// step completes at once and says so in the log where the player would miss something.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneNode.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

namespace Zelt::App {

struct BootServices {
    // The progression hubs: the achievement handler, then the commission board and the achievements
    // over the loaded save; the title waits for it.
    std::function<Engine::Task<>()> achievementInitialize;
    std::function<Engine::Task<>(Engine::SceneNode& owner)> soundInitialize;
    std::function<Engine::Task<>(Engine::SceneNode& owner, std::vector<std::string> voiceGroupIDs)> addVoiceGroups;
    std::function<void()> gamepadRumbleInitialize;
    std::function<void(const std::string& voiceID)> playSystemVoice;
    std::function<void(const std::string& cueName)> playSystemSE;
    std::function<Engine::Task<>(float seconds, Engine::CancellationToken ct)> bgmFadeStop;
    // The new player's settings menu, with or without its language selector; completes when closed.
    std::function<Engine::Task<>(bool showLanguageSelector)> settingMenuWaitCloseOpen;
    // The music setting window; completes when it has closed.
    std::function<Engine::Task<>()> bgmSettingWindowOpenAndClose;
    // The title voice of a group and speaker tag; completes when it ends.
    std::function<Engine::Task<>(std::string groupID, std::string tag, Engine::CancellationToken ct)> playVoiceForMaster;
    // Console activities: a chapter made available, the prologue's by "ChapterPrologue" or a map's by
    // its map ID (nothing for a key that opens none), and a map's chapter withdrawn.
    std::function<void(const std::string& chapterKey)> enableActivity;
    std::function<Engine::Task<>(const std::string& mapID)> disableMapActivity;
    // Waits until every pending save has reached storage; the quit paths await it.
    std::function<Engine::Task<>()> waitSavesFlushed;
    // Ends the application after this frame.
    std::function<void()> quitApplication;
    // A failed start-up step quits at once (runs without a player) instead of showing its screen.
    bool quitOnStartupFailure = false;
    // A step that failed before the boot scene ran (the game's input actions), and why: the boot stops
    // there at once, as at a failed step of its own.
    std::string earlyFailureStep;
    std::string earlyFailure;
    // The key material of the encrypted bundles (a setting); empty: the application's product name.
    std::string bundleKeyMaterial;

    static BootServices& Current();
    // Every hook back to its stand-in.
    static void Reset();
};

// The system voices of characters (by character ID), loaded onto owner through addVoiceGroups as
// their voice packs; nothing once owner is gone.
Engine::Task<> AddSystemVoicesTask(Engine::Handle<Engine::SceneNode> owner, std::vector<std::string> characterIDs);

inline constexpr const char* k_titleVoicesID = "other/title_Voice";
inline constexpr const char* k_seGameStart = "se_sys_Decision02";

}  // namespace Zelt::App
