#pragma once
// TitleProc: the title scene. It plays the intro and the title loop, lets the player start or quit, asks
// for consent on the first run, gives a new player the default data and the settings menu, and goes on
// to the opening story when it is unread, otherwise home.

#include <memory>

#include "app/scenes/SceneBase.h"
#include "engine/anim/ClipDirector.h"
#include "engine/rx/Disposables.h"
#include "engine/scene/Handle.h"
#include "engine/task/CancellationToken.h"
#include "engine/runtime/Signal.h"
#include "ui/dialog/PermissionDialog.h"
#include "ui/focus/SelectableButton.h"

namespace Zelt::App::Title {

// The title layout's buttons: start (goes on like Submit) and the settings menu.
class GoToHomeSelectableButton : public UI::SelectableButton {};
class SettingsSelectableButton : public UI::SelectableButton {};

class TitleProc : public SceneManagement::SceneBase<TitleProc> {
public:
    static constexpr const char* k_actionMapName = "Title";
    static constexpr const char* k_titleVoice1 = "title_voice_001";
    static constexpr const char* k_titleVoice2 = "title_voice_002";
    static constexpr const char* k_permissionKey = "Permission";

    void SetDirectors(Engine::ClipDirector* introduction, Engine::ClipDirector* titleLoop) {
        m_introductionDirector = introduction;
        m_titleLoopDirector = titleLoop;
    }
    void SetPermissionDialog(Dialog::PermissionDialog* dialog) { m_permissionDialog = dialog; }
    void SetButtons(GoToHomeSelectableButton* start, SettingsSelectableButton* settings) {
        m_startButton = start;
        m_settingsButton = settings;
    }

    Engine::Task<> OnStartScene() override;
    Engine::Task<> RunTask();
    // A new player's default characters, style and costumes, then the player slot is saved.
    static void SetupPlayerData();
    static double GetEndTime(const Engine::ClipDirector& director);
    Dialog::PermissionDialog* GetPermissionDialog();

    bool IsQuitGame() const { return m_isQuitGame; }
    bool IsOpenQuitGameDialog() const { return m_isOpenQuitGameDialog; }

private:
    Engine::Task<> PlayTimelineTask(Engine::Handle<Engine::ClipDirector> director, Engine::CancellationToken ct);
    Engine::Task<> PlayTitleVoiceTask();
    Engine::Task<> QuitGameTask();
    Engine::Task<> IntroSkipTask();
    Engine::Task<> TitleVoiceWhenLoopEndsTask(double endTime, Engine::CancellationToken ct);
    void CancelTimeline();
    Engine::Task<> OpenSettingsTask();
    void FocusStartButton();

    Engine::Handle<GoToHomeSelectableButton> m_startButton;
    Engine::Handle<SettingsSelectableButton> m_settingsButton;
    Engine::Handle<Engine::ClipDirector> m_introductionDirector;
    Engine::Handle<Engine::ClipDirector> m_titleLoopDirector;
    Engine::Handle<Dialog::PermissionDialog> m_permissionDialog;
    std::shared_ptr<Engine::CancellationTokenSource> m_timelineCancellationTokenSource;
    std::shared_ptr<Engine::CompositeDisposable> m_introSkip;
    bool m_isQuitGame = false;
    bool m_isOpenQuitGameDialog = false;
    bool m_isOpenSettings = false;
};

// Shows the application's version in the format "ver.{0}", on the text of its node when it has one.
class VersionInfoText : public Engine::Component {
public:
    std::string m_format = "ver.{0}";
    const std::string& Text() const { return m_text; }

protected:
    void Start() override;

private:
    std::string m_text;
};

}  // namespace Zelt::App::Title
