#pragma once
// What the home presenter asks of the home scene's views, and the services it uses beside them: the
// scene implements both with its menu, windows, dialogs and stage; tests give their own.

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Signal.h"
#include "engine/task/Task.h"
#include "master/records/DifficultyInfo.h"

namespace Zelt::App::Home {

// A menu event. Skip is the menu's Cancel input, QuitGame its Start input.
enum class HomeSelectableUIType {
    None = 0,
    Dungeon = 1,
    Commission = 2,
    StyleEnhance = 3,
    StyleChange = 4,
    CostumeChange = 5,
    History = 6,
    Setting = 7,
    BGMSetting = 9,
    Skip = 10,
    QuitGame = 11,
};

enum class ChallengePreparationResultType {
    None = 0,
    DivinerStyle = 1,
    MagicianStyle = 2,
    PointExchange = 3,
    CharacterChange = 4,
    DifficultyChange = 5,  // handled inside the window
};

enum class HomeHistoryType { None = 0, Book = 1, Story = 2, PlayRecord = 3, CardBook = 4, CharmBook = 5, CharaBook = 6 };

inline constexpr const char* k_divinerStyleID = "s0001";
inline constexpr const char* k_magicianStyleID = "s0002";
inline constexpr const char* k_defaultCharacterID = "tirwen";
// The plate of a member the player has not met yet.
inline constexpr const char* k_unmetMemberName = "？？？";
inline constexpr const char* k_companionCharacterID = "broch";
inline constexpr const char* k_idleSuffix = "_idle";
inline constexpr const char* k_transitionSuffix = "_transition";

class IHomeViewController {
public:
    virtual ~IHomeViewController() = default;

    virtual Engine::Signal<HomeSelectableUIType>& OnSelected() = 0;
    virtual void FirstButtonSelected(const std::string& prevSceneName) = 0;
    virtual void SetSelectableUIActive(bool isActive) = 0;
    virtual void SetupDungeonButtonText(bool isStartStory) = 0;
    virtual void SetHomeButtonsLockStatus(bool isLock) = 0;
    virtual void SetBadgeActive(HomeSelectableUIType button, bool isActive) = 0;
    virtual void DisableUIs() = 0;
    // Suspends and resumes the menu's own reaction to focus (while a run-start dialog is up).
    virtual void SetSelectionMonitorActive(bool isActive) = 0;

    virtual Engine::Task<HomeHistoryType> SelectHistoryTask(std::string prevSceneName) = 0;
    virtual Engine::Task<ChallengePreparationResultType> OpenChallengePreparationWindowTask() = 0;
    virtual Engine::Task<Mst::Class::DifficultyType> ModeSelectWindowExecuteTask() = 0;

    virtual Engine::Task<> StartSetupTimelineInfoTask(std::string idle, std::string transition,
                                                       std::string defaultCharacterAddress,
                                                       std::string memberAddress) = 0;
    virtual Engine::Task<> PlayTimelineTask(std::string timeline) = 0;

    virtual Engine::Task<int> OpenDungeonContinueOrDiscardDialogTask() = 0;
    virtual Engine::Task<int> OpenDungeonDiscardReconfirmationDialogTask() = 0;
    virtual Engine::Task<> OpenDungeonDiscardDialogTask() = 0;
    // Why the saved run cannot be continued (a UI text key), with the offer to end it: 1 ends it.
    virtual Engine::Task<int> OpenDungeonResumeUnusableDialogTask(std::string reasonTextKey) = 0;
    // The saved run could not be read and was cleared.
    virtual Engine::Task<> OpenRunDiscardedDialogTask() = 0;
    virtual Engine::Task<> OpenReleaseHomeButtonConfirmationDialogTask() = 0;
    virtual Engine::Task<> OpenReleaseMagicianStyleConfirmationDialogTask() = 0;
    virtual Engine::Task<int> OpenQuitGameConfirmationDialogTask() = 0;
    // Saves keep failing (the reason given): 1 quits without them.
    virtual Engine::Task<int> OpenQuitWithUnsavedChangesDialogTask(std::string reason) = 0;
    virtual Engine::Task<> OpenUnimplementedConfirmationDialog() = 0;

    bool IsDungeonTransitionAnimationSkip = false;
};

// The presenter's ways out to sound, memory, settings and the application; unset ones do nothing.
struct HomeServices {
    std::function<void(const std::string& cue)> playSE;
    std::function<Engine::Task<>(std::string group, std::string tag)> playVoiceForMaster;
    std::function<Engine::Task<>(std::vector<std::string> characterIDs)> setupSystemVoices;
    std::function<Engine::Task<>()> cleanMemory;
    std::function<Engine::Task<>()> settingMenu;
    std::function<Engine::Task<>()> bgmSettingWindow;
    std::function<bool()> isSaving;
    // Whether saves keep failing, and why.
    std::function<bool()> isSaveFailing;
    std::function<std::string()> saveFailure;
    std::function<void()> quitApplication;
    // A uniform draw from 0 to count inclusive for the companion lottery (a presentation stream).
    std::function<int(int count)> drawCompanion;
};

}  // namespace Zelt::App::Home
