// The commission screen over the sample content, driven by key presses: it collects a cleared
// commission from home, refuses while a run is saved, and leaves to the scene that opened it.

#include <gtest/gtest.h>

#include "app/SampleContentSupport.h"
#include "core/input/DeviceStepsSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "app/game/GameScenes.h"
#include "app/boot/TextLookups.h"
#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "app/scenes/SceneTransitionManager.h"
#include "app/wipe/WipeManager.h"
#include "core/input/AxisWithOneModifier.h"
#include "core/input/InputSystemManager.h"
#include "core/input/Vector2WithOneModifier.h"
#include "core/text/Language.h"
#include "engine/assets/Stowage.h"
#include "engine/input/ActionSet.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/render/Texture.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Errors.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/testkit/TestApp.h"
#include "master/records/MstMemoryManager.h"
#include "progress/achievement/AchievementManager.h"
#include "progress/commission/CommissionManager.h"
#include "progress/commission/ProgressEvents.h"
#include "progress/commission/screen/CommissionNotice.h"
#include "progress/commission/screen/CommissionScreen.h"
#include "engine/audio/SoundSetup.h"
#include "sound_settings/sound/SoundPlayer.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "ui/panels/NotificationUI.h"
#include "save/store/UserData.h"

namespace Zelt::App::Commission {
namespace {

using SceneManagement::SceneTransitionManager;

// Every test starts with comm_crab_hunt cleared but not yet collected. The managers, the user data
// and the pointer are singletons, so what a test sets on them before Open is what the screen finds
// when it comes up. The window pointer that Open returns belongs to the scene and must not be used
// once the scene has changed.
class CommissionScreenTest : public ::Zelt::App::Testing::SampleScreenTest {
protected:
    // The order matters: the managers are reset before the defeats, so progress from an earlier
    // test cannot add to the five, and the defeats are reported before the shell starts, so the
    // hunt is already clear when a test first opens the screen.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadContent());
        CommissionManager::ResetInstance();
        Achievement::AchievementManager::ResetInstance();
        Progress::SetupHubs();
        // Five crabs clear the hunt.
        for (int i = 0; i < 5; ++i) CommissionManager::Instance().OnEnemyDefeated("enemy_moss_crab");
        RegisterCommissionScene();
        StartShell("Home");
    }
    // The shell goes down first, while the managers it was using still hold their state; only then
    // are they reset for the next test in the process.
    void TearDown() override {
        SampleScreenTest::TearDown();
        CommissionManager::ResetInstance();
        Achievement::AchievementManager::ResetInstance();
    }

