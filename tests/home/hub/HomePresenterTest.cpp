/*
 * Drives a HomePresenter and its HomeModel through the home scene, with scripted views and
 * services around them. A test publishes master rows, prepares the save data and the answer
 * queues, calls Enter to build and start the presenter, and sends menu choices through Choose.
 * What happened is read from the views' call log, the scene result, the save data and the counters
 * for scene ends and quits. These outlive a single Enter, so tests that loop over cases reset what
 * they compare.
 */
#include <deque>
#include <functional>
#include <map>

#include "app/scenes/SceneArgumentUtility.h"
#include "engine/task/Waits.h"
#include "home/hub/HomePresenter.h"
#include "home/hub/HomeTestSupport.h"
#include "master/records/HomeTimelineConfig.h"
#include "master/records/Story.h"

namespace Zelt::App::Home::Testing {
namespace {

using SceneManagement::FirstOpenWindowTypeInHomeScene;
using SceneManagement::SceneName;
using UI = HomeSelectableUIType;
using Prep = ChallengePreparationResultType;
using Action = HomePresenter::HomeSceneActionType;

// Answers every window and dialog from its queue (a missing answer is a cancel) and logs each call.
class ScriptedHomeViews : public IHomeViewController {
public:
    // Stands for the player's button presses: the presenter gets it through OnSelected, and Choose
    // invokes it.
    Engine::Signal<UI> selected;
    std::vector<std::string> calls;
    // One queue for all dialogs, used up in the order they open, so a test must list its answers
    // in that order.
    std::deque<int> dialogAnswers;
    std::deque<Mst::Class::DifficultyType> difficulties;
    std::deque<Prep> preparations;
    std::deque<HomeHistoryType> histories;
    // Holds the last state set for a button, not the calls; a button that was never set reads as
    // false.
    std::map<UI, bool> badges;
    // Shared with the departure's wait, which may outlive the script.
    std::shared_ptr<bool> holdTransition = std::make_shared<bool>(false);

    // A fresh script; a presenter left from before hears nothing any more.
    void Reset() {
        selected.DisconnectAll();
        calls.clear();
        dialogAnswers.clear();
        difficulties.clear();
        preparations.clear();
        histories.clear();
        badges.clear();
        *holdTransition = false;
    }

    Engine::Signal<UI>& OnSelected() override { return selected; }
    void FirstButtonSelected(const std::string& prev) override { calls.push_back("focus:" + prev); }
    void SetSelectableUIActive(bool active) override { calls.push_back(active ? "menu:show" : "menu:hide"); }
    void SetupDungeonButtonText(bool story) override { calls.push_back(story ? "dungeon:story" : "dungeon:run"); }
    void SetHomeButtonsLockStatus(bool lock) override { calls.push_back(lock ? "buttons:locked" : "buttons:open"); }
    void SetBadgeActive(UI button, bool active) override { badges[button] = active; }
    void DisableUIs() override { calls.push_back("disable"); }
    void SetSelectionMonitorActive(bool) override {}

