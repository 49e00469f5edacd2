/*
 * Drives the exchange screen through its presenter, on views built on a bare canvas and without a
 * scene change. Open publishes the declared levels, saves the player's points, builds the views,
 * connects model and presenter and waits until the presenter is ready. From there a test selects,
 * submits, clicks or changes tabs, steps some frames and compares entries, point preview, cues and
 * the player's data. Two tests go another way: one builds only the views to check the key names,
 * and one swaps in the shipped tables to measure their texts. Changing the tab rebuilds the list,
 * so an entry is fetched by index again and not kept.
 */
#include <deque>
#include <functional>

#include "core/input/CoreInputFixture.h"
#include "core/input/DeviceStepsSupport.h"
#include "core/input/InputSystemManager.h"
#include "core/input/KeyHints.h"
#include "core/text/TextTable.h"
#include "engine/input/ActionSet.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/task/Waits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMath.h"
#include "engine/ui/UiSystem.h"
#include "home/hub/HomeTestSupport.h"
#include "home/style/StyleScene.h"
#include "master/db/MemoryDatabase.h"
#include "master/records/MasterCatalog.h"
#include "master/records/MasterDbTool.h"
#include "master/records/MasterLanguage.h"
#include "app/TestContent.h"
#include "ui/common/TemplateLayout.h"

namespace Zelt::App::Home::Testing {
namespace {

using Exchange::BuildStyleViews;
using Exchange::ReputationPointPreviewUI;
using Exchange::StyleAbilityUI;
using Exchange::StyleLifetimeScopeArgs;
using Exchange::StyleLifetimeScopeResult;
using Exchange::StyleModel;
using Exchange::StylePresenter;
using Exchange::StyleSceneViews;
using Exchange::StyleServices;

// The exchange's views on a canvas and the presenter over them, without a scene change around it:
// the confirmation is answered from a queue and every cue is heard.
class StyleScreenTest : public HomeWorldTest {
protected:
    // Runs the base set-up first and installs the UI system before any test builds a canvas on it.
    void SetUp() override {
        HomeWorldTest::SetUp();
        Engine::Ui::UiSystem::Install();
    }

    // Completes the ability and level rows that AddLevel has just appended, so it must run before
    // Open publishes them. All levels here belong to one style and have no story condition.
    void Level(const std::string& id, Ability type, std::string value, bool permanent, int price, int order) {
        AddLevel(id, "s0001", type, std::move(value));
        abilities.back().IsPermanent = permanent;
        levels.back().NeedExp = price;
        levels.back().Order = order;
    }

    // Publishes, gives the player points and opens the screen.
    void Open(int points, bool fromPreparation = false) {
        Publish();
        Player().SetReputationPoint(points);
        // The hook runs after the tables and points are set and before the save, so what it
        // changes in the player is stored and is already there when the presenter builds its
        // entries.
        if (beforeOpen) beforeOpen();
        Save::UserData::Instance().Player().Save();
        auto& canvas = App::UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Canvas"));
        canvas.AddComponent<Engine::Ui::Canvas>();
        views = BuildStyleViews(canvas);
        // The confirmation reads dialogButton and answers each time it is asked, so a test can set
        // both after Open. An empty queue answers 1 and buys.
        model = std::make_shared<StyleModel>(
            [this](std::string) -> Engine::Task<int> {
                // As the system dialog: the focus goes to its button, which hides when it closes.
                if (dialogButton) {
                    Engine::Ui::EventSystem::Instance().SetSelected(dialogButton);
                    // The button keeps the focus for a whole frame before it is hidden, so the
                    // focus has really left the entry by the time the answer arrives.
                    co_await Engine::NextFrame();
                    dialogButton->SetActive(false);
                }
                const int answer = answers.empty() ? 1 : answers.front();
                if (!answers.empty()) answers.pop_front();
                co_return answer;
            },
            [this](const std::string& cue) { cues.push_back(cue); });
        StyleServices services;
        // The presenter's cues go into the same list as the model's, so comparing the list covers
        // every cue from either of them.
        services.playSE = [this](const std::string& cue) { cues.push_back(cue); };
        // Copied here, so a test that needs slow voices sets them before Open. In the other tests
        // this function is empty.
        services.setupSystemVoices = voices;
        // The callback only counts: a real scene would end here, and the count shows that leaving
        // happened exactly once.
        presenter = std::make_shared<StylePresenter>(StyleLifetimeScopeArgs{fromPreparation}, exitResult, model, views,
                                                     [this] { ++ended; }, std::move(services));
        presenter->Initialize();
        // Initialization spreads over several frames. Two more follow once it is ready, and the
        // cues heard so far are dropped, so a test sees only those it causes itself.
        ASSERT_TRUE(app.StepUntil([&] { return presenter->IsInitialized(); }, 30));
        app.StepFrames(2);
        cues.clear();
    }
    void TearDown() override {
        // The presenter goes before the world of the base class that it works on. It is null in a
        // test that never called Open or has already reset it.
        if (presenter) presenter->Dispose();
        HomeWorldTest::TearDown();
    }