    // Goes to the screen through the real scene change and returns its window, or null if it is
    // not up within 600 steps. Callers assert on the result before using it.
    CommissionWindowView* Open() {
        manager->ChangeSceneWithWipe(SceneManagement::SceneName::k_Commission);
        CommissionWindowView* window = nullptr;
        app->StepUntil([&] {
            auto* canvas = Engine::SceneNode::Find("CommissionProc/Canvas");
            window = canvas ? canvas->GetComponent<CommissionWindowView>() : nullptr;
            // Finding the window is not enough, because it can exist while the wipe is still
            // running. The wait ends only when both conditions hold in the same step.
            return window != nullptr && !manager->IsSceneChangingWithWipe();
        }, 600);
        // A further thirty frames pass after the wipe, so tests read a screen that has settled
        // instead of its first frame.
        app->StepFrames(30);
        return window;
    }
    // Drives the pointer to the middle of the button's screen rectangle instead of invoking the
    // button, so the click also depends on layout and hit testing. A null button ends only this
    // helper: the test goes on after the recorded failure.
    void Click(Engine::Ui::Button* button) {
        ASSERT_NE(button, nullptr);
        const Engine::Rect rect = Engine::Ui::RectMath::ScreenRect(*button->GetNode().GetRectTransform());
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(rect.Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        // Press and release fall in different frames, so the event system gets to process the
        // press before the release completes the click.
        app->StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app->StepFrames(40);
    }
    // How lit a tab is: the alpha of what its "Selected" state fades in.
    static float Lit(CommissionTab* tab) {
        auto* group = tab->GetNode().GetComponentInChildren<Engine::Ui::CanvasGroup>(Engine::IncludeInactive::Yes);
        // A missing group gives -1, which equals neither the 1 expected of a lit tab nor the 0 of
        // an unlit one, so it fails both checks instead of passing as unlit.
        return group ? group->Alpha() : -1.0f;
    }
    // Steps down the list until the hunt is selected, pressing nothing if it already is. The limit
    // of six ends the loop when the hunt is not listed. The assertion leaves only this helper, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void SelectHunt(CommissionWindowView* window) {
        for (int i = 0; i < 6 && window->CurrentCommissionID() != "comm_crab_hunt"; ++i) Tap("Keyboard/DownArrow");
        ASSERT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    }
    // Searches all commissions, whichever tab they are on, and looks the hunt up afresh on each
    // call. The manager keeps ownership; null means the content has no such commission.
    ICommission* Hunt() {
        for (const auto& c : CommissionManager::Instance().Commissions())
            if (c->Master().ID().View() == "comm_crab_hunt") return c.get();
        return nullptr;
    }
};


TEST_F(CommissionScreenTest, FromHomeAClearedCommissionIsCollectedAndThePlayerIsPaid) {
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    // Clear and completed are separate states: clear means the goal is met, completed means the
    // reward was taken. The test starts in the first and Enter moves the hunt to the second.
    ASSERT_TRUE(Hunt()->Data().IsClear());
    for (int i = 0; i < 6 && window->CurrentCommissionID() != "comm_crab_hunt"; ++i) Tap("Keyboard/DownArrow");
    ASSERT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    EXPECT_TRUE(window->CanGetReward());
    EXPECT_TRUE(window->CanGetAllReward());
    // The points are copied out before the key press, so the later comparison is against the old
    // value and not against live data.
    const int points = Save::UserData::Instance().Player().Data()->ReputationPoint();
    Tap("Keyboard/Enter");
    // Both checks run while the dialog is still open: the payment happens on the first Enter, not
    // when the dialog is confirmed.
    EXPECT_TRUE(Hunt()->Data().IsCompleted());
    EXPECT_GT(Save::UserData::Instance().Player().Data()->ReputationPoint(), points);
    Tap("Keyboard/Enter");  // the dialog's OK
    // Collecting does not switch tabs. The hunt only drops out of the list, and the selection
    // moves to something else.
    EXPECT_TRUE(window->IsProgressingTab());
    EXPECT_NE(window->CurrentCommissionID(), "comm_crab_hunt") << "a collected commission leaves the list";
    Tap("Keyboard/E");
    EXPECT_FALSE(window->IsProgressingTab());
    // The hunt is the only completed commission at this point, so switching tabs selects it
    // without any arrow key.
    EXPECT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    EXPECT_FALSE(window->CanGetReward());
    EXPECT_FALSE(window->CanGetAllReward()) << "never on the completed tab";
}

TEST_F(CommissionScreenTest, WithARunSavedNothingIsCollectedAndCancelGoesHome) {
    // A mission ID in the map data is what counts as a saved run here. It is set before Open, so
    // the window is built with the refusal already in force.
    Save::UserData::Instance().Map().Data()->SetCurrentMissionID("mission_vale1");
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 6 && window->CurrentCommissionID() != "comm_crab_hunt"; ++i) Tap("Keyboard/DownArrow");
    ASSERT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    // The hunt is as clear as in the test above; only the saved run differs. The single collect
    // gives way to the refusal button, and collecting everything is off too.
    EXPECT_FALSE(window->CanGetReward());
    EXPECT_TRUE(window->ShowsCannotGetReward());
    EXPECT_FALSE(window->CanGetAllReward());
    Tap("Keyboard/Enter");
    EXPECT_TRUE(Hunt()->Data().IsClear()) << "the refusal dialog pays nothing";
    Tap("Keyboard/Enter");
    // Leaving: neither the list nor the buttons take anything more.
    script->Tap("Keyboard/Escape", 2);
    // Three frames are enough for Escape to be taken but leave the window in place, so its panels
    // and buttons can still be inspected while it is closing. After the wait below, the window is
    // not touched again.
    app->StepFrames(3);
    for (auto* view : window->GetShowCommissionPanelViews()) EXPECT_FALSE(view->Interactable());
    for (auto* button : {window->GetRewardButton(), window->GetAllRewardButton(), window->CannotGetRewardButton()})
        EXPECT_FALSE(button->Interactable());
    app->StepUntil([&] { return Engine::Scenes::FindLoaded(SceneManagement::SceneName::k_Home).IsValid(); }, 600);
    // The wait may also end by running out of steps, so the loaded scene is checked again here.
    EXPECT_TRUE(Engine::Scenes::FindLoaded(SceneManagement::SceneName::k_Home).IsValid());
    // The cast gives null if the arguments stored for the home scene are of another type, which
    // the assertion reports before they are read.
    auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(manager->Args().Get(SceneManagement::SceneName::k_Home));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->PrevSceneName(), SceneManagement::SceneName::k_Commission);
}