    Engine::Task<HomeHistoryType> SelectHistoryTask(std::string prev) override {
        calls.push_back("history:" + prev);
        co_return Pop(histories, HomeHistoryType::None);
    }
    Engine::Task<Prep> OpenChallengePreparationWindowTask() override {
        calls.push_back("preparation");
        co_return Pop(preparations, Prep::None);
    }
    Engine::Task<Mst::Class::DifficultyType> ModeSelectWindowExecuteTask() override {
        calls.push_back("difficulty");
        auto chosen = Pop(difficulties, Mst::Class::DifficultyType::Default);
        // The choice goes into the save before the task returns it. Default stands for a closed
        // window and leaves the saved difficulty as it was.
        if (chosen != Mst::Class::DifficultyType::Default) Save::UserData::Instance().Player().Data()->SetDifficulty(chosen);
        co_return chosen;
    }
    Engine::Task<> StartSetupTimelineInfoTask(std::string idle, std::string transition, std::string, std::string member) override {
        // The third argument is dropped from the log; a stage entry is idle, transition and
        // member, and ends in a comma when the member is empty.
        calls.push_back("stage:" + idle + "," + transition + "," + member);
        co_return;
    }
    Engine::Task<> PlayTimelineTask(std::string timeline) override {
        calls.push_back("play:" + timeline);
        // Only timelines with the transition suffix can be held; the others end at once, so an
        // idle timeline does not block the set-up.
        if (!timeline.ends_with(k_transitionSuffix)) co_return;
        bool* hold = holdTransition.get();
        auto wait = Engine::WaitUntil([hold] { return !*hold; });
        co_await std::move(wait);
    }
    Engine::Task<int> OpenDungeonContinueOrDiscardDialogTask() override { co_return Dialog("continue?"); }
    Engine::Task<int> OpenDungeonDiscardReconfirmationDialogTask() override { co_return Dialog("discard?"); }
    Engine::Task<> OpenDungeonDiscardDialogTask() override { Dialog("discarded"); co_return; }
    Engine::Task<int> OpenDungeonResumeUnusableDialogTask(std::string reason) override {
        co_return Dialog("cannot continue:" + reason);
    }
    Engine::Task<> OpenRunDiscardedDialogTask() override { Dialog("run discarded"); co_return; }
    Engine::Task<> OpenReleaseHomeButtonConfirmationDialogTask() override { Dialog("buttons released"); co_return; }
    Engine::Task<> OpenReleaseMagicianStyleConfirmationDialogTask() override { Dialog("magician released"); co_return; }
    Engine::Task<int> OpenQuitGameConfirmationDialogTask() override { co_return Dialog("quit?"); }
    Engine::Task<int> OpenQuitWithUnsavedChangesDialogTask(std::string reason) override {
        co_return Dialog("quit unsaved? " + reason);
    }
    Engine::Task<> OpenUnimplementedConfirmationDialog() override { Dialog("unimplemented"); co_return; }

private:
    template <class T>
    static T Pop(std::deque<T>& q, T fallback) {
        if (q.empty()) return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
    // The notices without a result come through here too and also take an answer from the queue.
    // -1 is the cancel.
    int Dialog(const std::string& name) {
        calls.push_back("dialog:" + name);
        return Pop(dialogAnswers, -1);
    }
};

class HomePresenterTest : public HomeWorldTest {
protected:
    // Builds the presenter on arguments and runs its set-up; the home buttons start open unless asked.
    void Enter(HomeLifetimeScopeArgs args = {}, bool unlockButtons = true) {
        // Unlocking comes before the presenter starts. With false the lock is left to the
        // presenter's own set-up, which is what the lock tests look at.
        if (unlockButtons) Save::UserData::Instance().Lock().Data()->UnlockHomeButton();
        // The fixed seed makes the model's draws repeat from run to run.
        streams = std::make_unique<Engine::RandomStreams>(11);
        model = std::make_shared<HomeModel>(args, result, *streams);
        HomeServices services;
        // The services read the fixture's fields at each call, so a test can change saving or
        // failure while a presenter task is already waiting on them.
        services.playSE = [this](const std::string& cue) { sounds.push_back(cue); };
        services.isSaving = [this] { return saving; };
        services.isSaveFailing = [this] { return !failure.empty(); };
        services.saveFailure = [this] { return failure; };
        services.quitApplication = [this] { quits++; };
        // With companionDraw negative the count itself comes back, so nothing depends on chance
        // unless a test sets a draw.
        services.drawCompanion = [this](int count) { return companionDraw < 0 ? count : companionDraw; };
        presenter = std::make_unique<HomePresenter>(model, views, [this] { ends++; }, services);
        // Start comes before PostStart, and the frames then let the set-up tasks run to their end.
        // Windows that open during set-up take their answers here, so their queues must be filled
        // before Enter.
        presenter->Start();
        presenter->PostStart();
        app.StepFrames(2);
        // A failed ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(presenter->IsInitialized());
    }
    void Choose(UI type) {
        views.selected.Invoke(type);
        // The scripted windows answer without waiting, so a few frames carry one choice through
        // its whole chain of dialogs.
        app.StepFrames(3);
    }
    // The hero's one story of the world, at that timing.
    void OneStory(const std::string& id, Story::TimingType timing, const std::string& value) {
        // Call this before Publish, as the tests here do, so that the row is part of the published
        // tables.
        Story::Fields story{};
        story.ID = id;
        story.Character = "hero";
        story.Timing = timing;
        story.TimingValue = value;
        story.Address = "Story/" + id;
        PutRows<Mst::Tables::StoryTable>(slots, "Story", {story});
    }
    bool Called(const std::string& call) const {
        // Compares whole entries: "history:" does not match "history:CardBook".
        return std::find(views.calls.begin(), views.calls.end(), call) != views.calls.end();
    }

