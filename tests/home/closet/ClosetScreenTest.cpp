/*
 * Drives the closet's presenter, model and views together and checks what is shown, played, worn
 * and stored. A test fills the world with PublishOwned, adjusts the player record and then calls
 * Open, which wires the presenter to services that write into the fixture's lists and counters.
 * Actions go in as presenter calls, row selections or scripted keys; results come back from the
 * views, the live record and the stored slot. Model loads finish over frames, so checks on the
 * preview follow app.StepFrames. The later fixture adds the action maps, for the key bindings and
 * the guide line.
 */
#include <map>

#include "app/scenes/SceneArguments.h"
#include "core/input/CoreInputFixture.h"
#include "core/text/TextTable.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "app/scenes/SceneName.h"
#include "engine/runtime/Time.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "home/closet/ClosetScreen.h"
#include "home/closet/ClosetTestSupport.h"

namespace Zelt::App::Home::Testing {
namespace {

using namespace Zelt::App::Costume;
using SceneManagement::FirstOpenWindowTypeInHomeScene;
using SceneManagement::SceneName;

// The closet's views under a canvas, its presenter on recording services.
class ClosetScreenTest : public ClosetWorldTest {
protected:
    // Whatever the set-up reads, such as the worn costume, the unconfirmed list and
    // waitInputStart, has to be in place before this call. The two frames at the end let the
    // presenter's start run through to open input when nothing holds it back. Calling it again
    // replaces views, model and presenter but keeps the recorded sounds, voices and dialogs, so a
    // test that loops clears what it counts.
    void Open(bool fromPreparation = false) {
        auto& canvas = Engine::SceneNode::CreateUi("Canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        views = BuildClosetViews(canvas);
        model = std::make_shared<ClosetModel>();
        model->SetOnCostumeChanged([this] { ++costumeEvents; });
        ClosetServices services;
        // The services record instead of playing, as plain strings in call order. A voice is
        // joined as group:tag, so the greeting for tirwen reads home_voice_closet:tirwen.
        services.playSE = [this](const std::string& cue) { sounds.push_back(cue); };
        services.playVoiceForMaster = [this](const std::string& group, const std::string& tag) { voices.push_back(group + ":" + tag); };
        // A coroutine that records its key and finishes without waiting, so the presenter's flow
        // goes straight on past a tutorial or a dialog.
        services.runTutorial = [this](std::string key) -> Engine::Task<> {
            tutorials.push_back(key);
            co_return;
        };
        services.openDialog = [this](std::string key) -> Engine::Task<> {
            dialogs.push_back(key);
            co_return;
        };
        // Copied here, so a test that wants to hold the input back must set the member before
        // Open. Left empty, as in nearly all tests, the input opens by itself.
        services.waitInputStart = waitInputStart;
        // This and the screen height are read from the fixture when the presenter asks, so a test
        // may change either one after Open and the open closet follows.
        services.isDungeonInProgress = [this] { return runUnderWay; };
        services.screenHeight = [this] { return screenHeight; };
        presenter = std::make_unique<ClosetPresenter>([this] { ++ends; }, closetResult, views, model, std::move(services),
                                                      ClosetLifetimeScopeArgs{fromPreparation});
        presenter->Start();
        app.StepFrames(2);
    }

    // Includes the hidden rows. Index 0 is the spare, so the first listed entry is at index 1.
    std::vector<ClosetUIBase*> Rows() const { return views.list->CostumeUIList(); }
    // The rows' master IDs, "-" for a hidden one (the spare row and the rows past the list's end).
    std::vector<std::string> RowIDs() const {
        std::vector<std::string> ids;
        for (auto* row : Rows()) ids.push_back(row->GetNode().ActiveSelf() ? row->GetMasterID() : "-");
        return ids;
    }
    // Takes the getter of one mark, such as SelectMark or NewMark, and gives the IDs of the rows
    // that carry it in list order. Hidden rows are passed over, so a mark left on one does not
    // count.
    std::vector<std::string> Marked(bool (ClosetUIBase::*mark)() const) const {
        std::vector<std::string> ids;
        for (auto* row : Rows())
            if (row->GetNode().ActiveSelf() && (row->*mark)()) ids.push_back(row->GetMasterID());
        return ids;
    }
    // Null when no visible row has the ID. The tests use the result directly, so they must name an
    // ID that the open list holds.
    ClosetUIBase* Row(const std::string& id) const {
        for (auto* row : Rows())
            if (row->GetNode().ActiveSelf() && row->GetMasterID() == id) return row;
        return nullptr;
    }
    std::string Shown() const { return views.character->CharaAddress(); }
    // The player slot as storage has it; the live record stays in place.
    struct StoredChoice {
        std::string CostumeID() const { return costume; }
        const std::vector<std::string>& UnconfirmedCostumeIDList() const { return unconfirmed; }
        std::string costume;
        std::vector<std::string> unconfirmed;
    };
    // Reads back what was really saved, as opposed to what is only changed in memory. Load puts
    // the stored record into the slot, so the live one is held aside first and put back after;
    // without that, changes not yet saved would be lost to the rest of the test.
    StoredChoice StoredPlayer() {
        auto& slot = Save::UserData::Instance().Player();
        auto live = slot.Data();
        slot.Load();
        // The values are copied out before the live record returns, so the result does not depend
        // on the loaded record staying alive.
        StoredChoice stored{slot.Data()->CostumeID(), slot.Data()->UnconfirmedCostumeIDList()};
        slot.SetData(live);
        return stored;
    }

    ClosetViews views;
    std::shared_ptr<ClosetModel> model;
    std::unique_ptr<ClosetPresenter> presenter;
    // Shared with the presenter, which writes the next scene and its arguments here on leaving;
    // the tests read them after the cancel.
    std::shared_ptr<ClosetLifetimeScopeResult> closetResult = std::make_shared<ClosetLifetimeScopeResult>();
    std::vector<std::string> sounds, voices, tutorials, dialogs;
    int costumeEvents = 0;
    // Counts calls of the presenter's end callback. Leaving twice must still give 1.
    int ends = 0;
    bool runUnderWay = false;
    float screenHeight = 720.0f;
    std::function<Engine::Task<>()> waitInputStart;
};

// Five costumes are owned but three are listed: b_plain belongs to broch, and the trial costume
// has no row. t_plain leads with order 1; t_moss and t_star share order 2 and stand in ID order.
// Selected and worn are separate marks: the set-up selects the first row, t_plain, although t_star
// is worn.
TEST_F(ClosetScreenTest, CostumeListShowsItsRowsAfterTheSpareWithTheMarksWhereTheyBelong) {
    PublishOwned();
    Player().SetCostumeID("t_star");
    Open();
    ASSERT_TRUE(presenter->IsInitialized());
    auto ids = RowIDs();
    // Stops the test here if the list is too short, since the range below reaches four rows past
    // the start.
    ASSERT_GE(ids.size(), 5u);
    // The spare row leads, hidden; the three rows follow; the rest are hidden.
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4), (std::vector<std::string>{"-", "t_plain", "t_moss", "t_star"}));
    for (std::size_t i = 4; i < ids.size(); ++i) EXPECT_EQ(ids[i], "-") << i;
    EXPECT_TRUE(Rows()[1]->IsSelected());
    EXPECT_EQ(Marked(&ClosetUIBase::SelectMark), std::vector<std::string>{"t_plain"});
    EXPECT_EQ(Marked(&ClosetUIBase::EquipmentMark), std::vector<std::string>{"t_star"});
    EXPECT_EQ(views.list->SelectCostumeUI(), Rows()[1]);
    // The panel tells of the first row (t_plain: no card, no charm); the preview shows what is worn.
    EXPECT_FALSE(views.info->CardShown());
    EXPECT_FALSE(views.info->CharmShown());
    EXPECT_EQ(Shown(), "Model/t_star");
    EXPECT_TRUE(views.characterTab->IsShown());
    EXPECT_EQ(views.characterTab->NameText(), "tirwen");
    EXPECT_EQ(tutorials, std::vector<std::string>{"Closet"});
    EXPECT_EQ(voices, std::vector<std::string>{"home_voice_closet:tirwen"});
    // Focus on a row with a card and a charm fills both panels.
    Row("t_star")->Selected(false);
    EXPECT_EQ(Marked(&ClosetUIBase::SelectMark), std::vector<std::string>{"t_star"});
    EXPECT_TRUE(views.info->CardShown());
    EXPECT_TRUE(views.info->CharmShown());
}

// b_plain is broch's, while the list shows tirwen's costumes, so the worn ID matches no row and
// the mark must not fall on some other one.
TEST_F(ClosetScreenTest, AnEquippedCostumeOutsideTheListMarksNoRow) {
    PublishOwned();
    Player().SetCostumeID("b_plain");
    Open();
    EXPECT_TRUE(Marked(&ClosetUIBase::EquipmentMark).empty());
}

// With the preparation flag the same list holds characters: tirwen and broch are owned, fox is not
// and gets no row. The equipment mark then stands for the selected character, not for a costume.
TEST_F(ClosetScreenTest, FromThePreparationTheCharacterListRunsWithoutTutorialVoiceOrSetTab) {
    PublishOwned();
    Player().SetCostumeID("t_star");
    Open(true);
    auto ids = RowIDs();
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4), (std::vector<std::string>{"-", "tirwen", "broch", "-"}));
    EXPECT_EQ(Marked(&ClosetUIBase::EquipmentMark), std::vector<std::string>{"tirwen"});
    EXPECT_TRUE(tutorials.empty());
    EXPECT_TRUE(voices.empty());
    EXPECT_FALSE(views.characterTab->IsShown());
    // The preview and the panel show the selected character in what it wears.
    EXPECT_EQ(Shown(), "Model/t_star");
    EXPECT_TRUE(views.info->CardShown());
    presenter->OnSubmit(Row("broch"));
    EXPECT_EQ(Player().PlayableCharacterID(), "broch");
    EXPECT_EQ(Marked(&ClosetUIBase::EquipmentMark), std::vector<std::string>{"broch"});
    // The mark and the record change at once with the submit, but the model is loaded by a task,
    // so the preview is checked a frame later.
    app.StepFrames(1);
    EXPECT_EQ(Shown(), "Model/b_plain");
    EXPECT_FALSE(views.info->CardShown());
    // Choosing the character already selected is refused: it adds the error sound and no second
    // voice line.
    presenter->OnSubmit(Row("broch"));
    EXPECT_EQ(sounds, (std::vector<std::string>{"se_sys_Decision01", "se_sys_Error"}));
    EXPECT_EQ(voices, std::vector<std::string>{"playable_voice_change:broch"});
    // A closet opened from the preparation leads back to it: the home scene is told to open the
    // preparation window first, where a normal visit passes None.
    presenter->OnCancelButtonTask().Forget();
    auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(closetResult->NextSceneArgs);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->FirstOpenWindowType(), FirstOpenWindowTypeInHomeScene::ChallengePreparation);
}