    // The list holds handles to entries; one whose entry is gone gives null and is skipped.
    std::vector<std::string> Listed() const {
        std::vector<std::string> ids;
        for (const auto& entry : views.enhance->StyleAbilityUIList())
            if (auto* ui = entry.Get()) ids.push_back(ui->MstStyleLevel()->ID().Str());
        return ids;
    }
    // The pointer is good until the list is rebuilt. at() throws for an index outside the list, so
    // a missing entry fails the test at this point.
    StyleAbilityUI* Entry(std::size_t index) const { return views.enhance->StyleAbilityUIList().at(index).Get(); }
    // Selects through the group directly, without pointer or keys, and gives the views one frame
    // to follow.
    void Select(std::size_t index) {
        views.enhance->SelectableUIGroup()->Selected(static_cast<int>(index));
        app.StepFrames(1);
    }
    // Acts on the entry that is current in the group. The three frames leave time for the
    // confirmation and the purchase, which run as tasks.
    void Submit() {
        views.enhance->SelectableUIGroup()->Submit();
        app.StepFrames(3);
    }
    // One frame pressing over the centre of the entry, one releasing.
    void ClickEntry(std::size_t index) {
        // Unlike Select and Submit, this goes through the pointer, so the entry must be laid out
        // and reachable at its centre. The pointer moves first, so that the press lands on the
        // entry.
        auto& pointer = Engine::Ui::PointerInput::Instance();
        pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*Entry(index)->GetNode().GetRectTransform()).Center());
        pointer.Press(Engine::Ui::PointerButton::Left);
        app.StepFrames(1);
        pointer.Release(Engine::Ui::PointerButton::Left);
        app.StepFrames(3);
    }
    // Reads the preview from the views, so it may be used only after Open has built them.
    ReputationPointPreviewUI& Preview() const { return *views.enhance->PointPreview(); }

    StyleSceneViews views;
    std::shared_ptr<StyleModel> model;
    // Shared with the presenter, which writes the next scene and its arguments into it on leaving.
    std::shared_ptr<StyleLifetimeScopeResult> exitResult = std::make_shared<StyleLifetimeScopeResult>();
    std::shared_ptr<StylePresenter> presenter;
    std::deque<int> answers;
    std::vector<std::string> cues;
    int ended = 0;
    // Changes the player's data just before it is saved and the screen is built; empty when a test
    // needs nothing special.
    std::function<void()> beforeOpen;
    Engine::SceneNode* dialogButton = nullptr;  // a stand-in for the confirmation's button, when set
    std::function<Engine::Task<>(std::vector<std::string>)> voices;
};