    ScriptedHomeViews views;
    std::shared_ptr<HomeModel> model;
    std::unique_ptr<HomePresenter> presenter;
    std::vector<std::string> sounds;
    bool saving = false;
    std::string failure;  // why saves keep failing
    int quits = 0;
    // Counts the calls of the presenter's scene-end callback; 0 means the player is still in the
    // home.
    int ends = 0;
    int companionDraw = -1;
};

TEST_F(HomePresenterTest, FirstRunAsksTheDifficultyThenPreparesAndGoesToTheDivination) {
    Publish();
    Enter();
    views.difficulties = {Mst::Class::DifficultyType::Easy};
    // This answer must reach the map save as style s0002, checked below together with the
    // difficulty chosen one window earlier.
    views.preparations = {Prep::MagicianStyle};
    Choose(UI::Dungeon);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(presenter->IsFinished());
    EXPECT_EQ(result->NextSceneName, SceneName::k_Divination);
    auto args = std::dynamic_pointer_cast<SceneManagement::DivinationArgs>(result->NextSceneArgs);
    ASSERT_TRUE(args);
    // No Skip was chosen during the departure, so the divination keeps its opening.
    EXPECT_FALSE(args->IsAnimationSkip);
    EXPECT_EQ(MapSlot().StyleID(), "s0002");
    EXPECT_EQ(MapSlot().Difficulty(), Mst::Class::DifficultyType::Easy);
    EXPECT_TRUE(Called("play:hero_transition"));
    EXPECT_TRUE(Called("disable"));
    // The list is exact: an extra sound or another order fails as well.
    EXPECT_EQ(sounds, (std::vector<std::string>{"se_sys_Decision01", "se_sys_WindowOpen"}));
}

TEST_F(HomePresenterTest, ClosingTheDifficultyWindowStaysAndAsksAgainNextTime) {
    Publish();
    Enter();
    // The difficulty queue is empty, so the window returns Default, which counts as closed: no
    // preparation follows and no run begins.
    Choose(UI::Dungeon);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(Called("preparation"));
    EXPECT_FALSE(model->IsDungeonInProgression());
    Choose(UI::Dungeon);
    // The closed window saved no difficulty, so the second choice has to ask again.
    EXPECT_EQ(std::count(views.calls.begin(), views.calls.end(), "difficulty"), 2);
}

TEST_F(HomePresenterTest, SavedRunContinuesOrIsDiscarded) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        int ends;
        std::string scene;  // "" when staying
        bool runKept;
    };
    // In the first dialog 0 continues, 1 discards and -1 cancels. In the reconfirmation only 1
    // discards; 0 and -1 both keep the run. With {1, 1, 0} the last 0 is taken by the notice that
    // the run was discarded.
    for (const Case& c : {Case{"continue", {0}, 1, SceneName::k_Map, true},
                          Case{"cancel the first dialog", {-1}, 0, "", true},
                          Case{"discard then keep", {1, 0}, 0, "", true},
                          Case{"discard then cancel", {1, -1}, 0, "", true},
                          Case{"discard twice", {1, 1, 0}, 1, SceneName::k_MapFailed, false}}) {
        SCOPED_TRACE(c.name);
        Publish();
        {
            // A short-lived model puts a run on map1 into the save. It is gone before Enter builds
            // its own model, so the run can reach that one only through the save data.
            Engine::RandomStreams setup(1);
            HomeModel(HomeLifetimeScopeArgs{}, std::make_shared<HomeLifetimeScopeResult>(), setup).GetMission("map1");
        }
        // All cases share one fixture, so the log, the result and the counter are cleared;
        // otherwise a case could pass on what the one before it left.
        views.Reset();
        *result = HomeLifetimeScopeResult{};
        ends = 0;
        Enter();
        // The dungeon button carries a badge while a saved run is waiting.
        EXPECT_TRUE(views.badges[UI::Dungeon]);
        views.dialogAnswers = c.answers;
        Choose(UI::Dungeon);
        EXPECT_FALSE(Called("difficulty"));
        EXPECT_FALSE(Called("preparation"));
        EXPECT_EQ(ends, c.ends);
        if (!c.scene.empty()) {
            EXPECT_EQ(result->NextSceneName, c.scene);
            // Neither the map nor the failure scene is given an argument object.
            EXPECT_EQ(result->NextSceneArgs, nullptr);
        }
        EXPECT_EQ(model->IsDungeonInProgression(), c.runKept);
        if (!c.runKept) {
            EXPECT_TRUE(Called("dialog:discarded"));
            auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
            ASSERT_FALSE(records.empty());
            // A discarded run still leaves a play record, added at the back with the reason
            // Retire.
            EXPECT_EQ(records.back()->Reason(), Save::Parameter::PlayRecordData::ReasonID::Retire);
            EXPECT_FALSE(Called("play:hero_transition"));
        }
    }
}

TEST_F(HomePresenterTest, ASavedRunStillPlaysTheMapsUnreadStartStoryFirst) {
    // The timing value names the map of the saved run, which makes this its start story.
    OneStory("st_start", Story::TimingType::DungeonStart, "map1");
    Publish();
    {
        Engine::RandomStreams setup(1);
        HomeModel(HomeLifetimeScopeArgs{}, std::make_shared<HomeLifetimeScopeResult>(), setup).GetMission("map1");
    }
    Enter();
    // Both conditions must hold at once, or the choice below would not show which of them goes
    // first.
    ASSERT_TRUE(model->IsDungeonInProgression());
    ASSERT_TRUE(model->IsStartStory());
    Choose(UI::Dungeon);
    EXPECT_FALSE(Called("dialog:continue?")) << "the story comes before the saved run goes on";
    EXPECT_FALSE(Called("preparation"));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(result->NextSceneName, SceneName::k_Event);
    EXPECT_TRUE(model->IsDungeonInProgression()) << "the saved run is kept for after the story";
}

// A saved run that cannot go on (tampered or damaged storage, content changed under it) would fail at
// every continue and drop the player at the title: the home says why and offers to end it instead.
TEST_F(HomePresenterTest, ASavedRunThatCannotGoOnIsExplainedAndCanBeEnded) {
    using Save::Parameter::SceneTransitionData;
    struct Case {
        const char* name;
        // Changes the map data between the storing of the run and Enter, so the presenter meets it
        // as loaded state.
        std::function<void(Save::Parameter::MapParameter&)> tamper;
        const char* reason;
    };
    // Each case names the text key the dialog must give. Node indexes 7 and -1 miss the mission on
    // either side. The scene reason covers an unknown name, the title, and a valid scene whose
    // arguments are cut off.
    const std::vector<Case> cases = {
        {"unknown mission", [](auto& map) { map.SetCurrentMissionID("gone"); }, "Home_ResumeUnusable_Mission"},
        {"node outside the mission", [](auto& map) { map.SetCurrentNodeIndex(7); }, "Home_ResumeUnusable_Node"},
        {"negative node", [](auto& map) { map.SetCurrentNodeIndex(-1); }, "Home_ResumeUnusable_Node"},
        {"unknown scene",
         [](auto& map) { map.SetSceneTransitionData(std::make_shared<SceneTransitionData>("Nowhere", "{}")); },
         "Home_ResumeUnusable_Scene"},
        {"the title as resume point",
         [](auto& map) { map.SetSceneTransitionData(std::make_shared<SceneTransitionData>(SceneName::k_Title, "{}")); },
         "Home_ResumeUnusable_Scene"},
        {"unreadable arguments",
         [](auto& map) { map.SetSceneTransitionData(std::make_shared<SceneTransitionData>(SceneName::k_Battle, "[1,")); },
         "Home_ResumeUnusable_Scene"},
    };
    for (const auto& c : cases) {
        // Only 1 ends the run; 0 and the cancel -1 must both leave it and its records untouched.
        for (int answer : {1, 0, -1}) {
            SCOPED_TRACE(std::string(c.name) + " answer " + std::to_string(answer));
            Publish();
            {
                Engine::RandomStreams setup(1);
                HomeModel(HomeLifetimeScopeArgs{}, std::make_shared<HomeLifetimeScopeResult>(), setup).GetMission("map1");
            }
            c.tamper(*Save::UserData::Instance().Map().Data());
            // Taken before the choice, because the checks compare growth: one more record after
            // ending the run, none otherwise.
            const auto recordsBefore = Save::UserData::Instance().PlayRecord().Data()->Records().size();
            views.Reset();
            *result = HomeLifetimeScopeResult{};
            ends = 0;
            Enter();
            views.dialogAnswers = {answer};
            Choose(UI::Dungeon);
            EXPECT_TRUE(Called(std::string("dialog:cannot continue:") + c.reason));
            // The explanation takes the place of the continue dialog; it is not an extra step
            // before it.
            EXPECT_FALSE(Called("dialog:continue?"));
            EXPECT_FALSE(Called("play:hero_transition"));
            const auto& records = Save::UserData::Instance().PlayRecord().Data()->Records();
            if (answer == 1) {
                // Ended as a retirement, its record kept, and on to the failure scene as a discard goes.
                EXPECT_FALSE(model->IsDungeonInProgression());
                // ASSERT stops the test here, so back() is not reached when the record is absent.
                ASSERT_EQ(records.size(), recordsBefore + 1);
                EXPECT_EQ(records.back()->Reason(), Save::Parameter::PlayRecordData::ReasonID::Retire);
                EXPECT_EQ(ends, 1);
                EXPECT_EQ(result->NextSceneName, SceneName::k_MapFailed);
            } else {
                EXPECT_TRUE(model->IsDungeonInProgression());
                EXPECT_EQ(records.size(), recordsBefore);
                EXPECT_EQ(ends, 0);
            }
        }
    }
}

TEST_F(HomePresenterTest, ARunClearedAsDamagedIsToldOnceOnEntry) {
    Publish();
    {
        Engine::RandomStreams setup(1);
        HomeModel(HomeLifetimeScopeArgs{}, std::make_shared<HomeLifetimeScopeResult>(), setup).GetMission("map1");
    }
    // The order matters: the run is saved whole, then one stored entry is replaced by cut-off
    // JSON, and only the load after that finds the damage and clears the run.
    Save::UserData::Instance().Save();
    Engine::PreferenceStore::Instance().SetString("DeckParameter", "{\"m_cardDataList\":");
    Save::UserData::Instance().DungeonSaveDataLoad();
    Enter();
    // Before the menu takes its focus.
    auto told = std::find(views.calls.begin(), views.calls.end(), "dialog:run discarded");
    auto focus = std::find(views.calls.begin(), views.calls.end(), "focus:");
    // find returns end() for an absent call, so this also fails when the notice was never shown.
    EXPECT_TRUE(told < focus);
    EXPECT_NE(told, views.calls.end());
    EXPECT_FALSE(model->IsDungeonInProgression());

    // The second entry runs on the same save data; the notice was used up by the first and must
    // not come back.
    views.Reset();
    Enter();
    EXPECT_FALSE(Called("dialog:run discarded"));
}

TEST_F(HomePresenterTest, SkipDuringTheDepartureStartsTheDivinationWithoutItsOpening) {
    Publish();
    // With a difficulty already saved its window is not opened; the empty queue would otherwise
    // count as a cancel.
    Player().SetDifficulty(Mst::Class::DifficultyType::Normal);
    Enter();
    views.preparations = {Prep::DivinerStyle};
    *views.holdTransition = true;
    Choose(UI::Skip);  // outside the departure: nothing
    EXPECT_EQ(ends, 0);
    Choose(UI::Dungeon);
    // The held transition keeps the presenter inside the departure, so the scene has not ended
    // after the frames of Choose.
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(Called("menu:hide"));
    Choose(UI::Skip);
    // The scene ends while the transition is still held, which shows that Skip does not wait for
    // the timeline.
    EXPECT_EQ(ends, 1);
    auto args = std::dynamic_pointer_cast<SceneManagement::DivinationArgs>(result->NextSceneArgs);
    ASSERT_TRUE(args);
    EXPECT_TRUE(args->IsAnimationSkip);
    // The departure itself plays on to its end; nothing waits past the test.
    *views.holdTransition = false;
    app.StepFrames(2);
}

TEST_F(HomePresenterTest, PreparationLeavesForTheExchangeOrTheClosetMarkedAsFromIt) {
    // Each window answer is paired with the scene it must lead to.
    for (auto [answer, scene] : {std::pair{Prep::PointExchange, SceneName::k_Style}, std::pair{Prep::CharacterChange, SceneName::k_Closet}}) {
        Publish();
        Player().SetDifficulty(Mst::Class::DifficultyType::Normal);
        views.Reset();
        // sounds belongs to the fixture and is not cleared by views.Reset.
        sounds.clear();
        // Filled before Enter, because the preparation window opens during set-up here and no
        // Choose follows.
        views.preparations = {answer};
        // Coming back from the exchange reopens the run start at once, without the window sound.
        Enter({FirstOpenWindowTypeInHomeScene::ChallengePreparation, "Style"});
        EXPECT_EQ(result->NextSceneName, scene);
        EXPECT_TRUE(sounds.empty());
        if (auto style = std::dynamic_pointer_cast<SceneManagement::StyleArgs>(result->NextSceneArgs))
            EXPECT_TRUE(style->IsFromChallengePreparation());
        else if (auto closet = std::dynamic_pointer_cast<SceneManagement::ClosetArgs>(result->NextSceneArgs))
            EXPECT_TRUE(closet->IsFromChallengePreparation());
        else
            ADD_FAILURE() << "no argument object for " << scene;
        // Going to the exchange or the closet from the preparation must not begin a run.
        EXPECT_FALSE(model->IsDungeonInProgression());
    }
}

TEST_F(HomePresenterTest, MenuChoicesWithoutAScreenOrQuitting) {
    Publish();
    Enter();
    Choose(UI::StyleChange);
    Choose(UI::None);
    // Both choices end in the same dialog, so None is answered like an entry that has no screen.
    EXPECT_EQ(std::count(views.calls.begin(), views.calls.end(), "dialog:unimplemented"), 2);
    // In the quit dialog 1 refuses and 0 agrees.
    views.dialogAnswers = {1};
    Choose(UI::QuitGame);
    EXPECT_EQ(quits, 0);
    saving = true;
    views.dialogAnswers = {0};
    Choose(UI::QuitGame);
    // The quit is agreed but the save still runs, so these extra frames must not let it through.
    app.StepFrames(5);
    EXPECT_EQ(quits, 0);  // waits for the save
    saving = false;
    app.StepFrames(2);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ends, 0);
}