// fox is unlocked here, but no costume in the table has fox as its character. Selecting it must
// still succeed and must take the former model off the stand, otherwise tirwen would be seen under
// fox's selection.
TEST_F(ClosetScreenTest, ACharacterWithoutACostumeOfItsOwnLeavesTheStandEmpty) {
    PublishOwned({"t_plain"}, {"tirwen", "fox"});
    Open(true);
    ASSERT_NE(views.character->CharacterInstance(), nullptr);
    presenter->OnSubmit(Row("fox"));
    app.StepFrames(1);
    EXPECT_EQ(Player().PlayableCharacterID(), "fox");
    EXPECT_EQ(views.character->CharacterInstance(), nullptr);
    EXPECT_FALSE(views.info->CardShown());
    EXPECT_FALSE(views.info->CharmShown());
    // Back to a dressed character: its model comes back.
    presenter->OnSubmit(Row("tirwen"));
    app.StepFrames(1);
    EXPECT_EQ(Shown(), "Model/t_plain");
}

// Wearing the costume already worn gives the error sound and no change event. t_moss has an empty
// set ID, so the set tab goes away; t_star has set_star, which brings it back, starting at tirwen.
// Two real changes make two events and two completion voices after the greeting.
TEST_F(ClosetScreenTest, SubmittingWearsACostumeOnceAndTheSetTabFollowsTheCostume) {
    PublishOwned();
    Open();
    presenter->OnSubmit(Row("t_plain"));
    EXPECT_EQ(sounds, std::vector<std::string>{"se_sys_Error"});
    EXPECT_EQ(costumeEvents, 0);
    presenter->OnSubmit(Row("t_moss"));
    EXPECT_EQ(Player().CostumeID(), "t_moss");
    EXPECT_EQ(Marked(&ClosetUIBase::EquipmentMark), std::vector<std::string>{"t_moss"});
    EXPECT_FALSE(views.characterTab->IsShown());
    presenter->OnSubmit(Row("t_star"));
    EXPECT_TRUE(views.characterTab->IsShown());
    EXPECT_EQ(views.characterTab->NameText(), "tirwen");
    app.StepFrames(1);
    EXPECT_EQ(Shown(), "Model/t_star");
    EXPECT_EQ(costumeEvents, 2);
    EXPECT_EQ(sounds, (std::vector<std::string>{"se_sys_Error", "se_sys_Decision01", "se_sys_Decision01"}));
    EXPECT_EQ(voices, (std::vector<std::string>{"home_voice_closet:tirwen", "closet_voice_complete:tirwen", "closet_voice_complete:tirwen"}));
}

