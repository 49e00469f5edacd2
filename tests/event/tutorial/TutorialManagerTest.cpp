// The tutorials: the condition lines against the player's state, the window's paging and guides, and
// the manager's selection, run, after-commands, completion in the save and the ways a run ends early.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/scenes/SceneShellServices.h"
#include "engine/prefs/MemoryPreferenceBackend.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Errors.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/testkit/TestApp.h"
#include "event/tutorial/TutorialConditions.h"
#include "event/tutorial/TutorialManager.h"
#include "event/tutorial/TutorialWindowViewBase.h"
#include "master/records/RecordTestSupport.h"
#include "master/records/Tutorial.h"
#include "master/records/TutorialPage.h"
#include "save/store/UserData.h"

namespace Zelt::App::Tutorial {
namespace {

using View::PageInput;
using View::TutorialWindowViewBase;

// Checks the condition lines and the paging as plain functions first, then a TutorialManager
// against a published test database, a fresh save and a fake window. A run looks up rows by key or
// scene, picks one by its completion and condition, shows its pages under an input pause, carries
// out the after-commands and then records the tutorial as completed. The manager tests break this
// path off at different steps and look at what was recorded. The fake window closes at once or
// holds a run open until a test ends it.
TEST(TutorialConditions, LinesHoldAsThePlayersStateSays) {
    struct Case {
        const char* condition;
        int progress;
        const char* lastNode;
        bool holds;
    } cases[] = {
        {"", 0, "Default", true},
        {"\n  \n\t", 0, "Default", true},  // blank lines hold
        {"GT Chapter 1", 0, "Default", false},
        {"GT Chapter 1", 1, "Default", true},  // Chapter is the progress plus 1
        {"EQ Chapter 1", 0, "Default", true},
        {"EQ Node Default", 0, "Default", true},
        {"EQ Node Shop", 0, "Shop", true},
        {"EQ Node Shop", 0, "Rest", false},
        {"EQ Node  Shop", 0, "Shop", false},  // two blanks: Node against an empty text
        {"  EQ Node Shop  ", 0, "Shop", true},  // the line is trimmed
        {"EQ Node Shop extra words", 0, "Shop", true},
        {"GT Chapter 2\nEQ Node Rest", 2, "Rest", true},
        {"GT Chapter 2\nEQ Node Rest", 2, "Shop", false},
        {"GT Chapter 2\nEQ Node Rest", 1, "Rest", false},
        {"EQ 3 +3", 0, "Default", true},     // integers compare as numbers
        {"GT 10 9", 0, "Default", true},
        {"GT b a", 0, "Default", true},      // texts by their order
        {"GT Chapter 5\nXX bad line", 0, "Default", false},  // stops before the line it cannot read
    };
    // Every line has to hold. For "GT Chapter 2" with "EQ Node Rest", progress 2 makes Chapter 3,
    // which is greater than 2, and the node then decides; progress 1 makes Chapter 2, and the
    // first line already fails.
    for (const auto& kase : cases) {
        SCOPED_TRACE(kase.condition);
        TutorialFacts facts;
        facts.dungeonProgress = kase.progress;
        facts.lastNode = kase.lastNode;
        EXPECT_EQ(CheckCondition(kase.condition, facts), kase.holds);
    }
}

TEST(TutorialConditions, LinesNoStateCanMakeHoldAreErrors) {
    // These throw instead of answering false: an operator that is not known, an operand that is
    // absent, or a fact compared with the wrong kind of value. The last condition gets as far as
    // NE because its first line holds for the default facts; had that one failed, the second would
    // not have been read.
    for (const char* condition : {"GT Chapter Shop", "EQ Node 3", "LT Chapter 1", "EQ Chapter", "GT", "EQ Node Default\nNE a b"}) {
        SCOPED_TRACE(condition);
        EXPECT_THROW(CheckCondition(condition, TutorialFacts{}), TutorialConditionError);
    }
}

TEST(TutorialConditions, NodeKindsAreNamedAsTheSaveKeepsThem) {
    EXPECT_STREQ(NodeTypeName(0), "Default");
    EXPECT_STREQ(NodeTypeName(7), "Shop");
    EXPECT_STREQ(NodeTypeName(10), "Failed");
    // A number without a kind of its own falls back to the name of zero and does not fail.
    EXPECT_STREQ(NodeTypeName(11), "Default");
}

TEST(TutorialPaging, EachInputMovesThePageAsTheWindowSays) {
    struct Case {
        int index;
        int count;
        PageInput input;
        // On closing, the index moves one past the last page: a click on page 2 of 3 gives 3, and
        // a single page gives 1. It must not be used to look up a page then.
        int next;
        bool closed;
        // True when another page has to be drawn. It is false both when the window closes and when
        // the input does nothing, as the cancel button does on the first page.
        bool changed;
    } cases[] = {
        {0, 1, PageInput::Submit, 1, true, false},
        {0, 1, PageInput::LeftClick, 1, true, false},
        {0, 1, PageInput::Cancel, 1, true, false},  // on the first page the cancel button goes on
        {0, 1, PageInput::CancelButton, 0, false, false},
        {0, 2, PageInput::Cancel, 1, false, true},
        {1, 2, PageInput::Cancel, 0, false, true},  // elsewhere it goes back
        {1, 3, PageInput::CancelButton, 0, false, true},
        {1, 3, PageInput::Submit, 2, false, true},
        {2, 3, PageInput::LeftClick, 3, true, false},
    };
    for (const auto& kase : cases) {
        SCOPED_TRACE(std::to_string(kase.index) + " of " + std::to_string(kase.count) + ", input " +
                     std::to_string(static_cast<int>(kase.input)));
        const View::PageStep step = View::StepPage(kase.index, kase.count, kase.input);
        EXPECT_EQ(step.index, kase.next);
        EXPECT_EQ(step.closed, kase.closed);
        EXPECT_EQ(step.changed, kase.changed);
    }
}

TEST(TutorialPaging, GuidesShowWhereThePlayerCanGo) {
    struct Case {
        int index;
        int count;
        // Close takes the place of next on the last page, and back appears from the second page
        // on. With three pages, index 2 gives back and close.
        bool back, next, close;
    } cases[] = {
        {0, 1, false, false, true},
        {0, 3, false, true, false},
        {1, 3, true, true, false},
        {2, 3, true, false, true},
    };
    for (const auto& kase : cases) {
        const View::PageGuides guides = View::GuidesFor(kase.index, kase.count);
        EXPECT_EQ(guides.back, kase.back) << kase.index << "/" << kase.count;
        EXPECT_EQ(guides.next, kase.next) << kase.index << "/" << kase.count;
        EXPECT_EQ(guides.close, kase.close) << kase.index << "/" << kase.count;
    }
}

// A window that records what it was given and either closes at once or waits to be told.
class FakeWindow : public TutorialWindowViewBase {
public:
    // Counts itself for as long as it lives. A count of zero after a run therefore shows that the
    // manager let go of the pause, on a cancelled or failed run as much as on a finished one.
    class Pause : public IInputPause {
    public:
        explicit Pause(int& live) : m_live(live) { ++m_live; }
        ~Pause() override { --m_live; }