// A full disk keeps the save pending for ever: the quit asks instead of waiting without end, and quits
// only when the player agrees to lose the unsaved changes.
TEST_F(HomePresenterTest, QuitWhileSavesKeepFailingAsksBeforeLosingThem) {
    Publish();
    Enter();
    saving = true;
    // This 0 agrees to quit. Saving is on but not yet failing, so the presenter waits and asks
    // nothing more.
    views.dialogAnswers = {0};
    Choose(UI::QuitGame);
    app.StepFrames(5);
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(Called("dialog:quit unsaved? disk full"));
    // Set while the quit is already waiting, so the wait itself has to notice the failure.
    failure = "disk full";
    // The first answer is already used up. The meaning turns round in this dialog: 0 is No here,
    // while 0 agreed in the quit dialog before it.
    views.dialogAnswers = {0};  // No: back to the menu
    app.StepFrames(3);
    EXPECT_TRUE(Called("dialog:quit unsaved? disk full"));
    EXPECT_EQ(quits, 0);

    // Only the log is cleared: Reset would also disconnect the running presenter, and the next
    // choice would go unheard.
    views.calls.clear();
    views.dialogAnswers = {0, 1};  // quit?, then yes, without the changes
    Choose(UI::QuitGame);
    app.StepFrames(3);
    EXPECT_TRUE(Called("dialog:quit unsaved? disk full"));
    EXPECT_EQ(quits, 1);
}