TEST_F(ClosetScreenTest, ANewBadgeClearsOnTheFirstSelectionAfterSetUpAndStoresTheSlotOnce) {
    PublishOwned();
    Player().UnconfirmedCostumeIDList() = {"t_plain", "t_moss"};
    // Saved before opening, so the stored slot starts with both badges and a later difference can
    // come only from the closet's own save.
    Save::UserData::Instance().Player().Save();
    Open();
    // The set-up's own selection of the first row leaves its badge.
    EXPECT_EQ(Marked(&ClosetUIBase::NewMark), (std::vector<std::string>{"t_plain", "t_moss"}));
    // A choice made before the clear rides along with the stored slot.
    ASSERT_TRUE(model->ChangeCostume("t_star"));
    Row("t_moss")->Selected(false);
    EXPECT_EQ(Marked(&ClosetUIBase::NewMark), std::vector<std::string>{"t_plain"});
    auto stored = StoredPlayer();
    EXPECT_EQ(stored.UnconfirmedCostumeIDList(), std::vector<std::string>{"t_plain"});
    EXPECT_EQ(stored.CostumeID(), "t_star");
    // Selected again: nothing more to clear, nothing stored.
    ASSERT_TRUE(model->ChangeCostume("t_plain"));
    Row("t_plain")->Selected(false);
    Row("t_moss")->Selected(false);
    EXPECT_TRUE(Marked(&ClosetUIBase::NewMark).empty());
    EXPECT_EQ(StoredPlayer().CostumeID(), "t_plain");
    // The live costume now differs from the stored one again. No badge is left, so the three
    // selections must not save, and storage keeps t_plain; a needless save would show up as
    // t_star.
    ASSERT_TRUE(model->ChangeCostume("t_star"));
    Row("t_moss")->Selected(false);
    Row("t_plain")->Selected(false);
    Row("t_moss")->Selected(false);
    EXPECT_EQ(StoredPlayer().CostumeID(), "t_plain");
}