TEST_F(CommissionScreenTest, ThePointerPicksPanelsTabsAndTheCollectButtonAndTheWheelLeavesTheSelection) {
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    int hunt = -1;
    // Finds the hunt's panel by selecting each one in turn and noting the index at which the
    // current ID matches; -1 remains if none does.
    for (int i = 0; i < static_cast<int>(window->PanelButtons().size()); ++i) {
        window->Select(i);
        if (window->CurrentCommissionID() == "comm_crab_hunt") hunt = i;
    }
    // The hunt must not be the first panel. The selection is put back to 0 next, and a click on
    // panel 0 could then not show that the pointer changed anything.
    ASSERT_GE(hunt, 1);
    window->Select(0);
    Click(window->PanelButtons()[static_cast<std::size_t>(hunt)]);
    EXPECT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    // The wheel and the scroll keys move the list (all of it shows here), never the selection.
    const std::string before = window->CurrentCommissionID();
    ASSERT_NE(window->ListScroll(), nullptr);
    // The content position is taken before scrolling. As the whole list fits, it has to be the
    // same afterwards, along with the selection.
    const float top = window->ListScroll()->Content()->AnchoredPosition().y;
    Engine::Ui::PointerInput::Instance().Scroll({0, -1});
    app->StepFrames(2);
    Tap("Keyboard/PageDown");
    EXPECT_EQ(window->CurrentCommissionID(), before);
    EXPECT_FLOAT_EQ(window->ListScroll()->Content()->AnchoredPosition().y, top);

    ASSERT_TRUE(window->CanGetReward());
    Click(window->RewardButton());
    EXPECT_TRUE(Hunt()->Data().IsCompleted()) << "the collect button pays like its key";
    Tap("Keyboard/Enter");  // the dialog's OK
    // The tab buttons are clicked in both directions, so each click has a visible change to make.
    Click(window->RightTabButton());
    EXPECT_FALSE(window->IsProgressingTab());
    Click(window->LeftTabButton());
    EXPECT_TRUE(window->IsProgressingTab());
    // The back button in the corner leaves like Escape.
    Click(window->BackButton());
    app->StepUntil([&] { return Engine::Scenes::FindLoaded(SceneManagement::SceneName::k_Home).IsValid(); }, 600);
    EXPECT_TRUE(Engine::Scenes::FindLoaded(SceneManagement::SceneName::k_Home).IsValid()) << "the back button leaves";
}