TEST_F(HomePresenterTest, HistoryReopensWithThePreviousEntryAndFocusesItsButton) {
    Publish();
    // None closes the history window that opens during Enter; CharmBook is left for the later
    // choice from the menu.
    views.histories = {HomeHistoryType::None, HomeHistoryType::CharmBook};
    Enter({FirstOpenWindowTypeInHomeScene::History, "CardBook"});
    EXPECT_TRUE(Called("history:CardBook"));
    // The previous entry is used twice, as the window's starting entry and as the button that gets
    // the focus once the window is closed.
    EXPECT_TRUE(Called("focus:CardBook"));
    EXPECT_EQ(ends, 0);
    Choose(UI::History);
    EXPECT_EQ(result->NextSceneName, SceneName::k_CharmBook);
    EXPECT_EQ(ends, 1);
}

TEST_F(HomePresenterTest, HomeButtonsUnlockOnceAndBadgesFollowTheLock) {
    Publish();
    // An unconfirmed costume is what puts the badge on the costume button; the other two buttons
    // have no such cause and stay plain.
    Player().UnconfirmedCostumeIDList().push_back("c2");
    Enter({}, false);
    EXPECT_TRUE(Called("dialog:buttons released"));
    EXPECT_TRUE(Called("buttons:open"));
    EXPECT_TRUE(views.badges[UI::CostumeChange]);
    EXPECT_FALSE(views.badges[UI::StyleEnhance]);
    EXPECT_FALSE(views.badges[UI::Commission]);

    // The same save data is entered again: the unlocking was kept, so the buttons are open without
    // a second dialog.
    views.Reset();
    Enter({}, false);
    EXPECT_FALSE(Called("dialog:buttons released"));
    EXPECT_TRUE(Called("buttons:open"));
}