// What counts is the costume at leaving against the one at opening, not whether something was
// submitted: t_star and then t_plain again is no change, so nothing is asked even during a run.
// The dialog needs both a change and a run under way.
TEST_F(ClosetScreenTest, LeavingStoresOnlyAChangeAndAsksFirstDuringARun) {
    struct Case {
        const char* name;
        std::vector<const char*> wear;
        bool run;
        bool stored;
        bool dialog;
    };
    for (const Case& c : {Case{"no change", {}, true, false, false}, Case{"changed back", {"t_star", "t_plain"}, true, false, false},
                          Case{"change, no run", {"t_star"}, false, true, false}, Case{"change during a run", {"t_star"}, true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Puts the costume back to t_plain and saves it, so a case does not start from what the
        // one before it stored.
        PublishOwned();
        // The run under way went out in the plain costume and keeps it: the closet dresses the next one.
        MapSlot().SetCostumeID("t_plain");
        Open();
        runUnderWay = c.run;
        dialogs.clear();
        ends = 0;
        for (const char* id : c.wear) presenter->OnSubmit(Row(id));
        presenter->OnCancelButtonTask().Forget();
        // The second cancel must do nothing: the end callback runs once, and the dialog is not
        // asked again.
        presenter->OnCancelButtonTask().Forget();
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(dialogs.size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(StoredPlayer().CostumeID(), c.stored ? "t_star" : "t_plain");
        EXPECT_EQ(MapSlot().CostumeID(), "t_plain");
        EXPECT_EQ(closetResult->NextSceneName, SceneName::k_Home);
        auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(closetResult->NextSceneArgs);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->FirstOpenWindowType(), FirstOpenWindowTypeInHomeScene::None);
        EXPECT_EQ(home->PrevSceneName(), SceneName::k_Closet);
        EXPECT_EQ(sounds.back(), "se_sys_Cancel");
        // Drops the presenter while its own views and model are still in place; the next pass
        // replaces both before it builds a new presenter.
        presenter.reset();
    }
}

// The ring follows the character order: tirwen with 1, then broch and fox, which share 2 and stand
// in ID order. Three steps therefore lead back to tirwen. Ownership does not matter here, as fox
// is stepped to without being unlocked.
TEST_F(ClosetScreenTest, TheSetPreviewStepsAroundTheRingAndACharacterWithoutARowStandsEmptyWithTheInputOpen) {
    PublishOwned();
    Player().SetCostumeID("t_star");
    Open();
    presenter->ChangeCharacterTask(1).Forget();
    // A step closes the input gate until its load is done. The gate must open again on each way
    // out of the step, also where there is nothing to load, as for fox below.
    EXPECT_FALSE(presenter->IsSetupEnd());
    app.StepFrames(1);
    EXPECT_TRUE(presenter->IsSetupEnd());
    EXPECT_EQ(views.characterTab->NameText(), "broch");
    EXPECT_EQ(Shown(), "Model/set_star_broch");
    // fox has no row in the set: the stand under fox's name is empty, not broch's, and the input is not
    // left gated.
    presenter->ChangeCharacterTask(1).Forget();
    app.StepFrames(1);
    EXPECT_TRUE(presenter->IsSetupEnd());
    EXPECT_EQ(views.characterTab->NameText(), "fox");
    EXPECT_EQ(views.character->CharacterInstance(), nullptr);
    presenter->ChangeCharacterTask(1).Forget();
    app.StepFrames(1);
    EXPECT_EQ(views.characterTab->NameText(), "tirwen");
    EXPECT_EQ(Shown(), "Model/set_star_tirwen");
    // One sound per step, the step onto the empty stand included.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "se_sys_Select"), 3);
}

// t_moss is selected while t_star is worn, so a press that gets through would show in the record.
// During the load the press is dropped; once the step has finished the same press wears t_moss.
TEST_F(ClosetScreenTest, SubmitWaitsWhileASetStepLoads) {
    PublishOwned();
    Player().SetCostumeID("t_star");
    Open();
    Row("t_moss")->Selected(false);
    presenter->ChangeCharacterTask(1).Forget();
    presenter->OnSubmitPressed();
    EXPECT_EQ(Player().CostumeID(), "t_star");
    app.StepFrames(1);
    presenter->OnSubmitPressed();
    EXPECT_EQ(Player().CostumeID(), "t_moss");
}

// The one owned costume is broch's and no character is unlocked, so the list for tirwen has no
// entry at all. The start must still run to its end, with the tutorial, open input and a working
// cancel, or the player could not leave the screen.
TEST_F(ClosetScreenTest, AnEmptyClosetPreviewsNothingAndStillOpensItsInput) {
    PublishOwned({"b_plain"}, {});
    Open();
    EXPECT_TRUE(presenter->IsInitialized());
    EXPECT_TRUE(presenter->IsSetupEnd());
    EXPECT_EQ(tutorials, std::vector<std::string>{"Closet"});
    for (const auto& id : RowIDs()) EXPECT_EQ(id, "-");
    EXPECT_EQ(views.list->SelectCostumeUI(), nullptr);
    EXPECT_EQ(views.character->CharacterInstance(), nullptr);
    EXPECT_FALSE(views.info->CardShown());
    EXPECT_FALSE(views.info->CharmShown());
    presenter->OnCancelButtonTask().Forget();
    EXPECT_EQ(ends, 1);
}

TEST_F(ClosetScreenTest, AClosetGoneBeforeTheWipeEndsStartsNoTutorialAndNoInput) {
    PublishOwned();
    bool wipeDone = false;
    // Stands for a scene wipe that lasts until the test says so. Open's two frames therefore end
    // with the presenter initialized but its input not yet started.
    waitInputStart = [&wipeDone]() -> Engine::Task<> { co_await Engine::WaitUntil([&wipeDone] { return wipeDone; }); };
    Open();
    EXPECT_TRUE(presenter->IsInitialized());
    // The presenter goes while its start is still waiting. When the wait is then released, nothing
    // may continue on the destroyed presenter, which would show as a tutorial or a voice line.
    presenter.reset();
    wipeDone = true;
    app.StepFrames(2);
    EXPECT_TRUE(tutorials.empty());
    EXPECT_TRUE(voices.empty());
}

// ---- the preview's loads and turns --------------------------------------------------------------

TEST_F(ClosetScreenTest, TheLoadThatFinishesLastIsShownAndTheShownModelIsNotLoadedAgain) {
    PublishOwned();
    Open();
    std::map<std::string, bool> ready;
    // Replaces the model load by one that waits for a flag of its own address, so the test decides
    // in which order loads finish.
    views.character->SetModelLoad([&ready](std::string address) -> Engine::Task<> {
        // Looking up a new address creates its flag as false. The pointer stays good while other
        // addresses are added, because std::map does not move its elements.
        auto* flag = &ready[address];
        co_await Engine::WaitUntil([flag] { return *flag; });
    });
    // The slow model is asked for first but released last. It still takes the stand from the quick
    // one, so the order of finishing decides and not the order of asking.
    views.character->SetupTask("Model/slow", "", "slow_in").Forget();
    views.character->SetupTask("Model/quick", "", "quick_in").Forget();
    ready["Model/quick"] = true;
    app.StepFrames(2);
    EXPECT_EQ(Shown(), "Model/quick");
    ready["Model/slow"] = true;
    app.StepFrames(2);
    EXPECT_EQ(Shown(), "Model/slow");
    // Only one model stands.
    int plates = 0;
    auto& stand = views.character->GetNode().GetTransform();
    for (int i = 0; i < stand.ChildCount(); ++i) {
        auto& child = stand.GetChild(i).GetNode();
        plates += child.Name() == "Character" ? 1 : 0;
    }
    EXPECT_EQ(plates, 1);
    // Asking again for the model on the stand must not replay its entrance: the number of played
    // states stays as it was.
    const auto played = views.character->PlayedStates().size();
    views.character->SetupTask("Model/slow", "", "slow_in").Forget();
    app.StepFrames(2);
    EXPECT_EQ(views.character->PlayedStates().size(), played);
}

TEST_F(ClosetScreenTest, TheTabStripReportsLeftPressesAsTabIndexesAndPlaysNothingWhileHidden) {
    PublishOwned();
    Open();
    std::vector<int> clicked;
    auto sub = views.tabs->OnClickTabButtonAsObservable().Subscribe([&](int index) { clicked.push_back(index); });
    auto press = [&](std::size_t tab, Engine::Ui::PointerButton button) {
        Engine::Ui::PointerEvent e{};
        e.button = button;
        // ASSERT_NE returns from this lambda alone, so a missing button fails the test and skips
        // the press, and the presses after it still run.
        ASSERT_NE(views.tabs->TabButton(tab), nullptr);
        views.tabs->TabButton(tab)->OnPointerDown(e);
    };
    press(2, Engine::Ui::PointerButton::Left);
    press(0, Engine::Ui::PointerButton::Left);
    press(1, Engine::Ui::PointerButton::Right);  // only the left button counts
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));

    // The flow leaves the strip hidden: a tab selection plays no state until it is shown.
    views.tabs->SelectTab(ClosetMode::Character);
    EXPECT_TRUE(views.tabs->PlayedStates().empty());
    views.tabs->SetActive(true);
    // The same mode as in the hidden selection above, which must not make this one count as
    // already done: both states are played now.
    views.tabs->SelectTab(ClosetMode::Character);
    EXPECT_EQ(views.tabs->PlayedStates(), (std::vector<std::string>{"Default", "Selected"}));
}