TEST_F(StyleScreenTest, TabChangeRebuildsTheListFromTheTopAndTheShownTabDoesNothing) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Level("p2", Ability::MaxHP, "5", true, 500, 2);
    Level("b1", Ability::AddMoney, "5", false, 30, 1);
    Level("b2", Ability::FreeBuy, "1", false, 40, 2);
    Open(100);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_TRUE(views.tab->IsPermanentShown());
    EXPECT_EQ(presenter->CurrentButton(), Entry(0));
    // The preview shows the points now and after buying the current entry: 100 - 60 = 40. For the
    // second entry it becomes 100 - 500 = -400, which stays visible and is marked as not enough.
    EXPECT_EQ(Preview().CurrentText(), "100");
    EXPECT_EQ(Preview().AfterText(), "40");
    EXPECT_FALSE(Preview().IsAfterPointNotEnough());

    Select(1);
    EXPECT_EQ(presenter->CurrentButton(), Entry(1));
    EXPECT_TRUE(Entry(1)->CheckMark());
    EXPECT_FALSE(Entry(0)->CheckMark());
    EXPECT_EQ(Preview().AfterText(), "-400");
    EXPECT_TRUE(Preview().IsAfterPointNotEnough());
    EXPECT_TRUE(Preview().IsAfterPointActive());

    // A copy of the handles. The comparison below holds only if the entries themselves were kept,
    // not replaced by new ones with the same IDs.
    const auto before = views.enhance->StyleAbilityUIList();
    cues.clear();
    // The permanent tab is already shown, so this must do nothing: no cue, no rebuild, and the
    // second entry stays current.
    presenter->OnChangeTab(true);
    app.StepFrames(1);
    EXPECT_TRUE(cues.empty());
    EXPECT_EQ(views.enhance->StyleAbilityUIList(), before);
    EXPECT_EQ(presenter->CurrentButton(), Entry(1));

    presenter->OnChangeTab(false);
    app.StepFrames(2);
    EXPECT_EQ(cues, std::vector<std::string>{"se_sys_Switching"});
    EXPECT_FALSE(views.tab->IsPermanentShown());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b1", "b2"}));
    // The second entry was current before the change, but a new list starts from its top: b1 costs
    // 30 and the preview shows 70.
    EXPECT_EQ(presenter->CurrentButton(), Entry(0));
    EXPECT_EQ(views.enhance->CurrentSelectUI(), Entry(0));
    EXPECT_EQ(Preview().AfterText(), "70");
    EXPECT_FALSE(Preview().IsAfterPointNotEnough());
    // The old entries are gone and the new ones answer the selection.
    for (const auto& old : before) EXPECT_FALSE(old.Get() && old->GetNode().ActiveSelf());
    Select(1);
    EXPECT_EQ(presenter->CurrentButton(), Entry(1));
    EXPECT_EQ(Preview().AfterText(), "60");
}

TEST_F(StyleScreenTest, ANewerSelectionCancelsThePreviewOfTheOneBefore) {
    Level("l1_card", Ability::CardActivate, "a1", true, 10, 1);
    Level("l2_charm", Ability::CharmActivate, "charm_easy", true, 10, 2);
    Level("l3_hp", Ability::MaxHP, "5", true, 10, 3);
    Open(100);
    // Each preview takes three frames to load, as a face whose picture is still loading would.
    views.enhance->SetPreviewLoader([](const StyleAbility&, Engine::CancellationToken) -> Engine::Task<> {
        // The loader never looks at its token, so nothing in it stops a preview that was replaced;
        // dropping the old one is the caller's part.
        for (int i = 0; i < 3; ++i) co_await Engine::NextFrame();
    });
    Select(0);
    // No frame passes between these two selections, so the charm's loading is still waiting when
    // the card is selected again. Five frames are enough for the last loading, which takes three.
    views.enhance->SelectableUIGroup()->Selected(1);
    views.enhance->SelectableUIGroup()->Selected(0);
    app.StepFrames(5);
    EXPECT_TRUE(views.enhance->IsCardShown());
    EXPECT_FALSE(views.enhance->IsCharmWindowShown());

    // The charm's preview starts and is replaced in the same frame: it never shows.
    views.enhance->SelectableUIGroup()->Selected(1);
    views.enhance->SelectableUIGroup()->Selected(2);
    app.StepFrames(5);
    EXPECT_FALSE(views.enhance->IsCharmWindowShown());
    EXPECT_FALSE(views.enhance->IsCardShown());

    // Left alone, the same charm does show. This proves that it stayed hidden above because it was
    // replaced and not because its preview cannot appear.
    Select(1);
    app.StepFrames(5);
    EXPECT_TRUE(views.enhance->IsCharmWindowShown());
    EXPECT_FALSE(views.enhance->IsCardShown());
}