    private:
        int& m_live;
    };

    Engine::Task<> ExecTask(SetupData setupData, Engine::CancellationToken ct) override {
        shown.push_back(std::move(setupData));
        // Recorded before this point, so a window that is cancelled later still appears in shown.
        if (!holdOpen) co_return;
        Engine::TaskCompletionSource<> closed;
        // The copy completes the same task that is awaited below, which lets a test close the
        // window from outside.
        close = closed;
        // Kept in a named local so that the registration lasts through the wait. The Try form
        // allows for a window that was already closed when the cancellation arrives.
        auto registration = ct.Register([closed, ct]() mutable { closed.TrySetCanceled(ct); });
        co_await closed.Task();
    }
    std::unique_ptr<IInputPause> InputPause() override { return std::make_unique<Pause>(livePauses); }
    void SetShown(bool value) override { visible = value; }

    std::vector<SetupData> shown;
    bool holdOpen = false;
    // Empty until a held window has been opened, and replaced at each further opening.
    std::optional<Engine::TaskCompletionSource<>> close;
    int livePauses = 0;
    bool visible = false;
};

class TutorialManagerTest : public Mst::Testing::PublishedDatabaseTest {
protected:
    using Row = Mst::Class::Tutorial::Fields;

    void SetUp() override {
        // Keeps the save in memory, so a test neither reads nor changes real preferences. It is
        // set before the save is initialized, because that is when stored data is loaded.
        Engine::PreferenceStore::Instance().SetBackend(std::make_unique<Engine::MemoryPreferenceBackend>());
        Save::UserData::ResetInstance();
        Save::UserData::Instance().Initialize();
    }
    void TearDown() override {
        // One test installs the fixture's own manager as the service. It is taken out here, before
        // the manager is destroyed with the fixture.
        SceneManagement::SceneShellServices::SetTutorial(nullptr);
        Save::UserData::ResetInstance();
        PublishedDatabaseTest::TearDown();
    }