// The turn is the sideways drag scaled to a height of 720, times 100 degrees, times the frame
// time. At 1440 a drag of 60 counts as 60 * 720 / 1440 = 30 and gives 3000; at 360 a drag of -10
// counts as -20 and gives -2000. The vertical part is ignored.
TEST_F(ClosetScreenTest, ADragTurnsThePreviewByTheSameAmountAtEveryScreenHeight) {
    PublishOwned();
    Open();
    const float dt = Engine::Time::DeltaTime();
    ASSERT_GT(dt, 0.0f);
    struct Case {
        float height;
        Engine::Vector2 drag;
        float turn;  // degrees before the frame time
    };
    for (const Case& c : {Case{720, {30, 0}, 3000}, Case{1440, {60, 0}, 3000}, Case{1080, {0, 90}, 0}, Case{360, {-10, 40}, -2000}}) {
        SCOPED_TRACE(c.height);
        screenHeight = c.height;
        // The angle carries over from one case to the next, so each is measured from where it
        // starts. No frame is stepped in between, which keeps dt valid for them all.
        const float before = views.character->RigAngle();
        presenter->OnMouseDrag(c.drag);
        EXPECT_NEAR(views.character->RigAngle() - before, c.turn * dt, 1e-3f);
    }
    // A drag that did not begin on the preview turns nothing; one that did, does, until released.
    screenHeight = 720;
    Engine::Ui::PointerEvent press{};
    const float before = views.character->RigAngle();
    // OnMouseDrag above turns in any case; this entry first asks whether the pointer went down on
    // the operation area.
    presenter->OnMouseDragPerformed({30, 0});
    EXPECT_EQ(views.character->RigAngle(), before);
    views.operationArea->OnPointerDown(press);
    presenter->OnMouseDragPerformed({30, 0});
    EXPECT_NEAR(views.character->RigAngle() - before, 3000 * dt, 1e-3f);
    views.operationArea->OnPointerUp(press);
    presenter->OnMouseDragPerformed({30, 0});
    EXPECT_NEAR(views.character->RigAngle() - before, 3000 * dt, 1e-3f);
    // The model turns against the rig.
    const auto euler = views.character->CharacterInstance()->GetTransform().LocalEulerAngles();
    // The two angles must cancel out up to full turns, since an Euler angle may come back wrapped.
    // A rig at 30 with the model at 330 gives 30 + 330 + 720 = 1080, which leaves 0. The 720 keeps
    // the sum positive for fmod after turns to the negative side.
    EXPECT_NEAR(std::fmod(euler.y + views.character->RigAngle() + 720.0f, 360.0f), 0.0f, 1e-2f);
}