TEST_F(StyleScreenTest, SeeingANewLevelClearsItsMarkInTheStore) {
    Level("p1", Ability::MaxHP, "5", true, 10, 1);
    Level("p2", Ability::MaxHP, "5", true, 10, 2);
    Level("p3", Ability::MaxHP, "5", true, 10, 3);
    // Set through the hook, because the marks are read when the entries are built; after Open it
    // would be too late.
    beforeOpen = [this] { Player().UnconfirmedPointExchangeList() = {"p1", "p2"}; };
    Open(50);
    // The first entry is current from the start, but only looking at an entry confirms it.
    EXPECT_TRUE(Entry(0)->IsNewMarkShown());
    EXPECT_TRUE(Entry(1)->IsNewMarkShown());
    EXPECT_FALSE(Entry(2)->IsNewMarkShown());
    Select(1);
    EXPECT_FALSE(Entry(1)->IsNewMarkShown());
    // This entry was current when the screen opened and kept its mark. Selecting it explicitly is
    // what counts as looking at it.
    Select(0);
    EXPECT_FALSE(Entry(0)->IsNewMarkShown());
    // Drops the values in memory, so the empty list below must come from the store.
    Save::UserData::ResetInstance();
    Save::UserData::Instance().Initialize();
    EXPECT_TRUE(Player().UnconfirmedPointExchangeList().empty());
}

TEST_F(StyleScreenTest, SubmitBuysTheCurrentEntryAndARefusalChangesNothing) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Level("p2", Ability::MaxHP, "5", true, 80, 2);
    Open(100);
    EXPECT_EQ(views.enhance->UnlockCountText(), "0");
    EXPECT_EQ(views.enhance->MaxUnlockCountText(), "2");

    // One refusal is queued. The second Submit finds the queue empty and gets the default answer,
    // which buys.
    answers = {0};
    Submit();
    EXPECT_FALSE(Entry(0)->IsUnlockShown());
    EXPECT_EQ(Player().ReputationPoint(), 100);

    Submit();
    EXPECT_TRUE(Entry(0)->IsUnlockShown());
    EXPECT_EQ(views.enhance->UnlockCountText(), "1");
    EXPECT_EQ(Preview().CurrentText(), "40");
    EXPECT_FALSE(Preview().IsAfterPointActive());
    // The list still holds the cues of the declined attempt, so the purchase cue is searched for
    // instead of comparing the whole list.
    EXPECT_NE(std::find(cues.begin(), cues.end(), "se_sys_Decision03"), cues.end());

    // 40 points are left and p2 costs 80, so the submit below is refused with a single error cue
    // and changes neither the count nor the points.
    Select(1);
    EXPECT_TRUE(Preview().IsAfterPointNotEnough());
    cues.clear();
    Submit();
    EXPECT_EQ(cues, std::vector<std::string>{"se_sys_Error"});
    EXPECT_FALSE(Entry(1)->IsUnlockShown());
    EXPECT_EQ(views.enhance->UnlockCountText(), "1");
    EXPECT_EQ(Preview().CurrentText(), "40");
    EXPECT_EQ(Player().ReputationPoint(), 40);

    // Back on the bought entry the after-point stays hidden.
    Select(0);
    EXPECT_FALSE(Preview().IsAfterPointActive());
}

// The confirmation takes the focus on a button of its own, which hides when it closes: the entry that
// was submitted shows the focus again, whether it was bought or declined.
TEST_F(StyleScreenTest, TheSubmittedEntryShowsTheFocusAgainAfterTheConfirmation) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Level("p2", Ability::MaxHP, "5", true, 20, 2);
    Open(100);
    // The confirmation reads this member when it is asked, so setting it after Open is early
    // enough.
    dialogButton = &Engine::SceneNode::CreateUi("DialogButton");
    struct Case {
        std::size_t entry;
        int answer;
        bool bought;
    };
    // The declined case comes before the purchase of the same entry, as it needs the entry
    // unbought. The points cover both purchases: 100 - 20 = 80, then 80 - 60 = 20.
    for (const Case c : {Case{1, 0, false}, Case{1, 1, true}, Case{0, 1, true}}) {
        SCOPED_TRACE(c.entry * 10 + static_cast<std::size_t>(c.answer));
        // The confirmation before has hidden the button, and it must be active again to take the
        // focus.
        dialogButton->SetActive(true);
        Select(c.entry);
        answers = {c.answer};
        Submit();
        app.StepFrames(3);
        EXPECT_EQ(Entry(c.entry)->IsUnlockShown(), c.bought);
        // While the dialog was open the focus was on its button. It must come back to the entry's
        // own node, which is not a matter of the group's current index alone.
        EXPECT_EQ(Engine::Ui::EventSystem::Instance().CurrentSelected(), &Entry(c.entry)->GetNode());
    }
}

