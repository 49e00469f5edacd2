/*
 * Drives the BGM selection window and its model against a four-track catalogue, checking what
 * reaches the saved sound data. Marks travel from the saved ID lists into per-track flags, from
 * there to the toggles, and back to the lists when a close is confirmed. The catalogue, the save
 * data and the current window are reached through shared instances, so the fixture installs its
 * catalogue before a test and clears it afterwards. Dialogs are answered by the test: 0 accepts
 * and 1 declines, and frames must be stepped after an answer for its effect to show.
 */
#include "sound_settings/settings/SettingsTestSupport.h"

#include "master/records/RecordTestSupport.h"
#include "sound_settings/sound/SoundRecorder.h"
#include "core/input/DeviceStepsSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "ui/common/TemplateLayout.h"
#include "ui/scroll/ScrollAreaExtensions.h"

namespace Zelt::App::Settings::Testing {
namespace {

using Mst::Class::BGM;
using Mst::Tables::BGMTable;

// Four tracks stored by ID; b and c share Order 2, so ID order decides between them.
class BgmSettingTest : public SettingsFixture {
protected:
    // The four flags of a row are the recommendations in the order title, home, battle, boss
    // battle. Track a is thus recommended for title and boss battle, b for home, c for battle and
    // d for all four. The other tables start from empty slots.
    BgmSettingTest() {
        auto slots = Mst::Testing::EmptyTableSlots();
        slots[*Mst::TableSlot("BGM")] = Mst::Testing::MakeTable<BGMTable>({
            {"a", "clip_a", "sample_a", 3, true, false, false, true},
            {"b", "clip_b", "sample_b", 2, false, true, false, false},
            {"c", "clip_c", "", 2, false, false, true, false},
            {"d", "clip_d", "sample_d", 1, true, true, true, true},
        });
        Mst::MstMemoryManager::Instance().SetDatabase(std::make_shared<const Mst::MemoryDatabase>(std::move(slots)));
        SettingMenu::Services().openBgmWindow = [this] {
            BgmSettingServices services;
            services.askDialog = SettingMenu::Services().askDialog;
            return BgmSettingWindow::OpenAndCloseTask(services);
        };
    }
    // The database sits in a shared instance and would otherwise still be set when the next test
    // starts.
    ~BgmSettingTest() override { Mst::MstMemoryManager::Instance().SetDatabase(nullptr); }

