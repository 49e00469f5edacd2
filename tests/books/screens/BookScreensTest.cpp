/*
 * Runs the charm book, character book and story gallery presenters against real views built on the
 * test canvas, and checks the views and the recorded services after input. Each fixture follows
 * the same order: publish tables, fill the save, build the views, start the presenter and await
 * its StartTask. PublishWith renews the user data, so progress written before it would be lost,
 * and progress written after the start would come too late for the entries already built. Tests
 * then call the focus group or the presenter directly and step frames before they read what
 * changed.
 */
#include <gtest/gtest.h>

#include "app/scenes/SceneArguments.h"
#include "app/scenes/SceneName.h"
#include "books/screens/BookScreenTestSupport.h"
#include "books/screens/CharaBookScreen.h"
#include "books/screens/CharmBookScreen.h"
#include "books/screens/StoryGalleryScreen.h"
#include "engine/runtime/Time.h"
#include "engine/task/TaskCompletionSource.h"
#include "engine/ui/RectMath.h"
#include "master/records/CharaBook.h"
#include "master/records/CharaBookAction.h"
#include "master/records/Story.h"
#include "save/records/StoryParameter.h"
#include "ui/scroll/VerticalScrollBar.h"

namespace Zelt::App::Book::Testing {
namespace {

using SceneManagement::SceneName;

// Checks that a recorded end goes to Home and returns its arguments, or null when they are of
// another type, so callers assert the result before they use it.
std::shared_ptr<SceneManagement::HomeArgs> HomeOf(const std::pair<std::string, SceneManagement::SceneArgumentPtr>& end) {
    EXPECT_EQ(end.first, SceneName::k_Home);
    return std::dynamic_pointer_cast<SceneManagement::HomeArgs>(end.second);
}

// ---- the charm book ----------------------------------------------------------------------------

class CharmBookScreenTest : public BookScreenTest {
protected:
    void Start(std::vector<std::string> charms, std::vector<std::string> acquired) {
        // The charms go into the world before PublishWith builds the tables from it; the acquired
        // list is written after, because PublishWith starts new user data.
        world.charms = std::move(charms);
        PublishWith({});
        Player().AcquiredCharmList() = std::move(acquired);
        views = BuildCharmBookViews(*canvas, 4);
        presenter = std::make_unique<CharmBookPresenter>(views, Services());
        Await(presenter->StartTask(), 60);
        app.StepFrames(2);
    }
    CharmBookViews views;
    std::unique_ptr<CharmBookPresenter> presenter;
};

// The focus walks from an acquired charm to one that is not and on to another acquired one, so the
// window has to hide and then come back.
TEST_F(CharmBookScreenTest, TheInformationWindowFollowsTheFocusAndShowsOnlyAcquiredCharms) {
    Start({"charm_a", "charm_b", "charm_c"}, {"charm_a", "charm_c"});
    ASSERT_EQ(views.list->Entries().size(), 3u);
    EXPECT_TRUE(views.info->IsShown()) << "the first charm is focused at the start";
    auto* group = views.list->SelectableUIGroup();
    // Index 1 is charm_b, which is missing from the acquired list: it takes the focus like the
    // others, but the window closes.
    group->Selected(1);
    app.StepFrames(2);
    EXPECT_EQ(views.list->SelectCharm(), views.list->Entries()[1].Get());
    EXPECT_FALSE(views.info->IsShown());
    group->Selected(2);
    app.StepFrames(2);
    EXPECT_TRUE(views.info->IsShown());
    EXPECT_EQ(views.list->Entries()[1]->State(), 1) << "the not-acquired cover";
}

TEST_F(CharmBookScreenTest, AnEmptyCharmTableShowsAnEmptyListAndCancelStillGoesHome) {
    Start({}, {});
    EXPECT_TRUE(views.list->Entries().empty());
    EXPECT_TRUE(views.list->IsEmptyShown());
    EXPECT_FALSE(views.info->IsShown());
    // With no entry to focus, Cancel must still end the screen, with its own cue and the charm
    // book named as the scene left.
    presenter->OnCancelButton();
    ASSERT_EQ(ends.size(), 1u);
    auto home = HomeOf(ends[0]);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->PrevSceneName(), SceneName::k_CharmBook);
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Cancel"}));
}

// Four rows of charms fit the grid; a fifth goes on below the fold, and the bar on the grid's edge
// says so, clear of the entries beside it.
TEST_F(CharmBookScreenTest, ACharmListPastTheFoldShowsTheGridsScrollBarBesideTheEntries) {
    std::vector<std::string> charms;
    // Seventeen charms are four rows of four and one more, which alone starts the fifth row.
    for (int i = 0; i < 17; ++i) charms.push_back("charm_" + std::to_string(i));
    Start(charms, {});
    auto* node = canvas->GetTransform().Find("CharmList/ScrollBar");
    ASSERT_NE(node, nullptr);
    auto* bar = node->GetNode().GetComponent<UI::VerticalScrollBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShown());
    const Engine::Rect track = Engine::Ui::RectMath::ScreenRect(*bar->Track());
    for (const auto& entry : views.list->Entries()) {
        const Engine::Rect cell = Engine::Ui::RectMath::ScreenRect(*entry->GetNode().GetRectTransform());
        // The right edge of each cell may touch the left edge of the track but not pass it, so the
        // bar covers no entry.
        EXPECT_LE(cell.x + cell.width, track.x);
    }
}

