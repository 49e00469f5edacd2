/*
 * Runs the title screen from the intro timeline through the title loop to the next scene, with
 * consent and new-player setup on the way. OnStartScene launches RunTask, which drives the whole
 * sequence and awaits each timeline in turn. Input and click handlers do not move the screen on
 * themselves: they cancel the current token source or open a dialog, and RunTask carries on once
 * the loop has ended. The open flags of the settings menu and the quit dialog hold back that step,
 * and m_isQuitGame turns it into leaving the application.
 */
#include "app/title/TitleProc.h"

#include <limits>
#include <optional>

#include "app/boot/BootServices.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "core/input/InputActionExtensions.h"
#include "core/input/InputSystemManager.h"
#include "core/timeline/ClipDirectorExtensions.h"
#include "core/timeline/TimelineMarkers.h"
#include "engine/app/Application.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/text/Format.h"
#include "engine/ui/Text.h"
#include "engine/task/Waits.h"
#include "master/records/MstMemoryManager.h"
#include "save/store/UserData.h"
#include "ui/dialog/DialogKey.h"
#include "ui/dialog/DialogManager.h"
#include "ui/focus/SelectedUIMonitor.h"

namespace Zelt::App::Title {

using Engine::Log;
using Engine::Task;
using SceneManagement::SceneName;
using SceneManagement::SceneTransitionManager;

namespace {

// The member pointer picks the action, so one helper serves both Submit and Start. A missing group
// or action gives null, which callers test before storing the handle.
Engine::DisposablePtr OnActionStarted(const std::optional<InputManagement::InputActionGroup>& group,
                                      Engine::InputAction* (InputManagement::InputActionGroup::*which)() const,
                                      std::function<void()> callback) {
    if (!group) return nullptr;
    Engine::InputAction* action = ((*group).*which)();
    if (!action) return nullptr;
    return InputManagement::InputActionExtensions::OnStarted(*action, std::move(callback));
}

}  // namespace

Task<> TitleProc::OnStartScene() {
    std::vector<std::string> groups(1, std::string(k_titleVoicesID));
    // Awaited before RunTask is launched, so the voice group is requested before anything on this
    // screen plays from it.
    co_await BootServices::Current().addVoiceGroups(GetNode(), std::move(groups));
    // Not awaited: otherwise the scene's start-up would last until the player leaves the title.
    RunTask().Forget();
}

// Ends whichever timeline holds the current source's token; RunTask swaps the source between the
// intro and the loop.
void TitleProc::CancelTimeline() {
    if (m_timelineCancellationTokenSource) m_timelineCancellationTokenSource->Cancel();
}

Task<> TitleProc::IntroSkipTask() {
    auto* manager = SceneTransitionManager::Instance();
    if (manager) co_await manager->WaitInputStartTask();
    auto* input = InputManagement::InputSystemManager::Instance();
    // The intro may have ended during the wait above, and RunTask then resets m_introSkip.
    // Stopping here keeps a late skip handler from cancelling the loop instead.
    if (!input || !m_introSkip) co_return;
    std::optional<InputManagement::InputActionGroup> group;
    if (!input->TrySwitchCurrentActionMap(k_actionMapName, group)) co_return;
    if (auto handle = OnActionStarted(group, &InputManagement::InputActionGroup::Submit, [this] { CancelTimeline(); }))
        m_introSkip->Add(std::move(handle));
}

Task<> TitleProc::TitleVoiceWhenLoopEndsTask(double endTime, Engine::CancellationToken ct) {
    Engine::Handle<Engine::ClipDirector> director = m_titleLoopDirector;
    // The lambda holds its own copy of the handle, and a director that has gone also ends the wait
    // rather than being dereferenced.
    auto wait = Engine::WaitUntil([director, endTime] { return !director || director->Time() >= endTime; },
                                  Engine::FramePhase::Update, ct);
    co_await std::move(wait);
    PlayTitleVoiceTask().Forget();
}

Task<> TitleProc::RunTask() {
    m_timelineCancellationTokenSource = std::make_shared<Engine::CancellationTokenSource>();
    // Kept as a task and awaited further down, so the skip input and the focus are set up before
    // RunTask waits for the intro.
    Task<> intro = PlayTimelineTask(m_introductionDirector, m_timelineCancellationTokenSource->Token());

    auto* input = InputManagement::InputSystemManager::Instance();
    std::optional<InputManagement::InputActionGroup> group;
    if (!input || !input->TrySwitchCurrentActionMap(k_actionMapName, group)) {
        Log::Error("Titleのアクションマップが定義されていません");
        co_return;
    }
    // Must exist before IntroSkipTask runs, which gives up when it finds null.
    m_introSkip = std::make_shared<Engine::CompositeDisposable>();
    IntroSkipTask().Forget();
    // Submit always goes on, so the start button shows the focus; the selection monitor keeps it
    // there when a click on nothing takes it away.
    UI::SelectedUIMonitor::Instance();
    FocusStartButton();

    co_await intro;

    // Disposing drops the skip handler, and the reset tells an IntroSkipTask that is still waiting
    // that it came too late.
    m_introSkip->Dispose();
    m_introSkip.reset();
    m_timelineCancellationTokenSource->Cancel();
    // The loop needs a fresh source, since the old one is cancelled by now and would end it at
    // once.
    m_timelineCancellationTokenSource = std::make_shared<Engine::CancellationTokenSource>();
    // Matters after a skip: PlayTimelineTask then returns without stopping the director or hiding
    // its node.
    if (auto* director = m_introductionDirector.Get()) director->Stop();

    auto token = m_timelineCancellationTokenSource->Token();
    Task<> loop = PlayTimelineTask(m_titleLoopDirector, token);
    // Shares the loop's token, so leaving the title early also cancels the wait for the voice.
    if (auto* director = m_titleLoopDirector.Get()) TitleVoiceWhenLoopEndsTask(GetEndTime(*director), token).Forget();

    Engine::CompositeDisposable subscriptions;
    if (auto h = OnActionStarted(group, &InputManagement::InputActionGroup::Submit, [this] {
            // Submit also answers dialogs and menus; without this test, confirming something there
            // would leave the title as well.
            if (!m_isOpenQuitGameDialog && !m_isOpenSettings) CancelTimeline();
        }))
        subscriptions.Add(std::move(h));
    if (auto h = OnActionStarted(group, &InputManagement::InputActionGroup::Start, [this] { QuitGameTask().Forget(); }))
        subscriptions.Add(std::move(h));
    // The pointer's way: the start button goes on like Submit, the settings button opens the menu.
    Engine::Connection startClick;
    Engine::Connection settingsClick;
    if (auto* button = m_startButton.Get(); button && button->CachedButton())
        startClick = button->CachedButton()->OnClick().Connect([this] {
            if (!m_isOpenQuitGameDialog && !m_isOpenSettings) CancelTimeline();
        });
    if (auto* button = m_settingsButton.Get(); button && button->CachedButton())
        settingsClick = button->CachedButton()->OnClick().Connect([this] { OpenSettingsTask().Forget(); });

    co_await loop;

    // The handlers go before the steps below, so a press during the consent dialog or the player
    // setup cannot open the menu or the quit question again.
    startClick.Dispose();
    settingsClick.Dispose();
    subscriptions.Dispose();
    // When the loop ran out by itself nothing has cancelled this source yet, and the voice wait
    // may still hold its token.
    m_timelineCancellationTokenSource->Cancel();
    // The loop also ends by itself: a settings menu or quit question still open is answered first, so
    // the consent and the next scene never start behind it.
    if (m_isOpenSettings || m_isOpenQuitGameDialog) {
        // QuitGameTask sets m_isQuitGame before its open flag drops, so the answer is already
        // known when this wait ends and the quit test below reads it.
        auto closed = Engine::WaitUntil([this] { return !m_isOpenSettings && !m_isOpenQuitGameDialog; },
                                        Engine::FramePhase::Update, DestroyToken());
        co_await std::move(closed);
    }

    auto& services = BootServices::Current();
    if (m_isQuitGame) {
        // Pending saves reach storage before the application goes.
        co_await services.waitSavesFlushed();
        services.quitApplication();
        co_return;
    }

    auto& prefs = Engine::PreferenceStore::Instance();
    // Only the key's presence counts, not its value, so consent is asked for until it has been
    // given once.
    if (!prefs.Has(k_permissionKey)) {
        while (true) {
            Dialog::PermissionDialog* dialog = GetPermissionDialog();
            if (!dialog) {
                Log::Error("Title: the consent dialog is missing.");
                co_return;
            }
            dialog->SetButtonIndexs();
            // Any index other than 0 goes round the loop and asks again.
            int index = co_await dialog->WaitClickTask(true, true, 0);
            if (index == 0) {
                prefs.SetInt(k_permissionKey, 1);
                // Written out at once, so the consent does not depend on a later flush.
                prefs.Flush();
                break;
            }
        }
    }

    services.playSystemSE(k_seGameStart);

    auto& player = Save::UserData::Instance().Player();
    // An empty style ID marks a new player. SetupPlayerData fills it from the default style, so
    // later visits skip both the setup and this settings menu.
    if (player.Data()->StyleID().empty()) {
        SetupPlayerData();
        co_await services.settingMenuWaitCloseOpen(true);
    }

    auto* manager = SceneTransitionManager::Instance();
    Save::Parameter::MstStoryRow unread;
    std::shared_ptr<const Mst::Class::Story> story;
    // The event scene needs both an unread opening story in the save and its record in the master
    // table; if either is missing, the player goes to the home scene.
    if (Save::UserData::Instance().Story().Data()->TryUnreadOpeningStory(unread)) {
        if (auto table = Mst::MstMemoryManager::Story()) story = table->FindByID(Mst::MstString(unread.id));
    }
    if (story && manager) {
        services.enableActivity("ChapterPrologue");
        // Stored before the change is requested and under the same scene name, so the arguments
        // are in place when the event scene starts.
        manager->Args().Set(SceneName::k_Event,
                            std::make_shared<SceneManagement::EventArgs>(*story, SceneName::k_Home, nullptr, true));
        manager->ChangeSceneWithWipe(SceneName::k_Event, SceneTransitionManager::k_defaultWipeAddress);
    } else if (manager) {
        manager->ChangeSceneWithWipe(SceneName::k_Home, SceneTransitionManager::k_defaultWipeAddress);
    }
    // The scene change above hands back no task, so the fade is requested right after it, while
    // the transition is still to come or under way.
    co_await services.bgmFadeStop(1.0f, DestroyToken());
}

// Plays from time zero and returns normally whether the timeline ends or is cancelled. Only a
// natural end hides the node; after a cancel it stays active and the caller decides what follows.
Task<> TitleProc::PlayTimelineTask(Engine::Handle<Engine::ClipDirector> director, Engine::CancellationToken ct) {
    if (!director) co_return;
    director->GetNode().SetActive(true);
    director->SetTime(0.0);
    director->Play();
    try {
        co_await ClipDirectorExtensions::WaitEndTask(*director.Get(), Engine::FramePhase::Update, ct);
    } catch (const Engine::OperationCanceledError&) {
        // Swallowed on purpose of the flow: RunTask continues after a skip exactly as after a full
        // play.
        co_return;
    }
    // Tested again because the director may have been destroyed during the wait.
    if (director) director->GetNode().SetActive(false);
}

// The first SimpleMarker takes precedence over the length: a marker at 12 in a timeline of 30
// gives 12, and without a marker the result is 30.
double TitleProc::GetEndTime(const Engine::ClipDirector& director) {
    if (auto marker = ClipDirectorExtensions::FindFirstMarker<Timeline::SimpleMarker>(&director)) return marker->Time();
    return director.Duration();
}

// Picks one random speaker from the first line's group and plays both lines with that speaker's
// tag, the second after the first call has completed.
Task<> TitleProc::PlayTitleVoiceTask() {
    auto table = Mst::MstMemoryManager::Instance().IsDatabaseAvailable() ? Mst::MstMemoryManager::Voice() : nullptr;
    if (!table) co_return;
    std::string tag;
    // Each voice draws a random key and the lowest wins: keys 8, 3, 5 choose the second voice. The
    // starting value doubles as the sign that nothing was chosen.
    int best = std::numeric_limits<int>::max();
    for (const auto& voice : table->FindByGroupID(Mst::MstString(k_titleVoice1))) {
        int key = Engine::Random::Stream(Engine::RandomStream::Cosmetics).Range(0, std::numeric_limits<int>::max());
        if (key < best) {
            best = key;
            tag = voice->Tag().Str();
        }
    }
    if (best == std::numeric_limits<int>::max()) co_return;  // an empty group has no speaker
    auto& services = BootServices::Current();
    std::string first = k_titleVoice1;
    std::string second = k_titleVoice2;
    co_await services.playVoiceForMaster(std::move(first), tag, DestroyToken());
    co_await services.playVoiceForMaster(std::move(second), tag, DestroyToken());
}

Task<> TitleProc::QuitGameTask() {
    if (m_isOpenQuitGameDialog) co_return;
    m_isOpenQuitGameDialog = true;
    // Lowers the flag on every way out, exceptions included; if it stayed up, Submit would be
    // ignored and RunTask would wait without end.
    struct Clear {
        bool* flag;
        ~Clear() { *flag = false; }
    } clear{&m_isOpenQuitGameDialog};
    auto& dialog = Dialog::DialogManager::GetSystemDialog(Dialog::DialogKey::k_homeQuitGameConfirm);
    int index = co_await dialog.WaitClickTask(true, true, 0);
    if (index == 0) {
        // Set before the cancel, so RunTask never resumes from the loop without knowing that the
        // player chose to quit.
        m_isQuitGame = true;
        CancelTimeline();
    }
}

Dialog::PermissionDialog* TitleProc::GetPermissionDialog() {
    auto* dialog = m_permissionDialog.Get();
    // Consent has no way round it, so cancel is switched off each time the dialog is handed out.
    if (dialog) dialog->EnableCancelButton(false);
    return dialog;
}

// Fills a new player's save from the master tables. The order matters: the character comes first
// because the costume filter reads it back, and the worn costume comes last because it is taken
// from the unlocked list.
void TitleProc::SetupPlayerData() {
    using CharacterType = Mst::Class::Character::CharacterUnlockType;
    using CostumeType = Mst::Class::Costume::CostumeUnlockType;
    auto& slot = Save::UserData::Instance().Player();
    auto& player = *slot.Data();
    std::vector<std::string> defaults;
    std::string defaultCharacter;
    if (auto characters = Mst::MstMemoryManager::Character()) {
        for (const auto& c : characters->All())
            if (c->UnlockType() == CharacterType::Default) defaults.push_back(c->ID().Str());
        // The character table's default (lowest Order), so the new player starts as the character
        // the map progression treats as the default one.
        defaultCharacter = characters->DefaultID().Str();
    }
    player.SetPlayableCharacterID(defaultCharacter);
    auto& list = player.PlayableCharacterIDList();
    // The default characters go in front of whatever the list already holds.
    list.insert(list.begin(), defaults.begin(), defaults.end());
    if (auto styles = Mst::MstMemoryManager::Style(); styles && styles->DefaultStyle()) {
        std::string styleID = styles->DefaultStyle()->ID().Str();
        player.SetStyleID(styleID);
        player.StyleDataList().emplace_back(styleID);
    }
    if (auto costumes = Mst::MstMemoryManager::Costume()) {
        const std::string character = player.PlayableCharacterID();
        for (const auto& costume : costumes->All()) {
            // Keeps only costumes that are unlocked by default and belong to the chosen character;
            // IDs containing "trial" are dropped below even if they match.
            if (costume->UnlockType() != CostumeType::Default || costume->CharacterID().View() != character) continue;
            std::string id = costume->ID().Str();
            if (id.find("trial") != std::string::npos) continue;
            player.UnlockCostume(id, true);
        }
    }
    // The first costume in the list is worn; with an empty list the ID is set to an empty string,
    // because front() needs an element.
    player.SetCostumeID(player.CostumeIDList().empty() ? std::string() : player.CostumeIDList().front());
    // One save at the end, so the character, style and costumes are stored together.
    slot.Save();
}

Task<> TitleProc::OpenSettingsTask() {
    // Refuses a second menu, and also one on top of the quit question.
    if (m_isOpenSettings || m_isOpenQuitGameDialog) co_return;
    m_isOpenSettings = true;
    // Only the in-run menu keeps the language row away; a player at the title wants it most.
    try {
        co_await BootServices::Current().settingMenuWaitCloseOpen(true);
    } catch (const Engine::OperationCanceledError&) {
        // The flag must drop here too, since the rethrow skips the line after the try block. Other
        // exceptions are logged and fall through to the normal close.
        m_isOpenSettings = false;
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
    m_isOpenSettings = false;
    // The menu leaves the focus on its own hidden widget (or on the settings button that opened it),
    // while Enter goes on: the start button shows it again.
    FocusStartButton();
}

void TitleProc::FocusStartButton() {
    // A missing button, or one hidden with its parents, is left alone, so callers need no test of
    // their own.
    if (auto* button = m_startButton.Get(); button && button->GetNode().ActiveInHierarchy()) button->Selected(false);
}

void VersionInfoText::Start() {
    // Stored in m_text even when the node has no Text component to show it.
    m_text = Engine::Format(m_format, Engine::Application::Version());
    if (auto* text = GetNode().GetComponent<Engine::Ui::Text>()) text->SetText(m_text);
}

}  // namespace Zelt::App::Title