TEST_F(CommissionScreenTest, EachPanelShowsItsKindsIconAndItsBadgesAndTheEmptyTabHidesThemAll) {
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    auto& board = CommissionManager::Instance();
    const auto list = board.ProgressingCommissions();
    ASSERT_FALSE(list.empty());
    // Both flags must end up true. With only one kind in the list, the icon check would exercise
    // just one side of its choice.
    bool sawImportant = false, sawNormal = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Panel i shows entry i of the manager's list, so the expected art is worked out from the
        // commission at the same index.
        const auto art = window->PanelArtAt(static_cast<int>(i));
        const bool important = list[i]->Master().Type() == CommissionRecord::RequestType::Important;
        (important ? sawImportant : sawNormal) = true;
        EXPECT_EQ(art.icon, important ? "CommissionIcon/Icon_Important.png" : "CommissionIcon/Icon_Normal.png")
            << list[i]->Master().ID().Str();
        // The two sides are both negated: the badge key is empty exactly when the commission is
        // not clear, so a missing badge and a surplus one both fail.
        EXPECT_EQ(art.clearBadge.empty(), !list[i]->Data().IsClear()) << list[i]->Master().ID().Str();
        // Every picture asked for is in the catalogue.
        for (const auto& key : {art.icon, art.newBadge, art.clearBadge}) {
            // An empty key means that no picture is shown, so there is nothing to look up for it.
            if (!key.empty()) {
                EXPECT_TRUE(Engine::Stowage::Locate<Engine::Sprite>(key)) << key;
            }
        }
        EXPECT_TRUE(window->PanelButtons()[i]->GetNode().ActiveSelf());
    }
    EXPECT_TRUE(sawImportant && sawNormal);
    // The first panel was seen on opening: its new badge is gone; another one keeps its own.
    EXPECT_TRUE(window->PanelArtAt(0).newBadge.empty());
    // The check for both kinds above does not stop the test when it fails, so the list may still
    // hold a single entry here, and panel 1 is read only if it exists.
    if (list.size() > 1) {
        EXPECT_EQ(window->PanelArtAt(1).newBadge, "CommissionIcon/Badge_New.png");
    }
    // Nothing is completed yet: no panel shows on the other tab.
    Tap("Keyboard/E");
    app->StepFrames(5);
    ASSERT_FALSE(window->IsProgressingTab());
    // The hunt is clear but not collected, and that does not count as completed.
    EXPECT_TRUE(board.CompletedCommissions().empty());
    for (auto* button : window->PanelButtons()) EXPECT_FALSE(button->GetNode().ActiveSelf());
    // The art of a hidden panel is emptied as well, so nothing from the other tab lingers in it.
    EXPECT_TRUE(window->PanelArtAt(0).icon.empty());
}

TEST_F(CommissionScreenTest, TheShownTabPlaysSelectedAndTheOtherItsDefaultState) {
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    auto* left = window->LeftTab();
    auto* right = window->RightTab();
    ASSERT_TRUE(left && right);
    // One key press and the tab expected after it. The steps open the screen, press E twice and
    // then Q twice, so each key is also pressed on the tab it leads to, where it must change
    // nothing.
    struct Step {
        const char* key;  // nothing: as opened
        bool progressing;
    };
    // Q on the tab already shown changes nothing.
    for (const Step& step : {Step{nullptr, true}, Step{"Keyboard/E", false}, Step{"Keyboard/E", false}, Step{"Keyboard/Q", true},
                             Step{"Keyboard/Q", true}}) {
        if (step.key) Tap(step.key);
        // A std::string must not be built from a null pointer, so the opening step gets a label of
        // its own.
        const std::string at = step.key ? step.key : "opening";
        ASSERT_EQ(window->IsProgressingTab(), step.progressing) << at;
        auto* shown = step.progressing ? left : right;
        auto* other = step.progressing ? right : left;
        // Exact values are expected, so the fade must be over by the time Tap returns, and a tab
        // halfway between the states fails.
        EXPECT_FLOAT_EQ(Lit(shown), 1.0f) << at;
        EXPECT_FLOAT_EQ(Lit(other), 0.0f) << at;
        EXPECT_TRUE(other->Player()->IsPlaying("Default")) << at;
        EXPECT_FALSE(shown->Player()->IsPlaying("Default")) << at;
    }
}