// ---- the character book ------------------------------------------------------------------------

// Three unlocked rows and a locked one; each model load waits until the test lets it end.
class CharaBookScreenTest : public BookScreenTest {
protected:
    // Does the whole start, so a test begins with b_a selected and its model load still open.
    CharaBookScreenTest() {
        PublishWith([](Mst::MemoryDatabase::Slots& slots) {
            using Row = Mst::Class::CharaBook;
            std::vector<Row::Fields> rows;
            int order = 0;
            for (const char* id : {"b_a", "b_b", "b_c", "b_locked"}) {
                Row::Fields f{};
                f.ID = id;
                // b_b has no voice tag, so that the voice pack list can be seen to leave it out
                // although the entry is unlocked.
                f.VoiceTag = std::string(id) == "b_b" ? "" : std::string("v_") + id;
                f.Order = ++order;
                f.Scale = 1.0f;
                f.Model = std::string("Model/") + id;
                // Three rows share one condition, met by the single finished story below; b_locked
                // has the Invalid condition, which that story does not meet.
                f.Condition = std::string(id) == "b_locked" ? Row::ConditionType::Invalid : Row::ConditionType::StoryEnd;
                f.ConditionValue = "story_one";
                f.Birthday = std::string(id) == "b_a" ? "4/2" : "";
                // Only act_a has a row in the action table; act_none names a group without rows,
                // for the test of an entry with no action.
                f.ActionGroup = std::string(id) == "b_a" ? "act_a" : "act_none";
                rows.push_back(f);
            }
            Put<Mst::Tables::CharaBookTable>(slots, "CharaBook", rows);
            Mst::Class::CharaBookAction::Fields action{};
            action.ID = "act_a_1";
            action.GroupID = "act_a";
            action.Anime = "wave";
            action.SE = "se_sys_Notice";
            Put<Mst::Tables::CharaBookActionTable>(slots, "CharaBookAction", {action});
        });
        // Must stand after PublishWith, which renews the save, and before the presenter starts and
        // judges which entries are unlocked.
        Save::UserData::Instance().Story().Data()->TryAddFinishedStoryID("story_one");
        views = BuildCharaBookViews(*canvas);
        // Set before StartTask, so that the first entry's load is caught too. Each call stores its
        // own source and waits on it, which lets a test end the loads in any order it likes.
        views.character->SetModelLoad([this](Engine::Ui::Image&, std::string address, Engine::CancellationToken) -> Engine::Task<> {
            auto source = std::make_shared<Engine::TaskCompletionSource<>>();
            loads.emplace_back(address, source);
            co_await source->Task();
        });
        presenter = std::make_unique<CharaBookPresenter>(views, Services());
        Await(presenter->StartTask(), 60);
    }
    // Ends each load recorded so far for the address, then steps frames so the waiting coroutines
    // can go on. An entry selected twice has two loads under one address; those already ended stay
    // as they are, because TrySetResult does nothing the second time.
    void Finish(const std::string& address) {
        for (auto& [a, source] : loads)
            if (a == address) source->TrySetResult();
        app.StepFrames(3);
    }
    void Select(int i) {
        views.list->SelectableUIGroup()->Selected(i);
        app.StepFrames(1);
    }

    CharaBookViews views;
    std::unique_ptr<CharaBookPresenter> presenter;
    std::vector<std::pair<std::string, std::shared_ptr<Engine::TaskCompletionSource<>>>> loads;
};