TEST_F(HomePresenterTest, LockedButtonsShowNoBadgesWhileTheStoryIsUnread) {
    // Unlike in the test before, a story row stands here, and while it is unread the buttons are
    // not released.
    OneStory("st_after", Story::TimingType::MissionLevelAfter, "Mission_MAP1_1_Harrowmere_1");
    Publish();
    // The badge has its cause, so only the lock can be what hides it below.
    Player().UnconfirmedCostumeIDList().push_back("c2");
    Enter({}, false);
    EXPECT_FALSE(Called("dialog:buttons released"));
    EXPECT_TRUE(Called("buttons:locked"));
    EXPECT_FALSE(views.badges[UI::CostumeChange]);
}

TEST_F(HomePresenterTest, SecondStyleIsReleasedAfterTheThirdMapAndItsStory) {
    struct Case {
        const char* name;
        int progress;
        bool storyRead, owned;
        bool released;
    };
    // The release needs progress 3, the story read and the lock still closed. Owning the style
    // does not prevent it: the last case still shows the dialog and opens the lock.
    for (const Case& c : {Case{"progress 3 and story", 3, true, false, true}, Case{"progress 2", 2, true, false, false},
                          Case{"story unread", 3, false, false, false}, Case{"owned but locked", 3, true, true, true}}) {
        SCOPED_TRACE(c.name);
        Publish();
        views.Reset();
        Player().SetDungeonProgress("hero", c.progress);
        Player().StyleDataList().emplace_back("s0001");
        if (c.owned) Player().StyleDataList().emplace_back("s0002");
        if (c.storyRead) Save::UserData::Instance().Story().Data()->TryAddFinishedStoryID("Story_3_7");
        Enter();
        EXPECT_EQ(Called("dialog:magician released"), c.released);
        // Released or owned before, the style must be there; in the other cases it must not be.
        EXPECT_EQ(Player().HasStyle("s0002"), c.released || c.owned);
        EXPECT_EQ(!Save::UserData::Instance().Lock().Data()->IsMagicianStyleLockStatus(), c.released);
        int entries = 0;
        for (const auto& style : Player().StyleDataList()) entries += style.StyleID() == "s0002";
        // Guards the owned case, where releasing must not add s0002 a second time.
        EXPECT_LE(entries, 1);
    }
}