    // Tutorials with a title row and two pages in ja, and one page in en_US.
    void PublishTutorials(std::vector<Row> rows) {
        std::vector<Mst::Class::TutorialPage::Fields> pages;
        for (const auto& row : rows) {
            const std::string id(row.TutorialID.View());
            // Page 0 holds the title and is not shown as a page. Page 2 is added before page 1 on
            // purpose: the order seen in the window then has to come from the Page value and not
            // from the order of the rows.
            pages.push_back({row.TutorialID, 0, "ja", {}, ("title " + id).c_str(), {}});
            pages.push_back({row.TutorialID, 2, "ja", {}, ("second " + id).c_str(), "pic"});
            pages.push_back({row.TutorialID, 1, "ja", {}, ("first " + id).c_str(), {}});
            pages.push_back({row.TutorialID, 0, "en_US", {}, "title", {}});
        }
        auto slots = Mst::Testing::EmptyTableSlots();
        // The rows are moved away only here, after the loop above has taken their ids. Tables that
        // are not filled stay empty.
        slots[*Mst::TableSlot("Tutorial")] = Mst::Testing::MakeTable<Mst::Tables::TutorialTable>(std::move(rows));
        slots[*Mst::TableSlot("TutorialPage")] = Mst::Testing::MakeTable<Mst::Tables::TutorialPageTable>(std::move(pages));
        Publish(std::move(slots));
    }
    // Asks for the current instance on each call, so it also reads the right save after a test has
    // reset and reloaded it.
    static bool Completed(const std::string& id) { return Save::UserData::Instance().Tutorial().Data()->CheckCompleted(id); }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& setup : window.shown) titles.push_back(setup.Title);
        return titles;
    }
    // Runs the key's tutorial to its end; its error, if any.
    std::string Run(const std::string& key) {
        auto run = manager.RunTutorialTask(key, {});
        app.StepUntil([&] { return run.IsDone(); }, 10);
        // Result() is asked of a finished task only. A run that takes more than ten frames is
        // reported by this text and fails the comparison in the test.
        if (!run.IsDone()) return "still running";
        try {
            run.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    Engine::Test::TestApp app{{.seed = 3}};
    FakeWindow window;
    TutorialFacts facts;
    int factReads = 0;
    // Declared last, as both callbacks reach into members above it. The facts are copied out when
    // the manager asks for them, so a test may change them after the manager is built, and the
    // counter shows how often it asked.
    TutorialManager manager{[this]() -> TutorialWindowViewBase* { return &window; }, [this] {
                                ++factReads;
                                return facts;
                            }};
};

TEST_F(TutorialManagerTest, TheFirstUncompletedRowInNoOrderWhoseConditionHoldsRuns) {
    // Row 1 is completed, so its unreadable condition is never read; row 2 does not hold; row 4 comes
    // after the one that runs and is not read either.
    PublishTutorials({{4, "t4", "Map", "", "BAD", ""},
                      {3, "t3", "Map", "", "", ""},
                      {1, "t1", "Map", "", "BAD condition", ""},
                      {2, "t2", "Map", "", "GT Chapter 9", ""}});
    // Without this, row 1 would be the first candidate and its condition would throw.
    Save::UserData::Instance().Tutorial().Data()->AddCompleted("t1");
    EXPECT_EQ(Run("Map"), "");
    // By their first column the rows run t1, t2, t3, t4, although they were published in another
    // order. t1 is completed, t2 does not hold, and t3 has no condition to fail.
    ASSERT_EQ(Titles(), std::vector<std::string>{"title t3"});
    // The pages follow the title row by their Page, each with its picture.
    ASSERT_EQ(window.shown[0].Pages.size(), 2u);
    EXPECT_EQ(window.shown[0].Pages[0].Text, "first t3");
    EXPECT_EQ(window.shown[0].Pages[1].Text, "second t3");
    EXPECT_EQ(window.shown[0].Pages[1].ImageAddress, "pic");
    EXPECT_TRUE(Completed("t3"));
    EXPECT_FALSE(Completed("t2"));
    EXPECT_EQ(window.livePauses, 0) << "the input pause ends with the tutorial";
    EXPECT_FALSE(window.visible);
}

TEST_F(TutorialManagerTest, AFinishedTutorialIsSavedAndNeverShownAgain) {
    // Key and scene are both Map, so the same completion can be checked through either way of
    // starting.
    PublishTutorials({{1, "t_map", "Map", "Map", "", ""}});
    EXPECT_EQ(Run("Map"), "");
    EXPECT_EQ(Titles(), std::vector<std::string>{"title t_map"});
    // Saved to the store: a fresh load of the save knows it.
    Save::UserData::Instance().FlushNow();
    Save::UserData::ResetInstance();
    Save::UserData::Instance().Initialize();
    EXPECT_TRUE(Completed("t_map"));
    EXPECT_EQ(Run("Map"), "");
    // With no row left to show, the task is finished without a frame being stepped.
    auto scene = manager.RunSceneStartTutorialTask("Map");
    EXPECT_TRUE(scene.IsDone());
    EXPECT_EQ(window.shown.size(), 1u);
}

TEST_F(TutorialManagerTest, ScenesAndKeysSelectTheirOwnRowsExactly) {
    PublishTutorials({{1, "t_key", "Battle", "", "", ""}, {2, "t_scene", "", "Battle", "", ""}});
    // Names are compared with their case: battle does not find Battle, and a search without a
    // match is no error.
    auto none = manager.RunTutorialTask("battle", {});
    EXPECT_TRUE(none.IsDone());
    auto scene = manager.RunSceneStartTutorialTask("Battle");
    app.StepUntil([&] { return scene.IsDone(); }, 10);
    // The scene start leaves the row with the matching key alone. That row is still open when the
    // key is run afterwards.
    EXPECT_EQ(Titles(), std::vector<std::string>{"title t_scene"});
    EXPECT_EQ(Run("Battle"), "");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"title t_scene", "title t_key"}));
    EXPECT_EQ(Run("Nothing"), "");
    EXPECT_EQ(window.shown.size(), 2u);
}