// ---- the bindings on the shipped action maps ----------------------------------------------------

class ClosetInputTest : public ClosetScreenTest {
protected:
    // The base set-up comes first because it prepares the world in which the input node is
    // created. The player input gets Home as its map name, so finding Closet current after Open
    // shows that the closet switched it.
    void SetUp() override {
        ClosetScreenTest::SetUp();
        auto& node = Engine::SceneNode::Create("InputSystem");
        node.AddComponent<Engine::PlayerInput>(Engine::ActionSet::LoadFile(std::string(ZELT_TEST_ASSETS_DIR) + "/Input/actions.json"), "Home");
        node.AddComponent<InputManagement::InputSystemManager>();
    }
    // Press and release each get a frame of their own. Within a single frame the key could be up
    // again before the input is read, and two taps in a row would not be told apart.
    void Tap(const std::string& path) {
        keys.Press(path);
        app.StepFrames(1);
        keys.Release(path);
        app.StepFrames(1);
    }

    InputManagement::Testing::GameInputSetUp inputSetUp;
    Engine::ScriptedInput keys;
};

// The whole way by keys: down to t_moss, wear it, down to t_star, wear it, step its set, leave.
// The sounds are cleared before each shoulder key, so what is left afterwards comes from that key
// alone.
TEST_F(ClosetInputTest, KeysMoveWearStepTheSetOnlyWithOneAndLeaveOnce) {
    PublishOwned();
    Open();
    ASSERT_TRUE(presenter->IsInputStarted());
    EXPECT_EQ(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "Closet");
    Tap("Keyboard/DownArrow");
    EXPECT_EQ(Marked(&ClosetUIBase::SelectMark), std::vector<std::string>{"t_moss"});
    Tap("Keyboard/Enter");
    EXPECT_EQ(Player().CostumeID(), "t_moss");
    // t_moss has no set: the shoulder keys do nothing.
    sounds.clear();
    Tap("Keyboard/E");
    EXPECT_TRUE(sounds.empty());
    Tap("Keyboard/DownArrow");
    Tap("Keyboard/Enter");
    // The steps below need a costume with a set, so the test stops here if wearing t_star failed.
    ASSERT_EQ(Player().CostumeID(), "t_star");
    sounds.clear();
    Tap("Keyboard/E");
    EXPECT_EQ(sounds, std::vector<std::string>{"se_sys_Select"});
    EXPECT_EQ(views.characterTab->NameText(), "broch");
    Tap("Keyboard/Escape");
    // The second Escape comes after the closet has already ended and must not end it again.
    Tap("Keyboard/Escape");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(StoredPlayer().CostumeID(), "t_star");
}

