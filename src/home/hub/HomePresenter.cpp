/*
 * Drives the home menu from set-up to the moment the scene is left or the game quits. SetupTask
 * prepares the idle timeline, voices, unlocks and badges and then raises the flag that RunTask
 * waits for. RunTask plays out a window requested on arrival, then loops: it takes one choice,
 * runs that choice's flow and acts on the returned action. A flow that leads elsewhere stores the
 * next scene's arguments in the model before it returns GoToNextScene, because the loop then ends
 * the scope. Button events arrive through one shared subscription, and the waiting and transition
 * flags decide whether an event counts as a choice, a skip or nothing.
 */
#include "home/hub/HomePresenter.h"
#include "home/hub/HomeSounds.h"

#include "app/boot/BootServices.h"
#include "app/scenes/SceneName.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Waits.h"
#include "master/records/Character.h"
#include "master/records/CostumeSet.h"
#include "master/records/HomeTimelineConfig.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"

namespace Zelt::App::Home {

using Engine::Task;
using SceneManagement::FirstOpenWindowTypeInHomeScene;
using SceneManagement::SceneName;
using Mst::MstMemoryManager;
using Mst::MstString;
using Action = HomePresenter::HomeSceneActionType;

namespace {

constexpr const char* k_seWindowOpen = "se_sys_WindowOpen";
constexpr const char* k_homeButtonsStoryLevel = "Mission_MAP1_1_Harrowmere_1";
constexpr const char* k_magicianStyleStory = "Story_3_7";

// The costume set of the worn costume decides first. Without a worn costume, or when its set has
// no entry for the character, the first costume record of that character in table order is used,
// and an empty string comes back if there is none.
std::string CostumePrefabFor(const Mst::Class::Costume* worn, const std::string& characterID) {
    if (worn) {
        if (auto set = worn->TryFindCostumeSetData(characterID)) return set->Prefab().Str();
    }
    for (const auto& row : MstMemoryManager::Costume()->Records())
        if (row->CharacterID().View() == characterID) return row->Prefab().Str();
    return {};
}

}  // namespace

// Raises the finished flag before running the scope's end action, so whatever that action triggers
// already sees the presenter as finished.
void HomePresenter::End() {
    m_isFinished = true;
    if (m_endLifetimeScopeAction) m_endLifetimeScopeAction();
}

// The order matters: the idle timeline task yields the character IDs that the voice set-up needs,
// and m_isInitialized comes last because it releases RunTask.
Task<> HomePresenter::SetupTask() {
    if (m_homeModel->GetFirstOpenWindowType() == FirstOpenWindowTypeInHomeScene::None && m_services.cleanMemory)
        co_await m_services.cleanMemory();
    m_views.SetupDungeonButtonText(m_homeModel->IsStartStory());
    auto characters = co_await PlayIdleTimelineTask();
    if (m_services.setupSystemVoices) co_await m_services.setupSystemVoices(std::move(characters));
    // Both unlock checks are started without being awaited, so a release dialog waiting for the
    // player does not hold back the badges or the initialized flag.
    UnlockHomeButtonsTask().Forget();
    UnlockMagicianStyleTask().Forget();
    SetButtonBadgesActive();
    m_isInitialized = true;
}

// During the dungeon transition just a Skip press has an effect and other presses are dropped.
// Otherwise the first press of a wait wins: a second one before the menu resumes does not replace
// it.
void HomePresenter::OnSelection(HomeSelectableUIType type) {
    if (m_isInTransition) {
        if (type == HomeSelectableUIType::Skip) m_isSkipRequested = true;
        return;
    }
    // Only a waiting menu takes a choice; what comes while a flow runs is not kept for later.
    if (m_isAwaitingChoice && !m_choice) m_choice = type;
}

// Connects the selection stream on first use and keeps that connection for later calls. The old
// choice is cleared before waiting starts, so each call returns a press made during its own wait.
Task<HomeSelectableUIType> HomePresenter::NextSelectionTask() {
    if (!m_selection.IsConnected()) m_selection = m_views.OnSelected().Connect([this](HomeSelectableUIType type) { OnSelection(type); });
    m_choice.reset();
    m_isAwaitingChoice = true;
    auto token = m_lifetime.Token();
    auto wait = Engine::WaitUntil([this] { return m_choice.has_value(); }, std::move(token));
    co_await std::move(wait);
    m_isAwaitingChoice = false;
    // Copied out before the reset below, which empties the optional.
    const HomeSelectableUIType choice = *m_choice;
    m_choice.reset();
    co_return choice;
}

Task<> HomePresenter::RunTask() {
    auto token = m_lifetime.Token();
    auto ready = Engine::WaitUntil([this] { return m_isInitialized; }, std::move(token));
    co_await std::move(ready);
    if (m_homeModel->TakeRunDiscardedNotice()) co_await m_views.OpenRunDiscardedDialogTask();
    std::string prevSceneName = m_homeModel->GetPrevSceneName();
    Action first = Action::StayInCurrentScene;
    switch (m_homeModel->GetFirstOpenWindowType()) {
        case FirstOpenWindowTypeInHomeScene::History:
            {
                // A copy goes into the history task, since the original name is still needed to
                // pick the first button if the player stays.
                std::string prev = prevSceneName;
                first = co_await SelectHistoryTask(std::move(prev));
            }
            if (first == Action::GoToNextScene) {
                End();
                co_return;
            }
            m_views.FirstButtonSelected(prevSceneName);
            break;
        case FirstOpenWindowTypeInHomeScene::ChallengePreparation:
            prevSceneName.clear();
            // True marks the window as opened on arrival, which leaves out the window-open sound.
            first = co_await ChallengeDungeonTask(true);
            if (first == Action::GoToNextScene) {
                End();
                co_return;
            }
            m_views.FirstButtonSelected("");
            break;
        default: m_views.FirstButtonSelected(prevSceneName); break;
    }
    // StayInCurrentScene matches neither branch below and simply leads to the next wait for a
    // choice.
    while (true) {
        const auto choice = co_await NextSelectionTask();
        const auto action = co_await RunViewEventTask(choice);
        if (action == Action::GoToNextScene) {
            m_views.DisableUIs();
            End();
            co_return;
        }
        if (action == Action::QuitGame) {
            const bool quit = co_await WaitSavedBeforeQuitTask();
            if (!quit) continue;
            // Quitting sets the flag directly instead of calling End, so the scope's end action
            // does not run on this path.
            m_isFinished = true;
            if (m_services.quitApplication) m_services.quitApplication();
            co_return;
        }
    }
}

// A pending save reaches storage before the application goes. Saves that keep failing (a full disk)
// would hold the quit for ever: the player is asked whether to quit without them.
Task<bool> HomePresenter::WaitSavedBeforeQuitTask() {
    // Without a saving service there is nothing to wait for, and the quit goes ahead.
    if (!m_services.isSaving) co_return true;
    auto failing = [this] { return m_services.isSaveFailing && m_services.isSaveFailing(); };
    auto token = m_lifetime.Token();
    // The wait ends either when saving is over or when it starts to fail. If no failure service is
    // set, failing counts as false and just the end of saving releases it.
    auto saved = Engine::WaitWhile([this, failing] { return m_services.isSaving() && !failing(); }, std::move(token));
    co_await std::move(saved);
    if (!m_services.isSaving()) co_return true;
    std::string reason = m_services.saveFailure ? m_services.saveFailure() : std::string();
    const int answer = co_await m_views.OpenQuitWithUnsavedChangesDialogTask(std::move(reason));
    // Here answer 1 means quit without the save; any other answer returns the player to the menu.
    co_return answer == 1;
}

// Maps a button to its flow and reports what the loop should do next. Flows that open another
// scene set its arguments first; windows shown over the menu are awaited and then stay.
Task<Action> HomePresenter::RunViewEventTask(HomeSelectableUIType selectableUIType) {
    switch (selectableUIType) {
        case HomeSelectableUIType::Dungeon: {
            PlaySE(k_seDecision);
            const Action action = co_await ChallengeDungeonTask(false);
            co_return action;
        }
        case HomeSelectableUIType::Commission:
            PlaySE(k_seDecision);
            m_homeModel->SetCommissionSceneArguments();
            co_return Action::GoToNextScene;
        case HomeSelectableUIType::StyleEnhance:
            PlaySE(k_seDecision);
            m_homeModel->SetStyleScreenArguments(false);
            co_return Action::GoToNextScene;
        case HomeSelectableUIType::CostumeChange:
            PlaySE(k_seDecision);
            m_homeModel->SetCostumeScreenArguments(false);
            co_return Action::GoToNextScene;
        case HomeSelectableUIType::History: {
            PlaySE(k_seDecision);
            std::string none;
            const Action action = co_await SelectHistoryTask(std::move(none));
            co_return action;
        }
        case HomeSelectableUIType::Setting:
            PlaySE(k_seDecision);
            if (m_services.settingMenu) co_await m_services.settingMenu();
            co_return Action::StayInCurrentScene;
        case HomeSelectableUIType::BGMSetting:
            PlaySE(k_seDecision);
            if (m_services.bgmSettingWindow) co_await m_services.bgmSettingWindow();
            co_return Action::StayInCurrentScene;
        // Skip has a meaning just during the dungeon transition, where OnSelection handles it, so
        // as a menu choice it does nothing.
        case HomeSelectableUIType::Skip: co_return Action::StayInCurrentScene;
        case HomeSelectableUIType::QuitGame: {
            const int answer = co_await m_views.OpenQuitGameConfirmationDialogTask();
            // In this dialog 0 confirms the quit, unlike the unsaved-changes dialog, where 1 does.
            co_return answer == 0 ? Action::QuitGame : Action::StayInCurrentScene;
        }
        default: co_await m_views.OpenUnimplementedConfirmationDialog(); co_return Action::StayInCurrentScene;
    }
}

// An answer outside the five listed screens, such as a closed window, leaves the model's arguments
// alone and keeps the player at home.
Task<Action> HomePresenter::SelectHistoryTask(std::string prevSceneName) {
    const HomeHistoryType answer = co_await m_views.SelectHistoryTask(std::move(prevSceneName));
    switch (answer) {
        case HomeHistoryType::Story: m_homeModel->SetStoryGalleryArguments(); break;
        case HomeHistoryType::PlayRecord: m_homeModel->SetPlayRecordScreenArguments(); break;
        case HomeHistoryType::CardBook: m_homeModel->SetCardBookScreenArguments(); break;
        case HomeHistoryType::CharmBook: m_homeModel->SetCharmBookScreenArguments(); break;
        case HomeHistoryType::CharaBook: m_homeModel->SetCharaBookScreenArguments(); break;
        default: co_return Action::StayInCurrentScene;
    }
    co_return Action::GoToNextScene;
}

// Without a saved run the player first goes through difficulty and preparation; with one, those
// windows are passed over. Both paths then meet at the start story, the continue check and the
// transition.
Task<Action> HomePresenter::ChallengeDungeonTask(bool isOpenAtStart) {
    if (!m_homeModel->IsDungeonInProgression()) {
        if (!isOpenAtStart) PlaySE(k_seWindowOpen);
        auto player = Save::UserData::Instance().Player().Data();
        // The difficulty window appears just while the player's difficulty is still Default, and
        // getting Default back from it counts as backing out.
        if (player->Difficulty() == Mst::Class::DifficultyType::Default) {
            const auto difficulty = co_await m_views.ModeSelectWindowExecuteTask();
            if (difficulty == Mst::Class::DifficultyType::Default) co_return Action::StayInCurrentScene;
        }
        const auto preparation = co_await m_views.OpenChallengePreparationWindowTask();
        switch (preparation) {
            case ChallengePreparationResultType::None: co_return Action::StayInCurrentScene;
            // Saved with the rest by the new-run set-up.
            case ChallengePreparationResultType::DivinerStyle: player->SetStyleID(k_divinerStyleID); break;
            case ChallengePreparationResultType::MagicianStyle: player->SetStyleID(k_magicianStyleID); break;
            case ChallengePreparationResultType::PointExchange:
                m_homeModel->SetStyleScreenArguments(true);
                co_return Action::GoToNextScene;
            case ChallengePreparationResultType::CharacterChange:
                m_homeModel->SetCostumeScreenArguments(true);
                co_return Action::GoToNextScene;
            default: break;
        }
    }
    // A saved run still plays the map's unread start story before it goes on.
    if (m_homeModel->IsStartStory()) {
        BootServices::Current().enableActivity(m_homeModel->GetCurrentMapID());
        m_homeModel->SetStartStorySceneArguments();
        co_return Action::GoToNextScene;
    }
    // Selection monitoring is off while the continue and discard dialogs are open, and comes back
    // on before the result is examined, so every outcome restores it.
    m_views.SetSelectionMonitorActive(false);
    const bool go = co_await CheckDungeonContinueOrDiscardTask();
    m_views.SetSelectionMonitorActive(true);
    if (!go) {
        // A refusal can only come from a check that found a saved run. If no run is left now, it
        // was discarded and the game-over scene follows; if it is still there, the player merely
        // backed out.
        if (!m_homeModel->IsDungeonInProgression()) {
            m_homeModel->SetGameOverSceneArguments();
            co_return Action::GoToNextScene;
        }
        co_return Action::StayInCurrentScene;
    }
    // The transition must come before the arguments, because it records whether it was skipped and
    // SetDungeonArguments passes that on.
    co_await PlayDungeonTransitionAnimationTask();
    SetDungeonArguments();
    co_return Action::GoToNextScene;
}

// True means go on, which is immediate when there is no saved run. False covers both backing out
// and discarding, so the caller has to look at the run again to tell them apart.
Task<bool> HomePresenter::CheckDungeonContinueOrDiscardTask() {
    if (!m_homeModel->IsDungeonInProgression()) co_return true;
    // A run that cannot go on would only fail again at every continue: it can be ended instead.
    std::string problem = m_homeModel->ResumeProblemTextKey();
    if (!problem.empty()) {
        const int end = co_await m_views.OpenDungeonResumeUnusableDialogTask(std::move(problem));
        if (end == 1) m_homeModel->ResetDungeonData();
        co_return false;
    }
    const int answer = co_await m_views.OpenDungeonContinueOrDiscardDialogTask();
    // -1 backs out, 0 continues and anything else asks to discard. Discarding needs a second
    // answer other than -1 or 0: answers 1 and then 1 reset the run, show the notice and return
    // false.
    if (answer == -1) co_return false;
    if (answer == 0) co_return true;
    const int again = co_await m_views.OpenDungeonDiscardReconfirmationDialogTask();
    if (again == -1 || again == 0) co_return false;
    m_homeModel->ResetDungeonData();
    co_await m_views.OpenDungeonDiscardDialogTask();
    co_return false;
}

Task<> HomePresenter::PlayDungeonTransitionAnimationTask() {
    m_views.SetSelectableUIActive(false);
    auto costume = m_homeModel->GetCostumeData();
    const std::string timeline = (costume ? costume->CharacterID().Str() : std::string(k_defaultCharacterID)) + k_transitionSuffix;
    // This flow can run on arrival, before the menu has waited for its first choice, so the stream
    // may not be connected yet and Skip would go unheard.
    if (!m_selection.IsConnected()) m_selection = m_views.OnSelected().Connect([this](HomeSelectableUIType type) { OnSelection(type); });
    Task<> played = m_views.PlayTimelineTask(timeline);
    // Skip ends the wait; the timeline itself plays on behind the wipe.
    m_isSkipRequested = false;
    m_isInTransition = true;
    if (m_services.playVoiceForMaster) {
        auto player = Save::UserData::Instance().Player().Data();
        m_services.playVoiceForMaster(k_DungeonTransitionVoiceGroupID, player->PlayableCharacterID()).Forget();
    }
    auto token = m_lifetime.Token();
    // Capturing played by reference works because it lives in this coroutine's frame until after
    // the wait.
    auto wait = Engine::WaitUntil([this, &played] { return m_isSkipRequested || played.IsDone(); }, std::move(token));
    co_await std::move(wait);
    m_isInTransition = false;
    if (m_isSkipRequested) m_views.IsDungeonTransitionAnimationSkip = true;
    played.Forget();
}

void HomePresenter::SetDungeonArguments() {
    const bool skip = m_views.IsDungeonTransitionAnimationSkip;
    if (m_homeModel->IsDungeonInProgression())
        m_homeModel->SetMapSceneArguments(skip);
    else
        m_homeModel->SetDivinationSceneArguments(skip);
}

// Chooses who appears in the idle scene and in which costumes, starts the timeline and returns the
// characters whose voices are needed. The default character is in that list from the start.
Task<std::vector<std::string>> HomePresenter::PlayIdleTimelineTask() {
    std::vector<std::string> voices{k_defaultCharacterID};
    auto costume = m_homeModel->GetCostumeData();
    std::string idle, transition, defaultAddress, memberAddress;
    if (!costume || costume->CharacterID().View() == k_defaultCharacterID) {
        auto map = Save::UserData::Instance().Map().Data();
        auto candidates = MstMemoryManager::HomeTimelineConfig()->Candidates(map ? map->MapID() : std::string());
        const int count = static_cast<int>(candidates.size());
        // Without a draw service the draw equals the count, which is out of range on purpose of
        // the check below: with 3 candidates 0 to 2 pick a member, while 3 falls back to the fixed
        // companion.
        const int drawn = m_services.drawCompanion ? m_services.drawCompanion(count) : count;
        if (drawn >= 0 && drawn < count) {
            const std::string member = candidates[static_cast<std::size_t>(drawn)]->CharacterID().Str();
            idle = member + k_idleSuffix;
            memberAddress = CostumePrefabFor(costume.get(), member);
            voices.push_back(member);
        } else {
            idle = std::string(k_companionCharacterID) + k_idleSuffix;
            memberAddress = "Costume/CH_broch_normal01";
            if (costume) {
                if (auto set = costume->TryFindCostumeSetData(k_companionCharacterID)) memberAddress = set->Prefab().Str();
            }
        }
        transition = std::string(k_defaultCharacterID) + k_transitionSuffix;
        defaultAddress = costume ? costume->Prefab().Str() : std::string();
    } else {
        // When another character is worn, the default character appears in the first of its
        // costumes with the Default unlock type; the address stays empty if no record fits.
        for (const auto& row : MstMemoryManager::Costume()->Records()) {
            if (row->CharacterID().View() == k_defaultCharacterID &&
                row->UnlockType() == Mst::Class::Costume::CostumeUnlockType::Default) {
                defaultAddress = row->Prefab().Str();
                break;
            }
        }
        const std::string character = costume->CharacterID().Str();
        idle = character + k_idleSuffix;
        transition = character + k_transitionSuffix;
        memberAddress = costume->Prefab().Str();
        voices.push_back(character);
    }
    // Kept as a copy because idle is moved into the set-up call, while the name is needed again to
    // play the timeline afterwards.
    std::string idleName = idle;
    co_await m_views.StartSetupTimelineInfoTask(std::move(idle), std::move(transition), std::move(defaultAddress),
                                                std::move(memberAddress));
    m_views.PlayTimelineTask(std::move(idleName)).Forget();
    co_return voices;
}

// The buttons are released once they are locked and the story level no longer reports an unread
// mission. The release is saved before its dialog opens, and the view is updated in either case,
// after the dialog if there is one.
Task<> HomePresenter::UnlockHomeButtonsTask() {
    auto& user = Save::UserData::Instance();
    auto lock = user.Lock().Data();
    Save::Parameter::MstStoryRow unread;
    if (lock->IsHomeButtonLockStatus() && !user.Story().Data()->TryUnreadMissionAfterStory(k_homeButtonsStoryLevel, unread)) {
        lock->UnlockHomeButton();
        user.Lock().Save();
        co_await m_views.OpenReleaseHomeButtonConfirmationDialogTask();
    }
    m_views.SetHomeButtonsLockStatus(lock->IsHomeButtonLockStatus());
}

Task<> HomePresenter::UnlockMagicianStyleTask() {
    auto& user = Save::UserData::Instance();
    auto player = user.Player().Data();
    auto lock = user.Lock().Data();
    const bool owned = player->HasStyle(k_magicianStyleID);
    // Owning the style is not enough to stop here: an owned style that is still locked goes on to
    // the conditions below.
    if (owned && !lock->IsMagicianStyleLockStatus()) co_return;
    const std::string defaultCharacter = MstMemoryManager::Character()->DefaultID().Str();
    // Progress with the default character must be at least 3 and the story finished; progress 2
    // still returns.
    if (player->GetDungeonProgress(defaultCharacter) <= 2 || !user.Story().Data()->IsFinishedStory(k_magicianStyleStory))
        co_return;
    // Adding the style just when it is missing keeps a second entry out of the list, while an
    // owned but locked style gets its lock released alone.
    if (!owned) {
        player->StyleDataList().emplace_back(k_magicianStyleID);
        user.Player().Save();
    }
    lock->UnlockMagicianStyle();
    user.Lock().Save();
    co_await m_views.OpenReleaseMagicianStyleConfirmationDialogTask();
}

// The dungeon badge follows the saved run alone. The other three also need the home buttons to be
// unlocked, and the commission badge stays off when no badge source is set.
void HomePresenter::SetButtonBadgesActive() {
    auto& user = Save::UserData::Instance();
    const bool unlocked = !user.Lock().Data()->IsHomeButtonLockStatus();
    auto player = user.Player().Data();
    m_views.SetBadgeActive(HomeSelectableUIType::Dungeon, m_homeModel->IsDungeonInProgression());
    m_views.SetBadgeActive(HomeSelectableUIType::Commission,
                           unlocked && m_commissionBadge && m_commissionBadge->AnyClearedOrNew());
    m_views.SetBadgeActive(HomeSelectableUIType::StyleEnhance, unlocked && !player->UnconfirmedPointExchangeList().empty());
    m_views.SetBadgeActive(HomeSelectableUIType::CostumeChange, unlocked && !player->UnconfirmedCostumeIDList().empty());
}

}  // namespace Zelt::App::Home