TEST_F(TutorialManagerTest, AfterCommandsRunInOrderWithTheirWordsAndUnknownOnesAreSkipped) {
    PublishTutorials({{1, "t_cmd", "Battle", "", "", "Wait 3\n  UseSPCard now please  \n\nUseSPCard"}});
    std::vector<std::vector<std::string>> calls;
    manager.AddCommandTasks({{"UseSPCard", [&](std::vector<std::string> words) -> Engine::Task<> {
                                  calls.push_back(std::move(words));
                                  co_await Engine::NextFrame();
                              }}});
    EXPECT_EQ(Run("Battle"), "");
    // The words include the command's own name as the first. "Wait 3" has no registered task and
    // is passed over, the indented line is trimmed, and the blank line makes no call.
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"UseSPCard", "now", "please"}, {"UseSPCard"}}));
    EXPECT_TRUE(Completed("t_cmd"));
    // One name once: a second registration is refused, and removal lets it come back.
    EXPECT_THROW(manager.AddCommandTasks({{"UseSPCard", {}}}), Engine::DuplicateKeyError);
    // Removal goes by name alone: the tasks given here are empty, and a name that was not
    // registered is passed over.
    manager.RemoveCommandTasks({{"UseSPCard", {}}, {"NeverThere", {}}});
    EXPECT_FALSE(manager.Contains("UseSPCard"));
    EXPECT_NO_THROW(manager.AddCommandTasks({{"UseSPCard", {}}}));
}

