/*
 * Boots the game as far as its title scene and checks where each way out of it leads: the settings
 * menu, the consent dialog, home, the opening story or quitting. Most tests go through
 * ToTitleLoop, act with Tap or Click while frames are stepped by hand, and then read the outcome
 * from log lines that mark a finished scene change, from the recorded events and from stored state
 * such as the "Permission" preference. A test that needs earlier consent writes that preference
 * before booting, while a player's style ID is set after the boot.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/BootTestSupport.h"
#include "app/scenes/SceneArguments.h"
#include "app/title/TitleProc.h"
#include "engine/app/Application.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/Text.h"
#include "engine/scene/Find.h"
#include "engine/task/Waits.h"
#include "ui/dialog/PermissionDialog.h"

namespace Zelt::App::BootTest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class TitleTest : public BootTest {
protected:
    // A failed ASSERT in here ends only this helper, not the calling test, which then goes on and
    // fails at its own checks.
    void ToTitleLoop(bool withOpeningStory = true) {
        Boot(withOpeningStory);
        ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600));
        m_app.StepFrames(30);  // the intro has played
    }
    std::string Current() { return Manager()->CurrentSceneName(); }
    // The node only supplies the position: the click lands on whatever lies at the centre of its
    // screen rectangle. ADoubleClickOnStartDoesNotAgreeToTheConsent relies on this to click
    // through to the place of a covered button.
    void Click(Engine::SceneNode& node) {
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*node.GetRectTransform()).Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        // Press and release fall in different frames, so code that looks at the pointer once per
        // frame can see both states.
        m_app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        m_app.StepFrames(2);
    }
};

TEST_F(TitleTest, TheVersionIsShownAndTheButtonsOpenTheSettingsAndStart) {
    // With consent stored before the boot, the start button leads home without the dialog in
    // between.
    Engine::PreferenceStore::Instance().SetInt("Permission", 1);
    ToTitleLoop(false);
    Save::UserData::Instance().Player().Data()->SetStyleID("s0002");
    auto* root = Engine::SceneNode::Find("TitleProc");
    ASSERT_TRUE(root);
    auto* version = root->GetComponentInChildren<Title::VersionInfoText>();
    ASSERT_TRUE(version);
    auto* text = version->GetNode().GetComponent<Engine::Ui::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "ver." + Engine::Application::Version());
    auto* start = root->GetComponentInChildren<Title::GoToHomeSelectableButton>();
    auto* settings = root->GetComponentInChildren<Title::SettingsSelectableButton>();
    ASSERT_TRUE(start && settings);
    Click(settings->GetNode());
    EXPECT_THAT(Events(), Contains("settings menu with language"));
    // The menu shows up here only as a recorded event; the title must still be the current scene
    // for the start button to be clicked next.
    EXPECT_EQ(Current(), "Title");
    Click(start->GetNode());
    ASSERT_TRUE(StepUntilLog("ChangeScene(Home) done.", 300));
}

// Enter always starts, so the start button shows the focus from the first frame of the loop, again
// after the settings menu that a click opened, and after a click on nothing.
TEST_F(TitleTest, TheStartButtonShowsTheFocusThatEnterActsOn) {
    Engine::PreferenceStore::Instance().SetInt("Permission", 1);
    ToTitleLoop(false);
    Save::UserData::Instance().Player().Data()->SetStyleID("s0002");
    auto* root = Engine::SceneNode::Find("TitleProc");
    ASSERT_TRUE(root);
    auto* start = root->GetComponentInChildren<Title::GoToHomeSelectableButton>();
    auto* settings = root->GetComponentInChildren<Title::SettingsSelectableButton>();
    ASSERT_TRUE(start && settings);
    // Returns a word instead of failing when nothing is selected, so a lost focus shows up as a
    // readable mismatch.
    auto focused = [] {
        const Engine::SceneNode* node = Engine::Ui::EventSystem::Instance().CurrentSelected();
        return node ? node->Name() : std::string("nothing");
    };
    EXPECT_EQ(focused(), start->GetNode().Name());
    Click(settings->GetNode());
    ASSERT_THAT(Events(), Contains("settings menu with language"));
    EXPECT_EQ(focused(), start->GetNode().Name());
    Engine::Ui::EventSystem::Instance().SetSelected(nullptr, true);  // what a press on nothing does
    // The title gets a few frames to take the focus back after it was cleared.
    m_app.StepFrames(3);
    EXPECT_EQ(focused(), start->GetNode().Name());
    EXPECT_EQ(Current(), "Title");
}

TEST_F(TitleTest, ConsentRepeatsUntilAcceptedThenANewPlayerReachesTheOpeningStory) {
    ToTitleLoop();
    Tap("Gamepad/South");  // leave the title loop
    m_app.StepFrames(20);
    EXPECT_FALSE(Engine::PreferenceStore::Instance().Has("Permission"));
    Tap("Gamepad/Dpad/Right");  // decline
    Tap("Gamepad/South");
    m_app.StepFrames(20);
    // Has is asked rather than GetInt, because declining must leave no entry at all, not even a
    // zero.
    EXPECT_FALSE(Engine::PreferenceStore::Instance().Has("Permission"));
    EXPECT_EQ(Current(), "Title");
    // The question is asked again after the decline, so the same run can now accept it.
    Tap("Gamepad/Dpad/Left");
    Tap("Gamepad/South");  // accept
    ASSERT_TRUE(StepUntilLog("ChangeScene(Event) done.", 300));
    EXPECT_EQ(Engine::PreferenceStore::Instance().GetInt("Permission", 0), 1);
    EXPECT_THAT(Events(), Contains("se se_sys_Decision02"));
    // Nothing in this test clicked the settings button: on a new player's way to the story the
    // language settings open by themselves. ReturningPlayerWithConsentGoesHome expects the
    // opposite.
    EXPECT_THAT(Events(), Contains("settings menu with language"));
    EXPECT_THAT(Events(), Contains("activity ChapterPrologue"));
    auto args = Manager()->Args().Get<SceneManagement::EventArgs>("Event");
    ASSERT_TRUE(args);
    EXPECT_EQ(args->ReturnSceneName(), "Home");
    EXPECT_TRUE(args->IsTransitionSave());
    EXPECT_EQ(args->AssetAddress(), "ScenarioAssets/StoryScenario/Opening");
    // The new player's defaults.
    auto player = Save::UserData::Instance().Player().Data();
    EXPECT_EQ(player->StyleID(), "s0001");
    EXPECT_EQ(player->PlayableCharacterID(), "c_main");
    // Only membership is checked, so further default costumes or another order do not break this;
    // the trial costume is ruled out separately.
    EXPECT_THAT(player->CostumeIDList(), ::testing::IsSupersetOf({"cos_b", "cos_a"}));
    EXPECT_THAT(player->CostumeIDList(), ::testing::Not(Contains("cos_trial")));
    EXPECT_EQ(player->CostumeID(), "cos_b");  // unlocked last, on top
}

// The title's settings offer the language before the consent: the title's own words and the consent
// that follows are in the language chosen there.
TEST_F(TitleTest, ALanguageChosenAtTheTitleReachesItsButtonsAndTheConsent) {
    ToTitleLoop();
    auto* root = Engine::SceneNode::Find("TitleProc");
    ASSERT_TRUE(root);
    const auto caption = [](Engine::SceneNode& button) {
        auto* text = button.GetComponentInChildren<Engine::Ui::Text>();
        return text ? text->GetText() : std::string();
    };
    auto* start = root->GetComponentInChildren<Title::GoToHomeSelectableButton>();
    auto* settings = root->GetComponentInChildren<Title::SettingsSelectableButton>();
    // The dialog has not been opened at this point, so inactive nodes are included, here and in
    // the text search below. The test can then read the consent's words without ever showing it.
    auto* consent = Engine::SceneNode::Find("PermissionDialog")->GetComponentInChildren<Dialog::PermissionDialog>(Engine::IncludeInactive::Yes);
    ASSERT_TRUE(start && settings && consent);
    // Collects the captions anew on each call, so it reflects the language of the moment and also
    // serves as the failure message.
    const auto texts = [&] {
        std::string all = caption(start->GetNode()) + "|" + caption(settings->GetNode());
        for (auto* text : consent->GetNode().GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
            all += "|" + text->GetText();
        return all;
    };
    // The languages follow one another in a single run, so texts that are set only once, when the
    // title loads, would fail from one row to the next.
    for (const auto& [language, startWord, consentTitle, agreeWord] :
         {std::tuple{"en_US", "Start", "Before You Play", "Agree"}, std::tuple{"zh_CN", "开始", "使用须知", "同意"},
          std::tuple{"ja", "はじめる", "ご利用にあたって", "同意する"}}) {
        SCOPED_TRACE(language);
        auto change = Language::ChangeLanguage(language);
        ASSERT_TRUE(m_app.StepUntil([&] { return change.IsDone(); }, 100));
        // One more frame after the change is done lets the texts take up the new language.
        m_app.StepFrames(1);
        EXPECT_EQ(caption(start->GetNode()), startWord);
        EXPECT_NE(texts().find(consentTitle), std::string::npos) << texts();
        EXPECT_NE(texts().find(agreeWord), std::string::npos) << texts();
    }
}

// The consent dialog opens on a click of the title's start: a second click of a double click, at the
// same place, must not agree unseen.
TEST_F(TitleTest, ADoubleClickOnStartDoesNotAgreeToTheConsent) {
    ToTitleLoop();
    auto* root = Engine::SceneNode::Find("TitleProc");
    ASSERT_TRUE(root);
    auto* start = root->GetComponentInChildren<Title::GoToHomeSelectableButton>();
    ASSERT_TRUE(start);
    // Clicks on the start's place, from the double click's second to one made once the dialog shows.
    for (int i = 0; i < 4; ++i) {
        // Click steps 1 + 2 frames and the line below 5 more, so the presses come 8 frames apart:
        // at frames 0, 8, 16 and 24 after the first.
        Click(start->GetNode());
        m_app.StepFrames(5);
    }
    m_app.StepFrames(20);
    EXPECT_FALSE(Engine::PreferenceStore::Instance().Has("Permission"));
    EXPECT_EQ(Current(), "Title");
    auto* dialog = Engine::FindFirst<Dialog::PermissionDialog>(Engine::IncludeInactive::Yes);
    ASSERT_TRUE(dialog);
    // Without this check the missing preference would prove little: it would also be missing if
    // the dialog had never opened.
    ASSERT_TRUE(dialog->Root() && dialog->Root()->ActiveInHierarchy());
    // The dialog's own first button still agrees.
    Click(dialog->Buttons().front()->GetNode());
    ASSERT_TRUE(StepUntilLog("ChangeScene(Event) done.", 300));
    EXPECT_EQ(Engine::PreferenceStore::Instance().GetInt("Permission", 0), 1);
}

TEST_F(TitleTest, ReturningPlayerWithConsentGoesHome) {
    // Agreeing stores 1, but another stored value such as 5 counts as consent too.
    Engine::PreferenceStore::Instance().SetInt("Permission", 5);
    ToTitleLoop(false);
    Save::UserData::Instance().Player().Data()->SetStyleID("s0002");
    Tap("Gamepad/South");
    ASSERT_TRUE(StepUntilLog("ChangeScene(Home) done.", 300));
    EXPECT_THAT(Events(), ::testing::Not(Contains("settings menu with language")));
    EXPECT_THAT(Events(), ::testing::Not(Contains("activity ChapterPrologue")));
    EXPECT_EQ(Save::UserData::Instance().Player().Data()->StyleID(), "s0002");
    // The placeholder goes back to the title on Cancel.
    m_app.StepFrames(5);
    Tap("Gamepad/East");
    EXPECT_GE(LineOf("Placeholder scene: Home"), 0);
    ASSERT_TRUE(m_app.StepUntil([&] { return Current() == "Title"; }, 300));
}

TEST_F(TitleTest, StartAsksOnceAndConfirmedQuitFlushesBeforeQuitting) {
    ToTitleLoop(false);
    Save::UserData::Instance().Player().Data()->SetStyleID("s0002");
    // Leaves something to write, so that the flush check after the quit has a meaning.
    Save::UserData::Instance().Player().Save();  // a pending save
    Tap("Gamepad/Start");
    Tap("Gamepad/Start");  // the dialog is open: no second one
    // The error line serves as a counter for dialogs: a second one would log its own line and make
    // the size 2.
    EXPECT_EQ(m_app.Log().Lines(Engine::LogLevel::Error).size(), 1u);  // the one missing-row line
    Tap("Gamepad/South");
    // Quit has to be the last recorded event. The empty check comes first because back() on an
    // empty list is undefined.
    ASSERT_TRUE(m_app.StepUntil([] { return !Events().empty() && Events().back() == "quit"; }, 120));
    EXPECT_TRUE(Save::UserData::Instance().IsAllFlushed());
    EXPECT_FALSE(Engine::PreferenceStore::Instance().Has("Permission"));
    EXPECT_EQ(Current(), "Title");
}

TEST_F(TitleTest, TitleLoopEndingByItselfProceeds) {
    Engine::PreferenceStore::Instance().SetInt("Permission", 1);
    ToTitleLoop(false);
    // No input is given after the boot; the wait is long enough for the loop to run out and the
    // change to home to finish.
    ASSERT_TRUE(StepUntilLog("ChangeScene(Home) done.", 600));
}

// The title loop ends by itself while a menu opened from the title is still up: the consent question
// waits until the menu is closed, and nothing starts behind it.
TEST_F(TitleTest, TheLoopEndingUnderAnOpenMenuWaitsForItBeforeTheConsent) {
    // Being static, the flag needs no capture. That matters for the coroutine lambda below, whose
    // captures would live in the lambda object and not in the coroutine's own frame.
    static bool settingsOpen = false;
    // A static keeps its value if the test is repeated in the same process, so it is reset on each
    // run.
    settingsOpen = false;
    // Stands in for the settings menu: the task stays unfinished, like an open menu, until the
    // test clears the flag.
    BootServices::Current().settingMenuWaitCloseOpen = [](bool language) -> Engine::Task<> {
        Record(std::string("settings menu") + (language ? " with language" : ""));
        settingsOpen = true;
        co_await Engine::WaitUntil([] { return !settingsOpen; }, Engine::FramePhase::Update, {});
    };
    auto consentShown = [] {
        auto* dialog = Engine::FindFirst<Dialog::PermissionDialog>(Engine::IncludeInactive::Yes);
        return dialog && dialog->Root() && dialog->Root()->ActiveInHierarchy();
    };
    ToTitleLoop();
    auto* root = Engine::SceneNode::Find("TitleProc");
    ASSERT_TRUE(root);
    auto* settings = root->GetComponentInChildren<Title::SettingsSelectableButton>();
    ASSERT_TRUE(settings);
    Click(settings->GetNode());
    ASSERT_TRUE(settingsOpen);
    m_app.StepFrames(400);  // past the loop's own end
    EXPECT_FALSE(consentShown());
    // ConsentRepeatsUntilAcceptedThenANewPlayerReachesTheOpeningStory finds this sound after its
    // start, so its absence shows that no start has happened behind the menu.
    EXPECT_THAT(Events(), ::testing::Not(Contains("se se_sys_Decision02")));
    settingsOpen = false;
    ASSERT_TRUE(m_app.StepUntil(consentShown, 60));
}

TEST_F(TitleTest, SubmitDuringTheIntroSkipsIt) {
    Engine::PreferenceStore::Instance().SetInt("Permission", 1);
    // Boots directly because ToTitleLoop steps on until the intro has played, and here the intro
    // must still be running when the button is pressed.
    Boot(false, 5.0f);
    ASSERT_TRUE(StepUntilLog("ChangeScene(Title) done.", 600));
    // The log line alone is not enough: the wipe may still be running then, and the press should
    // come after it.
    ASSERT_TRUE(m_app.StepUntil([&] { return !Manager()->IsSceneChangingWithWipe(); }, 60));
    Engine::ClipDirector* loop = nullptr;
    // The loop's node is inactive during the intro, so a search of active nodes alone would miss
    // it.
    for (auto* d : Engine::FindAll<Engine::ClipDirector>(Engine::IncludeInactive::Yes))
        if (d->GetNode().Name() == "TitleLoop") loop = d;
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(loop->GetNode().ActiveSelf());
    Tap("Gamepad/South");
    EXPECT_TRUE(loop->GetNode().ActiveSelf());
    EXPECT_TRUE(loop->IsPlaying());
    // The press that skips the intro must not count as a start as well.
    EXPECT_EQ(Current(), "Title");
}

}  // namespace
}  // namespace Zelt::App::BootTest