// The guide names the pad's keys once a pad is used, and what the mouse adds only for the keyboard and
// mouse; the back button in the corner leaves like Escape, once.
TEST_F(ClosetInputTest, TheGuideFollowsTheDeviceAndTheBackButtonLeavesLikeCancel) {
    PublishOwned();
    Open();
    ASSERT_TRUE(presenter->IsInputStarted());
    // The hint is looked up by path from the root, as it is not reached from the list's own node.
    auto* hint = views.list->GetNode().GetTransform().Root().Find("Closet/Hint");
    ASSERT_NE(hint, nullptr);
    // Reads the text afresh on each call, because it is rewritten when the device changes.
    auto guide = [&] { return hint->GetNode().GetComponent<Engine::Ui::Text>()->GetText(); };
    const std::string wear = TextTable::GetUIText("UI_COSTUMECHANGE_GUIDE_WEAR");
    const std::string drag = TextTable::GetUIText("UI_COSTUMECHANGE_GUIDE_TURN_OR_DRAG");
    const std::string turn = TextTable::GetUIText("UI_COSTUMECHANGE_GUIDE_TURN");
    EXPECT_NE(guide().find("[Enter] " + wear), std::string::npos) << guide();
    EXPECT_NE(guide().find("[Shift+A / D] " + drag), std::string::npos) << guide();
    // Any pad key switches the guide over. This one also steps the set of t_plain, which is why
    // the sounds are cleared before the back button is tried.
    Tap("Gamepad/RightShoulder");
    EXPECT_NE(guide().find("[A] " + wear), std::string::npos) << guide();
    EXPECT_NE(guide().find("[LB]/[RB] "), std::string::npos) << guide();
    EXPECT_NE(guide().find(" " + turn), std::string::npos) << guide();
    // Needed beside the check above: should the longer text contain the shorter one, finding the
    // shorter would prove nothing by itself.
    EXPECT_EQ(guide().find(drag), std::string::npos) << guide();
    EXPECT_EQ(guide().find("[Esc]"), std::string::npos) << guide();

    ASSERT_NE(views.back, nullptr);
    sounds.clear();
    views.back->CachedButton()->OnClick().Invoke();
    // Lets the leaving run before the second click, which then meets a closet that has already
    // ended: no second end and no second cancel sound.
    app.StepFrames(2);
    views.back->CachedButton()->OnClick().Invoke();
    app.StepFrames(2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"se_sys_Cancel"});
}