TEST_F(TutorialManagerTest, ACancelledWindowRecordsNothingAndTheTutorialIsOfferedAgain) {
    PublishTutorials({{1, "t_hold", "Closet", "", "", "Mark"}});
    int marks = 0;
    manager.AddCommandTasks({{"Mark", [&](std::vector<std::string>) -> Engine::Task<> {
                                  ++marks;
                                  co_return;
                              }}});
    manager.Cancel();  // nothing runs: nothing happens
    window.holdOpen = true;
    auto run = manager.RunTutorialTask("Closet", {});
    // The window is open but not closed, so the run hangs at the point where the input pause is
    // held and nothing has been recorded.
    app.StepFrames(2);
    ASSERT_FALSE(run.IsDone());
    EXPECT_EQ(window.livePauses, 1);
    EXPECT_TRUE(window.visible);
    manager.Cancel();
    app.StepUntil([&] { return run.IsDone(); }, 10);
    ASSERT_TRUE(run.IsDone());
    // A cancelled run ends with an error and not quietly, so a caller that asks for the result has
    // to expect it.
    EXPECT_THROW(run.Result(), Engine::OperationCanceledError);
    EXPECT_EQ(marks, 0) << "the after-commands do not run";
    EXPECT_FALSE(Completed("t_hold"));
    EXPECT_EQ(window.livePauses, 0);

    // The caller's token ends a run the same way.
    Engine::CancellationTokenSource caller;
    // The same row is chosen again because the cancelled run left no record.
    auto second = manager.RunTutorialTask("Closet", caller.Token());
    app.StepFrames(1);
    caller.Cancel();
    app.StepUntil([&] { return second.IsDone(); }, 10);
    EXPECT_THROW(second.Result(), Engine::OperationCanceledError);
    EXPECT_FALSE(Completed("t_hold"));

    // Closed by the player the third time, it is recorded.
    auto third = manager.RunTutorialTask("Closet", {});
    app.StepFrames(1);
    // The source now belongs to the third opening. Those of the two cancelled windows have been
    // replaced.
    ASSERT_TRUE(window.close);
    window.close->TrySetResult();
    app.StepUntil([&] { return third.IsDone(); }, 10);
    // One call over three runs: the command was held back twice and ran after the window that was
    // really closed.
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(Completed("t_hold"));
    EXPECT_EQ(window.shown.size(), 3u);
}

TEST_F(TutorialManagerTest, AFailingAfterCommandLeavesTheTutorialUncompleted) {
    PublishTutorials({{1, "t_fail", "Map", "", "", "Boom\nMark"}});
    int marks = 0;
    manager.AddCommandTasks({{"Boom", [](std::vector<std::string>) -> Engine::Task<> {
                                  throw Engine::InvalidOperationError("boom");
                                  // Not reached, but it makes the lambda a coroutine. The throw is
                                  // then kept in the returned task and comes out when that is
                                  // awaited, instead of leaving the call directly.
                                  co_return;
                              }},
                             {"Mark", [&](std::vector<std::string>) -> Engine::Task<> {
                                  ++marks;
                                  co_return;
                              }}});
    EXPECT_EQ(Run("Map"), "boom");
    // The first failure ends the list, so the command after it does not run and the completion is
    // not recorded either.
    EXPECT_EQ(marks, 0);
    EXPECT_FALSE(Completed("t_fail"));
    EXPECT_EQ(window.livePauses, 0);
}