// The three buttons as a group of their own: a submit passes only from a shown, enabled button, and
// raises its type's event.
TEST_F(CommissionScreenTest, TheButtonGroupPassesOnlyShownEnabledButtonsAndRaisesTheirEvents) {
    using Type = CommissionSelectableButtonType;
    using Event = CommissionViewEventType;
    // Plain pointers into a scene tree that build creates. They are valid until the group's node
    // is destroyed at the end of a case.
    struct Fixture {
        CommissionSelectableButtonView* get = nullptr;
        CommissionSelectableButtonView* all = nullptr;
        CommissionSelectableButtonView* cannot = nullptr;
        CommissionSelectableButtonView* untyped = nullptr;
        CommissionStaticSelectableUIGroup* group = nullptr;
    };
    auto build = [] {
        Fixture f;
        // The batch lives until the lambda returns, so it spans the whole construction, from the
        // canvas to the group's layout list.
        Engine::LifecycleBatch batch;
        auto& canvas = Engine::SceneNode::CreateUi("ButtonCanvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        auto& row = Engine::SceneNode::CreateUi("Row", &canvas);
        auto make = [&](const char* name, Type type) {
            auto& node = Engine::SceneNode::CreateUi(name, &row);
            // The button is added before the view on the same node; the cases later reach it
            // through the view's CachedButton.
            node.AddComponent<Engine::Ui::Button>();
            return &node.AddComponent<CommissionSelectableButtonView>(type);
        };
        f.get = make("Get", Type::GetReward);
        f.all = make("All", Type::GetAllReward);
        f.cannot = make("Cannot", Type::CannotGetReward);
        f.untyped = make("Untyped", Type::None);
        f.group = &canvas.AddComponent<CommissionStaticSelectableUIGroup>();
        f.group->SetLayoutList({f.get, f.all, f.cannot, f.untyped});
        return f;
    };
    struct Case {
        const char* name;
        std::function<void(Fixture&)> arrange;
        // A pointer to member, because each case builds its own fixture: the table can name which
        // button to press before any such button exists. It is resolved with f.*c.pressed.
        CommissionSelectableButtonView* Fixture::*pressed;
        std::vector<Event> expected;
    };
    const Case cases[] = {
        {"collect", [](Fixture&) {}, &Fixture::get, {Event::GetReward}},
        {"collect all", [](Fixture&) {}, &Fixture::all, {Event::GetAllReward}},
        {"cannot collect", [](Fixture&) {}, &Fixture::cannot, {Event::CannotGetReward}},
        {"hidden", [](Fixture& f) { f.get->SetActive(false); }, &Fixture::get, {}},
        {"hidden parent", [](Fixture& f) { f.all->GetNode().GetTransform().Parent()->GetNode().SetActive(false); }, &Fixture::all, {}},
        {"component disabled", [](Fixture& f) { f.cannot->SetEnabled(false); }, &Fixture::cannot, {}},
        {"group disabled", [](Fixture& f) { f.group->DisableUIs(); }, &Fixture::get, {}},
        {"another shown", [](Fixture& f) { f.get->SetActive(false); }, &Fixture::all, {Event::GetAllReward}},
    };
    // A fresh tree for each case keeps a hidden button or a disabled group from affecting the
    // next. In "hidden parent" the button itself stays active and only the row above it is
    // switched off, so its own flag is not enough to let a submit pass.
    for (const auto& c : cases) {
        Fixture f = build();
        app->StepFrames(1);
        std::vector<Event> raised;
        auto subscription = ButtonSubmitEvents(*f.group).Subscribe([&](const Event& e) { raised.push_back(e); });
        c.arrange(f);
        // Pressed as Submit and North press them, and as the pointer clicks them.
        (f.*c.pressed)->Submit();
        (f.*c.pressed)->CachedButton()->OnClick().Invoke();
        // Each button is pressed by two routes, so each expected event must arrive twice:
        // {GetReward} becomes {GetReward, GetReward}, and an empty list stays empty.
        std::vector<Event> twice;
        for (Event e : c.expected) twice.insert(twice.end(), {e, e});
        EXPECT_EQ(raised, twice) << c.name;
        // The handler refers to the local list of raised events, so it is detached before that
        // list goes out of scope.
        subscription.Dispose();
        Engine::Destroy(f.group->GetNode());
        app->StepFrames(1);
    }
    // A button of the group without a type is a setup error.
    Fixture f = build();
    app->StepFrames(1);
    // The subscriber ignores its events; it is there so that the submit of the untyped button goes
    // through the same path as in the cases above.
    auto subscription = ButtonSubmitEvents(*f.group).Subscribe([](const Event&) {});
    EXPECT_THROW(f.untyped->Submit(), Engine::ArgumentOutOfRangeError);
}

TEST_F(CommissionScreenTest, TheStampMarksExactlyTheClearedAndCompletedCommissions) {
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->ClearStamp(), nullptr);
    EXPECT_TRUE(Engine::Stowage::Locate<Engine::Sprite>(CommissionWindowView::k_clearStampKey));
    // Walks the tab now shown and compares the stamp with the state of each commission. The ID is
    // checked first, so a stamp is never judged against the wrong entry. A failed assertion leaves
    // only the lambda.
    auto checkAll = [&](const char* tab) {
        const auto list = window->IsProgressingTab() ? CommissionManager::Instance().ProgressingCommissions()
                                                     : CommissionManager::Instance().CompletedCommissions();
        for (std::size_t i = 0; i < list.size(); ++i) {
            window->Select(static_cast<int>(i));
            ASSERT_EQ(window->CurrentCommissionID(), list[i]->Master().ID().Str());
            // Either state counts: the stamp comes with the cleared goal and stays after the
            // reward is taken.
            const bool done = list[i]->Data().IsClear() || list[i]->Data().IsCompleted();
            EXPECT_EQ(window->ClearStamp()->ActiveSelf(), done) << tab << " " << list[i]->Master().ID().Str();
        }
    };
    checkAll("in progress");
    // The walk ends on the last entry, and SelectHunt only moves down, so the selection returns to
    // the top first.
    window->Select(0);
    ASSERT_NO_FATAL_FAILURE(SelectHunt(window));
    EXPECT_TRUE(window->ClearStamp()->ActiveSelf()) << "a cleared commission in progress";
    Tap("Keyboard/Enter");
    Tap("Keyboard/Enter");  // the dialog's OK
    Tap("Keyboard/E");
    ASSERT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    EXPECT_TRUE(window->ClearStamp()->ActiveSelf()) << "a completed commission";
    checkAll("completed");
}