TEST_F(StyleScreenTest, ABonusIsBoughtOnTheTabShownAfterAPurchaseOnTheFirst) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Level("b1", Ability::AddMoney, "5", false, 10, 1);
    Level("b2", Ability::FreeBuy, "1", false, 20, 2);
    Open(100);
    // Nothing was selected, so this buys the first entry, which is current from the start: 100 -
    // 60 = 40.
    Submit();
    EXPECT_TRUE(Entry(0)->IsUnlockShown());
    presenter->OnChangeTab(false);
    app.StepFrames(2);
    Select(1);
    Submit();
    EXPECT_TRUE(Entry(1)->IsUnlockShown());
    // Index 0 now means b1 on the new tab. It must not take over the bought state of p1, which
    // stood at the same place; only b2 is paid for, 40 - 20 = 20.
    EXPECT_FALSE(Entry(0)->IsUnlockShown());
    EXPECT_EQ(Player().ReputationPoint(), 20);
    EXPECT_EQ(Player().StrategyBonusList(), std::vector<std::string>{"b2"});
}

// The pointer: a click on another entry chooses it, a second click on it buys that entry.
TEST_F(StyleScreenTest, AClickChoosesAnEntryAndASecondClickBuysIt) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Level("p2", Ability::MaxHP, "5", true, 70, 2);
    Level("p3", Ability::MaxHP, "5", true, 80, 3);
    Open(100);
    // The third entry is clicked because the first is current at the start: a click that bought
    // the current entry would show up on Entry(0).
    ClickEntry(2);
    EXPECT_EQ(views.enhance->CurrentSelectUI(), Entry(2));
    // The preview already says 100 - 80 = 20 while the player still has all 100 points; the second
    // click turns that into the real balance.
    EXPECT_EQ(Preview().AfterText(), "20");
    EXPECT_EQ(Player().ReputationPoint(), 100);
    EXPECT_FALSE(Entry(0)->IsUnlockShown());
    ClickEntry(2);
    EXPECT_TRUE(Entry(2)->IsUnlockShown());
    EXPECT_FALSE(Entry(0)->IsUnlockShown());
    EXPECT_EQ(Player().ReputationPoint(), 20);
}

// Loading the voices takes frames; tab changes meanwhile leave one binding of the list, the last one.
TEST_F(StyleScreenTest, ARebuildReplacedWhileItWaitsBindsNothing) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Level("b1", Ability::AddMoney, "5", false, 10, 1);
    // Set before Open, which hands the function on. Each rebuild that loads voices then takes at
    // least three frames and can be overtaken.
    voices = [](std::vector<std::string>) -> Engine::Task<> {
        for (int i = 0; i < 3; ++i) co_await Engine::NextFrame();
    };
    Open(100);
    // Both changes come without a frame between them, so the rebuild for the bonus tab is still
    // waiting when the one for the permanent tab replaces it. Ten frames let both run out.
    presenter->OnChangeTab(false);
    presenter->OnChangeTab(true);
    app.StepFrames(10);
    EXPECT_EQ(Listed(), std::vector<std::string>{"p1"});
    EXPECT_EQ(presenter->CurrentButton(), Entry(0));
    cues.clear();
    Submit();
    // One purchase, heard once: a second binding would have tried again and been refused.
    EXPECT_EQ(Player().ReputationPoint(), 40);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "se_sys_Error"), 0);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "se_sys_Decision03"), 1);
}

TEST_F(StyleScreenTest, AnEmptyTabShowsNoEntryAndNoPreview) {
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Open(100);
    // No bonus level was declared, so this tab has an empty list. There must be no current entry
    // left over from the other tab.
    presenter->OnChangeTab(false);
    app.StepFrames(2);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(presenter->CurrentButton(), nullptr);
    EXPECT_FALSE(Preview().GetNode().ActiveSelf());
    // With no entry to act on, a submit must be harmless. The default answer would accept, so a
    // purchase of the hidden p1 would show in the points.
    Submit();
    EXPECT_EQ(Player().ReputationPoint(), 100);
    presenter->OnChangeTab(true);
    app.StepFrames(2);
    EXPECT_EQ(Listed(), std::vector<std::string>{"p1"});
    EXPECT_TRUE(Preview().GetNode().ActiveSelf());
}