TEST_F(TutorialManagerTest, AConditionThatCannotHoldFailsAtOnceNamingTheTutorial) {
    PublishTutorials({{1, "t_bad", "Map", "", "GT Chapter Shop", ""}});
    try {
        // The row is selected inside the call, so the error leaves it before there is a task to
        // wait for. That is why the try stands around the call and no frame is stepped.
        auto run = manager.RunTutorialTask("Map", {});
        (void)run;
        FAIL() << "the condition was taken";
    } catch (const TutorialConditionError& e) {
        // The message carries the tutorial's id, which leads a reader to the row with the faulty
        // condition.
        EXPECT_NE(std::string(e.what()).find("t_bad"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(window.shown.empty());
}

TEST_F(TutorialManagerTest, PagesOnlyInAnotherLanguageShowNothingAndRecordNothing) {
    PublishTutorials({{1, "t_ja", "Map", "", "", ""}});
    language = "zh_CN";
    // Missing pages are logged and the run ends without an error, so the screen that asked for the
    // tutorial can go on.
    EXPECT_EQ(Run("Map"), "");
    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(Completed("t_ja"));
    EXPECT_TRUE(sink.Contains("tutorial:t_ja(zh_CN)のページデータが取得できません"));
    // A title row alone has nothing to page through.
    language = "en_US";
    EXPECT_EQ(Run("Map"), "");
    EXPECT_TRUE(window.shown.empty());
    EXPECT_FALSE(Completed("t_ja"));
    language = "ja";
    // Showing it now proves that the two empty runs before did not use the tutorial up.
    EXPECT_EQ(Run("Map"), "");
    EXPECT_TRUE(Completed("t_ja"));
}

TEST_F(TutorialManagerTest, TheFactsAreReadOncePerSelectionAndOnlyForUncompletedRows) {
    PublishTutorials({{1, "t_a", "Map", "", "EQ Node Shop", ""}, {2, "t_b", "Map", "", "EQ Node Rest", ""}});
    facts.lastNode = "Rest";
    EXPECT_EQ(Run("Map"), "");
    EXPECT_EQ(Titles(), std::vector<std::string>{"title t_b"});
    // Two conditions were checked, t_a's in vain and then t_b's, against a single reading of the
    // state.
    EXPECT_EQ(factReads, 1);
    // t_a was passed over and not shown, so it is marked by hand; together with t_b from the first
    // run no open row is left.
    Save::UserData::Instance().Tutorial().Data()->AddCompleted("t_a");
    EXPECT_EQ(Run("Map"), "");
    EXPECT_EQ(factReads, 1) << "every row is completed: nothing to read the state for";
}

TEST_F(TutorialManagerTest, WithoutAnInstalledServiceAScreensTutorialCompletesAtOnce) {
    PublishTutorials({{1, "t_map", "Map", "", "", ""}});
    SceneManagement::SceneShellServices::SetTutorial(nullptr);
    auto none = SceneManagement::SceneShellServices::RunTutorialTask("Map");
    EXPECT_TRUE(none.IsDone());
    EXPECT_TRUE(window.shown.empty());
    // The deleter does nothing because the manager is a member of the fixture and must not be
    // deleted by the shared pointer. TearDown takes the pointer out again before the manager goes.
    SceneManagement::SceneShellServices::SetTutorial(std::shared_ptr<SceneManagement::ITutorialService>(&manager, [](auto*) {}));
    auto shown = SceneManagement::SceneShellServices::RunTutorialTask("Map");
    app.StepUntil([&] { return shown.IsDone(); }, 10);
    EXPECT_EQ(Titles(), std::vector<std::string>{"title t_map"});
}

}  // namespace
}  // namespace Zelt::App::Tutorial