    // Looks the data up on every call, so a check made after a reload reads the current data and
    // not an earlier object.
    Save::Parameter::SoundParameter& Sound() { return *Save::UserData::Instance().Sound().Data(); }
    static std::vector<std::string> Ids(const std::vector<std::shared_ptr<BgmData>>& datas) {
        std::vector<std::string> ids;
        for (const auto& d : datas) ids.push_back(d->ID());
        return ids;
    }
    // Returns once the window is open, while its task is still running; that task completes when
    // the window closes. Callers keep it and wait for IsDone after confirming the close.
    Task<> OpenWindow() {
        BgmSettingServices services;
        services.askDialog = SettingMenu::Services().askDialog;
        auto task = BgmSettingWindow::OpenAndCloseTask(services);
        EXPECT_TRUE(app.StepUntil([] { return BgmSettingWindow::Current() && BgmSettingWindow::Current()->IsOpened(); }, 10));
        return task;
    }
    BgmSettingWindow& Window() { return *BgmSettingWindow::Current(); }
};

// Sorting by Order gives d (1), then b and c (both 2, split by ID), then a (3). Row indexes in the
// other tests rely on this: 0 is d, 1 is b, 2 is c, 3 is a.
TEST_F(BgmSettingTest, RowsFollowOrderAndShowTheStoredMarksAndASecondListingIsSavedOnce) {
    Sound().OverrideHomeBgmList() = {"c", "b", "c", "gone"};
    Sound().OverrideBossBattleBgmList() = {"a"};
    auto datas = BgmSettingModel::GetBgmDatas();
    EXPECT_EQ(Ids(datas), (std::vector<std::string>{"d", "b", "c", "a"}));
    EXPECT_TRUE(datas[1]->Flag(BgmSituation::Home).Value());
    EXPECT_TRUE(datas[2]->Flag(BgmSituation::Home).Value());
    EXPECT_FALSE(datas[0]->Flag(BgmSituation::Home).Value());
    EXPECT_TRUE(datas[3]->Flag(BgmSituation::BossBattle).Value());
    // The home list goes in as c, b, c, gone. Rebuilding it from the flagged rows gives b, c,
    // because a row can add its ID only once and an unknown ID has no row.
    BgmSettingModel::SaveDataApply(datas);
    // Row order, no repeats, and IDs that left the catalogue dropped.
    EXPECT_EQ(Sound().OverrideHomeBgmList(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Sound().OverrideBossBattleBgmList(), std::vector<std::string>{"a"});
    EXPECT_TRUE(Sound().OverrideTitleBgmList().empty());
}

// Toggles and flags change at once, but the saved lists stay as they were until the closing dialog
// is accepted.
TEST_F(BgmSettingTest, TheRecommendationChangesTheTogglesAndOnlyAConfirmedCloseSaves) {
    auto window = OpenWindow();
    // The first row takes the odd-row background; toggles show the (empty) saved marks.
    EXPECT_FALSE(Window().Toggle(0, BgmSituation::Title)->CachedToggle()->IsOn());
    Window().OnRecommendation();
    Answer(0);
    app.StepFrames(2);
    EXPECT_EQ(asked, std::vector<std::string>{"d_bgmchange_recommend_confirm"});
    EXPECT_TRUE(Window().Toggle(0, BgmSituation::BossBattle)->CachedToggle()->IsOn());  // d recommends all four
    EXPECT_TRUE(Window().Toggle(3, BgmSituation::Title)->CachedToggle()->IsOn());       // a: title and boss
    EXPECT_FALSE(Window().Toggle(3, BgmSituation::Home)->CachedToggle()->IsOn());
    // Accepting the recommendation alone must not write to the save data.
    EXPECT_TRUE(Sound().OverrideTitleBgmList().empty());
    // A toggle submitted by the player flips its mark.
    Window().Toggle(1, BgmSituation::Battle)->Submit();
    EXPECT_TRUE(Window().Datas()[1]->Flag(BgmSituation::Battle).Value());
    // Declining the close keeps the window open and saves nothing.
    Window().OnCancelButton();
    Answer(1);
    app.StepFrames(2);
    EXPECT_TRUE(Window().IsOpened());
    EXPECT_TRUE(Sound().OverrideTitleBgmList().empty());
    Window().OnCancelButton();
    Answer(0);
    ASSERT_TRUE(app.StepUntil([&] { return window.IsDone(); }, 10));
    EXPECT_EQ(Sound().OverrideTitleBgmList(), (std::vector<std::string>{"d", "a"}));
    // Tracks d and c come from the recommendation, b from the toggle submitted by hand. The list
    // follows row order, not the order of the changes.
    EXPECT_EQ(Sound().OverrideBattleBgmList(), (std::vector<std::string>{"d", "b", "c"}));
    // The marks survive a reload of the slot and show at the next opening.
    Save::UserData::Instance().Sound().Load();
    auto again = OpenWindow();
    EXPECT_TRUE(Window().Toggle(1, BgmSituation::Battle)->CachedToggle()->IsOn());
    EXPECT_FALSE(Window().Toggle(2, BgmSituation::Title)->CachedToggle()->IsOn());
}

// Row 3 plays first and row 0 replaces it; the three frames stepped are far fewer than a fade
// would need, so the first must be cut off.
TEST_F(BgmSettingTest, ASecondSampleStopsTheFirstAtOnceAndClosingStopsAPlayingOne) {
    auto window = OpenWindow();
    Window().SampleBgmPlay(*Window().SampleButton(3));
    app.StepFrames(2);
    EXPECT_TRUE(Window().SampleButton(3)->IsPlayBgm());
    Window().SampleBgmPlay(*Window().SampleButton(0));
    app.StepFrames(3);
    EXPECT_FALSE(Window().SampleButton(3)->IsPlayBgm());
    EXPECT_TRUE(Window().SampleButton(0)->IsPlayBgm());
    EXPECT_TRUE(app.Log().Contains("Cancel"));
    Window().OnCancelButton();
    Answer(0);
    ASSERT_TRUE(app.StepUntil([&] { return window.IsDone(); }, 20));
    // This line is logged when a sample runs its full time, as the next test shows, so its absence
    // means that both samples here were cut short.
    EXPECT_FALSE(app.Log().Contains("試聴終了"));
}

TEST_F(BgmSettingTest, ASampleThatRunsItsFullTimeFadesOutThenEnds) {
    auto window = OpenWindow();
    Window().SampleBgmPlay(*Window().SampleButton(0));
    // Nine seconds at 60 frames each, plus two frames of slack for the end to be noticed.
    app.StepFrames(9 * 60 + 2);
    EXPECT_TRUE(app.Log().Contains("試聴終了"));
    // The end is logged before the sample stops counting as playing, so the fade needs its own
    // wait before the button state is checked.
    ASSERT_TRUE(app.StepUntil([&] { return !Window().IsSamplePlaying(); }, 90));
    EXPECT_FALSE(Window().SampleButton(0)->IsPlayBgm());
    Window().OnCancelButton();
    Answer(0);
    ASSERT_TRUE(app.StepUntil([&] { return window.IsDone(); }, 20));
}

// A mouse player reaches what West and Cancel do through two buttons, and the guide line names the
// keys of the device in use (it read "West: recommended" whatever was in hand).
TEST_F(BgmSettingTest, TheMouseHasButtonsForTheRecommendationAndTheWayOutAndTheGuideNamesTheKeys) {
    // The input manager is set up before the window opens, so the guide line has a device to name
    // from the start.
    MakeInputManager("Title");
    app.StepFrames(1);
    auto window = OpenWindow();
    ASSERT_NE(Window().RecommendConfirmButton(), nullptr);
    ASSERT_NE(Window().Back(), nullptr);
    Window().RecommendConfirmButton()->OnClick().Invoke();
    Answer(0);
    app.StepFrames(2);
    EXPECT_EQ(asked, std::vector<std::string>{"d_bgmchange_recommend_confirm"});
    EXPECT_TRUE(Window().Toggle(0, BgmSituation::BossBattle)->CachedToggle()->IsOn());
    // The first text is only a starting value; the name check after the loop fails the test if no
    // text is called Guide.
    auto* guide = Window().GetNode().GetComponentsInChildren<Engine::Ui::Text>().front();
    for (auto* text : Window().GetNode().GetComponentsInChildren<Engine::Ui::Text>())
        if (text->GetNode().Name() == "Guide") guide = text;
    ASSERT_EQ(guide->GetNode().Name(), "Guide");
    struct Step {
        const char* tap;
        std::vector<std::string> shown;
        std::vector<std::string> gone;
    };
    // The first step has no tap and checks the keyboard labels shown on opening. [X] names a key
    // on both devices, so it is expected in both steps and listed as gone in neither.
    const Step steps[] = {
        {nullptr, {"[Enter]", "[X]", "[Esc]"}, {"[A]", "[B]"}},
        {"Gamepad/Dpad/Down", {"[A]", "[X]", "[B]"}, {"[Enter]", "[Esc]"}},
    };
    InputManagement::Testing::WalkDeviceSteps(
        steps,
        [&](std::string_view control) {
            Tap(std::string(control));
            app.StepFrames(3);
        },
        [&](const Step& step) { InputManagement::Testing::ExpectShownAndGone(guide->GetText(), step.shown, step.gone); });
    // Leaves through the button's click event, which must raise the same confirmation as
    // cancelling and save the marks: d and a are the tracks recommended for boss battle.
    Window().Back()->CachedButton()->OnClick().Invoke();
    Answer(0);
    ASSERT_TRUE(app.StepUntil([&] { return window.IsDone(); }, 20));
    EXPECT_EQ(asked.back(), "d_bgmchange_confirm");
    EXPECT_EQ(Sound().OverrideBossBattleBgmList(), (std::vector<std::string>{"d", "a"}));
}

// Opened from the home, the window stood over the home's menu row with the row's end buttons bright
// and clickable beside it: the screen under the window is shaded and a click there reaches nothing
// under it.
TEST_F(BgmSettingTest, TheScreenUnderTheWindowIsShadedAndTakesNoClicks) {
    auto& home = UI::TemplateLayout::Stretch(Engine::SceneNode::CreateUi("HomeCanvas"));
    home.AddComponent<Engine::Ui::Canvas>();
    // The home menu row's first and last buttons, which run out past the window's sides.
    auto& first = UI::TemplateLayout::MakePanel("FirstButton", home, {-750, -360}, {230, 90}, Engine::Color{0.2f, 0.4f, 0.7f, 1}, true);
    auto& last = UI::TemplateLayout::MakePanel("LastButton", home, {750, -360}, {230, 90}, Engine::Color{0.2f, 0.4f, 0.7f, 1}, true);
    auto window = OpenWindow();
    for (Engine::SceneNode* button : {&first, &last}) {
        const Engine::Rect r = UI::ScrollAreaExtensions::ScreenRect(*button->GetRectTransform());
        // Hits are ordered topmost first, so the front one is what a click at the button's centre
        // would reach.
        const auto hits = Engine::Ui::EventSystem::Instance().HitTestAll(r.Center());
        ASSERT_FALSE(hits.empty()) << button->Name();
        bool inWindow = false;
        // The hit may be a descendant of the window's node, so the parents are walked up to the
        // root; the window's node itself also counts.
        for (Engine::SceneNode* n = hits.front().node; n; n = n->Parent()) inWindow = inWindow || n == &Window().GetNode();
        EXPECT_TRUE(inWindow) << "the topmost over " << button->Name() << " is " << hits.front().node->Name();
        auto* shade = hits.front().graphic;
        ASSERT_NE(shade, nullptr);
        // Taking the click is not enough, since a fully transparent graphic could do that; the
        // alpha check requires visible dimming.
        EXPECT_GT(shade->GetColor().a, 0.4f) << "the home shows undimmed beside the window";
    }
    Window().OnCancelButton();
    Answer(0);
    ASSERT_TRUE(app.StepUntil([&] { return window.IsDone(); }, 10));
    // The test created this canvas outside the window, so closing the window does not remove it.
    Engine::Destroy(home);
}

}  // namespace
}  // namespace Zelt::App::Settings::Testing
