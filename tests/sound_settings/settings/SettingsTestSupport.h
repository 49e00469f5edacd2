/*
 * Wraps each test in process-wide state: the constructor resets the save data, sets up the sound
 * player and installs hooks, and the destructor clears those hooks and resets the singletons. The
 * hooks write what they receive into the fixture's own members, so a test opens the menu, queues
 * replies and then reads the recorded lists and counters. Because the hooks capture the fixture by
 * pointer, they must not be called once it is gone.
 */
#pragma once
// The settings on the game's input with fresh save data: the menu's cues and the check sounds as
// silent groups (what plays is recorded), the settings environment recording what it is asked to apply
// (language, frame rate; the screen goes to the screen options), and a scripted dialog whose answers
// the test queues.

#include <deque>
#include <string>
#include <vector>

#include "core/text/Language.h"
#include "engine/audio/SoundSystem.h"
#include "engine/render/Screen.h"
#include "save/store/UserData.h"
#include "sound_settings/settings/BgmSetting.h"
#include "sound_settings/settings/ScreenOptions.h"
#include "sound_settings/settings/SettingMenu.h"
#include "sound_settings/settings/SettingVolume.h"
#include "app/boot/BootServices.h"
#include "sound_settings/settings/SettingLayout.h"
#include "sound_settings/settings/SettingsInstall.h"
#include "sound_settings/settings/SteamInitializer.h"
#include "ui/UiTestSupport.h"

namespace Zelt::App::Settings::Testing {

using namespace Zelt::Engine;

class SettingsFixture : public UI::Testing::UiFixture {
protected:
    SettingsFixture() {
        SoundSystem::SetClipResolver([](const std::string&) { return nullptr; });
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
        SoundSetup setup;
        setup.buses = {{"SE", "SE", 1.0f, {}}, {"VOICE", "VOICE", 1.0f, {}}};
        for (const char* cue : {"se_sys_Decision01", "se_sys_Decision03", "se_sys_Cancel", "se_sys_Select", "se_sys_WindowOpen",
                                "se_sys_WindowClose"})
            setup.groups.push_back({cue, "SE", 1.0f, 0, {{"v", "", 1.0f, 0.1f}}});
        setup.playlists = {{"BGM", true, {{"a", "", 1.0f, 2.0f}}}, {"Listen_DLC", true, {{"sample_a", "", 1.0f, 20.0f}}}};
        setup.controllers = {{"Playlist_BGM", 1.0f}, {"Playlist_Listen_DLC", 1.0f}};
        Sound::SoundPlayer::OnDidReloads();
        Sound::SoundPlayer::InitializeWith(SceneNode::Create("SettingsSound"), std::move(setup));
        Sound::SoundRecorder::Start();
        auto& environment = Save::Parameter::SettingEnvironment::Current();
        // Has nothing to await; co_return is what makes the lambda a coroutine, as the Task return
        // type needs.
        environment.changeLanguage = [this](const std::string& name) -> Task<> {
            appliedLanguages.push_back(name);
            co_return;
        };
        environment.setTargetFrameRate = [this](int fps) { frameRates.push_back(fps); };
        InstallSettings();
        // Assigned after InstallSettings, so these three hooks are the ones that stand whatever it
        // put there.
        auto& services = SettingMenu::Services();
        services.askDialog = [this](const std::string& key) -> Task<int> {
            // The key is a reference, which a coroutine frame does not copy, so it is recorded
            // before the wait below can suspend.
            asked.push_back(key);
            // With Answer(1) and Answer(0) queued, the first dialog returns 1 and the next 0; with
            // an empty queue the dialog stays pending until Answer is called.
            co_await WaitUntil([this] { return !answers.empty(); });
            const int answer = answers.front();
            answers.pop_front();
            co_return answer;
        };
        services.quitApplication = [this] { ++quits; };
        services.restart = [this] { ++restarts; };
    }
    ~SettingsFixture() override {
        // Runs before the members are destroyed, while the pointer held by the hooks is still
        // valid.
        SettingMenu::Services() = {};
        SettingCheckVolumePlayer::Instance().Dispose();
        Save::Parameter::SettingEnvironment::Current() = {};
        BootServices::Reset();
        ScreenOptions::ResetForTests();
        Screen::Reset();
        App::Language::ResetForTests();
        Steam::SteamInitializer::SetIsSteamRunningOnSteamDeck(false);
        Sound::SoundRecorder::Stop();
        Sound::SoundPlayer::OnDidReloads();
        Save::UserData::ResetInstance();
    }

    // Opens the menu as the title and the home do (through the boot's hook) and steps until it is open.
    Task<> OpenMenu(bool showLanguage) {
        // Kept unawaited so that the steps below can drive it, then handed to the caller to follow
        // the menu's closing.
        auto task = BootServices::Current().settingMenuWaitCloseOpen(showLanguage);
        EXPECT_TRUE(app.StepUntil([] { return SettingMenu::TryInstance() && SettingMenu::TryInstance()->IsOpened(); }, 30));
        return task;
    }
    // Dereferences without a check, so call it only while a menu instance exists.
    SettingMenu& Menu() { return *SettingMenu::TryInstance(); }
    // Returns the current action map's name, or an empty string when there is no manager.
    static std::string InputSystemManagerName() {
        auto* manager = InputManagement::InputSystemManager::TryInstance();
        return manager ? manager->CurrentActionMapName() : std::string();
    }
    void Answer(int index) { answers.push_back(index); }

    std::deque<int> answers;
    std::vector<std::string> asked;
    std::vector<std::string> appliedLanguages;
    // Holds one entry per call in call order, so repeated values stay visible.
    std::vector<int> frameRates;
    int quits = 0;
    int restarts = 0;
};

}  // namespace Zelt::App::Settings::Testing