TEST_F(HomePresenterTest, CompanionLotteryPicksAMemberOrTheCompanion) {
    HomeTimelineConfig::Fields owl{};
    owl.ID = "cfg1";
    owl.CharacterID = "wisp_owl";
    // The fox copies the owl's row and then gets its own ID and character, so the two differ only
    // in the fields set here.
    HomeTimelineConfig::Fields fox = owl;
    fox.ID = "cfg2";
    fox.CharacterID = "wisp_fox";
    // Shuts the fox out of the lottery while the run is on map1.
    fox.NotEnterMapID1 = "map1";
    PutRows<Mst::Tables::HomeTimelineConfigTable>(slots, "HomeTimelineConfig", {owl, fox});
    // No costume rows: the worn costume is unknown, which the stage treats as the default character's.
    PutRows<Mst::Tables::CostumeTable>(slots, "Costume", {});
    Publish();
    struct Case {
        int draw;
        bool runOnMap1;
        std::string stage;
    };
    // Draws 0 and 1 pick the rows in order; 2 is one past the last and gives the companion, the
    // only one with a costume address. On map1 only the owl is left, so there 1 is already the
    // companion.
    for (const Case& c : {Case{0, false, "stage:wisp_owl_idle,tirwen_transition,"},
                          Case{1, false, "stage:wisp_fox_idle,tirwen_transition,"},
                          Case{2, false, "stage:broch_idle,tirwen_transition,Costume/CH_broch_normal01"},
                          Case{1, true, "stage:broch_idle,tirwen_transition,Costume/CH_broch_normal01"}}) {
        SCOPED_TRACE(c.draw);
        views.Reset();
        companionDraw = c.draw;
        // An empty map ID stands for no run on a map, which leaves both rows open to the draw. It
        // has to be set before Enter, where the stage is prepared.
        MapSlot().SetMapID(c.runOnMap1 ? "map1" : "", "hero");
        Enter();
        EXPECT_TRUE(Called(c.stage)) << views.calls[1];
    }
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