TEST_F(StyleScreenTest, LeavingReturnsHomeToWhereTheScreenWasOpened) {
    for (bool fromPreparation : {false, true}) {
        SCOPED_TRACE(fromPreparation);
        // The screen is opened twice in one test, so the rows, the counter and the exit result
        // start anew; otherwise p1 would be declared twice and the first round's result could pass
        // for the second's.
        abilities.clear();
        levels.clear();
        Level("p1", Ability::MaxHP, "5", true, 60, 1);
        ended = 0;
        exitResult = std::make_shared<StyleLifetimeScopeResult>();
        Open(100, fromPreparation);
        presenter->OnCancelButton();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(cues, std::vector<std::string>{"se_sys_Cancel"});
        EXPECT_EQ(exitResult->NextSceneName, SceneManagement::SceneName::k_Home);
        auto home = std::dynamic_pointer_cast<SceneManagement::HomeArgs>(exitResult->NextSceneArgs);
        ASSERT_TRUE(home);
        EXPECT_EQ(home->PrevSceneName(), SceneManagement::SceneName::k_Style);
        // Opened from the run preparation, the home reopens that window; otherwise it opens none.
        EXPECT_EQ(home->FirstOpenWindowType(), fromPreparation ? SceneManagement::FirstOpenWindowTypeInHomeScene::ChallengePreparation
                                                               : SceneManagement::FirstOpenWindowTypeInHomeScene::None);
        // Nothing is bought once leaving has begun.
        Submit();
        EXPECT_FALSE(Entry(0)->IsUnlockShown());
        // The first presenter must stop before the next Open builds another one. The reset also
        // keeps TearDown from disposing it a second time.
        presenter->Dispose();
        presenter.reset();
    }
}

// The tabs name the keys that switch to them on the device used last: the keyboard's, a pad's, the
// keyboard's again.
TEST_F(StyleScreenTest, TheTabsNameTheKeysOfTheDeviceUsedLast) {
    using InputManagement::KeyDevice;
    Publish();
    // Only the views and the input manager are needed here, so there is no Open, no model and no
    // presenter.
    Engine::SceneNode::Create("InputSystem").AddComponent<InputManagement::InputSystemManager>();
    Engine::ScriptedInput script;
    auto& canvas = App::UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("Canvas"));
    canvas.AddComponent<Engine::Ui::Canvas>();
    const StyleSceneViews shown = BuildStyleViews(canvas);
    // Gives null both for a missing path and for a node without a text, so the assertion below
    // catches a renamed node before anything is read from it.
    auto text = [&](const char* path) -> Engine::Ui::Text* {
        auto* found = canvas.GetTransform().Find(path);
        return found ? found->GetNode().GetComponent<Engine::Ui::Text>() : nullptr;
    };
    auto* permanent = text("PermanentTab/Text");
    auto* bonus = text("BonusTab/Text");
    auto* guide = text("Guide");
    ASSERT_TRUE(permanent && bonus && guide);
    const std::string left = TextTable::GetUIText("STYLE_TAB_PERMANENT"), right = TextTable::GetUIText("STYLE_TAB_BONUS");
    const std::string exchange = " " + TextTable::GetUIText("STYLE_GUIDE_EXCHANGE");
    const std::vector<std::string> keyboardGuide = {"[Enter]" + exchange, "[Q]/[E] ", "[Z] ", "[Esc] "};
    const std::vector<std::string> padGuide = {"[A]" + exchange, "[LB]/[RB] ", "[RS] ", "[B] "};
    // One device change and what must be shown after it. The guide lists are references to the
    // vectors above, which outlive the steps.
    struct Step {
        const char* tap;
        KeyDevice device;
        std::string permanent;
        std::string bonus;
        const std::vector<std::string>& guideShown;
        const std::vector<std::string>& guideGone;
    };
    // The guide line below follows the device the same way.
    const Step steps[] = {
        {nullptr, KeyDevice::Keyboard, "[Q] " + left, right + " [E]", keyboardGuide, padGuide},
        {"Gamepad/LeftShoulder", KeyDevice::Xbox, "[LB] " + left, right + " [RB]", padGuide, keyboardGuide},
        {"Keyboard/E", KeyDevice::Keyboard, "[Q] " + left, right + " [E]", keyboardGuide, padGuide},
    };
    InputManagement::Testing::WalkDeviceSteps(
        steps,
        [&](std::string_view control) {
            script.Tap(std::string(control));
            // Gives the tap time to reach the input manager and the tab and guide texts time to be
            // renamed.
            app.StepFrames(3);
        },
        [&](const Step& step) {
            EXPECT_EQ(shown.tab->ShownKeys(), step.device);
            EXPECT_EQ(permanent->GetText(), step.permanent);
            EXPECT_EQ(bonus->GetText(), step.bonus);
            InputManagement::Testing::ExpectShownAndGone(guide->GetText(), step.guideShown, step.guideGone);
        });
}