// The key hints name the keys of the device used last: the keyboard's, then a pad's, then the
// keyboard's again.
TEST_F(CommissionScreenTest, TheKeyHintsFollowTheDeviceUsedLast) {
    auto* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectHunt(window));
    // Joins all hints into one string for the searches below; the separator keeps the end of one
    // hint and the start of the next from reading as a match.
    auto joined = [&] {
        std::string all;
        for (const auto* text : window->KeyHintTexts()) all += text->GetText() + "|";
        return all;
    };
    struct Step {
        const char* tap;
        InputManagement::KeyDevice device;
        std::vector<std::string> shown;
        std::vector<std::string> gone;
    };
    // The gone lists keep the brackets for a reason: "[E]" does not match inside "[Enter]" or
    // "[Esc]", so a leftover key can be told from a longer name.
    const Step steps[] = {
        // The tab already shown: the keys change nothing else.
        {"Keyboard/Q", InputManagement::KeyDevice::Keyboard, {"[Q] In Progress", "Completed [E]", "[Enter] Collect Reward", "[C] Collect All", "[Esc] Back"}, {"[LB]", "[A]"}},
        {"Gamepad/LeftShoulder", InputManagement::KeyDevice::Xbox, {"[LB] In Progress", "Completed [RB]", "[A] Collect Reward", "[Y] Collect All", "[B] Back"}, {"[Q]", "[E]", "[Enter]", "[C]", "[Esc]"}},
        {"Keyboard/Q", InputManagement::KeyDevice::Keyboard, {"[Q] In Progress", "[Enter] Collect Reward"}, {"[LB]", "[RB]", "[A]", "[Y]"}},
    };
    // Tap takes a C string, and a string_view need not end in a null character, so the control
    // name is copied into a std::string first.
    InputManagement::Testing::WalkDeviceSteps(
        steps, [&](std::string_view control) { Tap(std::string(control).c_str()); },
        [&](const Step& step) {
            EXPECT_EQ(window->ShownKeys(), step.device);
            InputManagement::Testing::ExpectShownAndGone(joined(), step.shown, step.gone);
        });
    // The shown collect button names the pad's key too.
    Tap("Gamepad/LeftShoulder");
    // The shoulder key leads to the tab already shown, so the hunt is still selected and its
    // collect button is the one on display.
    ASSERT_EQ(window->CurrentCommissionID(), "comm_crab_hunt");
    ASSERT_TRUE(window->GetRewardButton()->GetNode().ActiveSelf());
    EXPECT_EQ(window->GetRewardButton()->GetNode().GetComponentInChildren<Engine::Ui::Text>()->GetText(), "[A] Collect Reward");
}