TEST_F(CharaBookScreenTest, OnlyTheNewestSelectionsModelIsShownWhateverOrderTheLoadsEndIn) {
    Finish("Model/b_a");
    ASSERT_EQ(views.character->ShownID(), "b_a");
    // Leaves loads open for b_b, b_c, b_a and b_b again, with b_b the newest selection. Ending b_b
    // must show it; ending b_c and b_a afterwards must change nothing.
    Select(1);
    Select(2);
    Select(0);
    Select(1);
    // The older loads end last: they must not replace the newest one's model.
    Finish("Model/b_b");
    EXPECT_EQ(views.character->ShownID(), "b_b");
    Finish("Model/b_c");
    Finish("Model/b_a");
    EXPECT_EQ(views.character->ShownID(), "b_b");
    int models = 0;
    // Counts active nodes named Character, since a late load could leave a second model on the
    // stage while ShownID still reads b_b.
    for (auto* node : views.character->GetNode().GetTransform().Children())
        if (node->GetNode().Name() == "Character" && node->GetNode().ActiveSelf()) ++models;
    EXPECT_EQ(models, 1) << "one model on the stage";
}

// First shows what an unlocked entry does with its profile, action and drag, then repeats the same
// input on the locked one, so that the silence at the end is known to come from the lock.
TEST_F(CharaBookScreenTest, ALockedEntryHidesTheProfileRemovesTheModelAndTakesNoTurnOrAction) {
    // The battle voices of the unlocked entries with a voice tag.
    EXPECT_EQ(voicePacks, (std::vector<std::string>{"v_b_a/v_b_a_BattleVoice", "v_b_c/v_b_c_BattleVoice"}));
    Finish("Model/b_a");
    EXPECT_TRUE(views.detail->IsShown());
    EXPECT_TRUE(views.detail->IsBirthdayShown());
    EXPECT_FALSE(views.detail->IsCVShown()) << "an empty line is hidden";
    EXPECT_FALSE(views.detail->IsCategoryShown());
    // Acting: the decision sound, then the row's action with its cue.
    views.list->SelectableUIGroup()->Submit();
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Decision01", "se_sys_Notice"}));
    EXPECT_EQ(views.character->LastAction(), "wave");
    // A drag of 100 pixels on a 1440-pixel screen turns as 50 would.
    const float before = views.character->RigAngle();
    presenter->OnMouseDrag({100.0f, 0.0f}, 1440.0f);
    // The turn also scales with the frame time: with a DeltaTime of 0.01 the expected change is 50
    // * 0.01 * 100 = 50.
    EXPECT_FLOAT_EQ(views.character->RigAngle() - before, 50.0f * Engine::Time::DeltaTime() * 100.0f);

    // Index 3 is b_locked. The two further frames let the model of b_a leave the stage before its
    // absence is checked.
    Select(3);
    app.StepFrames(2);
    EXPECT_FALSE(views.detail->IsShown());
    EXPECT_EQ(views.character->CharacterInstance(), nullptr);
    const float angle = views.character->RigAngle();
    presenter->OnMouseDrag({100.0f, 0.0f}, 720.0f);
    EXPECT_EQ(views.character->RigAngle(), angle);
    // Cleared so that the cues of the earlier submit do not hide whether this one made a sound.
    cues.clear();
    views.list->SelectableUIGroup()->Submit();
    EXPECT_TRUE(cues.empty());
}

TEST_F(CharaBookScreenTest, AnActionGroupWithoutRowsPlaysOnlyTheDecisionSound) {
    // b_b belongs to act_none, so the submit finds no action row and adds no cue after the
    // decision sound.
    Select(1);
    Finish("Model/b_b");
    cues.clear();
    views.list->SelectableUIGroup()->Submit();
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Decision01"}));
}

// ---- the story gallery -------------------------------------------------------------------------