// The back button in the corner leaves like Escape: a click is the Cancel of the "Style" map.
TEST_F(StyleScreenTest, TheBackButtonLeavesLikeCancel) {
    InputManagement::Testing::GameInputSetUp inputSetUp;
    auto& node = Engine::SceneNode::Create("InputSystem");
    // Input starts in the "Home" map, so the assertion after Open shows that opening the screen
    // switched to "Style".
    node.AddComponent<Engine::PlayerInput>(Engine::ActionSet::LoadFile(std::string(ZELT_TEST_ASSETS_DIR) + "/Input/actions.json"), "Home");
    node.AddComponent<InputManagement::InputSystemManager>();
    Level("p1", Ability::MaxHP, "5", true, 60, 1);
    Open(100);
    ASSERT_EQ(InputManagement::InputSystemManager::Instance()->CurrentActionMapName(), "Style");
    ASSERT_NE(views.back, nullptr);
    auto& pointer = Engine::Ui::PointerInput::Instance();
    pointer.MoveTo(Engine::Ui::RectMath::ScreenRect(*views.back->GetNode().GetRectTransform()).Center());
    pointer.Press(Engine::Ui::PointerButton::Left);
    app.StepFrames(1);
    pointer.Release(Engine::Ui::PointerButton::Left);
    app.StepFrames(3);
    EXPECT_EQ(ended, 1);
    // The list must hold exactly one cue: the click goes through the same leaving as Cancel and
    // adds no sound of its own.
    EXPECT_EQ(cues, std::vector<std::string>{"se_sys_Cancel"});
    EXPECT_EQ(exitResult->NextSceneName, SceneManagement::SceneName::k_Home);
    // Nothing listens once the screen is left: a second click leaves nothing twice.
    views.back->CachedButton()->OnClick().Invoke();
    // The button's click was invoked directly, without the pointer; the counter must still be 1
    // after two more frames.
    app.StepFrames(2);
    EXPECT_EQ(ended, 1);
}

}  // namespace
// The keyword commentary opens at its anchor's top right and turns back left only where the screen
// ends: the anchor sits right of the list, with room for a column, so the panel never covers the list.
TEST_F(StyleScreenTest, TheCommentaryOpensBesideTheListNotOverIt) {
    Level("l1_card", Ability::CardActivate, "a1", true, 10, 1);
    Level("l2_charm", Ability::CharmActivate, "charm_easy", true, 10, 2);
    Open(100);
    const Engine::Rect screen = Engine::RectTransform::ScreenRect();
    // A card and a charm are both checked, since either kind of entry has its own anchor to place.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Engine::RectTransform* anchor = Entry(i)->CommentableRectTransform();
        ASSERT_NE(anchor, nullptr);
        // Corner 2 is the top right one, the point where the commentary opens.
        const float corner = anchor->WorldCorners()[2].x;
        float listRight = 0.0f;
        // The right edge of the list is the largest right edge among all its entries, so one wider
        // entry is enough to push the limit out.
        for (const auto& entry : views.enhance->StyleAbilityUIList())
            if (auto* ui = entry.Get()) listRight = std::max(listRight, ui->GetNode().GetRectTransform()->WorldCorners()[2].x);
        EXPECT_GE(corner, listRight);
        // From the anchor's corner 600 units to the right must still be on the screen; with less
        // room the panel would turn back over the list.
        EXPECT_LE(corner + 600.0f, screen.x + screen.width) << "a column fits without turning back";
    }
}