// The guide names only what the keys do on the list shown: choosing a character from the preparation
// (neither wearing nor a set to step through), and the set's shoulders only while a worn set has one.
TEST_F(ClosetInputTest, TheGuideNamesOnlyWhatTheKeysDoOnTheListShown) {
    const std::string wear = TextTable::GetUIText("UI_COSTUMECHANGE_GUIDE_WEAR");
    const std::string choose = TextTable::GetUIText("Setting_Guide_Choose");
    const std::string set = TextTable::GetUIText("UI_COSTUMECHANGE_GUIDE_SET");
    struct Case {
        const char* name;
        const char* worn;
        bool fromPreparation;
        std::string submit;
        bool withSet;
    };
    // The last case wears t_plain, which does have a set, yet expects no set keys: on the
    // character list the kind of list decides, not the costume.
    const Case cases[] = {
        {"a worn set", "t_plain", false, wear, true},
        {"a worn costume without a set", "t_moss", false, wear, false},
        {"the characters", "t_plain", true, choose, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishOwned();
        Player().SetCostumeID(c.worn);
        Open(c.fromPreparation);
        ASSERT_TRUE(presenter->IsInputStarted());
        ASSERT_NE(views.guide, nullptr);
        const std::string guide = views.guide->GetNode().GetComponent<Engine::Ui::Text>()->GetText();
        EXPECT_NE(guide.find("[Enter] " + c.submit), std::string::npos) << guide;
        // One comparison covers both directions: the set keys must be there when withSet is true
        // and absent when it is false.
        EXPECT_EQ(guide.find("[Q]/[E] " + set) != std::string::npos, c.withSet) << guide;
        if (c.fromPreparation) {
            EXPECT_EQ(guide.find(wear), std::string::npos) << guide;
        }
        presenter.reset();
    }
    // Wearing a set puts its shoulders back on the line.
    PublishOwned();
    Player().SetCostumeID("t_moss");
    Open();
    presenter->OnSubmit(Row("t_star"));
    // The guide is read a frame after the submit, when the change from a costume without a set to
    // one with a set has reached the line.
    app.StepFrames(1);
    EXPECT_NE(views.guide->GetNode().GetComponent<Engine::Ui::Text>()->GetText().find("[Q]/[E] " + set), std::string::npos);
}

}  // namespace
}  // namespace Zelt::App::Home::Testing