class StoryGalleryScreenTest : public BookScreenTest {
protected:
    void Start(std::string focus = "", float scroll = 0.0f) {
        PublishWith([](Mst::MemoryDatabase::Slots& slots) {
            using Story = Mst::Class::Story;
            std::vector<Story::Fields> rows;
            // Makes story_10 to story_21, so panel i shows story_(10 + i). The last one alone has
            // the after-ending timing, which sends its replay by another scene.
            for (int i = 0; i < 12; ++i) {
                Story::Fields f{};
                f.ID = "story_" + std::to_string(10 + i);
                f.Order = i;
                f.Address = "Story/" + f.ID.Str();
                f.Timing = i == 11 ? Story::TimingType::StoryAfterEnding : Story::TimingType::DungeonStart;
                f.Character = "tirwen";
                rows.push_back(f);
            }
            Put<Mst::Tables::StoryTable>(slots, "Story", rows);
        });
        // Finishes the twelve stories under the same IDs as the rows, so that each has its panel.
        for (int i = 0; i < 12; ++i) Save::UserData::Instance().Story().Data()->TryAddFinishedStoryID("story_" + std::to_string(10 + i));
        view = &BuildStoryGalleryView(*canvas, 2);
        presenter = std::make_unique<StoryGalleryPresenter>(view, StoryGalleryModel(std::move(focus), scroll), Services());
        Await(presenter->StartTask(), 60);
        app.StepFrames(2);
    }
    // Gives the focused panel, or null when the group has none, so tests assert it before they
    // read its story.
    StoryGalleryPanelUI* Current() const {
        StoryGalleryPanelUI* ui = nullptr;
        view->SelectableUIGroup()->TryGetCurrentUI(ui);
        return ui;
    }

    StoryGalleryListView* view = nullptr;
    std::unique_ptr<StoryGalleryPresenter> presenter;
};

TEST_F(StoryGalleryScreenTest, AReplayGoesToTheEventSceneWithItsWayBackAndASecondSubmitDoesNothing) {
    Start();
    EXPECT_TRUE(Warned("Archiveのアクションマップが定義されていません"));
    // Panel 3 is story_13, the ID expected in the way back, together with the scroll position of
    // 420 handed to this submit.
    auto* panel = view->Panels()[3].Get();
    presenter->OnSubmit(panel, 420.0f);
    // The screen has already ended, so neither another panel nor Cancel may add an end or a cue.
    presenter->OnSubmit(view->Panels()[4].Get(), 0.0f);
    presenter->OnCancelButton();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(cues, (std::vector<std::string>{"se_sys_Decision01"}));
    EXPECT_EQ(ends[0].first, SceneName::k_Event);
    auto event = std::dynamic_pointer_cast<SceneManagement::EventArgs>(ends[0].second);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->ReturnSceneName(), SceneName::k_StoryGallery);
    // The way back survives the event scene's JSON.
    auto back = std::dynamic_pointer_cast<SceneManagement::StoryGalleryArgs>(event->ReturnSceneArgs());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FirstFocusStoryID(), "story_13");
    EXPECT_FLOAT_EQ(back->FirstScrollPos(), 420.0f);
}

TEST_F(StoryGalleryScreenTest, AnAfterEndingEpisodeReplaysThroughTheEndingWithoutClosingARun) {
    Start();
    // Panel 11 is story_21, the row with the after-ending timing, so the replay goes to the ending
    // scene instead of the event scene.
    presenter->OnSubmit(view->Panels()[11].Get(), 0.0f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].first, SceneName::k_Ending);
    auto ending = std::dynamic_pointer_cast<SceneManagement::EndingArgs>(ends[0].second);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->NextSceneName, SceneName::k_StoryGallery);
    EXPECT_TRUE(ending->IsPlayStaffedRollScroll);
    // A replay from the gallery must not finish a run the player has in progress.
    EXPECT_FALSE(ending->IsEndRun);
}

TEST_F(StoryGalleryScreenTest, BackFromAReplayTheReplayedPanelIsFocusedAndScrolledIntoView) {
    // story_19 is the tenth of twelve panels. The given scroll position is 0, so the scrolling
    // seen below comes from bringing the focused panel into view.
    Start("story_19", 0.0f);
    EXPECT_TRUE(presenter->IsShowed());
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->MstStory()->ID().Str(), "story_19");
    EXPECT_LT(view->ScrollArea()->VerticalNormalizedPosition(), 1.0f) << "scrolled down to show the panel";
}

TEST_F(StoryGalleryScreenTest, AFocusIDNoPanelShowsStartsAtTheTop) {
    // The unknown ID also voids the scroll position given with it: 300 is ignored, the first panel
    // gets the focus and the normalized position stays at 1, the top.
    Start("story_missing", 300.0f);
    EXPECT_FALSE(presenter->IsShowed());
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->MstStory()->ID().Str(), "story_10");
    EXPECT_FLOAT_EQ(view->ScrollArea()->VerticalNormalizedPosition(), 1.0f);
}

}  // namespace
}  // namespace Zelt::App::Book::Testing