// Every shipped ability text, in every language, stays inside its box on the entry, and the box keeps
// below the entry's top row (the new mark and the style's name): a Japanese swap text wrapped to two
// lines ran into "占い師".
TEST_F(StyleScreenTest, EveryShippedAbilityTextFitsItsEntryBelowTheStyleName) {
    // No level is declared, so this opens an empty screen just to have the views. The shipped
    // tables replace the database afterwards, and the list is filled directly below.
    Open(0);
    Mst::MstMemoryManager::Instance().SetDatabase(Mst::MemoryDatabase::FromBytes(
        Mst::Tool::BuildFromDirectory(App::Testing::ContentPath("content/master")), Mst::MasterCatalog()));
    std::string language;
    // The provider refers to the local variable, so each assignment in the loop changes the
    // language of the texts read after it.
    Mst::MasterLanguage::SetProvider([&language] { return language; });
    // Only the texts on the entries are measured, so previews finish at once and load nothing.
    views.enhance->SetPreviewLoader([](const Mst::Class::StyleAbility&, Engine::CancellationToken) -> Engine::Task<> { co_return; });
    // Inactive nodes are searched too, as the new mark is hidden on an entry that is not new but
    // still has its place.
    auto shown = [](Engine::SceneNode& entry, const char* name) -> Engine::Ui::Text* {
        for (auto* text : entry.GetComponentsInChildren<Engine::Ui::Text>(Engine::IncludeInactive::Yes))
            if (text->GetNode().Name() == name) return text;
        return nullptr;
    };
    int measured = 0;
    for (const char* lang : {"ja", "en_US", "zh_TW", "zh_CN"}) {
        language = lang;
        std::vector<Exchange::StyleAbilityData> rows;
        // Takes every level record straight from the table, past the model's tabs and story
        // conditions, so levels that are not offered yet are measured as well.
        for (const auto& level : Mst::MstMemoryManager::StyleLevel()->Records()) rows.push_back({level, false});
        // The longer of a style's own name and the unknown mark.
        auto longest = [](const std::string&) {
            std::string name = TextTable::GetUIText("Home_Prep_Unknown");
            for (const auto& style : Mst::MstMemoryManager::Style()->Records())
                if (style->Name().Str().size() > name.size()) name = style->Name().Str();
            return name;
        };
        // The task is not awaited; the frame stepped after it lets the entries appear and take
        // their layout before they are measured.
        views.enhance->SetupTask(rows, 0, longest).Forget();
        app.StepFrames(1);
        for (const auto& entry : views.enhance->StyleAbilityUIList()) {
            auto* ui = entry.Get();
            ASSERT_NE(ui, nullptr);
            Engine::Ui::Text* ability = shown(ui->GetNode(), "AbilityText");
            ASSERT_NE(ability, nullptr);
            SCOPED_TRACE(std::string(lang) + " " + ui->MstStyleLevel()->ID().Str() + ": " + ability->GetText());
            const Engine::Rect box = Engine::Ui::RectMath::ScreenRect(*ability->GetNode().GetRectTransform());
            // The text is measured at the width of its box, so line breaks count: a text that
            // wraps to one line too many gets higher than the box.
            EXPECT_LE(ability->MeasurePreferred(ability->GetText(), box.width, 0).y, box.height);
            for (const char* above : {"StyleText", "NewMark"}) {
                Engine::Ui::Text* top = shown(ui->GetNode(), above);
                ASSERT_NE(top, nullptr);
                const Engine::Rect mark = Engine::Ui::RectMath::ScreenRect(*top->GetNode().GetRectTransform());
                // Screen y grows upwards, so y plus height is the upper edge of the box. With y 10
                // and height 30 it ends at 40, and the mark may begin at 40 or higher.
                EXPECT_LE(box.y + box.height, mark.y) << above;
            }
            ++measured;
        }
    }
    // The provider holds a reference to the local language and must be removed before that
    // variable goes out of scope.
    Mst::MasterLanguage::ResetProvider();
    // Without any level or entry the loops would pass without checking anything; the count rules
    // that out.
    EXPECT_GT(measured, 0);
}

}  // namespace Zelt::App::Home::Testing