TEST_F(CommissionScreenTest, ACommissionClearedDuringARunIsAnnouncedByAToastWithItsSound) {
    // Installed after SetUp has already cleared the hunt, so the toast below comes from the defeat
    // reported in this test.
    InstallCommissionNotice();
    Save::UserData::Instance().Map().Data()->SetPlayableCharacterID("tirwen");
    Engine::SoundSetup sounds;
    sounds.buses.push_back({"SE", "SE", 1.0f, {}});
    // The group carries the name of the cue that is looked for below and plays on the SE bus
    // declared just before it.
    sounds.groups.push_back({"se_sys_Notice", "SE", 1.0f, 0, {{"v", "", 1.0f, 0.1f}}});
    Sound::SoundPlayer::InitializeWith(Engine::SceneNode::Create("Sound"), std::move(sounds));
    // Recording has to start before the defeat, or the cue would already have been played.
    Sound::SoundRecorder::Start();
    CommissionManager::Instance().OnEnemyDefeated("enemy_hollow_king");
    app->StepFrames(10);
    auto* toast = UI::NotificationUI::TryInstance();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsShowing());
    Engine::SceneNode* text = nullptr;
    // The toast may hold several texts; the one on the node named "Text" carries the message.
    // Inactive nodes are searched too.
    for (auto* t : toast->GetNode().GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
        if (t->GetNode().Name() == "Text") text = &t->GetNode();
    ASSERT_NE(text, nullptr);
    const std::string line = text->GetComponent<Engine::Ui::Text>()->GetText();
    // With a start position of 0, rfind can match only at the beginning, so this tests the prefix.
    EXPECT_EQ(line.rfind("Commission \"", 0), 0u) << line;  // the content's line, not its empty name
    EXPECT_NE(line.find("done!"), std::string::npos) << line;
    const auto cues = Sound::SoundRecorder::Names(Sound::SoundRecorder::Kind::SE);
    EXPECT_NE(std::find(cues.begin(), cues.end(), "se_sys_Notice"), cues.end());
    // The recorder and the player are reached through static calls and outlive the test body, so
    // both are put back here.
    Sound::SoundRecorder::Stop();
    Sound::SoundPlayer::OnDidReloads();
    // It goes after its three seconds.
    app->StepFrames(240);
    EXPECT_FALSE(toast->IsShowing());
}

}  // namespace
}  // namespace Zelt::App::Commission
